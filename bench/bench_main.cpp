// Runs every benchmark on Qt's offscreen platform and ends with a table that
// sets each figure of ours beside its floor (the least the same work can cost
// on this machine) and its peer (the usual library way) from the same run, so
// the ratios hold even when the machine is busy.
#include "bench_registry.h"
#include "platform/backend.h"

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

// Whether a run ended without a time: Benchmark 1.8 replaced the flag
// error_occurred with the field skipped (an error, or a skip by the
// benchmark itself).
template <typename Run> bool ranWithoutTime(const Run& run) {
    if constexpr (requires { run.skipped; })
        return run.skipped != decltype(run.skipped){};
    else
        return run.error_occurred;
}

// The console output as usual, and each benchmark's real time per iteration
// kept in milliseconds: the median when the run has repetitions, else the
// run itself.
class ComparingReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (ranWithoutTime(run))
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
        std::printf("\nOurs beside the floor and the peer (%s real time per call, same run)\n",
                    medians_.empty() ? "single-run" : "median");
        std::printf("  %-36s %10s %10s %8s %10s %8s   %s\n", "", "ours ms", "floor ms", "/floor",
                    "peer ms", "/peer", "target");
        for (const char* text : {"plain-65536", "mixed-65536"}) {
            const std::string t = text;
            const std::string label = t == "plain-65536" ? "usual lines" : "mixed lines";
            row("load 65,536 " + label + ", file", "load/loadWaypointTable/" + t,
                "load/floor_read_file/" + t, "", "");
            row("load 65,536 " + label + ", in memory", "load/TableLoader_in_memory/" + t,
                "load/floor_line_ends/" + t, "load/peer_from_chars/" + t, "");
        }
        row("load 65,536 usual lines, cold process", "load/cold_loadWaypointTable/plain-65536",
            "load/cold_floor_read_file/plain-65536", "", "");
        row("load linearity 65,536 / 6,554", "load/loadWaypointTable/plain-65536",
            "load/loadWaypointTable/plain-6554", "", "8x .. 12x");
        row("redraw (a) track", "redraw/drawTrackView/track", "redraw/floor_line_walk/track",
            "redraw/peer_drawPolyline/track", "< 2 ms");
        row("redraw (b) random", "redraw/drawTrackView/random", "redraw/floor_line_walk/random",
            "redraw/peer_drawPolyline/random", "< 40 ms");
        row("marker alone", "marker/drawTrainMarker", "", "", "");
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

    // One figure of ours, and beside it, where given, its floor and its peer
    // with the ratios ours / floor and ours / peer.
    void row(const std::string& label, const std::string& ours, const std::string& floor,
             const std::string& peer, const char* target) const {
        double a = 0.0, f = 0.0, p = 0.0;
        if (!find(ours, a))
            return;
        std::printf("  %-36s %10.3f", label.c_str(), a);
        if (!floor.empty() && find(floor, f) && f > 0.0)
            std::printf(" %10.3f %7.2fx", f, a / f);
        else
            std::printf(" %10s %8s", "", "");
        if (!peer.empty() && find(peer, p) && p > 0.0)
            std::printf(" %10.3f %7.2fx", p, a / p);
        else
            std::printf(" %10s %8s", "", "");
        std::printf("   %s\n", target);
    }

    void share(const char* label, const std::string& name) const {
        double a = 0.0;
        if (find(name, a))
            std::printf("  %-36s %10.3f ms = %5.1f %%\n", label, a, a / 100.0 * 100.0);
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
