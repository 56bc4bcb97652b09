#pragma once

#include <cstdint>

// How the host asks the kernel to run the UI thread on a busy machine. A thread with a short time
// slice is run soon after it wakes (a timer, input, a reply from the database worker) instead of
// waiting out the slice of whatever else holds its core, and it gets no more of the processor for
// it. Threads started afterwards from the asking thread keep the request: Qt's thread pool, which
// fills large areas of a paint for the UI thread while it waits, and the database worker.
// Where the kernel takes no such request (before Linux 6.12) nothing changes.
namespace UiThreadLatency {
// The slice asked for: a small part of a 60 Hz frame.
constexpr std::uint64_t sliceNanoseconds = 300'000;
// Asks for the short slice for the calling thread; call at the top of main(), before the
// QApplication and any other thread exist. A thread under another scheduling policy than the
// default is left as it is, and the niceness it runs at is kept. Answers whether the kernel runs
// the thread with that slice now.
bool requestShortSlice();
// The calling thread's slice as the kernel reports it; 0 where it reports none.
std::uint64_t currentSliceNanoseconds();
} // namespace UiThreadLatency
