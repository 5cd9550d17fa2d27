/*
 * Evaluates easing curves as stateless functions: a call turns its arguments straight into a
 * number, so calls need no order. Out-curves such as the cubic work on value - 1, so the shaped
 * term vanishes at the end, and the in-out curves other than the sine double value and join two
 * half-range pieces at 0.5. The in and in-out bounces are built from easeOutBounce, while punch
 * and the elastic curves share one sine helper.
 */
#include "stage/base_ease.h"

#include <cmath>

namespace {

constexpr float kPi = 3.14159274f;
constexpr float kPeriod = 0.3f;            // elastic period
// A quarter period makes ElasticSin(-kPhase) equal -1, which the elastic curves rely on to meet
// start, end or the midpoint.
constexpr float kPhase = kPeriod / 4;      // elastic phase, 0.075
constexpr float kBack = 1.70158f;          // back overshoot s
// kBack1 - kBack must stay 1, or the back curves would miss end.
constexpr float kBack1 = 2.70158f;         // s + 1
constexpr float kBackInOut = 2.5949094f;   // s * 1.525
constexpr float kBackInOut1 = 3.5949094f;  // s * 1.525 + 1

// A NaN fails both comparisons and comes back unchanged.
float Clamp01(float t) {
  return t < 0 ? 0 : (t > 1 ? 1 : t);
}
float Pow2(float x) {
  return std::exp2(x);
}
float ElasticSin(float x) {
  return std::sin(x * (2 * kPi) / kPeriod);
}

}  // namespace

float BaseEase::linear(float start, float end, float value) {
  return start + (end - start) * Clamp01(value);
}

// Goes the short way when the angles differ by more than 180 degrees, but does not wrap the
// result. From 350 to 10, diff is -340 and 360 - 350 + 10 gives 20, so value 1 returns 370; from
// 10 to 350 it returns -10.
float BaseEase::clerp(float start, float end, float value) {
  const float diff = end - start;
  if (diff < -180) return start + (360 - start + end) * value;
  if (diff > 180) return start - (360 - end + start) * value;
  return start + diff * value;
}

float BaseEase::spring(float start, float end, float value) {
  const float t = Clamp01(value);
  // Needs the clamped t, because a negative 1 - t raised to 2.2 would be NaN. At t = 1 the power
  // is 0 and the last factor 1, so s ends on 1, after overshooting it on the way.
  const float s = (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1 - t, 2.2f) + t) *
                  (1 + 1.2f * (1 - t));
  return start + (end - start) * s;
}

float BaseEase::easeInQuad(float start, float end, float value) {
  return (end - start) * value * value + start;
}

float BaseEase::easeOutQuad(float start, float end, float value) {
  return -(end - start) * value * (value - 2) + start;
}

float BaseEase::easeInOutQuad(float start, float end, float value) {
  const float c = end - start;
  const float u = value * 2;
  if (u < 1) return c / 2 * u * u + start;
  // At value 0.75, u is 1.5 and the bracket is 0.5 * -1.5 - 1 = -1.75, which gives 0.875 of the
  // range.
  return -c / 2 * ((u - 1) * (u - 3) - 1) + start;
}

float BaseEase::easeInCubic(float start, float end, float value) {
  return (end - start) * value * value * value + start;
}

float BaseEase::easeOutCubic(float start, float end, float value) {
  const float v = value - 1;
  return (end - start) * (v * v * v + 1) + start;
}

float BaseEase::easeInOutCubic(float start, float end, float value) {
  const float c = end - start;
  const float u = value * 2;
  if (u < 1) return c / 2 * u * u * u + start;
  const float v = u - 2;
  return c / 2 * (v * v * v + 2) + start;
}

float BaseEase::easeInQuart(float start, float end, float value) {
  return (end - start) * value * value * value * value + start;
}

float BaseEase::easeOutQuart(float start, float end, float value) {
  const float v = value - 1;
  // An even power loses the sign of v, so this is 1 - v^4 with both signs flipped, where the odd
  // powers use v^n + 1.
  return -(end - start) * (v * v * v * v - 1) + start;
}

float BaseEase::easeInOutQuart(float start, float end, float value) {
  const float c = end - start;
  const float u = value * 2;
  if (u < 1) return c / 2 * u * u * u * u + start;
  const float v = u - 2;
  return -c / 2 * (v * v * v * v - 2) + start;
}

float BaseEase::easeInQuint(float start, float end, float value) {
  return (end - start) * value * value * value * value * value + start;
}

float BaseEase::easeOutQuint(float start, float end, float value) {
  const float v = value - 1;
  return (end - start) * (v * v * v * v * v + 1) + start;
}

float BaseEase::easeInOutQuint(float start, float end, float value) {
  const float c = end - start;
  const float u = value * 2;
  if (u < 1) return c / 2 * u * u * u * u * u + start;
  const float v = u - 2;
  return c / 2 * (v * v * v * v * v + 2) + start;
}

float BaseEase::easeInSine(float start, float end, float value) {
  const float c = end - start;
  return -c * std::cos(value * (kPi / 2)) + c + start;
}

float BaseEase::easeOutSine(float start, float end, float value) {
  return (end - start) * std::sin(value * (kPi / 2)) + start;
}

