#pragma once

#include "waypoints/coordinate_settings.h"
#include "waypoints/waypoint_table.h"

#include <span>
#include <string>
#include <string_view>

// Turns the bytes of a table file into waypoints, one per line, whatever the
// blocks the file arrives in. A line ends at LF, CR, CR LF or NUL; the x and y
// coordinates are fields 2 and 3 of the line, with spaces trimmed off its ends.
// Lines after the last one a table can hold are not read. The waypoints go
// straight into the block that becomes the table: room for the largest table
// is reserved once, and only what is written is ever touched.
class TableLoader {
  public:
    explicit TableLoader(CoordinateSettings settings);

    // Takes the next bytes of the file.
    void feed(std::string_view bytes);
    // The end of the file: completes a last line that has no terminator.
    void finish();
    // True once the table is full; further bytes would be ignored.
    bool full() const { return count_ == kMaxWaypoints; }

    // The waypoints read so far.
    std::span<const float> xs() const { return {cells_.data(), count_}; }
    std::span<const float> ys() const { return {cells_.data() + kMaxWaypoints, count_}; }
    // The table of the waypoints read, in the block they were read into.
    WaypointTable takeTable() &&;

  private:
    void takeLineBytes(std::string_view bytes);
    void endPartialLine();
    bool addPlainLine(const char* p, const char* end);
    void addWaypoint(std::string_view xField, std::string_view yField);
    void add(float x, float y);

    CoordinateSettings settings_;
    // The x row from the start, the y row from kMaxWaypoints on.
    WaypointCells cells_;
    std::size_t count_ = 0;

    // A line that has begun but not yet ended: which field it has reached
    // (counting from 1) and the text of fields 2 and 3 so far.
    bool lineOpen_ = false;
    bool afterCarriageReturn_ = false;
    int field_ = 1;
    std::string xField_;
    std::string yField_;
};
