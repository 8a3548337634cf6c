#include "animation/ui/FadeTransition.h"

#include <QPainter>
#include <algorithm>

namespace {

// The photograph of the window, drawn at the opacity the fade gives it.
class FadeTransitionWindow : public QWidget {
public:
    FadeTransitionWindow(QWidget* window, const QPixmap& picture) : QWidget(window), m_picture(picture)
    {
        setObjectName(QStringLiteral("FadeTransitionWindow"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(window->rect());
    }
    void setTransparency(double value)
    {
        m_transparency = value;
        update();
    }
    double transparency() const { return m_transparency; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setOpacity(std::clamp(m_transparency, 0.0, 1.0));
        p.drawPixmap(0, 0, m_picture);
    }

private:
    QPixmap m_picture;
    double m_transparency = 1.0;
};

} // namespace

FadeTransition::FadeTransition(QWidget* window) : QObject(window), m_win(window)
{
    m_timer.stop();
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &FadeTransition::Event_Action);
    if (!window)
        return;
    const QPixmap picture = window->grab();
    if (picture.isNull())
        return;
    auto* overlay = new FadeTransitionWindow(window, picture);
    overlay->raise();
    overlay->show();
    m_overlay = overlay;
}

FadeTransition::~FadeTransition() { delete m_overlay; }

double FadeTransition::transparency() const
{
    if (auto* o = static_cast<FadeTransitionWindow*>(m_overlay.data()))
        return o->transparency();
    return 0;
}

void FadeTransition::Perform(double seconds)
{
    m_counter = int(seconds * 1000);
    if (!m_overlay) {
        deleteLater(); // inert: the content change happens without a fade
        return;
    }
    m_performing = true;
    m_timer.setInterval(TickMs);
    m_timer.start();
}

void FadeTransition::stop()
{
    delete m_overlay;
    m_timer.stop();
    if (m_performing) {
        m_performing = false;
        deleteLater();
    }
}

void FadeTransition::Event_Action()
{
    auto* overlay = static_cast<FadeTransitionWindow*>(m_overlay.data());
    if (!overlay) {
        // The overlay went away with its window, or the fade was stopped.
        m_timer.stop();
        if (m_performing) {
            m_performing = false;
            deleteLater();
        }
        return;
    }
    m_counter -= 10;
    overlay->setTransparency(double(m_counter) / 1000.0);
    // A value that is no whole number of hundredths never meets 0 exactly; end there all the same.
    if (m_counter <= 0)
        stop();
}
