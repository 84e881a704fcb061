#include "trackview/train_description.h"
#include "trackview/train_position.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Waypoint i lies at (10 i + 0.25, 3 i + 0.5): every waypoint is different and
// tells its index. The table is given to trainPosition with its lastIndex.
struct Track {
    WaypointTable table;
    std::uint16_t lastIndex;

    explicit Track(std::size_t waypoints) : lastIndex(static_cast<std::uint16_t>(waypoints - 1)) {
        table.columns = waypoints;
        table.cells.resize(2 * waypoints);
        for (std::size_t i = 0; i < waypoints; ++i) {
            table.cells[i] = 10.0f * static_cast<float>(i) + 0.25f;
            table.cells[waypoints + i] = 3.0f * static_cast<float>(i) + 0.5f;
        }
    }
    TrackPoint at(std::int64_t position, std::int64_t maximum) const {
        return trainPosition(table, lastIndex, position, maximum);
    }
    float x(std::size_t i) const { return table.x(i); }
    float y(std::size_t i) const { return table.y(i); }
};

struct OnWaypointCase {
    int lastIndex;
    std::int64_t position;
    std::int64_t maximum;
    std::size_t waypoint;
};

void PrintTo(const OnWaypointCase& c, std::ostream* out) {
    *out << "lastIndex " << c.lastIndex << ", " << c.position << " of " << c.maximum;
}

class OnWaypoint : public testing::TestWithParam<OnWaypointCase> {};

