#include "platform/recording/recording.h"

#include "platform/backend.h"
#include "platform/display_scaling.h"
#include "platform/event_queue.h"
#include "platform/picture.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

namespace platform {

namespace {

recording::Script script;
std::size_t nextStep = 0;
std::vector<std::string> record;

bool pictureRefused = false;
bool windowOpen = false;
bool sliderMade = false;
int thumb = 0;
int maximum = 0;
std::vector<std::uint32_t> pixels;

bool fileOpen = false;
std::size_t fileOffset = 0;

void note(std::string line) {
    record.push_back(std::move(line));
}

std::string flag(bool value) {
    return value ? "true" : "false";
}

// The text of each label, where it goes, and whether its cell is opaque.
void recordText(const PixelBuffer&, int x, int y, std::string_view text, std::uint32_t,
                bool opaqueBackground) {
    note("text \"" + std::string(text) + "\" at " + std::to_string(x) + "," + std::to_string(y) +
         (opaqueBackground ? " opaque" : ""));
}

void recordShow() {
    note("show picture, thumb at " + std::to_string(thumb));
}

void closeWindow() {
    removePicture();
    windowOpen = sliderMade = false;
}

} // namespace

namespace recording {

void play(Script given) {
    script = std::move(given);
    nextStep = 0;
    record.clear();
    Event ignored{};
    while (takeWaitingEvent(ignored)) {
    }
    windowOpen = sliderMade = fileOpen = pictureRefused = false;
    thumb = maximum = 0;
    fileOffset = 0;
    removePicture();
    setTextRenderer({recordText, nullptr});
}

void refusePicture() {
    pictureRefused = true;
}

const std::vector<std::string>& calls() {
    return record;
}

} // namespace recording

void startPlatform(const char* programName) {
    note("startPlatform " + std::string(programName));
}

void endPlatform() {
    note("endPlatform");
    closeWindow();
}

void createMainWindow(const char* title, const char* pictureName, int clientWidth,
                      int clientHeight) {
    note("createMainWindow \"" + std::string(title) + "\" " + std::to_string(clientWidth) + "x" +
         std::to_string(clientHeight) + ", picture \"" + pictureName + "\"");
    windowOpen = true;
    if (pictureRefused)
        return;
    const Bounds client = toDevicePixels({0, 0, clientWidth, clientHeight});
    pixels.assign(static_cast<std::size_t>(client.width) * static_cast<std::size_t>(client.height),
                  0);
    setPicture({pixels.data(), client.width, client.height, client.width}, recordShow);
}

void createSlider(const char* name, int left, int top, int width, int height, int minimum,
                  int maximumValue) {
    note("createSlider \"" + std::string(name) + "\" " + std::to_string(left) + "," +
         std::to_string(top) + " " + std::to_string(width) + "x" + std::to_string(height) + " " +
         std::to_string(minimum) + ".." + std::to_string(maximumValue));
    sliderMade = windowOpen;
    thumb = minimum;
    maximum = maximumValue;
}

int sliderPosition() {
    const int position = sliderMade ? thumb : 0;
    note("sliderPosition " + std::to_string(position));
    return position;
}

int sliderMaximum() {
    const int value = sliderMade ? maximum : 0;
    note("sliderMaximum " + std::to_string(value));
    return value;
}

void setSliderDescription(const char* text) {
    note("setSliderDescription \"" + std::string(text) + "\"");
}

void destroyMainWindow() {
    note("destroyMainWindow");
    closeWindow();
}

Event waitForEvent() {
    Event event{};
    while (!takeWaitingEvent(event)) {
        if (nextStep == script.steps.size()) {
            note("script ended");
            postCloseRequest();
            continue;
        }
        for (const recording::Action& action : script.steps[nextStep++]) {
            if (action.kind == recording::Action::MoveSlider) {
                thumb = std::clamp(action.position, 0, maximum);
                postSliderNotification();
            } else {
                postCloseRequest();
            }
        }
    }
    note(event == Event::SliderChanged ? "waitForEvent slider change"
                                       : "waitForEvent close request");
    return event;
}

void pause(int milliseconds) {
    note("pause " + std::to_string(milliseconds));
}

void showMessageBox(const char* title, const char* text) {
    note("showMessageBox \"" + std::string(title) + "\" \"" + std::string(text) + "\"");
}

bool openExclusiveFile(const char* path) {
    fileOpen = script.tableFile.has_value();
    fileOffset = 0;
    note("openExclusiveFile \"" + std::string(path) + "\" " + flag(fileOpen));
    return fileOpen;
}

std::size_t readExclusiveFile(char* buffer, std::size_t capacity) {
    std::size_t count = 0;
    if (fileOpen) {
        count = std::min(capacity, script.tableFile->size() - fileOffset);
        std::copy_n(script.tableFile->data() + fileOffset, count, buffer);
        fileOffset += count;
    }
    note("readExclusiveFile " + std::to_string(count));
    return count;
}

void closeExclusiveFile() {
    note("closeExclusiveFile");
    fileOpen = false;
}

} // namespace platform
