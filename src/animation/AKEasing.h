#pragma once
#include <QStringList>

// Penner's easing equations in their (t, b, c, d) form: t elapsed time (0 … d), b start value, c total change,
// d duration (same unit as t). Each returns b at t = 0 and b + c at t = d.
namespace AKEasing {

double linearTween(double t, double b, double c, double d);
double easeInQuad(double t, double b, double c, double d);
double easeOutQuad(double t, double b, double c, double d);
double easeInOutQuad(double t, double b, double c, double d);
double easeInCubic(double t, double b, double c, double d);
double easeOutCubic(double t, double b, double c, double d);
double easeInOutCubic(double t, double b, double c, double d);
double easeInQuart(double t, double b, double c, double d);
double easeOutQuart(double t, double b, double c, double d);
double easeInOutQuart(double t, double b, double c, double d);
double easeInQuint(double t, double b, double c, double d);
double easeOutQuint(double t, double b, double c, double d);
double easeInOutQuint(double t, double b, double c, double d);
double easeInSine(double t, double b, double c, double d);
double easeOutSine(double t, double b, double c, double d);
double easeInOutSine(double t, double b, double c, double d);
double easeInExpo(double t, double b, double c, double d);
double easeOutExpo(double t, double b, double c, double d);
double easeInOutExpo(double t, double b, double c, double d);
double easeInCirc(double t, double b, double c, double d);
double easeOutCirc(double t, double b, double c, double d);
double easeInOutCirc(double t, double b, double c, double d);
// a amplitude, p period. In: p = -1 means "omitted"; out and in-out: p = 0 means "omitted".
double easeInElastic(double t, double b, double c, double d, double a, double p);
double easeOutElastic(double t, double b, double c, double d, double a, double p);
double easeInOutElastic(double t, double b, double c, double d, double a, double p);
// s overshoot; -1 means "omitted" (1.70158).
double easeInBack(double t, double b, double c, double d, double s);
double easeOutBack(double t, double b, double c, double d, double s);
double easeInOutBack(double t, double b, double c, double d, double s);
double easeInBounce(double t, double b, double c, double d);
double easeOutBounce(double t, double b, double c, double d);
double easeInOutBounce(double t, double b, double c, double d);

inline constexpr int easingCount = 31;
inline constexpr int easeInOutQuartNumber = 9;

// The curve of an easing number (0 linear, then in, out and in-out of Quad, Cubic, Quart, Quint, Sine, Expo,
// Circ, Elastic, Back and Bounce); 0 for a number outside 0 … 30.
double getEaseValue(int easingMethod, double t, double b, double c, double d);

// The 31 curve names in easing-number order, as the easing menu lists them ("LinearTween", "EaseInQuad", …).
QStringList names();

} // namespace AKEasing
