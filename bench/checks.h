#pragma once
// Every benchmark's verdict: a figure measured against a baseline in the same run, its goal,
// and the tolerance the check allows for a noisy machine. Each is printed as it is checked;
// the program fails when any missed its goal by more than its tolerance.

#include <cstdio>
#include <string>
#include <vector>

namespace bench {

struct Verdict {
    std::string what;
    double value = 0;
    double goal = 0;
    double tolerance = 0; // a fraction of the goal
    bool atMost = true;   // false: the figure must reach the goal
    bool met() const { return atMost ? value <= goal * (1 + tolerance) : value >= goal * (1 - tolerance); }
};

inline std::vector<Verdict>& verdicts() {
    static std::vector<Verdict> all;
    return all;
}

inline void check(Verdict v) {
    std::printf("%-58s %10.3f  (goal %s %g, tolerance %.0f %%)%s\n", v.what.c_str(), v.value,
                v.atMost ? "at most" : "at least", v.goal, v.tolerance * 100, v.met() ? "" : "  MISSED");
    std::fflush(stdout);
    verdicts().push_back(std::move(v));
}

// Prints the verdicts together at the end; 0 when every one was met.
inline int summary() {
    int missed = 0;
    std::printf("\n--- verdicts\n");
    for (const Verdict& v : verdicts()) {
        std::printf("%-58s %10.3f  %s\n", v.what.c_str(), v.value, v.met() ? "ok" : "MISSED");
        missed += v.met() ? 0 : 1;
    }
    if (missed) std::fprintf(stderr, "%d benchmark goal(s) missed\n", missed);
    return missed ? 1 : 0;
}

} // namespace bench
