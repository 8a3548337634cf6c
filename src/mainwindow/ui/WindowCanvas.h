#pragma once
#include <QImage>
#include <QWidget>
#include <functional>

// A canvas control of a window: draws its backdrop picture (when it has one) and then whatever its paint handler
// draws; reports presses and releases to the window's handlers.
class WindowCanvas : public QWidget {
    Q_OBJECT
public:
    explicit WindowCanvas(const QString& name, QWidget* parent = nullptr);

    // The picture drawn at the canvas's top-left corner at its own size; a null picture draws nothing.
    void setBackdrop(const QImage& picture);
    QImage backdrop() const { return m_backdrop; }

    // The canvas's Paint handler (the painter is set up for the whole canvas).
    std::function<void(QPainter&)> paintHandler;
    // The MouseDown handler: returns true to receive the matching release.
    std::function<bool(int x, int y)> mouseDownHandler;
    std::function<void(int x, int y)> mouseUpHandler;
    // The KeyDown handler, for a canvas that takes the keyboard: returns true when it used the key.
    std::function<bool(QKeyEvent* event)> keyDownHandler;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QImage m_backdrop;
    bool m_pressAccepted = false;
};
