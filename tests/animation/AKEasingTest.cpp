/*
 * Checks the easing curves through getEaseValue(), which takes a curve number, the elapsed time,
 * the start value, the change and the duration. One parameterised test holds every curve to its
 * two ends; the others pin sample values, overshoots, bounces, numbers out of range and the order
 * of the names.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "animation/AKEasing.h"

namespace {

using AKEasing::getEaseValue;

constexpr double D = 1'000'000.0; // one second in microseconds, as the move task uses it

class EveryCurve : public ::testing::TestWithParam<int> {};

TEST_P(EveryCurve, StartsAtBAndEndsAtBPlusC)
{
    const int n = GetParam();
    // The pairs are a start and a change: rising from 10 to 179, falling back to 10, and rising
    // from a negative start to 0.
    for (const auto& [b, c] : {std::pair{10.0, 169.0}, std::pair{179.0, -169.0}, std::pair{-170.0, 170.0}}) {
        EXPECT_NEAR(getEaseValue(n, 0, b, c, D), b, 1e-9) << "curve " << n;
        EXPECT_NEAR(getEaseValue(n, D, b, c, D), b + c, 1e-9) << "curve " << n;
    }
}

// Each curve by its name ("EaseInQuad").
INSTANTIATE_TEST_SUITE_P(AKEasing, EveryCurve, ::testing::Range(0, AKEasing::easingCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return AKEasing::names().value(info.param).toStdString();
                         });

TEST(AKEasing, ExpoAndElasticHitTheirEndsExactly)
{
    // Compared without tolerance: the curves must return their ends themselves, not a close
    // result. The numbers are exact in binary, and 3.25 + 7.5 is 10.75.
    for (int n : {16, 17, 18, 22, 23, 24}) {
        EXPECT_EQ(getEaseValue(n, 0, 3.25, 7.5, D), 3.25) << n;
        EXPECT_EQ(getEaseValue(n, D, 3.25, 7.5, D), 10.75) << n;
    }
}

TEST(AKEasing, NumbersOutsideTheRangeGiveZero)
{
    // Valid numbers run from 0 to 30, so -1 and 31 are the nearest invalid ones.
    for (int n : {-1, 31, 1000})
        EXPECT_EQ(getEaseValue(n, D / 2, 10, 100, D), 0) << n;
}

// The values the slide relies on.
TEST(AKEasing, SampleValues)
{
    // easeInOutQuart, the slide's curve: a left edge moving from 0 to 169 over one second.
    EXPECT_DOUBLE_EQ(getEaseValue(9, 250'000, 0, 169, D), 5.28125);
    EXPECT_DOUBLE_EQ(getEaseValue(9, 500'000, 0, 169, D), 84.5);
    // The curve is symmetric about half time: 169 - 5.28125 = 163.71875.
    EXPECT_DOUBLE_EQ(getEaseValue(9, 750'000, 0, 169, D), 163.71875);
    // Linear.
    EXPECT_DOUBLE_EQ(getEaseValue(0, 500'000, 10, 169, D), 94.5);
    // A thousandth of the way: 179 - 0.169 = 178.831.
    EXPECT_NEAR(getEaseValue(0, 1'000, 179, -169, D), 178.831, 1e-9);
    // The in-out split takes the second formula at exactly half time; both halves meet there.
    EXPECT_DOUBLE_EQ(AKEasing::easeInOutQuad(D / 2, 0, 100, D), 50);
    EXPECT_DOUBLE_EQ(AKEasing::easeInOutSine(D / 2, 0, 100, D), 50);
}

TEST(AKEasing, BackOvershoots)
{
    double lowest = 1e9, highest = -1e9, lowestAt = 0, highestAt = 0;
    // Samples both curves at 1001 points. They mirror each other, so a low of -10 near 0.42 goes
    // with a high of 110 near 0.58.
    for (int i = 0; i <= 1000; ++i) {
        const double t = D * i / 1000;
        const double in = getEaseValue(25, t, 0, 100, D);
        const double out = getEaseValue(26, t, 0, 100, D);
        if (in < lowest) {
            lowest = in;
            lowestAt = i / 1000.0;
        }
        if (out > highest) {
            highest = out;
            highestAt = i / 1000.0;
        }
    }
    EXPECT_NEAR(lowest, -10, 0.5);
    EXPECT_NEAR(lowestAt, 0.42, 0.02);
    EXPECT_NEAR(highest, 110, 0.5);
    EXPECT_NEAR(highestAt, 0.58, 0.02);
}

TEST(AKEasing, ElasticWithoutChangeStaysPut)
{
    // With no change the amplitude is zero, yet the result must still be exactly the start value.
    for (int n : {22, 23, 24})
        for (double t : {1.0, D / 3, D / 2, D * 0.9})
            EXPECT_EQ(getEaseValue(n, t, 42, 0, D), 42) << n << " at " << t;
}

TEST(AKEasing, OutBounceLandsAndRebounds)
{
    for (double u : {1 / 2.75, 2 / 2.75, 2.5 / 2.75, 1.0})
        EXPECT_NEAR(AKEasing::easeOutBounce(u * D, 0, 100, D), 100, 1e-9) << u;
    // Halfway between two landings the curve is at its lowest. The gaps to 100 shrink to a quarter
    // each time: 25, 6.25, 1.5625.
    EXPECT_NEAR(AKEasing::easeOutBounce(1.5 / 2.75 * D, 0, 100, D), 75, 1e-9);
    EXPECT_NEAR(AKEasing::easeOutBounce(2.25 / 2.75 * D, 0, 100, D), 93.75, 1e-9);
    EXPECT_NEAR(AKEasing::easeOutBounce(2.625 / 2.75 * D, 0, 100, D), 98.4375, 1e-9);
}

TEST(AKEasing, MenuNamesFollowTheNumbers)
{
    const QStringList names = AKEasing::names();
    // A name's position is its curve number, and the parameterised tests above take their names
    // from this list.
    ASSERT_EQ(names.size(), 31);
    EXPECT_EQ(names[0], "LinearTween");
    EXPECT_EQ(names[9], "EaseInOutQuart");
    EXPECT_EQ(names[22], "EaseInElastic");
    EXPECT_EQ(names[30], "EaseInOutBounce");
}

} // namespace
