#pragma once

// Budget checks of the benchmark programs. A check reads the figures of the
// runs the report shows: the full measured run of each benchmark. The short
// runs the library makes first to choose an iteration count are never
// checked, so a warm-up that is slow cannot stop a benchmark early or be
// taken for its figure.

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <vector>

// A run over its budget keeps its figures: SkipWithError would drop the
// counters it set, so the run is marked with the counter "over_budget" and
// the message printed instead, and the program ends with 1 (see
// budgetExitCode). label names the run in the message.
inline bool& anyRunOverBudget() {
    static bool over = false;
    return over;
}
inline void overBudget(benchmark::State& state, const std::string& label, const std::string& why) {
    std::fprintf(stderr, "%s: over the budget: %s\n", label.c_str(), why.c_str());
    state.counters["over_budget"] = 1;
    anyRunOverBudget() = true;
}
// 1 when a run was over its budget, else code.
inline int budgetExitCode(int code = 0) { return anyRunOverBudget() ? 1 : code; }

class BudgetReporter : public benchmark::ConsoleReporter {
public:
    // A run whose name starts with prefix is over its budget when its counter
    // is above limit; what says what the counter measures, for the message.
    void limit(std::string prefix, std::string counter, double limit, std::string what) {
        budgets_.push_back({std::move(prefix), std::move(counter), limit, std::move(what)});
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) {
                failed_ = true;
                continue;
            }
            // Means, medians and deviations follow from the runs checked.
            if (run.run_type != Run::RT_Iteration) continue;
            const std::string name = run.benchmark_name();
            for (const Budget& b : budgets_) {
                if (name.rfind(b.prefix, 0) != 0) continue;
                const auto counter = run.counters.find(b.counter);
                if (counter == run.counters.end()) continue;
                const double value = counter->second.value;
                if (value <= b.limit) continue;
                std::fprintf(stderr, "%s: %s %.3f is over the budget of %.3f\n", name.c_str(), b.what.c_str(),
                             value, b.limit);
                failed_ = true;
            }
        }
    }

    // Whether a run was over its budget or ended in an error.
    bool failed() const { return failed_; }

private:
    struct Budget {
        std::string prefix;
        std::string counter;
        double limit;
        std::string what;
    };
    std::vector<Budget> budgets_;
    bool failed_ = false;
};

// Runs the benchmarks the command line chose, printed on the console, with
// the budgets checked after each one's measured run. 1 when one was over its
// budget or failed, else 0.
inline int runWithBudgets(BudgetReporter& reporter) {
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return budgetExitCode(reporter.failed() ? 1 : 0);
}
