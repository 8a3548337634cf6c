/*
 * Turns a choice in the button's menu into a codec panel page, a new default codec for the queue
 * and a new label. The constructor ties each menu action to Event_Action with its entry number,
 * and CodecPullDown translates that number into a page. The page is switched first, because
 * updateCodecListbox reads the codec's name back from the panel. Panel, slide and queue are held
 * through QPointer and tested before use, since they may be destroyed before the button.
 */
#include "codecs/ui/NSToolbarOptionPopup.h"

#include <QActionGroup>
#include <QMenu>
#include <QPainter>
#include <QSvgRenderer>

#include "app/Resources.h"
#include "app/globalProperties.h"
#include "codecs/CodecPullDown.h"
#include "codecs/ui/CodecPanel.h"
#include "codecs/ui/CodecPanelSlide.h"
#include "queue/QueueModel.h"
#include "animation/ui/FadeTransition.h"

namespace {

constexpr double fadeSeconds = 1.5;

// The gear: the template picture drawn 14 × 14 in the button's text colour. No picture gives no icon.
QIcon gearIcon(const QColor& colour, qreal pixelRatio)
{
    QSvgRenderer svg(Resources::ActionGearTemplate());
    if (!svg.isValid())
        return {};
    // Sized in device pixels: at a ratio of 2 the image is 28 × 28, and setDevicePixelRatio below
    // makes it count as 14 × 14 again.
    QImage image(QSize(14, 14) * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    svg.render(&p);
    // SourceIn keeps the alpha already drawn and replaces the colour, so the fill colours the
    // gear's shape and leaves the rest transparent.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(image.rect(), colour);
    p.end();
    image.setDevicePixelRatio(pixelRatio);
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

NSToolbarOptionPopup::NSToolbarOptionPopup(CodecPanel* panel, CodecPanelSlide* slide, QueueModel* queue,
                                           BatchRunning batchRunning, QWidget* parent)
    : QToolButton(parent), m_panel(panel), m_slide(slide), m_queue(queue), m_batchRunning(std::move(batchRunning))
{
    setObjectName(QStringLiteral("BtOption"));
    setFixedSize(44, 23);
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);

    const QStringList titles = CodecPullDown::titles();
    setText(titles.first());
    setIcon(gearIcon(palette().color(QPalette::ButtonText), devicePixelRatioF()));
    setIconSize(QSize(14, 14));

    auto* menu = new QMenu(this);
    auto* codecs = new QActionGroup(menu);
    // Starts at 1 because title 0 is the button's own text.
    for (int entry = 1; entry < titles.size(); ++entry) {
        QAction* action = menu->addAction(titles[entry]);
        action->setCheckable(true);
        codecs->addAction(action);
        connect(action, &QAction::triggered, this, [this, entry] { Event_Action(entry); });
    }
    // The menu opens with the codec in effect marked, and the keyboard starts there.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        const QList<QAction*> entries = menu->actions();
        // Without a panel this is -1, and no entry becomes the active one.
        const int current = m_panel ? m_panel->currentIndex() : -1;
        for (int i = 0; i < entries.size(); ++i)
            entries[i]->setChecked(CodecPullDown::pageForEntry(i + 1) == current);
        if (current >= 0 && current < entries.size())
            menu->setActiveAction(entries[current]);
    });
    setMenu(menu);
}

void NSToolbarOptionPopup::Event_Action(int entry)
{
    // A refused click may still have moved the check mark; the aboutToShow handler puts it back at
    // the next opening.
    if (m_batchRunning() || !m_panel)
        return;
    const int page = CodecPullDown::pageForEntry(entry);
    if (page >= 0) {
        if (globalProperties::showCodecPanel) {
            // The old page fades out over the new one. Only the panel fades: the toolbar beside it names the new
            // codec at once.
            auto* fade = new FadeTransition(m_panel);
            m_panel->setCurrentIndex(page);
            fade->Perform(fadeSeconds);
        } else {
            m_panel->setCurrentIndex(page);
        }
        updateCodecListbox();
        m_label = CodecPullDown::labelForPage(page);
        Q_EMIT labelChanged(m_label);
    }
    // Stands outside the page test, so an entry without a page still brings a hidden panel in.
    if (!globalProperties::showCodecPanel && m_slide)
        m_slide->slideIn();
}

void NSToolbarOptionPopup::updateCodecListbox()
{
    if (m_queue && m_panel)
        CodecPullDown::updateCodecListbox(*m_queue, m_panel->codecName());
}
