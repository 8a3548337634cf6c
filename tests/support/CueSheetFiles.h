#pragma once
// CUE sheets as rippers write them: the lines in a legacy code page's bytes or in Unicode, ending in CR LF.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QLatin1Char>
#include <QLatin1String>
#include <QString>
#include <QStringEncoder>

namespace CueSheetFiles {

// A Western album whose only bytes beyond ASCII are signs: in Windows-1252 "©" and "®" are bytes that the Central
// European ISO page reads as "Š" and "Ž", which must not take the album's name, tags or file names.
inline const char* const kSignInAlbum = "REM GENRE Electronic\n"
                                        "REM DATE 1977\n"
                                        "REM COMMENT \"Kling Klang © 1977\"\n"
                                        "PERFORMER \"Kraftwerk\"\n"
                                        "TITLE \"Trans Europa Express ©\"\n"
                                        "FILE \"Trans Europa Express.wav\" WAVE\n"
                                        "  TRACK 01 AUDIO\n"
                                        "    TITLE \"Europe Endless\"\n"
                                        "    INDEX 01 00:00:00\n"
                                        "  TRACK 02 AUDIO\n"
                                        "    TITLE \"Showroom Dummies ®\"\n"
                                        "    INDEX 01 00:06:00\n";

// The bytes of a sheet written in UTF-8 above, in another encoding and line ending: a code page's name, or "UTF-8",
// "UTF-8 BOM", "UTF-16LE BOM", "UTF-16BE BOM" for Unicode with or without its byte-order mark.
inline QByteArray encoded(const QByteArray& utf8, const char* encoding, const char* lineEnd = "\r\n")
{
    const QString text = QString::fromUtf8(utf8).replace(QLatin1Char('\n'), QLatin1String(lineEnd));
    if (qstrcmp(encoding, "UTF-8") == 0)
        return text.toUtf8();
    if (qstrcmp(encoding, "UTF-8 BOM") == 0)
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    const bool le = qstrcmp(encoding, "UTF-16LE BOM") == 0;
    const bool be = qstrcmp(encoding, "UTF-16BE BOM") == 0;
    QStringEncoder encoder = le   ? QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)
                             : be ? QStringEncoder(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom)
                                  : QStringEncoder(encoding);
    EXPECT_TRUE(encoder.isValid()) << encoding;
    const QByteArray bytes = encoder.encode(text);
    EXPECT_FALSE(encoder.hasError()) << encoding << " cannot hold the sheet";
    return bytes;
}

} // namespace CueSheetFiles
