#include <cstdio>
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

Row::Row(std::string name, std::string unit, double limit, std::function<Comparison()> measure) {
    benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
        for (auto _ : state) {
            const auto [ours, reference, bare] = measure();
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
