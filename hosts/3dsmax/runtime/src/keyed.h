// Values keyed over host ticks: linear interpolation between keys, constant outside them, and the
// validity interval the host reports for such a track.
#pragma once

// Host SDK
#include "color.h"
#include "geom/matrix3.h"
#include "geom/point3.h"
#include "interval.h"
#include "maxtypes.h"

// Standard library
#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace hostrt {

// Interpolation and comparison of the keyed value types. Matrices are interpolated element by element
// (rotation rows included), which keeps values at the keys exact and between keys predictable.
inline float KeyLerp(float a, float b, double u) { return static_cast<float>(a + (b - a) * u); }
inline Point3 KeyLerp(const Point3& a, const Point3& b, double u) {
  return Point3(KeyLerp(a.x, b.x, u), KeyLerp(a.y, b.y, u), KeyLerp(a.z, b.z, u));
}
inline Color KeyLerp(const Color& a, const Color& b, double u) {
  return Color(KeyLerp(a.r, b.r, u), KeyLerp(a.g, b.g, u), KeyLerp(a.b, b.b, u));
}
inline Matrix3 KeyLerp(const Matrix3& a, const Matrix3& b, double u) {
  Matrix3 result;
  for (int row = 0; row < 4; ++row) {
    result.SetRow(row, KeyLerp(a.GetRow(row), b.GetRow(row), u));
  }
  return result;
}

inline bool KeySame(float a, float b) { return a == b; }
inline bool KeySame(const Point3& a, const Point3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool KeySame(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
inline bool KeySame(const Matrix3& a, const Matrix3& b) {
  for (int row = 0; row < 4; ++row) {
    if (!KeySame(a.GetRow(row), b.GetRow(row))) {
      return false;
    }
  }
  return true;
}

// A track of values of T at tick times. Without keys it holds one constant value. The keys are kept
// sorted by time in one contiguous list: tracks are read far more often than edited.
template <class T>
class Keyed {
 public:
  explicit Keyed(const T& constant = T()) : constant_(constant) {}

  // Removes every key and holds the value for all time.
  void SetConstant(const T& value) {
    keys_.clear();
    constant_ = value;
  }
  // Adds a key at t, replacing a key already there.
  void SetKey(TimeValue t, const T& value) {
    if (keys_.empty() || keys_.back().first < t) {
      keys_.emplace_back(t, value);
      return;
    }
    const auto at = LowerBound(t);
    if (at != keys_.end() && at->first == t) {
      at->second = value;
    } else {
      keys_.emplace(at, t, value);
    }
  }
  int KeyCount() const { return static_cast<int>(keys_.size()); }
  // Replaces every value (the constant and each key) by f(value).
  template <class F>
  void Transform(F f) {
    constant_ = f(constant_);
    for (auto& key : keys_) key.second = f(key.second);
  }

  // Value at t; when valid is given it is intersected with Validity(t).
  T Value(TimeValue t, Interval* valid = nullptr) const {
    if (keys_.empty()) {
      if (valid != nullptr) *valid &= FOREVER;
      return constant_;
    }
    const Iterator upper = LowerBound(t);
    if (valid != nullptr) {
      *valid &= ValidityAt(t, upper);
    }
    if (upper == keys_.end()) {
      return std::prev(upper)->second;
    }
    if (upper->first == t || upper == keys_.begin()) {
      return upper->second;
    }
    const auto lower = std::prev(upper);
    const double u = (static_cast<double>(t) - lower->first) / (static_cast<double>(upper->first) - lower->first);
    return KeyLerp(lower->second, upper->second, u);
  }

  // The stretch around t over which the value does not change: FOREVER for a constant track, the
  // run of equal keys reaching t (open-ended before the first and after the last key), else [t, t].
  Interval Validity(TimeValue t) const {
    if (keys_.empty()) {
      return FOREVER;
    }
    return ValidityAt(t, LowerBound(t));
  }

 private:
  using Key = std::pair<TimeValue, T>;
  using Iterator = typename std::vector<Key>::const_iterator;

  typename std::vector<Key>::iterator LowerBound(TimeValue t) {
    return std::lower_bound(keys_.begin(), keys_.end(), t,
                            [](const Key& key, TimeValue time) { return key.first < time; });
  }
  Iterator LowerBound(TimeValue t) const {
    return std::lower_bound(keys_.begin(), keys_.end(), t,
                            [](const Key& key, TimeValue time) { return key.first < time; });
  }

  // Validity(t) for a track with keys, given the first key at or after t.
  Interval ValidityAt(TimeValue t, Iterator upper) const {
    auto lower = upper;
    if (upper == keys_.end()) {
      lower = std::prev(upper);
      upper = lower;
    } else if (upper->first != t) {
      if (upper != keys_.begin()) {
        lower = std::prev(upper);
        if (!KeySame(lower->second, upper->second)) {
          return Interval(t, t);
        }
      }
    }
    return Interval(ExtendLeft(lower), ExtendRight(upper));
  }
  TimeValue ExtendLeft(Iterator it) const {
    while (it != keys_.begin() && KeySame(std::prev(it)->second, it->second)) {
      --it;
    }
    return it == keys_.begin() ? TIME_NegInfinity : it->first;
  }
  TimeValue ExtendRight(Iterator it) const {
    while (std::next(it) != keys_.end() && KeySame(it->second, std::next(it)->second)) {
      ++it;
    }
    return std::next(it) == keys_.end() ? TIME_PosInfinity : it->first;
  }

  T constant_;
  std::vector<Key> keys_;
};

}  // namespace hostrt
