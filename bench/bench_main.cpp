// Runs every benchmark on Qt's offscreen platform and ends with a table that
// sets each figure of ours beside its limit from the same run, so the ratios
// hold even when the machine is busy.
#include "bench_registry.h"
#include "platform/application.h"

#include <QByteArray>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

// The console output as usual, and each benchmark's real time per iteration
// kept in milliseconds: the median when the run has repetitions, else the
// run itself.
class ComparingReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!median && run.run_type == Run::RT_Aggregate)
                continue;
            const std::string name = run.run_name.function_name;
            double ms =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
            if (median)
                medians_[name] = ms;
            else
                singles_[name].push_back(ms);
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::FILE* out = stdout;
        std::fprintf(out, "\nOurs beside the limit (%s real time per call, same run)\n",
                     medians_.empty() ? "single-run" : "median");
        ratio("load 65,536 lines", "load/loadWaypointTable/65536", "load/limit_from_chars/65536",
              "<= 1.5x");
        ratio("load 6,554 lines", "load/loadWaypointTable/6554", "load/limit_from_chars/6554", "");
        ratio("load parsing only, 65,536", "load/TableLoader_in_memory/65536",
              "load/limit_from_chars/65536", "");
        ratio("load linearity 65,536 / 6,554", "load/loadWaypointTable/65536",
              "load/loadWaypointTable/6554", "8x .. 12x");
        ratio("redraw (a) track", "redraw/drawTrackView/track", "redraw/limit_line_routine/track",
              "<= 1.5x, < 2 ms");
        ratio("redraw (b) random", "redraw/drawTrackView/random",
              "redraw/limit_line_routine/random", "<= 1.5x, < 40 ms");
        ratio("QPainter drawLine (a) / ours", "redraw/qpainter_drawLine/track",
              "redraw/drawTrackView/track", "");
        ratio("QPainter drawLine (b) / ours", "redraw/qpainter_drawLine/random",
              "redraw/drawTrackView/random", "");
        single("marker alone", "marker/drawTrainMarker");
        share("redraw cycle (a), of 100 ms", "cycle/redraw_and_repaint/track");
        share("redraw cycle (b), of 100 ms", "cycle/redraw_and_repaint/random");
    }

  private:
    bool find(const std::string& name, double& ms) const {
        if (auto it = medians_.find(name); it != medians_.end()) {
            ms = it->second;
            return true;
        }
        auto it = singles_.find(name);
        if (it == singles_.end() || it->second.empty())
            return false;
        ms = it->second.front();
        return true;
    }

    void ratio(const char* label, const std::string& ours, const std::string& limit,
               const char* target) const {
        double a = 0.0, b = 0.0;
        if (find(ours, a) && find(limit, b) && b > 0.0)
            std::printf("  %-32s %10.3f ms / %10.3f ms = %6.2fx   %s\n", label, a, b, a / b,
                        target);
    }

    void single(const char* label, const std::string& name) const {
        double a = 0.0;
        if (find(name, a))
            std::printf("  %-32s %10.3f ms\n", label, a);
    }

    void share(const char* label, const std::string& name) const {
        double a = 0.0;
        if (find(name, a))
            std::printf("  %-32s %10.3f ms = %5.1f %%\n", label, a, a / 100.0 * 100.0);
    }

    std::map<std::string, double> medians_;
    std::map<std::string, std::vector<double>> singles_;
};

} // namespace

int main(int argc, char** argv) {
    // Drawing needs an application object; the offscreen platform needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    platform::startPlatform("track_viewer_bench");

    char pattern[] = "/tmp/track-viewer-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::filesystem::path scratch = pattern;
    bench::registerLoaderBenchmarks(scratch);
    bench::registerRedrawBenchmarks();

    ComparingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    platform::endPlatform();
    return 0;
}
