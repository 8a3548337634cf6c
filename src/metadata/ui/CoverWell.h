#pragma once
#include <QFrame>
#include <QImage>
#include <QStringList>

// The metadata sheet's cover well: shows one picture (its backdrop) and takes a dropped picture file.
class CoverWell : public QFrame {
    Q_OBJECT
public:
    explicit CoverWell(QWidget* parent = nullptr);

    QImage Backdrop() const { return m_backdrop; }
    void setBackdrop(const QImage& picture);

    // Registrations for drops. A drop is taken only when it carries a local file of a registered file type
    // ("image/jpg": a JPEG file, by its name or its content); a dragged picture without a file is not taken.
    void AcceptPictureDrop() { m_acceptPictures = true; }
    void AcceptFileDrop(const QString& fileType);

    // The file a drag would give the well: the first local file it carries, when that is of a registered type.
    QString acceptedFile(const QList<QUrl>& urls) const;

Q_SIGNALS:
    // A file was dropped on the well (the first of the dragged files).
    void DropObject(const QString& file);

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QImage m_backdrop;
    bool m_acceptPictures = false;
    QStringList m_fileTypes;
};
