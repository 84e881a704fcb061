// Writes the sample closed track of the benchmarks as a table file, so that
// the start-up measurement reads the same lines as the loader benchmark.
//
// write_sample_table LINES FILE
#include "support/sample_tracks.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s LINES FILE\n", argv[0]);
        return 2;
    }
    const std::string text =
        samples::tableText(samples::closedTrack(std::strtoul(argv[1], nullptr, 10)));
    std::ofstream out(argv[2], std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return out ? 0 : 1;
}
