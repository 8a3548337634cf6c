#pragma once
// CUE sheets as rippers on Windows write them: the lines in a legacy code page's bytes, ending in CR LF.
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

// The sheet's text (UTF-8, lines ending in "\n") as a file in the named code page, lines ending in CR LF.
inline QByteArray inEncoding(const char* utf8, const char* encoding)
{
    QStringEncoder encoder(encoding);
    EXPECT_TRUE(encoder.isValid()) << encoding;
    return encoder.encode(QString::fromUtf8(utf8).replace(QLatin1Char('\n'), QLatin1String("\r\n")));
}

} // namespace CueSheetFiles
