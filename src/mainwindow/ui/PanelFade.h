#pragma once
#include <QObject>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

// A cross-fade over a change of a window's content. The constructor lays a picture of the window as it looks now
// over it; the caller changes the window underneath and calls Perform, which fades the picture out and then
// removes it and the fade. The picture lets every click through.
//
//   auto* fade = new PanelFade(window);
//   panel->setCurrentIndex(page);
//   fade->Perform(0.5);
//
// The duration value sets the start opacity (values above 1 stay opaque for a while) and the length: the opacity
// drops by 0.01 every 2 ms, as the window's other fades do.
class PanelFade : public QObject {
    Q_OBJECT
public:
    explicit PanelFade(QWidget* window);
    ~PanelFade() override;

    void Perform(double seconds);
    QWidget* overlay() const { return m_overlay; }

private:
    QPointer<QWidget> m_overlay;
    QVariantAnimation m_animation;
};
