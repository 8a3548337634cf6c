#pragma once
#include <QToolButton>
#include <QWidget>

#include "AKFakeClock.h"
#include "app/globalProperties.h"
#include "codecs/ui/CodecPanel.h"
#include "codecs/ui/CodecPanelSlide.h"

// The main window's left side as it is laid out: the codec panel, the top bar and the views beside it, the
// bottom bar's utility button and the toggle, on a window 898 × 445. The animation kit runs on a fake clock.
class CodecSlideFixture : public AKFakeClock {
protected:
    void SetUp() override
    {
        AKFakeClock::SetUp();
        globalProperties::busyAnimating = false;
        globalProperties::showCodecPanel = true;
        window.resize(898, 445);
        panel = new CodecPanel(&window);
        panel->setGeometry(0, 0, 170, 421);
        topBar = new QWidget(&window);
        topBar->setGeometry(169, 0, 729, 37);
        coverPanel = new QWidget(&window);
        coverPanel->setGeometry(169, 36, 729, 384);
        utils = new QWidget(&window);
        utils->setGeometry(176, 426, 25, 16);
        sider = new QToolButton(&window);
        sider->setGeometry(19, 425, 18, 15);
        slide = new CodecPanelSlide({topBar, coverPanel, panel, utils, sider}, &window);
    }
    void TearDown() override
    {
        AKFakeClock::TearDown();
        globalProperties::busyAnimating = false;
        globalProperties::showCodecPanel = false;
    }

    // Runs the running moves to their end, one frame every 3 ms.
    void runMoves()
    {
        for (int i = 0; i < 2000 && !AKCore::Tasks().empty(); ++i)
            tickAt(now + 3'000);
    }

    struct Rects {
        QRect topBar, coverPanel, panel, utils;
        bool operator==(const Rects&) const = default;
    };
    Rects rects() const { return {topBar->geometry(), coverPanel->geometry(), panel->geometry(), utils->geometry()}; }

    static Rects shownLayout()
    {
        return {QRect(169, 0, 729, 37), QRect(169, 36, 729, 384), QRect(0, 0, 170, 421), QRect(176, 426, 25, 16)};
    }
    static Rects hiddenLayout()
    {
        return {QRect(0, 0, 898, 37), QRect(0, 36, 898, 384), QRect(-170, 0, 170, 421), QRect(50, 426, 201, 16)};
    }

    QWidget window;
    CodecPanel* panel = nullptr;
    QWidget* topBar = nullptr;
    QWidget* coverPanel = nullptr;
    QWidget* utils = nullptr;
    QToolButton* sider = nullptr;
    CodecPanelSlide* slide = nullptr;
};

inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}
