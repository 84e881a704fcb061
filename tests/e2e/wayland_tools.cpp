#include "wayland_tools.h"

#include "linux_viewer.h"
#include "viewer_checks.h"

#include <X11/keysym.h>
#include <cstdio>
#include <sstream>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;

namespace {

// Runs a tool to its end as the test's user; its output, and whether it
// ended with exit code 0.
bool runTool(const std::vector<std::string>& arguments, const fs::path& socket,
             const fs::path& outputFile, std::string& output) {
    ChildProcess::Options options;
    options.arguments = arguments;
    if (!socket.empty())
        options.environment = {{"WAYLAND_DISPLAY", socket.string()}};
    options.unsetEnvironment = {"DISPLAY"};
    // A child's output is appended to its file: this run's alone is read.
    fs::remove(outputFile);
    options.outputFile = outputFile;
    ChildProcess tool(options);
    const bool ended = tool.waitForExit(kPictureTimeout);
    output = readFile(outputFile);
    if (!ended)
        output += "\n" + arguments.front() + " did not end";
    return ended && tool.exitedWith(0);
}

} // namespace

TypedKey typeKey(const fs::path& socket, const std::string& key, const fs::path& scratch) {
    TypedKey result{};
    // wtype's keyboard is new to the compositor's seat, and the window asks
    // for it only once told of it: a key sent at once is lost (sway 1.7), so
    // wtype waits a moment before the key.
    result.typed = runTool({WTYPE_PROGRAM, "-s", "300", "-k", key}, socket, scratch / "wtype.log",
                           result.output);
    return result;
}

std::optional<Picture> screenshot(const fs::path& socket, const fs::path& scratch,
                                  std::string& why) {
    const fs::path file = scratch / "screen.ppm";
    if (!runTool({GRIM_PROGRAM, "-t", "ppm", file.string()}, socket, scratch / "grim.log", why))
        return std::nullopt;
    why = "grim wrote no picture";
    // A binary PPM: "P6", width, height, 255, one white space, then RGB.
    std::istringstream ppm(readFile(file));
    std::string magic;
    int width = 0, height = 0, largest = 0;
    ppm >> magic >> width >> height >> largest;
    ppm.get();
    if (!ppm || magic != "P6" || largest != 255 || width <= 0 || height <= 0)
        return std::nullopt;
    std::vector<Rgb> pixels(static_cast<std::size_t>(width) * height);
    for (Rgb& pixel : pixels) {
        char rgb[3];
        if (!ppm.read(rgb, 3))
            return std::nullopt;
        pixel = {static_cast<std::uint8_t>(rgb[0]), static_cast<std::uint8_t>(rgb[1]),
                 static_cast<std::uint8_t>(rgb[2])};
    }
    why.clear();
    return Picture(width, height, std::move(pixels));
}

ScreenLook grimLook(const fs::path& socket, const fs::path& scratch) {
    return [socket, scratch](std::string& why) { return screenshot(socket, scratch, why); };
}

namespace {

// The rectangle `key` of the object of sway's JSON tree whose member starts
// before `before`: the last one given ahead of it.
std::optional<WindowGeometry> rectangleBefore(const std::string& tree, const std::string& key,
                                              std::size_t before) {
    const std::size_t at = tree.rfind("\"" + key + "\": {", before);
    if (at == std::string::npos)
        return std::nullopt;
    WindowGeometry box{};
    if (std::sscanf(tree.c_str() + at + key.size() + 4,
                    " { \"x\": %d , \"y\": %d , \"width\": %d , \"height\": %d", &box.x, &box.y,
                    &box.width, &box.height) != 4)
        return std::nullopt;
    return box;
}

} // namespace

std::optional<WindowGeometry> swayClientArea(const fs::path& commands, const std::string& title,
                                             const fs::path& scratch) {
    std::string tree;
    if (!runTool({SWAY_MESSAGE_PROGRAM, "-s", commands.string(), "-r", "-t", "get_tree"}, {},
                 scratch / "tree.json", tree))
        return std::nullopt;
    // sway names a node's "rect" (on the screen), then its "window_rect"
    // (the client's, within the rect), then its "name", and after its
    // children whether it is full screen. A full-screen window keeps the
    // rectangles of its place in the tiles and covers its output.
    const std::size_t name = tree.find("\"name\": \"" + title + "\"");
    if (name == std::string::npos)
        return std::nullopt;
    const std::size_t mode = tree.find("\"fullscreen_mode\": ", name);
    if (mode != std::string::npos && tree.compare(mode + 19, 1, "1") == 0)
        return rectangleBefore(tree, "rect", tree.find("\"name\": \"HEADLESS-1\""));
    const auto node = rectangleBefore(tree, "rect", name);
    auto client = rectangleBefore(tree, "window_rect", name);
    if (!node || !client)
        return std::nullopt;
    client->x += node->x;
    client->y += node->y;
    return client;
}

