#pragma once
#include <gtest/gtest.h>

#include <QRect>
#include <QTimer>

#include "animation/AKCore.h"
#include "animation/AKMoveTask.h"

// The animation kit on a clock the test moves by hand; frames are given by calling AKCore::Frame().
class AKFakeClock : public ::testing::Test {
protected:
    void SetUp() override
    {
        now = 5'000'000;
        AKCore::setClock([this] { return now; });
    }
    void TearDown() override
    {
        while (!AKCore::Tasks().empty())
            AKCore::Cancel(AKCore::Tasks().front());
        if (AKCore::AnimTimer())
            AKCore::Stop();
        AKCore::setClock({});
    }
    // Moves the clock on and gives one frame.
    void tickAt(double clock)
    {
        now = clock;
        AKCore::Frame();
    }

    double now = 0;
};

// Something with a rectangle to move.
class Box : public QObject {
public:
    explicit Box(QRect r = {}) : rect(r) {}
    QRect rect;
    int sets = 0;

    AKMoveTask::Geometry geometry()
    {
        return {[this]() -> std::optional<QRect> { return rect; },
                [this](const QRect& r) {
                    rect = r;
                    ++sets;
                }};
    }
    std::shared_ptr<AKMoveTask> move(const QRect& to, double seconds, int easing)
    {
        return std::make_shared<AKMoveTask>(this, geometry(), to, seconds, easing);
    }
};
