#include "codecs/ui/CodecPanelSlide.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QIcon>
#include <QPixmap>
#include <QWidget>

#include "app/Resources.h"
#include "app/globalProperties.h"
#include "animation/AKEasing.h"
#include "animation/ui/AKWidgets.h"
#include "platform/ui/AccessibleNames.h"

CodecPanelSlide::CodecPanelSlide(const Widgets& widgets, QObject* parent) : QObject(parent), m_w(widgets)
{
    QWidget* host = m_w.CodecPanel ? m_w.CodecPanel->parentWidget() : nullptr;
    m_menu = new QComboBox(host);
    m_menu->setObjectName(QStringLiteral("AnimMethodMenu"));
    // It only holds the slide's curve: never shown, never focused, and nothing for a screen reader to find.
    m_menu->hide();
    m_menu->setFocusPolicy(Qt::NoFocus);
    AccessibleNames::hideFromScreenReaders(m_menu);
    AnimMethodMenu_Open(m_menu);

    m_pauseTimer.setObjectName(QStringLiteral("AnimationPauzeTimer"));
    m_pauseTimer.setSingleShot(true);
    m_pauseTimer.setInterval(PauseMs);
    connect(&m_pauseTimer, &QTimer::timeout, this, &CodecPanelSlide::AnimationPauzeTimer_Action);

    if (m_w.buttonSider) {
        connect(m_w.buttonSider, &QAbstractButton::released, this, &CodecPanelSlide::buttonSider_MouseUp);
        setSiderPicture(!isPanelHidden());
    }
}

void CodecPanelSlide::AnimMethodMenu_Open(QComboBox* menu)
{
    menu->addItems(AKEasing::names());
    menu->setCurrentIndex(AKEasing::easeInOutQuartNumber);
}

int CodecPanelSlide::easingMethod() const { return m_menu ? m_menu->currentIndex() : AKEasing::easeInOutQuartNumber; }

// A slide that is still under way counts as done: the toggle and the pull-down decide by, and compute from, where
// the controls are going, so a click during a slide never builds on half-moved rectangles.
bool CodecPanelSlide::isPanelHidden() const { return m_w.CodecPanel && AKCore::EndRect(m_w.CodecPanel).x() < 0; }

void CodecPanelSlide::buttonSider_MouseUp()
{
    if (globalProperties::busyAnimating)
        return;
    globalProperties::busyAnimating = true;
    m_pauseTimer.start();
    slide(isPanelHidden());
}

void CodecPanelSlide::AnimationPauzeTimer_Action()
{
    m_pauseTimer.stop();
    globalProperties::busyAnimating = false;
}

void CodecPanelSlide::slideIn() { slide(true); }

CodecSlide::Rects CodecPanelSlide::endRects() const
{
    return {AKCore::EndRect(m_w.TopBar), AKCore::EndRect(m_w.CoverPanel), AKCore::EndRect(m_w.CodecPanel),
            AKCore::EndRect(m_w.ToolbarButtonUtils)};
}

void CodecPanelSlide::move(QWidget* widget, const QRect& target)
{
    if (!widget)
        return;
    if (widget != m_w.CodecPanel) {
        AKCore::Animate(widget, target, Seconds, easingMethod());
        return;
    }
    // The panel out of the window is hidden once it is out, so the keyboard does not go to its controls there;
    // it shows again before it slides in.
    if (target.x() >= 0)
        widget->show();
    auto task = AKCore::NewMoveTask(widget);
    task->Duration = Seconds;
    task->NewRect = target;
    task->EasingMethod = easingMethod();
    task->OnCompleteAction = [panel = QPointer<QWidget>(widget)](AKTask&) {
        if (panel && AKCore::EndRect(panel).x() < 0)
            panel->hide();
    };
    AKCore::Run(task);
}

void CodecPanelSlide::slide(bool toShown)
{
    setSiderPicture(toShown);
    const CodecSlide::Rects now = endRects();
    const CodecSlide::Rects to = toShown ? CodecSlide::shownTargets(now) : CodecSlide::hiddenTargets(now);
    move(m_w.TopBar, to.TopBar);
    move(m_w.CoverPanel, to.CoverPanel);
    move(m_w.CodecPanel, to.CodecPanel);
    move(m_w.ToolbarButtonUtils, to.ToolbarButtonUtils);
    globalProperties::showCodecPanel = toShown;
}

void CodecPanelSlide::putHidden()
{
    setSiderPicture(false);
    const CodecSlide::Rects to = CodecSlide::hiddenTargets(endRects());
    AKCore::setContentRect(m_w.TopBar, to.TopBar);
    AKCore::setContentRect(m_w.CoverPanel, to.CoverPanel);
    AKCore::setContentRect(m_w.CodecPanel, to.CodecPanel);
    AKCore::setContentRect(m_w.ToolbarButtonUtils, to.ToolbarButtonUtils);
    if (m_w.CodecPanel)
        m_w.CodecPanel->hide();
}

void CodecPanelSlide::setSiderPicture(bool panelShown)
{
    if (!m_w.buttonSider)
        return;
    const QImage picture = panelShown ? Resources::button_left() : Resources::button_right();
    m_w.buttonSider->setIcon(picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture)));
    // The picture's name, for style sheets and tests.
    m_w.buttonSider->setProperty("backdrop", panelShown ? "button_left" : "button_right");
}
