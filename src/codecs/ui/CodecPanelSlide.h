#pragma once
#include <QObject>
#include <QPointer>
#include <QComboBox>
#include <QTimer>

#include "codecs/CodecSlide.h"

class QAbstractButton;
class QWidget;

// Slides the codec panel out past the main window's left edge and back in, moving the top bar, the views and the
// bottom bar's utility button with it: four moves of one second on the animation kit, along the curve chosen in
// the hidden easing menu (easeInOutQuart).
//
// The four widgets must be placed by their geometry (no layout may manage them), so the moves can set it on
// every frame; the children of the top bar and the views follow through their own layouts.
//
// The bottom-bar toggle is wired here: releasing buttonSider (wherever the pointer is) calls
// buttonSider_MouseUp(). An accepted toggle locks further toggles for 1500 ms (globalProperties::busyAnimating,
// cleared by AnimationPauzeTimer).
class CodecPanelSlide : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        QWidget* TopBar = nullptr;
        QWidget* CoverPanel = nullptr;
        QWidget* CodecPanel = nullptr;
        QWidget* ToolbarButtonUtils = nullptr;
        QAbstractButton* buttonSider = nullptr; // shows button_left while the panel shows, button_right while hidden
    };

    static constexpr double Seconds = 1.0;
    static constexpr int PauseMs = 1500;

    // Also creates the hidden easing menu (a child of the panel's parent) and fills it.
    CodecPanelSlide(const Widgets& widgets, QObject* parent = nullptr);

    // The toggle: shows the panel when its left is (or is sliding to) below 0, else hides it. Ignored while
    // busyAnimating.
    void buttonSider_MouseUp();
    // The pull-down's slide-in: the show movement without the click lock.
    void slideIn();
    // The hidden state at once, without moves (the main window opening with the panel hidden).
    void putHidden();

    bool isPanelHidden() const;

    // Fills the easing menu with the 31 curve names and selects "EaseInOutQuart".
    static void AnimMethodMenu_Open(QComboBox* menu);
    QComboBox* AnimMethodMenu() const { return m_menu; }
    // The easing number of every move: the menu's selected index.
    int easingMethod() const;

    QTimer& AnimationPauzeTimer() { return m_pauseTimer; }
    void AnimationPauzeTimer_Action();

private:
    // Where the four controls will be once their moves have ended.
    CodecSlide::Rects endRects() const;
    // Starts the four moves towards the shown or the hidden state.
    void slide(bool toShown);
    void setSiderPicture(bool panelShown);
    void move(QWidget* widget, const QRect& target);

    Widgets m_w;
    QPointer<QComboBox> m_menu;
    QTimer m_pauseTimer;
};
