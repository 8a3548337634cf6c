#pragma once
#include <QObject>
#include <QString>

#include "intake/IntakeRows.h"
#include "intake/PictureBytes.h"

class QTimer;
class ToolProcess;

// The cover of a media file in a file in the private temporary folder ("cover-N.jpg"), always a JPEG: a picture
// that is no JPEG is stored as one. An embedded picture that other files carry as well shares their file (see
// TemporaryCovers::holdShared); a frame of a video stream gets a file of its own. The file is kept (the row's full-size cover); the 128 x 128 display
// cover is made from it.
//
// An embedded picture comes from the probe's own look at the file (fromPicture, on the probe's worker). Only a
// file whose picture is a real video stream needs a tool: start() has the transcoder write its first frame
// (metaflac the picture block of a file named ".flac"), decoded off the main thread. A tool that fails, finds no
// picture or outlasts the time-out gives no cover.
class CoverExtractor : public QObject {
    Q_OBJECT
public:
    explicit CoverExtractor(QObject* parent = nullptr);
    ~CoverExtractor() override;

    void start(const QString& mediaPath);
    void cancel();

    // The tool and its argument list for a media file and a target image file.
    // The covers of an embedded picture's bytes (JPEG, PNG, ...); empty when they hold no picture. The caller holds
    // the cover's file: it hands it to its rows (TemporaryCovers::adoptHeld) or throws it away
    // (TemporaryCovers::discard). Any thread.
    static IntakeCover fromPicture(const QByteArray& bytes);
    // The same for bytes whose digest is known (a probe's picture, AvProbe::Report).
    static IntakeCover fromPicture(const PictureBytes& picture);
    // The same, but where another worker is still making this picture's cover, no cover and *pending true at once,
    // instead of waiting for it: the caller asks again once beingMade() is false.
    static IntakeCover fromPicture(const PictureBytes& picture, bool* pending);
    static bool beingMade(const PictureBytes& picture);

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
