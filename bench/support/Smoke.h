#pragma once

// The test suite's bench label runs every benchmark once at its smallest size, so that none
// breaks unseen: each path runs once, its figures mean nothing, and only a breakage fails it.

// The variable that asks for that run; any value but empty or "0" does.
inline constexpr const char *kSmokeVariable = "ORVANTA_BENCH_SMOKE";

// The exit status of a benchmark that cannot run here for want of a tool (Xvfb, gst-launch-1.0);
// the test suite counts it as skipped.
inline constexpr int kSkippedStatus = 77;

// Whether this run is the bench label's smallest one.
bool SmokeRun();

// Effects: counts paSteps that the benchmark waited for and never saw: a program that did not
// start, a set or a page never shown before its deadline. The figures still print.
void CountMissed(int paSteps);

// The exit status of a benchmark that ran to its end: in the bench label's run, failure once a
// step was missed, for a breakage must not pass unseen; else success, the misses in the figures.
int EndStatus();

// paSmall in the bench label's run, else paFull.
template <typename Value> Value SmokeOr(Value paSmall, Value paFull) {
    return SmokeRun() ? paSmall : paFull;
}
