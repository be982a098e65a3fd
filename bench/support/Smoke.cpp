#include "Smoke.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

bool SmokeRun() {
    static const bool smoke = [] {
        const char *value = std::getenv(kSmokeVariable);
        return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
    }();
    return smoke;
}

namespace {

int gMissed = 0; // owned here: the steps counted missed so far, on the benchmark's one thread

} // namespace

void CountMissed(int paSteps) {
    gMissed += paSteps;
}

int EndStatus() {
    if (SmokeRun() && gMissed > 0) {
        std::fprintf(stderr, "%d steps missed: the bench label's run fails\n", gMissed);
        return 1;
    }
    return 0;
}
