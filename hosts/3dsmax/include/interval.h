// Interval: a closed range of times [start, end]; empty when it is NEVER-like.
#pragma once

#include "maxtypes.h"

// Represents a closed time range, used to track how long a value holds by intersecting it with
// further ranges. Emptiness is a special state with both ends at TIME_NegInfinity, and it is also
// the default.
class Interval : public MaxHeapOperators {
 public:
  CoreExport Interval(TimeValue s, TimeValue e);
  Interval() { SetEmpty(); }
  void Set(TimeValue s, TimeValue e) {
    start = s;
    end = e;
  }
  void SetStart(TimeValue s) { start = s; }
  void SetEnd(TimeValue e) { end = e; }
  void SetEmpty() { start = end = TIME_NegInfinity; }
  void SetInfinite() {
    start = TIME_NegInfinity;
    end = TIME_PosInfinity;
  }
  void SetInstant(const TimeValue t) { start = end = t; }
  TimeValue Start() const { return start; }
  TimeValue End() const { return end; }
  // Both ends count, so 0 to 10 gives 11; an empty interval gives 1, so test Empty instead.
  TimeValue Duration() const { return end - start + TimeValue(1); }
  // A reversed range such as 10 to 5 does not count as empty, and Set does not reorder its ends.
  bool Empty() const { return start == TIME_NegInfinity && end == TIME_NegInfinity; }
  CoreExport int InInterval(const TimeValue t) const;
  int InInterval(const Interval interval) const { return InInterval(interval.Start()) && InInterval(interval.End()); }
  // The intersection; disjoint intervals give an empty one.
  CoreExport Interval operator&(const Interval i) const;
  Interval& operator&=(const Interval i) { return (*this = (*this & i)); }
  bool operator==(const Interval& i) const { return i.start == start && i.end == end; }
  bool operator!=(const Interval& i) const { return !(*this == i); }

 private:
  TimeValue start;
  TimeValue end;
};

// Makes a temporary, so it cannot bind to a non-const Interval reference.
#define FOREVER Interval(TIME_NegInfinity, TIME_PosInfinity)
#define NEVER Interval(TIME_NegInfinity, TIME_NegInfinity)
