#pragma once

#include <string>
#include <windows.h>

namespace platform::win32 {

// Assistive technology asks a window for its accessible object with
// WM_GETOBJECT. The main window and the slider answer OBJID_CLIENT with
// objects of their own, since the system's stand-ins know nothing of the
// picture, and under Wine 8 give a trackbar no role, name or value. Each
// returns the message's result, or 0 where the window's default handling
// answers (every other object, or no accessibility DLLs on the system).

// The main window: a window named by its title, whose children are the
// picture, an image named `pictureName`, and `slider`.
LRESULT answerWindowObjectRequest(HWND window, HWND slider, const std::wstring& pictureName,
                                  WPARAM wParam, LPARAM lParam);

// The slider: named by its window text, its position as its value, and
// `description`, read whenever asked and kept as long as the slider, as its
// description. A value that assistive technology sets (slider_value.h) is
// posted to the slider as kSetSliderPosition, with the position as wParam:
// like a key it waits in the queue while the program pauses, and is taken in
// order with the input before it.
inline constexpr UINT kSetSliderPosition = WM_APP + 1;
LRESULT answerSliderObjectRequest(HWND slider, const std::wstring& description, WPARAM wParam,
                                  LPARAM lParam);

// At the platform's end: the objects handed out are let go and COM ends on
// this thread, where a request started it.
void endAccessibility();

} // namespace platform::win32
