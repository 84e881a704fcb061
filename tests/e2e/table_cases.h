#pragma once

#include "viewer_checks.h"

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace e2e {

// Table files as a user, an export tool or a broken disk may leave them.
struct TableCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> make; // none: no file at all
    bool opensWindow;
    std::vector<Pixel> pixels; // what the first picture shows
    bool blankPicture = false; // nothing drawn on the white area
    bool unreadable = false;   // the viewer must not be able to read it
};
void PrintTo(const TableCase& row, std::ostream* out);
const std::vector<TableCase>& tableCases();

} // namespace e2e
