// The loader over arbitrary bytes: never more than a table can hold, and the
// same table whatever blocks the file arrives in. A straightforward reading of
// the line and field rules over the whole file serves as the reference.

#include "fuzz/fuzz_check.h"
#include "waypoints/number_rule.h"
#include "waypoints/table_loader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

struct Table {
    std::vector<float> xs;
    std::vector<float> ys;
};

Table loadInBlocks(std::string_view bytes, std::size_t blockSize) {
    TableLoader loader(kViewerSettings);
    for (std::size_t pos = 0; pos < bytes.size(); pos += blockSize)
        loader.feed(bytes.substr(pos, blockSize));
    loader.finish();
    return {{loader.xs().begin(), loader.xs().end()}, {loader.ys().begin(), loader.ys().end()}};
}

float pixel(std::string_view field, float offset) {
    return static_cast<float>(static_cast<double>(parseCoordinate(field)) + offset);
}

// Field n (from 1) of a line already trimmed, or the empty text.
std::string_view field(std::string_view line, int n) {
    for (int i = 1; i < n; ++i) {
        std::size_t comma = line.find(',');
        if (comma == std::string_view::npos)
            return {};
        line.remove_prefix(comma + 1);
    }
    return line.substr(0, line.find(','));
}

// One byte at a time, as the rules are written.
Table reference(std::string_view bytes) {
    Table table;
    std::size_t pos = 0;
    while (pos < bytes.size() && table.xs.size() < kMaxWaypoints) {
        std::size_t start = pos;
        while (pos < bytes.size() && bytes[pos] != '\n' && bytes[pos] != '\r' && bytes[pos] != '\0')
            ++pos;
        std::string_view line = bytes.substr(start, pos - start);
        if (pos < bytes.size()) {
            char terminator = bytes[pos++];
            if (terminator == '\r' && pos < bytes.size() && bytes[pos] == '\n')
                ++pos;
        }
        std::size_t first = line.find_first_not_of(' ');
        line = first == std::string_view::npos ? std::string_view{} : line.substr(first);
        line = line.substr(0, line.find_last_not_of(' ') + 1);
        table.xs.push_back(pixel(field(line, 2), kViewerSettings.TrackOffsetX));
        table.ys.push_back(pixel(field(line, 3), kViewerSettings.TrackOffsetY));
    }
    return table;
}

// Bit for bit, so that NaNs and the sign of zero compare too.
bool sameRow(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

void checkSame(const Table& expected, const Table& actual) {
    FUZZ_CHECK(actual.xs.size() == actual.ys.size());
    FUZZ_CHECK(sameRow(expected.xs, actual.xs));
    FUZZ_CHECK(sameRow(expected.ys, actual.ys));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const Table whole = loadInBlocks(bytes, std::max<std::size_t>(size, 1));
    FUZZ_CHECK(whole.xs.size() <= kMaxWaypoints);
    checkSame(reference(bytes), whole);
    for (std::size_t blockSize : std::array<std::size_t, 4>{1, 2, 3, 4096})
        checkSame(whole, loadInBlocks(bytes, blockSize));
    return 0;
}
