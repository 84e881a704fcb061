#pragma once

#include "process.h"
#include "x_server.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>

// What a test does to a Wayland compositor from outside the viewer, as a
// user's own tools do: for wlroots (sway, cage) a key typed through the
// virtual-keyboard protocol (wtype) and a picture of the whole screen through
// screencopy (grim), each run to its end with its output in `scratch`; for
// any compositor, the viewer's picture compared with its picture on Xvfb.
namespace e2e {

// Qt's own frame, where the compositor draws none: its title bar above the
// client area, and its border at the other sides, also when maximised.
inline constexpr int kQtTitleBar = 30;
inline constexpr int kQtFrameSide = 3;

struct TypedKey {
    bool typed;
    std::string output; // the tool's
};
// Presses and lets go one key, by its XKB name ("End"), to the window that
// the compositor gives the keyboard focus.
TypedKey typeKey(const std::filesystem::path& socket, const std::string& key,
                 const std::filesystem::path& scratch);

// The compositor's whole output; none where it cannot be read, with the
// reason in `why`.
std::optional<Picture> screenshot(const std::filesystem::path& socket,
                                  const std::filesystem::path& scratch, std::string& why);

// A look at a compositor's whole screen; none where it cannot be read, with
// the reason in `why`.
using ScreenLook = std::function<std::optional<Picture>(std::string& why)>;
// The screen of the wlroots compositor at `socket`, through grim.
ScreenLook grimLook(const std::filesystem::path& socket, const std::filesystem::path& scratch);

// Where sway shows the window titled `title` and how large: its client area
// on the screen, from sway's tree of windows (swaymsg -t get_tree).
std::optional<WindowGeometry> swayClientArea(const std::filesystem::path& commands,
                                             const std::string& title,
                                             const std::filesystem::path& scratch);

// The viewer's own pictures of a table on an X server without a desktop,
// each its whole 800 x 530 client area: at start, and after End unless End
// failed there.
struct PicturesOnXvfb {
    Picture atStart;
    std::optional<Picture> afterEnd;
};
std::optional<PicturesOnXvfb> picturesOnXvfb(XServer& server, const std::string& table,
                                             const std::filesystem::path& scratch);

// The part of the screen that the client area `client` covers; none where
// the screen could not be read or does not hold it.
std::optional<Picture> clientPicture(const std::optional<Picture>& screen,
                                     const WindowGeometry& client);

// The client area `client` of the screen shows the same 800 x 500 picture as
// `onXvfb`, pixel for pixel, at its top left, and the background colour
// beyond the 800 x 530 that the window asks for.
testing::AssertionResult samePictureAsOnXvfb(const std::optional<Picture>& screen,
                                             const WindowGeometry& client, const Picture& onXvfb);
// A look at the screen (grim, and for sway its tree) takes seconds on a
// busy machine: a wait for a picture gets the time of a start-up step.
inline constexpr Milliseconds kPictureTimeout = kStartTimeout;

// Waits until the screen shows that, with the client area where `where` finds
// it at the time, doing `before` ahead of each look; the last comparison is
// returned either way.
testing::AssertionResult
waitForSamePicture(const ScreenLook& look,
                   const std::function<std::optional<WindowGeometry>()>& where,
                   const Picture& onXvfb, Milliseconds timeout = kPictureTimeout,
                   const std::function<void()>& before = {});

} // namespace e2e