TEST_P(OnWaypoint, LandsExactlyOnIt) {
    const OnWaypointCase& c = GetParam();
    const Track track(static_cast<std::size_t>(c.lastIndex) + 1);
    TrackPoint point = track.at(c.position, c.maximum);
    EXPECT_EQ(point.x, track.x(c.waypoint));
    EXPECT_EQ(point.y, track.y(c.waypoint));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(TrainPosition, OnWaypoint, testing::Values(
    OnWaypointCase{4, 0, 10000, 0},
    OnWaypointCase{4, 10000, 10000, 4},
    OnWaypointCase{4, 5000, 10000, 2},          // t = 2 exactly
    OnWaypointCase{0, 1, 10000, 0},             // one waypoint: always that one
    OnWaypointCase{0, 7777, 10000, 0},
    OnWaypointCase{10, 1000, 10000, 1},
    OnWaypointCase{25, 2800, 10000, 7},         // t computes just above 7
    OnWaypointCase{50, 5800, 10000, 29},        // t computes just below 29
    OnWaypointCase{65535, 10000, 10000, 65535},
    // Outside the slider's range the position is held at the nearer end.
    OnWaypointCase{4, -5, 10000, 0},
    OnWaypointCase{4, 20000, 10000, 4},
    OnWaypointCase{4, 3, 0, 0},
    OnWaypointCase{4, 3, -10, 0}));
// clang-format on

TEST(TrainPosition, HalfwayIsTheMeanOfTheEnclosingWaypoints) {
    const Track track(4); // t = 1.5 for 5000 of 10000
    TrackPoint point = track.at(5000, 10000);
    EXPECT_EQ(point.x, 0.5f * track.x(1) + 0.5f * track.x(2));
    EXPECT_EQ(point.y, 0.5f * track.y(1) + 0.5f * track.y(2));
}

TEST(TrainPosition, FirstPictureIsAThousandthAlongTheFirstSegment) {
    const Track track(11); // t = 0.001 for 1 of 10000
    TrackPoint point = track.at(1, 10000);
    EXPECT_FLOAT_EQ(point.x, 0.25f + 0.001f * 10.0f);
    EXPECT_FLOAT_EQ(point.y, 0.5f + 0.001f * 3.0f);
}

TEST(TrainPosition, MovesForwardAlongTheOpenPath) {
    const Track track(7);
    float previous = -1.0f;
    for (std::int64_t position = 0; position <= 10000; position += 7) {
        float x = track.at(position, 10000).x;
        EXPECT_GE(x, previous) << "position " << position;
        EXPECT_LE(x, track.x(6));
        previous = x;
    }
}

// Where t computes a hair beside a whole number, the abscissa rounded to float
// lands exactly on that waypoint. With the next waypoint far away, the hair
// alone would move the point by a pixel or more: 8.9e-16 of 1e15 pixels.
struct FarNeighbourCase {
    int lastIndex;
    std::int64_t position;   // of 10000
    std::size_t farWaypoint; // the neighbour that lies far away
    std::size_t waypoint;    // where the train stands
};

void PrintTo(const FarNeighbourCase& c, std::ostream* out) {
    *out << "lastIndex " << c.lastIndex << ", " << c.position << " of 10000, waypoint "
         << c.farWaypoint << " far away";
}

class FarNeighbour : public testing::TestWithParam<FarNeighbourCase> {};

TEST_P(FarNeighbour, DoesNotPullTheTrainOffItsWaypoint) {
    const FarNeighbourCase& c = GetParam();
    Track track(static_cast<std::size_t>(c.lastIndex) + 1);
    track.table.cells[c.farWaypoint] = 1e15f;
    track.table.cells[track.table.columns + c.farWaypoint] = -1e15f;
    TrackPoint point = track.at(c.position, 10000);
    EXPECT_EQ(point.x, track.x(c.waypoint));
    EXPECT_EQ(point.y, track.y(c.waypoint));
}

INSTANTIATE_TEST_SUITE_P(TrainPosition, FarNeighbour,
                         testing::Values(FarNeighbourCase{25, 2800, 8, 7},   // t = 7 + 8.9e-16
                                         FarNeighbourCase{50, 5800, 28, 29}) // t = 29 - 3.6e-15
);

// What the slider's description says of the train's place, from the same
// computation as the marker point: waypoints counted from 1, as the lines of
// the table file.
struct DescriptionCase {
    int lastIndex;
    std::int64_t position; // of 10000
    const char* expected;
};

void PrintTo(const DescriptionCase& c, std::ostream* out) {
    *out << "lastIndex " << c.lastIndex << ", " << c.position << " of 10000";
}

class Description : public testing::TestWithParam<DescriptionCase> {};

TEST_P(Description, SaysWhereTheMarkerStands) {
    const DescriptionCase& c = GetParam();
    const Track track(static_cast<std::size_t>(c.lastIndex) + 1);
    const TrainLocation train = locateTrain(track.table, track.lastIndex, c.position, 10000);
    EXPECT_EQ(describeTrain(train, track.lastIndex), c.expected);
    // A train said to stand on a waypoint is drawn exactly there.
    if (train.onWaypoint) {
        EXPECT_EQ(train.point.x, track.x(train.waypoint));
        EXPECT_EQ(train.point.y, track.y(train.waypoint));
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(TrainPosition, Description, testing::Values(
    DescriptionCase{10, 1, "Zug 1 zwischen Wegpunkt 1 und 2 von 11"},   // the first picture
    DescriptionCase{10, 0, "Zug 1 an Wegpunkt 1 von 11"},
    DescriptionCase{10, 10000, "Zug 1 an Wegpunkt 11 von 11"},
    DescriptionCase{4, 5000, "Zug 1 an Wegpunkt 3 von 5"},              // t = 2 exactly
    DescriptionCase{3, 5000, "Zug 1 zwischen Wegpunkt 2 und 3 von 4"},  // t = 1.5
    DescriptionCase{25, 2800, "Zug 1 an Wegpunkt 8 von 26"},            // t a hair above 7
    DescriptionCase{50, 5800, "Zug 1 an Wegpunkt 30 von 51"},           // t a hair below 29
    DescriptionCase{65535, 2757, "Zug 1 an Wegpunkt 18069 von 65536"},  // t = 18067.9995
    DescriptionCase{65535, 9999, "Zug 1 zwischen Wegpunkt 65529 und 65530 von 65536"},
    DescriptionCase{0, 7777, "Zug 1 an Wegpunkt 1 von 1"}));           // one waypoint
// clang-format on

TEST(Description, NamesNoTrainWithoutWaypoints) {
    EXPECT_EQ(describeTrain(std::nullopt, 0), "Keine Wegpunkte");
}

TEST(InterpolateLinear, MeetsItsEndsAndExtendsTheLine) {
    EXPECT_EQ(interpolateLinear(3.0f, 4.0f, 100.5f, -7.25f, 3.0f), 100.5f);
    EXPECT_EQ(interpolateLinear(3.0f, 4.0f, 100.5f, -7.25f, 4.0f), -7.25f);
    EXPECT_EQ(interpolateLinear(0.0f, 2.0f, 0.0f, 10.0f, 1.0f), 5.0f);
    EXPECT_EQ(interpolateLinear(0.0f, 1.0f, 0.0f, 10.0f, 2.0f), 20.0f);
    EXPECT_EQ(interpolateLinear(1.0f, 0.0f, 10.0f, 0.0f, 0.25f), 2.5f);
}

// Each weight is a quotient of its own, formed before it multiplies its
// value: f0 (x1 - x) / d + f1 (x - x0) / d. Here the two products cancel but
// for the rounding of the weights 3/5 and 2/5; one weight alone
// (f0 + (f1 - f0)(x - x0)/d), or the products divided last, give exactly 0.
TEST(InterpolateLinear, FormsEachWeightAsAQuotientFirst) {
    EXPECT_EQ(interpolateLinear(1.0f, 6.0f, -31.5f, 47.25f, 3.0f), 0x1p-48f);
    EXPECT_EQ(interpolateLinear(10.0f, 15.0f, 163.5f, -109.0f, 13.0f), 0x1p-46f);
}

} // namespace
