#include "app/Launch.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/SpecialFolders.h"
#include "platform/SystemVersion.h"

namespace Launch {

bool systemVersionAccepted()
{
    int v = 0;
    if (!SystemVersion::query(&v))
        return true;
    return v >= 0x1060;
}

bool isOSLion()
{
    int v = 0;
    return SystemVersion::query(&v) && v > 0x1070;
}

QString desktopEntryPath()
{
    return QDir(SpecialFolders::applications()).filePath(QStringLiteral("Open with Quavero.desktop"));
}

namespace {
// A value as the desktop entry format stores it: a backslash doubled, line breaks and tabs as escapes, so that
// nothing in a folder name can end the line and start another key.
QString entryString(QString value)
{
    value.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    value.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    value.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    value.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    return value;
}
} // namespace

QString desktopExecQuote(const QString& path)
{
    QString out;
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        // "%" starts a field code ("%F" is the list of files): a literal one is written twice.
        if (c == QLatin1Char('%'))
            out += QLatin1Char('%');
        out += c;
    }
    return QLatin1Char('"') + entryString(out) + QLatin1Char('"');
}

QByteArray desktopEntryText(const QString& programPath)
{
    QString t;
    t += QStringLiteral("[Desktop Entry]\n");
    t += QStringLiteral("Type=Application\n");
    t += QStringLiteral("Name=Open with Quavero\n");
    t += QStringLiteral("Comment=Convert audio files with Quavero\n");
    t += QStringLiteral("Exec=%1 %F\n").arg(desktopExecQuote(programPath));
    t += QStringLiteral("Icon=%1\n").arg(
        entryString(QFileInfo(programPath).absoluteDir().filePath(QStringLiteral("Resources/quavero.png"))));
    t += QStringLiteral("Terminal=false\n");
    t += QStringLiteral("NoDisplay=true\n");
    t += QStringLiteral("MimeType=audio/mpeg;audio/mp4;audio/x-m4a;audio/aac;audio/flac;audio/x-flac;audio/ogg;"
                        "audio/x-vorbis+ogg;audio/opus;audio/x-wav;audio/wav;audio/x-aiff;audio/ac3;audio/x-ape;"
                        "audio/x-wavpack;audio/x-ms-wma;audio/x-musepack;video/mp4;video/x-matroska;video/x-msvideo;"
                        "video/quicktime;video/mpeg;video/webm;video/x-flv;video/x-ms-wmv;inode/directory;\n");
    return t.toUtf8();
}

EntryResult installDesktopEntry(const QString& programPath)
{
    const QString path = desktopEntryPath();
    if (QFileInfo::exists(path))
        return EntryResult::AlreadyInstalled;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return EntryResult::Failed;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return EntryResult::Failed;
    f.write(desktopEntryText(programPath));
    if (!f.commit())
        return EntryResult::Failed;
    return EntryResult::Installed;
}

QStringList documentsFromArguments(const QStringList& arguments, const QString& workingFolder)
{
    QStringList out;
    const QDir base(workingFolder);
    for (const QString& a : arguments) {
        if (a.isEmpty())
            continue;
        const QString abs = QDir::cleanPath(base.absoluteFilePath(a));
        if (!out.contains(abs))
            out << abs;
    }
    return out;
}

} // namespace Launch
