/*
 * Builds a review state from its arguments alone, so equal arguments give equal names and marks.
 */
#include "ReviewStates.h"

#include <cstdio>

ReviewState ManySetsReview(const std::string &paFolder, int paCount, int paVariant) {
    ReviewState state(paFolder);
    for (int set = 0; set < paCount; ++set) {
        char name[64];
        // Sixteen sets share each time, 30 seconds apart: set 17 becomes cam02_20261214-000030.
        const int seconds = set / 16 * 30;
        std::snprintf(name, sizeof name, "cam%02d_20261214-%02d%02d%02d", set % 16 + 1,
                      seconds / 3600 % 100, seconds / 60 % 60, seconds % 60);
        // Turn 0 sets the first mark, 1 the second, 2 both.
        const int turn = (set + paVariant) % 3;
        state.SetMarksOf(name, SetMarks{turn != 1, turn != 0});
        if (set == paCount / 2) {
            state.SetShown(name);
        }
    }
    state.Fit = paVariant % 2 == 1;
    state.Panel = paVariant % 2 == 1;
    return state;
}
