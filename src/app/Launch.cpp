#include "app/Launch.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <sys/stat.h>

#include "platform/RawPaths.h"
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
    return QDir(SpecialFolders::applications())
        .filePath(QString::fromLatin1(kDesktopEntryName) + QStringLiteral(".desktop"));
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

// A value read back from the desktop entry format: the escapes of entryString undone.
QString fromEntryString(const QString& value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case 's':
            out += QLatin1Char(' ');
            break;
        default:
            out += next;
            break;
        }
    }
    return out;
}

// The same file, however it is spelled: links resolved where the file exists.
QString samePath(const QString& path)
{
    const QFileInfo fi(path);
    const QString canonical = fi.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : canonical;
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

QString desktopExecCommand(const QString& programPath)
{
    // GLib looks the program up by the first word of Exec before it turns "%%" back into "%", and so refuses an
    // entry whose program path holds a "%". Such a program is started through env, which gets the path as an
    // argument, where "%%" has been turned back.
    if (programPath.contains(QLatin1Char('%')))
        return QStringLiteral("env ") + desktopExecQuote(programPath);
    return desktopExecQuote(programPath);
}

QByteArray desktopEntryText(const QString& programPath)
{
    QString t;
    t += QStringLiteral("[Desktop Entry]\n");
    t += QStringLiteral("Type=Application\n");
    t += QStringLiteral("Name=%1\n").arg(QString::fromLatin1(kDesktopEntryName));
    t += QStringLiteral("Comment=Convert audio files with Quavero\n");
    t += QStringLiteral("Exec=%1 %F\n").arg(desktopExecCommand(programPath));
    t += QStringLiteral("Icon=%1\n")
             .arg(entryString(QFileInfo(programPath).absoluteDir().filePath(QStringLiteral("Resources/quavero.png"))));
    t += QStringLiteral("Terminal=false\n");
    t += QStringLiteral("NoDisplay=true\n");
    // The class of the program's windows (Qt names it after the application), so docks link them to the entry.
    t += QStringLiteral("StartupWMClass=%1\n").arg(QString::fromLatin1(kApplicationName));
    t += QStringLiteral("MimeType=audio/mpeg;audio/mp4;audio/x-m4a;audio/aac;audio/flac;audio/x-flac;audio/ogg;"
                        "audio/x-vorbis+ogg;audio/opus;audio/x-wav;audio/wav;audio/x-aiff;audio/ac3;audio/x-ape;"
                        "audio/x-wavpack;audio/x-ms-wma;audio/x-musepack;video/mp4;video/x-matroska;video/x-msvideo;"
                        "video/quicktime;video/mpeg;video/webm;video/x-flv;video/x-ms-wmv;inode/directory;\n");
    return t.toUtf8();
}

QString desktopEntryProgram(const QByteArray& entryText)
{
    QString exec;
    bool found = false;
    bool inMainGroup = false;
    for (const QByteArray& rawLine : entryText.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (inMainGroup && !found && line.startsWith(QLatin1String("Exec"))) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq > 0 && line.left(eq).trimmed() == QLatin1String("Exec")) {
                exec = fromEntryString(line.mid(eq + 1).trimmed());
                found = true;
            }
        }
    }
    // A word: quoted with backslash escapes inside the quotes, or up to the next blank.
    qsizetype i = 0;
    const auto nextWord = [&exec, &i] {
        while (i < exec.size() && exec.at(i).isSpace())
            ++i;
        QString word;
        if (i < exec.size() && exec.at(i) == QLatin1Char('"')) {
            for (++i; i < exec.size() && exec.at(i) != QLatin1Char('"'); ++i) {
                if (exec.at(i) == QLatin1Char('\\') && i + 1 < exec.size())
                    ++i;
                word += exec.at(i);
            }
            ++i;
        } else {
            while (i < exec.size() && !exec.at(i).isSpace())
                word += exec.at(i++);
        }
        return word.replace(QLatin1String("%%"), QLatin1String("%"));
    };
    const QString first = nextWord();
    // A program started through env (its path holds a "%") is env's first argument.
    if (first == QLatin1String("env"))
        return nextWord();
    return first;
}

EntryResult installDesktopEntry(const QString& programPath)
{
    const QString path = desktopEntryPath();
    bool replacing = false;
    if (QFileInfo::exists(path)) {
        QFile current(path);
        if (!current.open(QIODevice::ReadOnly))
            return EntryResult::Failed;
        QString program = desktopEntryProgram(current.readAll());
        // A bare command name is looked up the way the desktop runs it.
        if (!program.isEmpty() && !program.contains(QLatin1Char('/')))
            program = QStandardPaths::findExecutable(program);
        if (!program.isEmpty() && samePath(program) == samePath(programPath))
            return EntryResult::AlreadyInstalled;
        replacing = true;
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return EntryResult::Failed;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return EntryResult::Failed;
    f.write(desktopEntryText(programPath));
    if (!f.commit())
        return EntryResult::Failed;
    return replacing ? EntryResult::Replaced : EntryResult::Installed;
}

QList<QByteArray> documentsFromArguments(const QList<QByteArray>& arguments, const QByteArray& workingFolder)
{
    QList<QByteArray> out;
    for (const QByteArray& a : arguments) {
        if (a.isEmpty())
            continue;
        const QByteArray abs = RawPaths::absolute(a, workingFolder);
        if (!out.contains(abs))
            out << abs;
    }
    return out;
}

namespace {
// The toolkit's options that take the next word as their value: the application's and the window system's
// (a leading "--" reads as "-").
bool takesValue(QByteArray option)
{
    if (option.startsWith("--"))
        option.remove(0, 1);
    static const QList<QByteArray> withValue{"-platform",
                                             "-platformpluginpath",
                                             "-platformtheme",
                                             "-plugin",
                                             "-qwindowgeometry",
                                             "-geometry",
                                             "-qwindowtitle",
                                             "-title",
                                             "-qwindowicon",
                                             "-icon",
                                             "-session",
                                             "-style",
                                             "-stylesheet",
                                             "-display",
                                             "-name",
                                             "-visual"};
    return withValue.contains(option);
}
} // namespace

QList<Argument> readArguments(const QList<QByteArray>& arguments, const QByteArray& workingFolder)
{
    const auto exists = [&workingFolder](const QByteArray& word) {
        if (word.isEmpty())
            return false;
        struct stat st {};
        return ::lstat(RawPaths::absolute(word, workingFolder).constData(), &st) == 0;
    };
    QList<Argument> out;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QByteArray& word = arguments.at(i);
        if (optionsEnded || exists(word) || !word.startsWith('-')) {
            out << Argument::Name;
            continue;
        }
        if (word == "--") {
            out << Argument::EndOfOptions;
            optionsEnded = true;
            continue;
        }
        out << Argument::ToolkitOption;
        if (takesValue(word) && i + 1 < arguments.size() && arguments.at(i + 1) != "--"
            && !exists(arguments.at(i + 1))) {
            out << Argument::ToolkitOption;
            ++i;
        }
    }
    return out;
}

} // namespace Launch
