// Basic host types: ids, times, results.
#pragma once

#include "MaxHeap.h"
#include "coreexp.h"
#include "noncopyable.h"
#include "strbasic.h"

#include <windows.h>

using ulong = unsigned long;
using uchar = unsigned char;
using UWORD = unsigned short;
using TimeValue = int;
using SClass_ID = ulong;
using MtlID = UWORD;
using MtlIndex = UWORD;
// A handle that names an animatable for the whole session.
using AnimHandle = ULONG_PTR;

// Times are whole ticks: at 30 frames per second a frame lasts 4800 / 30 = 160 ticks, so frame 10
// is tick 1600.
#define TIME_TICKSPERSEC 4800
// The cast turns the unsigned literal into the smallest int, -2147483648. Compare with the two
// ends but do no arithmetic on them: adding to the largest or subtracting from the smallest
// overflows.
#define TIME_NegInfinity TimeValue(0x80000000)
#define TIME_PosInfinity TimeValue(0x7fffffff)

// A default-constructed id has both parts 0xffffffff, so it differs from Class_ID(0, 0).
class Class_ID : public MaxHeapOperators {
  ulong a = 0xffffffff;
  ulong b = 0xffffffff;

 public:
  constexpr Class_ID() = default;
  constexpr Class_ID(ulong aa, ulong bb) : a(aa), b(bb) {}
  ulong PartA() { return a; }
  ulong PartB() { return b; }
  constexpr ulong PartA() const { return a; }
  constexpr ulong PartB() const { return b; }
  void SetPartA(ulong aa) { a = aa; }
  void SetPartB(ulong bb) { b = bb; }
  constexpr bool operator==(const Class_ID& other) const { return a == other.a && b == other.b; }
  constexpr bool operator!=(const Class_ID& other) const { return !(*this == other); }
  // Orders by part A, then by part B: (1, 9) comes before (2, 0), and (1, 2) before (1, 9). This
  // agrees with ==, so ids can serve as keys of ordered containers.
  constexpr bool operator<(const Class_ID& other) const { return a < other.a || (a == other.a && b < other.b); }
};

// Built like Class_ID but a separate type, so the compiler rejects one passed for the other.
class Interface_ID : public MaxHeapOperators {
  ulong a = 0xffffffff;
  ulong b = 0xffffffff;

 public:
  constexpr Interface_ID() = default;
  constexpr Interface_ID(ulong aa, ulong bb) : a(aa), b(bb) {}
  ulong PartA() { return a; }
  ulong PartB() { return b; }
  constexpr ulong PartA() const { return a; }
  constexpr ulong PartB() const { return b; }
  void SetPartA(ulong aa) { a = aa; }
  void SetPartB(ulong bb) { b = bb; }
  constexpr bool operator==(const Interface_ID& other) const { return a == other.a && b == other.b; }
  constexpr bool operator!=(const Interface_ID& other) const { return !(*this == other); }
  constexpr bool operator<(const Interface_ID& other) const { return a < other.a || (a == other.a && b < other.b); }
};

// Results of scene-file reading and writing.
enum IOResult { IO_OK = 0, IO_END = 1, IO_ERROR = 2, IO_OPEN_DIALOG, IO_OPEN_FAILED };

class ISave;
class ILoad;
