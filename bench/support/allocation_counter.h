// Counting allocator of the benchmarks: malloc and friends (and so operator new) forward to the C
// library's own and, while counting is on, add up the bytes asked for and the peak of the bytes
// still held. A benchmark that uses these functions links the counting allocator in.
#pragma once

namespace qelbench {

// Zeroes the counts and starts counting.
void start_counting();
void stop_counting();
// Bytes asked for since start_counting, and the peak of the bytes held, as usable sizes.
long long allocated_bytes();
long long peak_bytes();

}  // namespace qelbench
