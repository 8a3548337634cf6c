#pragma once
#include <QMargins>
#include <QRect>
#include <QScrollArea>

#include <functional>

class QAbstractScrollArea;
class QScreen;
class QWidget;

// Keeping windows within the screen: a window no larger than the screen's available area (without its panels and
// docks), placed inside it, on small and scaled screens too.
namespace ScreenFit {

// The screen a window shows on, or will show on: its own once it has one, else its parent window's, else the
// primary screen.
QScreen* screenOf(const QWidget* window);
// The frame the window manager draws around a window: its own once shown, else that of another shown window of
// the program (they get the same frame), else none. At a scale that is not a whole number it is a point wider on
// each side than reported, for the rounding of its sides to points.
QMargins frameOf(const QWidget* window);
// The room for a window's own area, inside its frame, on its screen (empty without a screen).
QRect room(const QWidget* window);
// Moves a window, at the size it has, so that its frame lies within the available area as far as its size allows.
void moveWithin(QWidget* window);
// Makes a window, at most as large as the room allows (its least size permitting), and moves it within the
// available area.
void fitWithin(QWidget* window);
// Keeps a window within its screen's available area from now on: `fit` (fitWithin without one) runs after the
// window shows, once the window manager has framed it (its frame is known only then, and may differ from the
// frame guessed before), and whenever the window moves to another screen or the screen's available area changes.
// The window manager may still carry out, after framing, what was asked before: for a second after each fit the
// window is brought back within the area. After that, a window the user moves or resizes stays where it is put.
void keepWithin(QWidget* window, std::function<void()> fit = {});
// Names the scroll bars with which a window's content scrolls on a small screen, for screen readers.
void nameScrollBars(QAbstractScrollArea* area);

} // namespace ScreenFit

// A scroll area around a widget of its own size (a page, a form placed by coordinates). It asks for the whole of
// the widget while the room allows, and for no more than the room when the screen is too small: the window around
// it is then smaller and the widget scrolls, following the keyboard from control to control.
class FittingScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit FittingScrollArea(QWidget* content, QWidget* parent = nullptr);

    // The most the area may take; an invalid size sets no bound.
    void setRoom(const QSize& room);
    QSize room() const { return m_room; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSize m_room;
};
