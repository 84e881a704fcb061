#pragma once

#include <filesystem>

namespace bench {

// The table files go into `scratch`, which must outlive the run.
void registerLoaderBenchmarks(const std::filesystem::path& scratch);
// Needs the application object (offscreen platform) before the run starts.
void registerRedrawBenchmarks();

} // namespace bench
