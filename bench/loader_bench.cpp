// The loader against the limit it should approach: std::from_chars over the
// two coordinate fields of the same bytes, already in memory.
#include "bench_registry.h"
#include "support/sample_tracks.h"
#include "waypoints/table_loader.h"
#include "waypoints/waypoint_file.h"
#include "waypoints/waypoint_table.h"

#include <benchmark/benchmark.h>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace bench {

namespace {

using namespace samples;

struct TableFile {
    std::filesystem::path directory;
    std::string bytes;
};

// The table file sits alone in a directory of its own, since the program
// always opens it by its fixed name in the working directory.
TableFile writeTableFile(const std::filesystem::path& root, std::size_t lines) {
    TableFile file{root / ("lines-" + std::to_string(lines)), tableText(closedTrack(lines))};
    std::filesystem::create_directories(file.directory);
    std::ofstream out(file.directory / "Tabelle-Wegpunkte.txt", std::ios::binary);
    out.write(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
    return file;
}

// Our whole loader as start-up runs it: the file is read in blocks, every
// line is split, both numbers parsed and stored, the table filled.
void loadFromFile(benchmark::State& state, const TableFile& file) {
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(file.directory);
    for (auto _ : state) {
        state.PauseTiming();
        createWaypointTable();
        if (!openWaypointFile()) {
            state.SkipWithError("the table file does not open");
            break;
        }
        state.ResumeTiming();
        loadWaypointTable();
        state.PauseTiming();
        closeWaypointFile();
        state.ResumeTiming();
    }
    std::filesystem::current_path(previous);
    state.counters["lines"] = static_cast<double>(waypointTable.columns);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes.size()));
}

// The loader's parsing alone, on the bytes in memory: shows how much of the
// figure above is the file.
void loadFromMemory(benchmark::State& state, const TableFile& file) {
    for (auto _ : state) {
        TableLoader loader(kViewerSettings);
        loader.feed(file.bytes);
        loader.finish();
        benchmark::DoNotOptimize(loader.xs().data());
        benchmark::DoNotOptimize(loader.ys().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes.size()));
}

// The limit: find each line's two coordinate fields and convert them with
// std::from_chars, nothing else. It trusts the lines to be well formed and
// writes into rows allocated beforehand.
void bareFromChars(benchmark::State& state, const TableFile& file) {
    std::vector<float> xs(kLargeTable);
    std::vector<float> ys(kLargeTable);
    for (auto _ : state) {
        const char* p = file.bytes.data();
        const char* const end = p + file.bytes.size();
        std::size_t n = 0;
        while (p < end && n < kLargeTable) {
            auto* lineEnd = static_cast<const char*>(std::memchr(p, '\n', end - p));
            if (lineEnd == nullptr)
                lineEnd = end;
            auto* comma = static_cast<const char*>(std::memchr(p, ',', lineEnd - p));
            double x = 0.0;
            double y = 0.0;
            if (comma != nullptr) {
                auto xEnd = std::from_chars(comma + 1, lineEnd, x).ptr;
                if (xEnd < lineEnd)
                    std::from_chars(xEnd + 1, lineEnd, y);
            }
            xs[n] = static_cast<float>(x + 10.0);
            ys[n] = static_cast<float>(y + 10.0);
            ++n;
            p = lineEnd + 1;
        }
        benchmark::DoNotOptimize(xs.data());
        benchmark::DoNotOptimize(ys.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes.size()));
}

} // namespace

void registerLoaderBenchmarks(const std::filesystem::path& scratch) {
    for (std::size_t lines : {kLargeTable, kSmallTable}) {
        // Kept for the whole run: the benchmarks refer to it.
        static std::vector<std::unique_ptr<TableFile>> files;
        files.push_back(std::make_unique<TableFile>(writeTableFile(scratch, lines)));
        const TableFile& file = *files.back();
        const std::string size = std::to_string(lines);
        benchmark::RegisterBenchmark(("load/loadWaypointTable/" + size).c_str(), loadFromFile, file)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("load/TableLoader_in_memory/" + size).c_str(), loadFromMemory,
                                     file)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("load/limit_from_chars/" + size).c_str(), bareFromChars, file)
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace bench
