/*
 * Keeps the updater's preferences in a small text file with one "<key>value</key>" entry per line.
 * load() and save() handle the file, while parse() and render() convert between its bytes and the
 * record. The format has no escaping, so a key or value must not contain angle brackets or line
 * breaks if it is to be read back unchanged.
 */
#include "updater/SparkPlugPreferencesFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/SpecialFolders.h"

namespace SparkPlugPreferencesFile {

namespace {

// The n-th field (from 1) of text split at sep; empty when there are fewer fields.
QString field(const QString& text, const QString& sep, int n)
{
    const QStringList f = text.split(sep);
    // A position out of range gives an empty string, so parse() can nest calls without checking a
    // malformed line first.
    return n >= 1 && n <= f.size() ? f.at(n - 1) : QString();
}

} // namespace

QString fileName(const QString& applicationDisplayName)
{
    return UpdateFeed::applicationName(applicationDisplayName) + QStringLiteral("_SparkPlug");
}

QString path() { return QDir(SpecialFolders::preferences()).filePath(fileName(QCoreApplication::applicationName())); }

UpdateFeed::Record parse(const QByteArray& content)
{
    UpdateFeed::Record prefs;
    QString text = QString::fromUtf8(content);
    // Pairs are replaced before single carriage returns, so that one line break does not turn into
    // two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.isEmpty())
            continue;
        // For "<a>b</a>", splitting at "<" gives "a>b" as the second field, and its part before
        // ">" is the key "a". The value starts from "b</a", the second field at ">", and is cut at
        // "</" to "b".
        const QString key = field(field(line, QStringLiteral("<"), 2), QStringLiteral(">"), 1);
        const QString value = field(field(line, QStringLiteral(">"), 2), QStringLiteral("</"), 1);
        prefs.insert(key, value);
    }
    return prefs;
}

QByteArray render(const UpdateFeed::Record& preferences)
{
    QByteArray out;
    for (auto it = preferences.constBegin(); it != preferences.constEnd(); ++it) {
        const QByteArray key = it.key().toUtf8();
        out += '<' + key + '>' + it.value().toUtf8() + "</" + key + ">\n";
    }
    return out;
}

UpdateFeed::Record load(const QString& file)
{
    // Only a regular file: reading a pipe or a device would hold the check at start-up until something wrote.
    if (!QFileInfo(file).isFile())
        return {};
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return parse(f.readAll());
}

bool save(const QString& file, const UpdateFeed::Record& preferences)
{
    // The folder may not exist before the first save, and opening the file would then fail.
    QDir().mkpath(QFileInfo(file).absolutePath());
    // QSaveFile writes to a temporary file and replaces the old one only in commit(), so a failed
    // write returns false and leaves the earlier preferences intact.
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(render(preferences));
    return f.commit();
}

} // namespace SparkPlugPreferencesFile
