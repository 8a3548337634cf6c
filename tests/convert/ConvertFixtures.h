#pragma once
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "codecs/CodecDefaults.h"
#include "app/ControlValues.h"
#include "convert/CodecArguments.h"
#include "queue/QueueRow.h"

// Settings and rows shared by the conversion tests.
namespace ConvertFixtures {

// The codec panel as it opens, on the given page: the panel's own table of defaults.
inline CodecSettings defaultCodec(int page = 0)
{
    CodecSettings s = CodecDefaults::defaults();
    s.page = page;
    return s;
}

// The preferences as they open, but with the default comment off so tag lists stay short unless a test wants it.
inline PrefSettings defaultPref()
{
    PrefSettings p;
    p.setChecked(QStringLiteral("PrefChangeFIleName"), true);
    p.setChecked(QStringLiteral("PrefSameFolder"), false);
    p.setChecked(QStringLiteral("Prefoverwritefiles"), false);
    p.setChecked(QStringLiteral("PrefIgnoreMetadata"), false);
    p.setChecked(QStringLiteral("PrefWriteCommentdefault"), false);
    p.setText(QStringLiteral("PrefDefaultComment"), QStringLiteral("Encoded with Quavero."));
    p.setIndex(QStringLiteral("CopyFolderHierarchy"), 0, QStringLiteral("Artist/Album/Tracknumber+Title"));
    p.setIndex(QStringLiteral("TracknumberFormat"), 0, QStringLiteral("#-"));
    return p;
}

inline FilterSettings defaultFilter()
{
    FilterSettings f;
    f.setChecked(QStringLiteral("FilterEARWax"), false);
    return f;
}

inline ConvertSettings defaultSettings(int page = 0)
{
    return {defaultCodec(page), defaultPref(), defaultFilter(), {}};
}

// A row for "<folder>/01 Rain.flac" with the given tags (as read).
inline QueueRow row(const QString& sourceFolder, const QString& fileName = QStringLiteral("01 Rain.flac"))
{
    QueueRow r;
    r[colFileName] = fileName;
    r[colSourceFolder] = sourceFolder;
    r[colSourcePath] = sourceFolder + QLatin1Char('/') + fileName;
    r.sourcePath = r[colSourcePath];
    r[colChecked] = QStringLiteral("1");
    r[colSourceCodec] = QStringLiteral("FLAC");
    r[colAudioStream] = QStringLiteral("0");
    return r;
}

inline void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("x");
}

} // namespace ConvertFixtures
