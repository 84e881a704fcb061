// What the Linux program and the Windows program must do alike, driven the
// same way. Each program's end-to-end test compiles this file with
// VIEWER_TEST naming its fixture and VIEWER_TEST_HEADER the fixture's header.
#include VIEWER_TEST_HEADER

#include "table_cases.h"

#include <gtest/gtest.h>
#include <string>

namespace e2e {
namespace {

using Viewer = VIEWER_TEST;

TEST_F(Viewer, SecondInstanceOnTheSameFileShowsTheBoxAndNoWindow) {
    expectSecondInstanceShowsTheBox();
}

TEST_F(Viewer, EndAndHomeOnTheFocusedSliderPutTheMarkerOnTheLastAndFirstWaypoint) {
    expectEndAndHomeMoveTheMarker();
}

class TableFile : public Viewer, public testing::WithParamInterface<TableCase> {};

TEST_P(TableFile, ShowsWindowOrMessageBoxAndEndsWithExitCodeZero) {
    expectTableCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Hostile, TableFile, testing::ValuesIn(tableCases()),
                         [](const testing::TestParamInfo<TableCase>& info) {
                             return std::string(info.param.name);
                         });

// The first picture and the window's geometry at 96 dpi and at 144 dpi, where
// the window grows but the picture keeps its 800 x 500 device pixels.
class MainWindowAtResolution : public Viewer, public testing::WithParamInterface<Resolution> {};

TEST_P(MainWindowAtResolution, ShowsFirstPictureCentredAndEndsOnCloseRequest) {
    expectWindowAtResolution(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Dpi, MainWindowAtResolution, testing::ValuesIn(kResolutions),
                         resolutionName);

} // namespace
} // namespace e2e
