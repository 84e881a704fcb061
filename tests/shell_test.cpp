// The start-up order and the event loop, run for real on the recording
// backend: each row scripts a table file and the user's input, and lists
// every call the run makes of the platform, in order.
#include "app/track_viewer.h"
#include "platform/recording/recording.h"
#include "waypoints/waypoint_table.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace platform::recording;
using Calls = std::vector<std::string>;

// Two waypoints, (100, 100) and (20100, 100) once shifted by 10: position p of
// 10000 puts the train at x = 100 + 2p, so that position 1 and position 0 put
// the labels, whose cells start at x + 25 and y - 50 and y - 36, on different
// columns.
const std::string kTable = "A,90,90\nB,20090,90\n";

Calls operator+(Calls first, const Calls& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

const Calls kOpen = {"openExclusiveFile \"Tabelle-Wegpunkte.txt\" true"};
const Calls kWindow = {"createMainWindow \"Wegpunkte\" 800x530, picture \"Strecke\"",
                       "createSlider \"Zugposition\" 8,500 600x20 0..10000"};
const Calls kLoad = {"readExclusiveFile " + std::to_string(kTable.size()), "readExclusiveFile 0"};

// Where the train stands on the two-waypoint table, as the slider's description says it.
std::string place(int position) {
    if (position == 0)
        return "Zug 1 an Wegpunkt 1 von 2";
    if (position == 10000)
        return "Zug 1 an Wegpunkt 2 von 2";
    return "Zug 1 zwischen Wegpunkt 1 und 2 von 2";
}

// The slider's description of where the train stands at position p.
Calls described(int position) {
    return {"setSliderDescription \"" + place(position) + "\""};
}

// The picture for slider position p of 10000, shown while the thumb stands at
// `thumb`.
Calls picture(int position, int thumb) {
    const std::string column = std::to_string(125 + 2 * position);
    return {"text \"Zug 1\" at " + column + ",50", "text \"65km/h\" at " + column + ",64",
            "show picture, thumb at " + std::to_string(thumb)};
}

// Whether a redraw puts the train at another place than the picture before:
// only then is the slider's description given again.
enum Place { NewPlace, SamePlace };

// One slider change event, taken while the thumb stands at `thumb`.
Calls redraw(int thumb, Place where) {
    return Calls{"waitForEvent slider change", "sliderPosition " + std::to_string(thumb),
                 "sliderMaximum 10000"} +
           picture(thumb, thumb) + (where == NewPlace ? described(thumb) : Calls{}) +
           Calls{"pause 100"};
}

const Calls kFirstPicture = picture(1, 0) + described(1);

const Calls kClose = {"waitForEvent close request", "closeExclusiveFile", "destroyMainWindow"};

struct ScriptedRun {
    const char* name;
    Script script;
    Calls expected;
};

void PrintTo(const ScriptedRun& run, std::ostream* out) {
    *out << run.name;
}

const ScriptedRun kRuns[] = {
    {"FileRefused",
     {std::nullopt, {{moveSlider(300)}}},
     {"openExclusiveFile \"Tabelle-Wegpunkte.txt\" false",
      "showMessageBox \"Information\" \"Konnte Datei nicht öffnen zum Schreiben!\""}},
    // The first picture is the one for position 1 while the thumb stands at 0.
    {"ClosedAtOnce",
     {kTable, {{requestClose()}}},
     kOpen + kWindow + kLoad + kFirstPicture + kClose},
    // The position is read when the event is taken. The train still stands
    // between the same two waypoints, so the description stays.
    {"OneChange",
     {kTable, {{moveSlider(300)}, {requestClose()}}},
     kOpen + kWindow + kLoad + kFirstPicture + redraw(300, SamePlace) + kClose},
    // Notifications that arrive together make one event, for the newest position.
    {"BurstCountsOnce",
     {kTable, {{moveSlider(100), moveSlider(200), moveSlider(300)}, {requestClose()}}},
     kOpen + kWindow + kLoad + kFirstPicture + redraw(300, SamePlace) + kClose},
    // The end of an action notifies again for the same position: another
    // redraw, and no description, which would only repeat itself.
    {"EveryEventRedrawsAndPauses",
     {kTable, {{moveSlider(0)}, {moveSlider(0)}, {moveSlider(10000)}, {requestClose()}}},
     kOpen + kWindow + kLoad + kFirstPicture + redraw(0, NewPlace) + redraw(0, SamePlace) +
         redraw(10000, NewPlace) + kClose},
    // A change waiting before the close request is drawn first.
    {"ChangeThenCloseTogether",
     {kTable, {{moveSlider(5000), requestClose()}}},
     kOpen + kWindow + kLoad + kFirstPicture + redraw(5000, SamePlace) + kClose},
    // A table without waypoints: the drawing area alone, and the loop as usual.
    {"EmptyFile",
     {"", {{moveSlider(7)}, {requestClose()}}},
     kOpen + kWindow +
         Calls{"readExclusiveFile 0", "show picture, thumb at 0",
               "setSliderDescription \"Keine Wegpunkte\"", "waitForEvent slider change",
               "sliderPosition 7", "sliderMaximum 10000", "show picture, thumb at 7", "pause 100"} +
         kClose},
};

class Shell : public testing::TestWithParam<ScriptedRun> {};

TEST_P(Shell, MakesExactlyTheseCallsAndEndsWithCodeZero) {
    const ScriptedRun& run = GetParam();
    // Settings left from elsewhere: the run must set its own before loading.
    coordinateSettings = {0.0f, 0.0f, 3.0f};
    play(run.script);
    EXPECT_EQ(runTrackViewer(), 0);
    EXPECT_EQ(calls(), run.expected);
}

INSTANTIATE_TEST_SUITE_P(Runs, Shell, testing::ValuesIn(kRuns),
                         [](const testing::TestParamInfo<ScriptedRun>& info) {
                             return std::string(info.param.name);
                         });

// Without a picture nothing is drawn, and the description still says where
// the train stands: a table with waypoints never reads as one without.
TEST(ShellWithoutPicture, StillTellsWhereTheTrainIs) {
    play({kTable, {{moveSlider(10000)}, {requestClose()}}});
    refusePicture();
    EXPECT_EQ(runTrackViewer(), 0);
    const Calls redrawn = {"waitForEvent slider change", "sliderPosition 10000",
                           "sliderMaximum 10000"};
    EXPECT_EQ(calls(), kOpen + kWindow + kLoad + described(1) + redrawn + described(10000) +
                           Calls{"pause 100"} + kClose);
}

} // namespace
