/*
 * Paints one picture over the whole of a frame and filters what may be dropped on it. Drag enter,
 * drag move and drop each ask acceptedFile, so the answer given during the drag and the drop
 * itself follow the same rule. A drop that passes leaves as DropObject with the file's path; the
 * picture is not read here but comes back from the owner through setBackdrop.
 */
#include "metadata/ui/CoverWell.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

namespace {

bool isJpegFile(const QString& path)
{
    // The suffix settles it without opening the file; only other names cost a look at the content,
    // so JPEG data named cover.png passes too.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") || suffix == QLatin1String("jpe"))
        return true;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format().toLower();
    return format == "jpeg" || format == "jpg";
}

} // namespace

CoverWell::CoverWell(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
}

void CoverWell::setBackdrop(const QImage& picture)
{
    m_backdrop = picture;
    update();
}

void CoverWell::AcceptFileDrop(const QString& fileType)
{
    if (!m_fileTypes.contains(fileType))
        m_fileTypes << fileType;
    setAcceptDrops(true);
}

QString CoverWell::acceptedFile(const QList<QUrl>& urls) const
{
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return {};
    const QString path = urls.first().toLocalFile();
    if (!QFileInfo(path).isFile())
        return {};
    if (m_fileTypes.contains(QLatin1String("image/jpg")) && isJpegFile(path))
        return path;
    return {};
}

void CoverWell::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (m_backdrop.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // At equal size the picture is drawn pixel for pixel; otherwise it is stretched to the frame,
    // without keeping its proportions.
    if (m_backdrop.size() == size())
        p.drawImage(0, 0, m_backdrop);
    else
        p.drawImage(rect(), m_backdrop);
}

void CoverWell::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls() && !acceptedFile(event->mimeData()->urls()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void CoverWell::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls() && !acceptedFile(event->mimeData()->urls()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void CoverWell::dropEvent(QDropEvent* event)
{
    const QString file = event->mimeData()->hasUrls() ? acceptedFile(event->mimeData()->urls()) : QString();
    if (file.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    Q_EMIT DropObject(file);
}
