/*
 * Turns an elapsed time into a value on one of 31 curves, by arithmetic alone and with no state
 * kept between calls. getEaseValue picks a curve by number and hands the elastic and back curves
 * marker values for their extras, which those curves replace with defaults. The curves divide by d
 * without testing it, so the caller passes a d above 0; AKMoveTask::Perform handles a zero
 * duration before asking for a value.
 */
#include "animation/AKEasing.h"

#include <cmath>

namespace AKEasing {

namespace {
constexpr double halfPi = 1.5707963267948966;
constexpr double pi = 3.141592653589793;
constexpr double twoPi = 6.283185307179586;
constexpr double defaultOvershoot = 1.70158;
} // namespace

double linearTween(double t, double b, double c, double d) { return b + (t * c) / d; }

double easeInQuad(double t, double b, double c, double d)
{
    const double u = t / d;
    return b + c * u * u;
}

double easeOutQuad(double t, double b, double c, double d)
{
    const double u = t / d;
    // The speed falls to zero at the end: halfway, u = 0.5 gives -0.5 * -1.5 = 0.75 of c.
    return b - c * u * (u - 2);
}

double easeInOutQuad(double t, double b, double c, double d)
{
    // v runs from 0 to 2, one unit for each half of the time. Both formulas give c / 2 at v = 1,
    // so the curve has no jump there.
    const double v = t / (d / 2);
    if (v < 1)
        return b + c / 2 * v * v;
    return b - c / 2 * ((v - 1) * (v - 3) - 1);
}

double easeInCubic(double t, double b, double c, double d)
{
    const double u = t / d;
    return b + c * u * u * u;
}

double easeOutCubic(double t, double b, double c, double d)
{
    // Shifted to run from -1 to 0, so the cube plus 1 climbs from 0 to 1 and slows towards the
    // end.
    const double u = t / d - 1;
    return b + c * (u * u * u + 1);
}

double easeInOutCubic(double t, double b, double c, double d)
{
    double v = t / (d / 2);
    if (v < 1)
        return b + c / 2 * v * v * v;
    // v now runs from -1 to 0: the middle gives -1 + 2 = 1, half of c, and the end gives 2, all of
    // c.
    v -= 2;
    return b + c / 2 * (v * v * v + 2);
}

double easeInQuart(double t, double b, double c, double d)
{
    const double u = t / d;
    return b + c * u * u * u * u;
}

double easeOutQuart(double t, double b, double c, double d)
{
    const double u = t / d - 1;
    // An even power loses the sign of u, so the term is subtracted here, unlike in the cubic and
    // quintic: u = -1 gives 0, u = 0 gives c.
    return b - c * (u * u * u * u - 1);
}

double easeInOutQuart(double t, double b, double c, double d)
{
    double v = t / (d / 2);
    if (v < 1)
        return b + c / 2 * v * v * v * v;
    v -= 2;
    return b - c / 2 * (v * v * v * v - 2);
}

double easeInQuint(double t, double b, double c, double d)
{
    const double u = t / d;
    return b + c * u * u * u * u * u;
}

double easeOutQuint(double t, double b, double c, double d)
{
    const double u = t / d - 1;
    return b + c * (u * u * u * u * u + 1);
}

double easeInOutQuint(double t, double b, double c, double d)
{
    double v = t / (d / 2);
    if (v < 1)
        return b + c / 2 * v * v * v * v * v;
    v -= 2;
    return b + c / 2 * (v * v * v * v * v + 2);
}

double easeInSine(double t, double b, double c, double d) { return b + c - c * std::cos(t / d * halfPi); }

double easeOutSine(double t, double b, double c, double d) { return b + c * std::sin(t / d * halfPi); }

double easeInOutSine(double t, double b, double c, double d) { return b - c / 2 * (std::cos(pi * t / d) - 1); }

double easeInExpo(double t, double b, double c, double d)
{
    // The power never reaches 0: at t = 0 it is 1 / 1024, which would start the curve that
    // fraction of c away from b.
    if (t == 0)
        return b;
    return b + c * std::pow(2.0, 10 * (t / d - 1));
}

double easeOutExpo(double t, double b, double c, double d)
{
    // The formula below would stop c / 1024 short of the end value.
    if (t == d)
        return b + c;
    return b + c * (1 - std::pow(2.0, -10 * t / d));
}

double easeInOutExpo(double t, double b, double c, double d)
{
    if (t == 0)
        return b;
    if (t == d)
        return b + c;
    const double v = t / (d / 2);
    if (v < 1)
        return b + c / 2 * std::pow(2.0, 10 * (v - 1));
    return b + c / 2 * (2 - std::pow(2.0, -10 * (v - 1)));
}

double easeInCirc(double t, double b, double c, double d)
{
    // u must stay within -1 … 1, or the root of a negative number yields NaN.
    const double u = t / d;
    return b - c * (std::sqrt(1 - u * u) - 1);
}

double easeOutCirc(double t, double b, double c, double d)
{
    const double u = t / d - 1;
    return b + c * std::sqrt(1 - u * u);
}

double easeInOutCirc(double t, double b, double c, double d)
{
    double v = t / (d / 2);
    if (v < 1)
        return b - c / 2 * (std::sqrt(1 - v * v) - 1);
    v -= 2;
    return b + c / 2 * (std::sqrt(1 - v * v) + 1);
}

namespace {
// Amplitude and phase shared by the three elastic curves.
void elasticShape(double c, double a, double p, double& amplitude, double& s)
{
    if (a == 0 || a < std::fabs(c)) {
        amplitude = c;
        s = p / 4;
    } else {
        amplitude = a;
        s = p / twoPi * std::asin(c / a);
    }
}
} // namespace

double easeInElastic(double t, double b, double c, double d, double a, double p)
{
    if (t == 0)
        return b;
    double u = t / d;
    if (u == 1)
        return b + c;
    // The period must be filled in first: elasticShape derives s from it and the sine divides by
    // it.
    if (p == -1)
        p = 0.3 * d;
    double amplitude, s;
    elasticShape(c, a, p, amplitude, s);
    u -= 1;
    return b - amplitude * std::pow(2.0, 10 * u) * std::sin((u * d - s) * twoPi / p);
}

double easeOutElastic(double t, double b, double c, double d, double a, double p)
{
    if (t == 0)
        return b;
    const double u = t / d;
    if (u == 1)
        return b + c;
    if (p == 0)
        p = 0.3 * d;
    double amplitude, s;
    elasticShape(c, a, p, amplitude, s);
    return b + c + amplitude * std::pow(2.0, -10 * u) * std::sin((u * d - s) * twoPi / p);
}

double easeInOutElastic(double t, double b, double c, double d, double a, double p)
{
    if (t == 0)
        return b;
    const double v = t / (d / 2);
    if (v == 2)
        return b + c;
    if (p == 0)
        p = 0.45 * d;
    double amplitude, s;
    elasticShape(c, a, p, amplitude, s);
    // w runs from -1 to 1 and the swing is widest at w = 0, where both formulas give b + c / 2.
    const double w = v - 1;
    if (v < 1)
        return b - 0.5 * amplitude * std::pow(2.0, 10 * w) * std::sin((w * d - s) * twoPi / p);
    return b + c + 0.5 * amplitude * std::pow(2.0, -10 * w) * std::sin((w * d - s) * twoPi / p);
}

double easeInBack(double t, double b, double c, double d, double s)
{
    if (s == -1)
        s = defaultOvershoot;
    const double u = t / d;
    // The bracket is negative while u is below s / (s + 1), about 0.63 for the default, so the
    // value first backs away from b by up to a tenth of c.
    return b + c * u * u * ((s + 1) * u - s);
}

double easeOutBack(double t, double b, double c, double d, double s)
{
    if (s == -1)
        s = defaultOvershoot;
    const double u = t / d - 1;
    return b + c * (u * u * ((s + 1) * u + s) + 1);
}

double easeInOutBack(double t, double b, double c, double d, double s)
{
    if (s == -1)
        s = defaultOvershoot;
    // Each half covers only c / 2; the larger s (1.70158 becomes about 2.595) keeps the overshoot
    // near a tenth of c.
    s *= 1.525;
    double v = t / (d / 2);
    if (v < 1)
        return b + c / 2 * (v * v * ((s + 1) * v - s));
    v -= 2;
    return b + c / 2 * (v * v * ((s + 1) * v + s) + 2);
}

// Four arcs of one parabola, each touching b + c where the next begins. 7.5625 is 2.75 squared, so
// the first arc reaches 1 at u = 1 / 2.75. The second is centred on 1.5 / 2.75 with its low point
// at 0.75 and is back at 0.25 + 0.75 = 1 at u = 2 / 2.75.
double easeOutBounce(double t, double b, double c, double d)
{
    double u = t / d;
    if (u < 1 / 2.75)
        return b + c * (7.5625 * u * u);
    if (u < 2 / 2.75) {
        u -= 1.5 / 2.75;
        return b + c * (7.5625 * u * u + 0.75);
    }
    if (u < 2.5 / 2.75) {
        u -= 2.25 / 2.75;
        return b + c * (7.5625 * u * u + 0.9375);
    }
    u -= 2.625 / 2.75;
    return b + c * (7.5625 * u * u + 0.984375);
}

// The out curve run backwards in time and taken from the end: t = 0 gives b + c - c = b.
double easeInBounce(double t, double b, double c, double d) { return b + c - easeOutBounce(d - t, 0, c, d); }

double easeInOutBounce(double t, double b, double c, double d)
{
    // Both halves run at double speed from a start of 0, so b is added just once, here.
    if (t < d / 2)
        return b + 0.5 * easeInBounce(2 * t, 0, c, d);
    return b + 0.5 * easeOutBounce(2 * t - d, 0, c, d) + 0.5 * c;
}

double getEaseValue(int easingMethod, double t, double b, double c, double d)
{
    switch (easingMethod) {
    case 0:
        return linearTween(t, b, c, d);
    case 1:
        return easeInQuad(t, b, c, d);
    case 2:
        return easeOutQuad(t, b, c, d);
    case 3:
        return easeInOutQuad(t, b, c, d);
    case 4:
        return easeInCubic(t, b, c, d);
    case 5:
        return easeOutCubic(t, b, c, d);
    case 6:
        return easeInOutCubic(t, b, c, d);
    case 7:
        return easeInQuart(t, b, c, d);
    case 8:
        return easeOutQuart(t, b, c, d);
    case 9:
        return easeInOutQuart(t, b, c, d);
    case 10:
        return easeInQuint(t, b, c, d);
    case 11:
        return easeOutQuint(t, b, c, d);
    case 12:
        return easeInOutQuint(t, b, c, d);
    case 13:
        return easeInSine(t, b, c, d);
    case 14:
        return easeOutSine(t, b, c, d);
    case 15:
        return easeInOutSine(t, b, c, d);
    case 16:
        return easeInExpo(t, b, c, d);
    case 17:
        return easeOutExpo(t, b, c, d);
    case 18:
        return easeInOutExpo(t, b, c, d);
    case 19:
        return easeInCirc(t, b, c, d);
    case 20:
        return easeOutCirc(t, b, c, d);
    case 21:
        return easeInOutCirc(t, b, c, d);
    case 22:
        // An amplitude of -1 is below every |c|, so elasticShape falls back to c, as it does for
        // the 0 of the next two cases.
        return easeInElastic(t, b, c, d, -1, -1);
    case 23:
        return easeOutElastic(t, b, c, d, 0, 0);
    case 24:
        return easeInOutElastic(t, b, c, d, 0, 0);
    case 25:
        return easeInBack(t, b, c, d, -1);
    case 26:
        return easeOutBack(t, b, c, d, -1);
    case 27:
        return easeInOutBack(t, b, c, d, -1);
    case 28:
        return easeInBounce(t, b, c, d);
    case 29:
        return easeOutBounce(t, b, c, d);
    case 30:
        return easeInOutBounce(t, b, c, d);
    default:
        return 0;
    }
}

QStringList names()
{
    // A name's index is the number getEaseValue takes, so the order here and the cases there must
    // change together.
    return {"LinearTween",      "EaseInQuad",  "EaseOutQuad",  "EaseInOutQuad",  "EaseInCubic",   "EaseOutCubic",
            "EaseInOutCubic",   "EaseInQuart", "EaseOutQuart", "EaseInOutQuart", "EaseInQuint",   "EaseOutQuint",
            "EaseInOutQuint",   "EaseInSine",  "EaseOutSine",  "EaseInOutSine",  "EaseInExpo",    "EaseOutExpo",
            "EaseInOutExpo",    "EaseInCirc",  "EaseOutCirc",  "EaseInOutCirc",  "EaseInElastic", "EaseOutElastic",
            "EaseInOutElastic", "EaseInBack",  "EaseOutBack",  "EaseInOutBack",  "EaseInBounce",  "EaseOutBounce",
            "EaseInOutBounce"};
}

} // namespace AKEasing
