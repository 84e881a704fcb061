#include "support/table_fixtures.h"
#include "waypoints/table_loader.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

std::vector<Waypoint> load(const std::string& bytes, std::size_t blockSize,
                           CoordinateSettings settings = kViewerSettings) {
    TableLoader loader(settings);
    for (std::size_t at = 0; at < bytes.size() && !loader.full(); at += blockSize)
        loader.feed(std::string_view(bytes).substr(at, blockSize));
    loader.finish();
    std::vector<Waypoint> waypoints;
    for (std::size_t i = 0; i < loader.xs().size(); ++i)
        waypoints.push_back({loader.xs()[i], loader.ys()[i]});
    return waypoints;
}

// Every file is also fed in blocks of 1, 2 and 3 bytes: a terminator split
// across two blocks must read the same as a whole one.
void expectTable(const std::string& bytes, const std::vector<Waypoint>& expected) {
    for (std::size_t blockSize :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, bytes.size() + 1}) {
        std::vector<Waypoint> table = load(bytes, blockSize);
        ASSERT_EQ(table.size(), expected.size()) << "block size " << blockSize;
        for (std::size_t i = 0; i < table.size(); ++i) {
            EXPECT_TRUE(sameCoordinate(table[i].x, expected[i].x))
                << "waypoint " << i << " x " << table[i].x << ", block size " << blockSize;
            EXPECT_TRUE(sameCoordinate(table[i].y, expected[i].y))
                << "waypoint " << i << " y " << table[i].y << ", block size " << blockSize;
        }
    }
}

struct LineCase {
    std::string line;
    Waypoint expected;
};

void PrintTo(const LineCase& c, std::ostream* out) {
    *out << '"' << c.line << '"';
}

class OneLine : public testing::TestWithParam<LineCase> {};

TEST_P(OneLine, GivesItsWaypoint) {
    // With and without a terminator the line reads the same.
    expectTable(GetParam().line, {GetParam().expected});
    expectTable(GetParam().line + "\r\n", {GetParam().expected});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Lines, OneLine, testing::Values(
    LineCase{"P1,100,200", {110, 210}},
    LineCase{"   P1,100,200   ", {110, 210}},
    LineCase{"P1, 100 , 200", {110, 210}},
    LineCase{"P1,100,200   ", {110, 210}},
    LineCase{"P1,100   ", {110, 10}},
    LineCase{"100,200", {210, 10}},         // field 2 is 200, and there is no field 3
    LineCase{"P1,100", {110, 10}},
    LineCase{"P1,100,200,300,x", {110, 210}},
    LineCase{",-2.5,+7.", {7.5f, 17}},
    LineCase{"P1,5,6e1", {15, 70}},         // a plain start does not make a plain number
    LineCase{"P1,5e1,6", {60, 16}},
    LineCase{"P1,5.5.5,6", {15.5f, 16}},
    LineCase{"P1,0.1,12345678901234567890", {10.1f, 12345678901234567890.0f + 10}},
    LineCase{"Name,X,Y", {10, 10}},
    LineCase{"     ", {10, 10}},
    LineCase{",,", {10, 10}},
    LineCase{"P1;100;200", {10, 10}},
    LineCase{"P1,1,5,2,5", {11, 15}},      // the comma never acts as a decimal separator
    LineCase{"P1,12abc,2.5e1", {22, 35}},
    LineCase{"P1,0x10,-4", {26, 6}},
    LineCase{"P1,1e,7", {10, 17}},
    LineCase{"P1,16777217,0", {16777226, 10}},  // first rounded to the float 2^24
    LineCase{"P1,1e39,-1e39", {kInf, -kInf}},
    LineCase{"P1,+INFINITY,nan", {kInf, std::numeric_limits<float>::quiet_NaN()}},
    LineCase{"P1,\t5,6\t", {15, 16}},      // tabs are not trimmed, but the number skips them
    LineCase{"\xEF\xBB\xBFP1,1,2", {11, 12}}));  // a byte-order mark only touches field 1
// clang-format on

struct FileCase {
    const char* name;
    std::string bytes;
    std::vector<Waypoint> expected;
};

void PrintTo(const FileCase& c, std::ostream* out) {
    *out << c.name;
}

class WholeFile : public testing::TestWithParam<FileCase> {};

