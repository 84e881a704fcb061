// The loader beside its floor and its peer, on the usual "name,x,y" lines and
// on a mix of the forms that exported tables take:
// - floor: the least any loader does, reading the bytes and finding the line
//   ends (memchr), from memory and from the file read in the same blocks;
// - peer: std::from_chars on the two coordinate fields of each line, which
//   trusts every line to be well formed;
// - cold: the loader in a fresh process, which pays for every page it
//   touches the first time, as start-up does.
#include "bench_registry.h"
#include "platform/backend.h"
#include "support/sample_tracks.h"
#include "waypoints/table_loader.h"
#include "waypoints/waypoint_file.h"
#include "waypoints/waypoint_table.h"

#include <array>
#include <benchmark/benchmark.h>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace bench {

namespace {

using namespace samples;

struct TableFile {
    std::string name; // "plain-65536", "mixed-65536", ...
    std::filesystem::path directory;
    std::string bytes;
};

// The table file sits alone in a directory of its own, since the program
// always opens it by its fixed name in the working directory.
TableFile writeTableFile(const std::filesystem::path& root, const std::string& name,
                         std::string bytes) {
    TableFile file{name, root / name, std::move(bytes)};
    std::filesystem::create_directories(file.directory);
    std::ofstream out(file.directory / "Tabelle-Wegpunkte.txt", std::ios::binary);
    out.write(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
    return file;
}

class InDirectory {
  public:
    explicit InDirectory(const std::filesystem::path& directory)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(directory);
    }
    ~InDirectory() { std::filesystem::current_path(previous_); }

  private:
    std::filesystem::path previous_;
};

// Our whole loader as start-up runs it: the file is read in blocks, every
// line is split, both numbers parsed and stored, the table filled.
void loadFromFile(benchmark::State& state, const TableFile& file) {
    InDirectory in(file.directory);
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
    state.counters["lines"] = static_cast<double>(waypointTable.columns);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes.size()));
}

std::size_t countLineEnds(const char* p, const char* end) {
    std::size_t lines = 0;
    while (p < end) {
        const auto* lineEnd = static_cast<const char*>(std::memchr(p, '\n', end - p));
        if (lineEnd == nullptr)
            break;
        ++lines;
        p = lineEnd + 1;
    }
    return lines;
}

// The floor of the figure above: the same file read through the same calls
// in the same blocks, and every line end found.
void floorReadFile(benchmark::State& state, const TableFile& file) {
    InDirectory in(file.directory);
    static std::array<char, 64 * 1024> block;
    for (auto _ : state) {
        state.PauseTiming();
        if (!platform::openExclusiveFile("Tabelle-Wegpunkte.txt")) {
            state.SkipWithError("the table file does not open");
            break;
        }
        state.ResumeTiming();
        std::size_t lines = 0;
        while (std::size_t count = platform::readExclusiveFile(block.data(), block.size()))
            lines += countLineEnds(block.data(), block.data() + count);
        benchmark::DoNotOptimize(lines);
        state.PauseTiming();
        platform::closeExclusiveFile();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes.size()));
}

// The loader's parsing alone, on the bytes in memory.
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

// The floor of the figure above: every line end of the bytes in memory.
void floorLineEnds(benchmark::State& state, const TableFile& file) {
    for (auto _ : state) {
        std::size_t lines = countLineEnds(file.bytes.data(), file.bytes.data() + file.bytes.size());
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes.size()));
}

// The peer: find each line's two coordinate fields and convert them with
// std::from_chars, nothing else, into rows allocated beforehand.
void peerFromChars(benchmark::State& state, const TableFile& file) {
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

// One run of bench/load_once in a fresh process, which reports the time of
// the work alone, without the process's start and end.
void freshProcess(benchmark::State& state, const TableFile& file, const char* what) {
    const std::string program = LOAD_ONCE_PROGRAM;
    const std::string directory = file.directory.string();
    for (auto _ : state) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) {
            state.SkipWithError("pipe");
            break;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        const char* argv[] = {program.c_str(), what, directory.c_str(), nullptr};
        pid_t child = 0;
        int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr,
                                  const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        char answer[64] = {};
        std::size_t got = 0;
        for (ssize_t n = 0; got < sizeof answer - 1 &&
                            (n = ::read(pipeFds[0], answer + got, sizeof answer - 1 - got)) > 0;)
            got += static_cast<std::size_t>(n);
        ::close(pipeFds[0]);
        int status = 0;
        if (spawned == 0)
            ::waitpid(child, &status, 0);
        const double nanoseconds = std::atof(answer);
        if (spawned != 0 || nanoseconds <= 0.0) {
            state.SkipWithError("bench/load_once did not report a time");
            break;
        }
        state.SetIterationTime(nanoseconds * 1e-9);
    }
}

} // namespace

void registerLoaderBenchmarks(const std::filesystem::path& scratch) {
    // Kept for the whole run: the benchmarks refer to them.
    static std::vector<std::unique_ptr<TableFile>> files;
    const Points large = closedTrack(kLargeTable);
    files.push_back(
        std::make_unique<TableFile>(writeTableFile(scratch, "plain-65536", tableText(large))));
    files.push_back(
        std::make_unique<TableFile>(writeTableFile(scratch, "mixed-65536", mixedTableText(large))));
    files.push_back(std::make_unique<TableFile>(
        writeTableFile(scratch, "plain-6554", tableText(closedTrack(kSmallTable)))));

    auto add = [](const std::string& name, auto function, const TableFile& file) {
        return benchmark::RegisterBenchmark(("load/" + name + "/" + file.name).c_str(), function,
                                            file)
            ->Unit(benchmark::kMillisecond);
    };
    for (const auto& file : files) {
        add("loadWaypointTable", loadFromFile, *file);
        if (file->name == "plain-6554")
            continue; // only for the linearity check
        add("floor_read_file", floorReadFile, *file);
        add("TableLoader_in_memory", loadFromMemory, *file);
        add("floor_line_ends", floorLineEnds, *file);
        add("peer_from_chars", peerFromChars, *file);
    }
    const TableFile& plain = *files.front();
    add(
        "cold_loadWaypointTable",
        [](benchmark::State& state, const TableFile& file) { freshProcess(state, file, "loader"); },
        plain)
        ->UseManualTime();
    add(
        "cold_floor_read_file",
        [](benchmark::State& state, const TableFile& file) { freshProcess(state, file, "floor"); },
        plain)
        ->UseManualTime();
}

} // namespace bench