float BaseEase::easeInOutSine(float start, float end, float value) {
  return -(end - start) / 2 * (std::cos(kPi * value) - 1) + start;
}

float BaseEase::easeInExpo(float start, float end, float value) {
  // Value 0 gives 2^-10, so the curve begins about 0.001 of the range past start.
  return (end - start) * Pow2(10 * (value - 1)) + start;
}

float BaseEase::easeOutExpo(float start, float end, float value) {
  // Value 1 stops 1/1024 of the range short of end; a caller that needs end itself must set it.
  return (end - start) * (-Pow2(-10 * value) + 1) + start;
}

float BaseEase::easeInOutExpo(float start, float end, float value) {
  const float c = end - start;
  const float u = value * 2;
  if (u < 1) return c / 2 * Pow2(10 * (u - 1)) + start;
  return c / 2 * (-Pow2(-10 * (u - 1)) + 2) + start;
}

float BaseEase::easeInCirc(float start, float end, float value) {
  // Needs value within -1..1, since a negative argument makes the root NaN.
  return -(end - start) * (std::sqrt(1 - value * value) - 1) + start;
}

float BaseEase::easeOutCirc(float start, float end, float value) {
  const float v = value - 1;
  return (end - start) * std::sqrt(1 - v * v) + start;
}

float BaseEase::easeInOutCirc(float start, float end, float value) {
  const float c = end - start;
  const float u = value * 2;
  if (u < 1) return -c / 2 * (std::sqrt(1 - u * u) - 1) + start;
  const float v = u - 2;
  return c / 2 * (std::sqrt(1 - v * v) + 1) + start;
}

float BaseEase::easeInBounce(float start, float end, float value) {
  const float c = end - start;
  // Runs easeOutBounce backwards over 0..c, then shifts it by start.
  return c - easeOutBounce(0, c, 1 - value) + start;
}

// Four equally steep parabolas meet where b is 1, with low points at 0, 0.75, 0.9375 and 0.984375.
// At value 0.5 the second applies: v is about -0.0455 and b about 0.766.
float BaseEase::easeOutBounce(float start, float end, float value) {
  constexpr float kBounce = 7.5625f;
  const float t = value;
  float b;
  if (t < 1 / 2.75f) {
    b = kBounce * t * t;
  } else if (t < 2 / 2.75f) {
    const float v = t - 1.5f / 2.75f;
    b = kBounce * v * v + 0.75f;
  } else if (static_cast<double>(t) < 2.5 / 2.75) {
    const float v = t - 2.25f / 2.75f;
    b = kBounce * v * v + 0.9375f;
  } else {
    const float v = t - 2.625f / 2.75f;
    b = kBounce * v * v + 0.984375f;
  }
  return (end - start) * b + start;
}

float BaseEase::easeInOutBounce(float start, float end, float value) {
  const float c = end - start;
  if (value < 0.5f) return (c - easeOutBounce(0, c, 1 - value * 2)) * 0.5f + start;
  return easeOutBounce(0, c, value * 2 - 1) * 0.5f + c * 0.5f + start;
}

float BaseEase::easeInBack(float start, float end, float value) {
  // The bracket is negative until value reaches about 0.63, so the curve first backs away from end
  // by up to a tenth of the range.
  return (end - start) * value * value * (kBack1 * value - kBack) + start;
}

float BaseEase::easeOutBack(float start, float end, float value) {
  const float v = value - 1;
  return (end - start) * (v * v * (kBack1 * v + kBack) + 1) + start;
}

float BaseEase::easeInOutBack(float start, float end, float value) {
  const float c = end - start;
  const float u = value * 2;
  if (u < 1) return c / 2 * (u * u * (kBackInOut1 * u - kBackInOut)) + start;
  const float v = u - 2;
  return c / 2 * (v * v * (kBackInOut1 * v + kBackInOut) + 2) + start;
}

float BaseEase::punch(float amplitude, float value) {
  // The sine is not 0 at value 1, so without this test a small remainder would be left.
  if (value == 0 || value == 1) return 0;
  return amplitude * Pow2(-10 * value) * ElasticSin(value);
}

float BaseEase::easeInElastic(float start, float end, float value) {
  const float c = end - start;
  // The formula alone would miss start by about 1/2048 of the range here.
  if (value == 0) return start;
  if (value == 1) return start + c;
  const float v = value - 1;
  return -(c * Pow2(10 * v) * ElasticSin(v - kPhase)) + start;
}

float BaseEase::easeOutElastic(float start, float end, float value) {
  const float c = end - start;
  if (value == 0) return start;
  if (value == 1) return start + c;
  return c * Pow2(-10 * value) * ElasticSin(value - kPhase) + c + start;
}

float BaseEase::easeInOutElastic(float start, float end, float value) {
  const float c = end - start;
  const float u = value * 2;
  if (value == 0) return start;
  if (u == 2) return start + c;
  const float v = u - 1;
  // As v nears 0 the sine nears -1, so both halves meet at the midpoint.
  if (u < 1) return -0.5f * (c * Pow2(10 * v) * ElasticSin(v - kPhase)) + start;
  return c * Pow2(-10 * v) * ElasticSin(v - kPhase) * 0.5f + c + start;
}
