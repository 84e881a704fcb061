#pragma once

#include <windows.h>

namespace platform::win32 {

// The main window as the rest of the backend sees it: its class, registered
// at start-up under the program's name, and the window once it is made.
void registerMainWindowClass(const char* programName);
void unregisterMainWindowClass();

// The main window, or null before it is created and after it is destroyed.
HWND mainWindowHandle();

} // namespace platform::win32
