#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/edits/comparison.h"
#include "qrx/attributes/saveRestoreDef.h"
#include "qrx/session/modeler.h"

namespace bench {
namespace {

class RatioTable : public benchmark::BenchmarkReporter {
    bool ReportContext(const Context&) override {
        std::printf("%-44s %12s %12s %7s %7s %12s %7s\n", "work", "ours", "reference", "ratio", "limit",
                    "bare", "ratio");
        return true;
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) {
                std::printf("%-44s %s\n", run.run_name.function_name.c_str(), run.error_message.c_str());
                continue;
            }
            const double ours = run.counters.at("ours"), reference = run.counters.at("reference");
            const double limit = run.counters.at("limit");
            const char* unit = run.report_label.c_str();
            std::printf("%-44s %9.3f %s %9.3f %s %7.3f %7.3f %-5s", run.run_name.function_name.c_str(), ours,
                        unit, reference, unit, ours / reference, limit,
                        ours <= limit * reference ? "met" : "short");
            if (const double bare = run.counters.at("bare"); bare > 0) {
                std::printf(" %9.3f %s %7.3f", bare, unit, ours / bare);
            }
            std::printf("\n");
        }
    }
};

}  // namespace

namespace {

/// Measures a row in a process of its own, forked from this one as it stood after start-up, so that what the
/// rows before it left in the heap and the caches (a plate of thousands of holes with all its states) weighs
/// on no other row. Both sides of a row are still measured in one process, in turns. Nothing if the row's
/// process fails.
std::optional<Comparison> measured_apart(const std::function<Comparison()>& measure) {
    int channel[2];
    if (pipe(channel) != 0) return std::nullopt;
    const pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        return std::nullopt;
    }
    if (child == 0) {
        close(channel[0]);
        const Comparison comparison = measure();
        const bool written = write(channel[1], &comparison, sizeof comparison) == sizeof comparison;
        _exit(written ? 0 : 1);
    }
    close(channel[1]);
    Comparison comparison{};
    const bool read_whole = read(channel[0], &comparison, sizeof comparison) == sizeof comparison;
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!read_whole || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return comparison;
}

}  // namespace

Row::Row(std::string name, std::string unit, double limit, std::function<Comparison()> measure) {
    benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
        for (auto _ : state) {
            const std::optional<Comparison> comparison = measured_apart(measure);
            if (!comparison) {
                state.SkipWithError("the row's process failed");
                break;
            }
            const auto [ours, reference, bare] = *comparison;
            state.counters = {{"ours", ours}, {"reference", reference}, {"bare", bare}, {"limit", limit}};
        }
        state.SetLabel(unit);
    })->Iterations(1);
}

}  // namespace bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    qrx::start_modeler();
    TalvernSDKAttribSaveRestoreDefBase::registerSDKAttributes();
    bench::RatioTable table;
    benchmark::RunSpecifiedBenchmarks(&table);
    qrx::stop_modeler();
}
