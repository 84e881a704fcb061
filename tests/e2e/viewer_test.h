#pragma once

#include "table_cases.h"
#include "viewer_checks.h"
#include "x_server.h"

#include <cstddef>
#include <filesystem>
#include <gtest/gtest.h>
#include <list>
#include <memory>
#include <optional>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace e2e {

using UserAndGroup = std::pair<uid_t, gid_t>;

// One test's world: a scratch directory, an X server, and the viewers started
// on it. How a viewer starts (the program and its environment) is up to the
// test program: the Linux viewer as it is, the Windows viewer through Wine.
class ViewerTest : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    const std::filesystem::path& scratch() const { return scratch_->path(); }
    std::filesystem::path workDirectory() const { return scratch() / "work"; }
    std::filesystem::path tablePath() const { return workDirectory() / kTableName; }
    std::filesystem::path logOf(int viewer) const {
        return scratch() / ("viewer-" + std::to_string(viewer) + ".log");
    }
    XServer& server() { return *server_; }

    // The program, its arguments and its environment for viewer `number`
    // (counted from 1), run as `user` when one is given.
    virtual ChildProcess::Options viewerOptions(int number, std::optional<UserAndGroup> user) = 0;
    // Root reads any file: a user to run the viewer as for a table that it
    // must not be able to read, or none where the program cannot run as
    // another user, with the reason in `why`.
    virtual std::optional<UserAndGroup> unprivilegedUser(std::string& why) = 0;
    // Starts a viewer in the working directory, its output in its log.
    ChildProcess& startViewer(std::optional<UserAndGroup> user = std::nullopt);
    // The viewer's window "Wegpunkte" once it is there; 0, and a failure that
    // says how the viewer ended, when none came in time.
    unsigned long waitForViewerWindow(ChildProcess& viewer);

    // Waits until the window shows these pixels; the last picture read is
    // returned either way, for the assertions that follow.
    std::optional<Picture> waitForPixels(unsigned long window, const std::vector<Pixel>& pixels,
                                         Milliseconds timeout = kReactionTimeout);
    // Dismisses the box with Return, the way a user does; the key goes to the
    // focused window, so the focus is set first and the press repeated if a
    // press came before the box was ready for it.
    void dismissBox(ChildProcess& viewer, unsigned long box);
    // The viewer shows the box and no main window, and ends with code 0 once
    // the box is dismissed.
    void expectMessageBoxOnly(ChildProcess& viewer, std::size_t mainWindowsAlreadyOpen = 0);
    // A close request ends the run with exit code 0.
    void closeAndExpectExitZero(ChildProcess& viewer, unsigned long window);
    // The key (an X keysym), pressed to the focused window, makes the window
    // show the marker as given.
    void expectKeyMovesTheMarker(unsigned long window, unsigned long keysym,
                                 const std::vector<Pixel>& marker);

    // What both programs must do alike:
    // a second viewer on the rectangle table that a first one holds shows the
    // box, and the first one goes on;
    void expectSecondInstanceShowsTheBox();
    // End and Home on the focused slider put the marker circle on the last
    // waypoint and on waypoint 0;
    void expectEndAndHomeMoveTheMarker();
    // the table file of `row` gives the window with its first picture, or the
    // box, and either way exit code 0;
    void expectTableCase(const TableCase& row);
    // at this resolution the window has this client size, stands centred,
    // shows the first picture and the background beside it, and holds the
    // table file until a close request ends the run with exit code 0.
    void expectWindowAtResolution(const Resolution& resolution);

    // Where the programs differ for the cases above:
    // sets the resolution that viewers started from now on read, as the
    // desktop's settings do;
    virtual void setResolution(int dotsPerInch) = 0;
    // checks that the window stands centred, given the X window that shows
    // its client area;
    virtual void expectCentred(const WindowGeometry& clientArea) = 0;
    // checks that another program is refused the table file, or is not;
    virtual void expectTableHeld(bool held) = 0;
    // prepares for a second program whose window takes the foreground from
    // the first one's.
    virtual void prepareForTwoPrograms() {}

  private:
    std::unique_ptr<TemporaryDirectory> scratch_;
    std::unique_ptr<XServer> server_;
    std::list<ChildProcess> viewers_;
};

} // namespace e2e
