#pragma once
// Easing curves f(start, end, value): progress value (normally 0..1) to a
// number between start and end. Penner's equations plus clerp (angles in
// degrees, the short way round), spring (damped overshoot) and punch
// (decaying oscillation around 0). Single precision throughout; value is
// not clamped unless a curve says so, so values outside 0..1 extrapolate.

class BaseEase {
 public:
  static float linear(float start, float end, float value);  // value clamped to 0..1
  static float clerp(float start, float end, float value);
  static float spring(float start, float end, float value);  // value clamped to 0..1
  static float easeInQuad(float start, float end, float value);
  static float easeOutQuad(float start, float end, float value);
  static float easeInOutQuad(float start, float end, float value);
  static float easeInCubic(float start, float end, float value);
  static float easeOutCubic(float start, float end, float value);
  static float easeInOutCubic(float start, float end, float value);
  static float easeInQuart(float start, float end, float value);
  static float easeOutQuart(float start, float end, float value);
  static float easeInOutQuart(float start, float end, float value);
  static float easeInQuint(float start, float end, float value);
  static float easeOutQuint(float start, float end, float value);
  static float easeInOutQuint(float start, float end, float value);
  static float easeInSine(float start, float end, float value);
  static float easeOutSine(float start, float end, float value);
  static float easeInOutSine(float start, float end, float value);
  static float easeInExpo(float start, float end, float value);
  static float easeOutExpo(float start, float end, float value);
  static float easeInOutExpo(float start, float end, float value);
  static float easeInCirc(float start, float end, float value);
  static float easeOutCirc(float start, float end, float value);
  static float easeInOutCirc(float start, float end, float value);
  static float easeInBounce(float start, float end, float value);
  static float easeOutBounce(float start, float end, float value);
  static float easeInOutBounce(float start, float end, float value);
  static float easeInBack(float start, float end, float value);
  static float easeOutBack(float start, float end, float value);
  static float easeInOutBack(float start, float end, float value);
  // 0 at value 0 and 1; amplitude * 2^(-10 value) * sin(value * 2 pi / 0.3) between.
  static float punch(float amplitude, float value);
  static float easeInElastic(float start, float end, float value);
  static float easeOutElastic(float start, float end, float value);
  static float easeInOutElastic(float start, float end, float value);
};
