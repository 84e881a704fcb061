#pragma once

namespace platform {

// A modal box with one OK button and no icon, belonging to no window; returns
// when the user has dismissed it.
void showMessageBox(const char* title, const char* text);

} // namespace platform
