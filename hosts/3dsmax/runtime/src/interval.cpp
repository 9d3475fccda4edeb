// Interval's out-of-line members.
#include "interval.h"

#include <algorithm>

// Handles tick intervals with both ends included, so [0, 10] & [5, 20] gives [5, 10], while
// disjoint or empty ones give NEVER.
Interval::Interval(TimeValue s, TimeValue e) : start(s), end(e) {}

int Interval::InInterval(const TimeValue t) const { return !Empty() && t >= start && t <= end; }

Interval Interval::operator&(const Interval i) const {
  if (Empty() || i.Empty()) return NEVER;
  TimeValue s = std::max(start, i.start);
  TimeValue e = std::min(end, i.end);
  if (s > e) return NEVER;
  return Interval(s, e);
}
