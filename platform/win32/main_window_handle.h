#pragma once

#include <string>
#include <windows.h>

namespace platform::win32 {

// The main window's class, registered at start-up under the program's name.
void registerMainWindowClass(const char* programName);
void unregisterMainWindowClass();

// The main window, or null before it is created and after it is destroyed.
HWND mainWindowHandle();

// What assistive technology is told of the picture and the slider.
extern std::wstring pictureName;
extern std::wstring sliderDescription;

} // namespace platform::win32
