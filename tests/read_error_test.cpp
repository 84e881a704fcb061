// A read error in the middle of the table file ends the table there, as the end
// of the file would; the file stays held until it is closed. The test binary is
// linked with --wrap=read, so every read of the program goes through
// __wrap_read below, which can cut the table file short, fail once with EINTR
// or hand out one byte at a time.

#include "support/file_lock.h"
#include "support/table_fixtures.h"
#include "waypoints/waypoint_file.h"
#include "waypoints/waypoint_table.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

extern "C" ssize_t __real_read(int fd, void* buffer, std::size_t count);

namespace {

constexpr std::size_t kNever = std::numeric_limits<std::size_t>::max();

// What happens to reads of the table file: after `failAfter` bytes every read
// fails with `error` (EINTR only once); no read returns more than `chunk`.
struct Injection {
    bool armed = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::size_t failAfter = kNever;
    int error = EIO;
    std::size_t chunk = kNever;
    std::size_t delivered = 0;
};

Injection injection;

bool isTableFile(int fd) {
    struct stat status = {};
    return ::fstat(fd, &status) == 0 && status.st_dev == injection.device &&
           status.st_ino == injection.inode;
}

} // namespace

extern "C" ssize_t __wrap_read(int fd, void* buffer, std::size_t count) {
    if (!injection.armed || !isTableFile(fd))
        return __real_read(fd, buffer, count);
    if (injection.delivered >= injection.failAfter) {
        errno = injection.error;
        if (injection.error == EINTR)
            injection.failAfter = kNever; // interrupted once; the retry reads on
        return -1;
    }
    count = std::min({count, injection.chunk, injection.failAfter - injection.delivered});
    ssize_t n = __real_read(fd, buffer, count);
    if (n > 0)
        injection.delivered += static_cast<std::size_t>(n);
    return n;
}

namespace {

const std::string kFile = "A,1,2\r\nB,3,4\r\nC,5,6\n";

struct ReadCase {
    const char* name;
    std::size_t failAfter;
    int error;
    std::size_t chunk;
    std::vector<Waypoint> expected;
};

void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

// Runs each case in a directory of its own that holds the table file.
class ReadError : public testing::TestWithParam<ReadCase> {
  protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "read-error-XXXXXX");
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        directory_ = pattern;
        std::filesystem::current_path(directory_);
        std::ofstream("Tabelle-Wegpunkte.txt", std::ios::binary) << kFile;
        struct stat status = {};
        ASSERT_EQ(::stat("Tabelle-Wegpunkte.txt", &status), 0);
        injection = {};
        injection.device = status.st_dev;
        injection.inode = status.st_ino;
    }
    void TearDown() override {
        injection.armed = false;
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(directory_);
    }

    std::filesystem::path previous_;
    std::filesystem::path directory_;
};

TEST_P(ReadError, EndsTheTableWhereTheReadsStop) {
    const ReadCase& c = GetParam();
    createWaypointTable();
    ASSERT_TRUE(openWaypointFile());
    injection.failAfter = c.failAfter;
    injection.error = c.error;
    injection.chunk = c.chunk;
    injection.armed = true;
    loadWaypointTable();
    injection.armed = false;

    ASSERT_EQ(waypointTable.columns, c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
        EXPECT_EQ(waypointTable.x(i), c.expected[i].x) << "waypoint " << i;
        EXPECT_EQ(waypointTable.y(i), c.expected[i].y) << "waypoint " << i;
    }
    if (!c.expected.empty()) {
        EXPECT_EQ(lastIndex, c.expected.size() - 1);
    }
    // The failed read does not let go of the file; only the close does.
    EXPECT_FALSE(canLockExclusively("Tabelle-Wegpunkte.txt"));
    closeWaypointFile();
    EXPECT_TRUE(canLockExclusively("Tabelle-Wegpunkte.txt"));
}

const std::vector<Waypoint> kWhole = {{11, 12}, {13, 14}, {15, 16}};

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadError,
    testing::Values(ReadCase{"FailsAtOnce", 0, EIO, kNever, {}},
                    ReadCase{"FailsAfterCarriageReturn", 6, EIO, kNever, {{11, 12}}},
                    ReadCase{"FailsAfterCrLf", 7, EIO, kNever, {{11, 12}}},
                    ReadCase{"FailsAfterComma", 9, EIO, kNever, {{11, 12}, {10, 10}}},
                    ReadCase{"FailsInsideX", 10, EIO, kNever, {{11, 12}, {13, 10}}},
                    ReadCase{"FailsInOneByteReads", 17, EIO, 1, {{11, 12}, {13, 14}, {15, 10}}},
                    ReadCase{"InterruptedReadIsRetried", 8, EINTR, kNever, kWhole},
                    ReadCase{"ShortReadsAreNotTheEnd", kNever, EIO, 1, kWhole}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

} // namespace
