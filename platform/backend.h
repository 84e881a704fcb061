#pragma once

#include "platform/event_queue.h"

#include <cstddef>

// What a platform backend implements: each backend (a folder of platform/,
// see platform/README.md) defines every function below, and the program links
// exactly one backend. Everything else in platform/ is the neutral core, which
// a backend calls back:
// - setPicture / removePicture and setTextRenderer (picture.h): where drawing
//   contexts draw, what shows the picture, and how text gets there;
// - setDisplayResolution (display_scaling.h): the resolution read at start;
// - postSliderNotification / postCloseRequest (event_queue.h): input, as the
//   events that waitForEvent hands out.
// Geometry is given in 1/96 inch and converted with the display resolution.
namespace platform {

// Application.

// Brings up the windowing toolkit for this process and reads the display
// resolution once: the program reads no command line, and the toolkit does
// not scale the window by itself, since the program converts its geometry
// with the resolution on its own. The desktop knows the program by
// `programName`, which must live as long as the program.
void startPlatform(const char* programName);
// Takes down every window and the toolkit; the process ends next.
void endPlatform();

// Main window and slider.

// The one top-level window: fixed client size, close button only, centred on
// the primary screen, shown and active with its client area cleared when this
// returns. A close request posts an event and leaves the window on the screen.
// Its picture (see picture.h) covers the whole client area, above the slider.
// Assistive technology sees a window named by its title whose children are,
// in this order, the picture, an image named `pictureName`, and the slider.
void createMainWindow(const char* title, const char* pictureName, int clientWidth,
                      int clientHeight);
// A horizontal slider in the main window, thumb at `minimum`, named `name` for
// assistive technology. It has the keyboard focus whenever the window is
// active, from the window's first showing on. Assistive technology may set its
// value: the backend takes it as slider_value.h says, moves the thumb there
// and posts one slider notification, as a key does; a value refused there
// changes nothing.
void createSlider(const char* name, int left, int top, int width, int height, int minimum,
                  int maximum);
int sliderPosition();
int sliderMaximum();
// What the slider's position shows, in words, for assistive technology: the
// slider's description, announced as changed on every call, so the caller
// gives a text only when it differs from the last. A text given before
// assistive technology connects is announced once it does. Where assistive
// technology reads the description with the slider's focus, a backend may
// leave out the announcement while nothing has read the text before, so
// that a screen reader is told the first text once.
void setSliderDescription(const char* text);
// Removes the window and its picture, at the end of a run.
void destroyMainWindow();

// Event loop.

// Blocks, without polling, until an event is there and takes it.
Event waitForEvent();
// Blocks the thread; input arriving meanwhile waits for the next wait, and
// no event is posted. Where the platform delivers them apart from input, the
// questions of assistive technology are answered meanwhile.
void pause(int milliseconds);

// Message box.

// A modal box with one OK button and no icon, belonging to no window; returns
// when the user has dismissed it.
void showMessageBox(const char* title, const char* text);

// File access.

// Opens an existing regular file for reading and holds it exclusively until
// it is closed, so that no second instance can hold the same file. Fails, and
// leaves nothing open, when the file is missing, unreadable, not a regular
// file or held elsewhere. Never blocks. Relative paths start in the working
// directory.
bool openExclusiveFile(const char* path);
// Reads up to `capacity` bytes. Returns 0 at the end of the file and on a read
// error.
std::size_t readExclusiveFile(char* buffer, std::size_t capacity);
void closeExclusiveFile();

} // namespace platform
