#pragma once

#include "waypoints/coordinate_settings.h"
#include "waypoints/waypoint_table.h"

#include <string>
#include <string_view>
#include <vector>

// Turns the bytes of a table file into waypoints, one per line, whatever the
// blocks the file arrives in. A line ends at LF, CR, CR LF or NUL; the x and y
// coordinates are fields 2 and 3 of the line, with spaces trimmed off its ends.
// Lines after the last one a table can hold are not read.
class TableLoader {
  public:
    explicit TableLoader(CoordinateSettings settings) : settings_(settings) {}

    // Takes the next bytes of the file.
    void feed(std::string_view bytes);
    // The end of the file: completes a last line that has no terminator.
    void finish();
    // True once the table is full; further bytes would be ignored.
    bool full() const { return xs_.size() == kMaxWaypoints; }

    const std::vector<float>& xs() const { return xs_; }
    const std::vector<float>& ys() const { return ys_; }

  private:
    void takeLineBytes(std::string_view bytes);
    void endPartialLine();
    bool addPlainLine(const char* p, const char* end);
    void addWaypoint(std::string_view xField, std::string_view yField);

    CoordinateSettings settings_;
    std::vector<float> xs_;
    std::vector<float> ys_;

    // A line that has begun but not yet ended: which field it has reached
    // (counting from 1) and the text of fields 2 and 3 so far.
    bool lineOpen_ = false;
    bool afterCarriageReturn_ = false;
    int field_ = 1;
    std::string xField_;
    std::string yField_;
};