TEST_P(WholeFile, GivesItsTable) {
    expectTable(GetParam().bytes, GetParam().expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Files, WholeFile, testing::Values(
    FileCase{"LF", "A,1,2\nB,3,4\n", {{11, 12}, {13, 14}}},
    FileCase{"CRLF", "A,1,2\r\nB,3,4\r\n", {{11, 12}, {13, 14}}},
    FileCase{"CR", "A,1,2\rB,3,4\r", {{11, 12}, {13, 14}}},
    FileCase{"NoLastTerminator", "A,1,2\nB,3,4", {{11, 12}, {13, 14}}},
    FileCase{"ExtraLF", "A,1,2\nB,3,4\n\n", {{11, 12}, {13, 14}, {10, 10}}},
    FileCase{"ExtraCRLF", "A,1,2\r\nB,3,4\r\n\r\n", {{11, 12}, {13, 14}, {10, 10}}},
    FileCase{"TwoCR", "A,1,2\r\rB,3,4", {{11, 12}, {10, 10}, {13, 14}}},
    FileCase{"LFCR", "A,1,2\n\rB,3,4", {{11, 12}, {10, 10}, {13, 14}}},
    FileCase{"NUL", std::string("A,1,2\0B,3,4", 11), {{11, 12}, {13, 14}}},
    FileCase{"OnlyNULs", std::string(3, '\0'), {{10, 10}, {10, 10}, {10, 10}}},
    FileCase{"SingleLF", "\n", {{10, 10}}},
    FileCase{"SingleCR", "\r", {{10, 10}}},
    FileCase{"OneLine", "P,5,6", {{15, 16}}},
    FileCase{"Empty", "", {}}));
// clang-format on

TEST(TableLoader, ScalesAfterTheOffset) {
    // (c + offset) x scale, in double, rounded once to float.
    std::vector<Waypoint> table = load("P,1,2\n", 64, {0.5f, -1.0f, 3.0f});
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].x, 4.5f);
    EXPECT_EQ(table[0].y, 3.0f);
}

TEST(TableLoader, HoldsAtMost65536WaypointsAndKeepsTheFirst) {
    std::string bytes;
    for (int i = 0; i < 70000; ++i)
        bytes += "P," + std::to_string(i) + ",1\n";
    for (std::size_t blockSize : {std::size_t{4096}, bytes.size()}) {
        std::vector<Waypoint> table = load(bytes, blockSize);
        ASSERT_EQ(table.size(), kMaxWaypoints);
        EXPECT_EQ(table.front().x, 10.0f);
        EXPECT_EQ(table.back().x, 65535.0f + 10.0f);
    }
}

TEST(TableLoader, ExactlyFullTableTakesEveryLine) {
    std::string bytes;
    for (std::size_t i = 0; i < kMaxWaypoints; ++i)
        bytes += "P,1,2\n";
    EXPECT_EQ(load(bytes, 4096).size(), kMaxWaypoints);
}

TEST(TableLoader, LongFieldsAcrossBlocks) {
    // A first field of a megabyte costs nothing; a long x field is read whole.
    std::string bytes = std::string(1 << 20, 'n') + ",0000000000" + std::string(5000, '0') +
                        "12.5," + std::string(3000, '9') + "\n";
    std::vector<Waypoint> table = load(bytes, 4096);
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].x, 22.5f);
    EXPECT_EQ(table[0].y, kInf);
}

} // namespace

namespace {

// The table comes out of the loader's own block with the y row moved down
// behind the x row, also where the two overlap (more than half the room).
TEST(TableLoader, HandsOverItsWaypointsAsATable) {
    for (std::size_t lines : {0, 1, 3, 40000, 65536}) {
        std::string bytes;
        for (std::size_t i = 0; i < lines; ++i)
            bytes += "P," + std::to_string(i) + "," + std::to_string(lines - i) + "\n";
        TableLoader loader(kViewerSettings);
        loader.feed(bytes);
        loader.finish();
        const WaypointTable table = std::move(loader).takeTable();
        ASSERT_EQ(table.columns, lines);
        ASSERT_EQ(table.cells.size(), 2 * lines);
        for (std::size_t i = 0; i < lines; ++i) {
            ASSERT_EQ(table.x(i), static_cast<float>(i) + 10) << i << " of " << lines;
            ASSERT_EQ(table.y(i), static_cast<float>(lines - i) + 10) << i << " of " << lines;
        }
    }
}

} // namespace