std::optional<PicturesOnXvfb> picturesOnXvfb(XServer& server, const std::string& table,
                                             const fs::path& scratch) {
    const fs::path folder = scratch / "on-xvfb";
    fs::create_directory(folder);
    writeFile(folder / kTableName, table);
    ChildProcess::Options options =
        linuxViewerOptions(TRACK_VIEWER_PROGRAM, server, scratch / "runtime-on-xvfb");
    options.workingDirectory = folder;
    options.outputFile = scratch / "on-xvfb.log";
    ChildProcess viewer(options);
    const unsigned long window = server.waitForWindow(kWindowTitle, kStartTimeout);
    if (window == 0)
        return std::nullopt;
    // The window's picture once it shows `expected`, or the last one seen.
    const auto grabShowing = [&](const std::vector<Pixel>& expected, Milliseconds timeout) {
        std::optional<Picture> picture;
        waitUntil(timeout, [&] {
            picture = server.grab(window);
            return static_cast<bool>(pixelsMatch(picture, expected));
        });
        return picture;
    };
    const std::vector<Pixel> first = firstPictureOfRectangle();
    const std::optional<Picture> atStart = grabShowing(first, kStartTimeout);
    server.focus(window);
    server.pressKey(XK_End);
    const std::vector<Pixel> last = markerOnTheLastWaypoint();
    std::optional<Picture> afterEnd = grabShowing(last, kReactionTimeout);
    server.sendCloseRequest(window);
    viewer.waitForExit(kReactionTimeout);
    if (!pixelsMatch(atStart, first))
        return std::nullopt;
    if (!pixelsMatch(afterEnd, last))
        afterEnd.reset();
    return PicturesOnXvfb{*atStart, afterEnd};
}

std::optional<Picture> clientPicture(const std::optional<Picture>& screen,
                                     const WindowGeometry& client) {
    if (!screen || client.x < 0 || client.y < 0 || client.width <= 0 || client.height <= 0 ||
        client.x + client.width > screen->width() || client.y + client.height > screen->height())
        return std::nullopt;
    std::vector<Rgb> pixels;
    pixels.reserve(static_cast<std::size_t>(client.width) * client.height);
    for (int y = 0; y < client.height; ++y)
        for (int x = 0; x < client.width; ++x)
            pixels.push_back(screen->at(client.x + x, client.y + y));
    return Picture(client.width, client.height, std::move(pixels));
}

testing::AssertionResult samePictureAsOnXvfb(const std::optional<Picture>& screen,
                                             const WindowGeometry& client, const Picture& onXvfb) {
    if (!screen)
        return testing::AssertionFailure() << "the screen could not be read";
    if (client.x < 0 || client.y < 0 || client.x + client.width > screen->width() ||
        client.y + client.height > screen->height() || client.width < onXvfb.width() ||
        client.height < onXvfb.height())
        return testing::AssertionFailure()
               << "the client area, " << client.width << " x " << client.height << " at ("
               << client.x << ", " << client.y << "), does not hold the " << onXvfb.width() << " x "
               << onXvfb.height() << " of the window on the screen of " << screen->width() << " x "
               << screen->height();
    // Beside the slider, at the bottom right of the size the window asks for.
    const Rgb background = onXvfb.at(onXvfb.width() - 1, onXvfb.height() - 1);
    std::ostringstream report;
    int differing = 0;
    for (int y = 0; y < client.height; ++y)
        for (int x = 0; x < client.width; ++x) {
            const bool inPicture = x < 800 && y < 500;
            const bool beyond = x >= onXvfb.width() || y >= onXvfb.height();
            if (!inPicture && !beyond)
                continue;
            const Rgb expected = inPicture ? onXvfb.at(x, y) : background;
            const Rgb shown = screen->at(client.x + x, client.y + y);
            if (shown == expected)
                continue;
            if (++differing <= 10)
                report << "\n  (" << x << ", " << y << ") of the client is " << describe(shown)
                       << ", " << (inPicture ? "on Xvfb " : "the background ")
                       << describe(expected);
        }
    if (differing == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << differing << " pixels of the client area of " << client.width << " x "
           << client.height << " at (" << client.x << ", " << client.y
           << ") differ from the picture on Xvfb and the background beyond it:" << report.str();
}

testing::AssertionResult waitForSamePicture(
    const ScreenLook& look, const std::function<std::optional<WindowGeometry>()>& where,
    const Picture& onXvfb, Milliseconds timeout, const std::function<void()>& before) {
    testing::AssertionResult result = testing::AssertionFailure() << "no client area found";
    waitUntil(timeout, [&] {
        if (before)
            before();
        const std::optional<WindowGeometry> client = where();
        if (!client) {
            result = testing::AssertionFailure() << "no client area found";
            return false;
        }
        std::string why;
        result = samePictureAsOnXvfb(look(why), *client, onXvfb);
        if (!result)
            result << "\n  " << why;
        return static_cast<bool>(result);
    });
    return result;
}

} // namespace e2e
