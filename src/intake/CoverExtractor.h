#pragma once
#include <QObject>
#include <QString>

#include "intake/IntakeRows.h"

class QTimer;
class ToolProcess;

// Takes the embedded cover out of a media file into its own new file in the private temporary folder:
// metaflac exports the picture block of a file whose name ends in ".flac", the transcoder writes the first
// video frame of any other file. The picture is decoded off the main thread; a cover that is no JPEG is stored
// as one, so the file always holds a JPEG. The file is kept (the row's full-size cover); the 128 x 128 display
// cover is made from it. A tool that fails, finds no picture or outlasts the time-out gives no cover.
class CoverExtractor : public QObject {
    Q_OBJECT
public:
    explicit CoverExtractor(QObject* parent = nullptr);
    ~CoverExtractor() override;

    void start(const QString& mediaPath);
    void cancel();

    // The tool and its argument list for a media file and a target image file.
    static QString toolFor(const QString& mediaPath);
    static QStringList argumentsFor(const QString& mediaPath, const QString& imagePath);

    static int timeoutMs();
    static void setTimeoutMs(int ms);

Q_SIGNALS:
    // cover.file is empty and the pictures are null when the file yielded no cover.
    void finished(const IntakeCover& cover);

private:
    void onToolDone();
    void decode();

    ToolProcess* m_tool = nullptr;
    QTimer* m_timer = nullptr;
    QString m_imagePath;
    bool m_decoding = false;
};
