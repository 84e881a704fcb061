#include "waypoints/table_loader.h"

#include "waypoints/number_rule.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

bool endsLine(char c) {
    return c == '\n' || c == '\r' || c == '\0';
}

// True when one of the eight bytes of v is below 14, which every terminator
// is; text bytes seldom are, so a word without one is passed over whole.
bool mayHoldTerminator(std::uint64_t v) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    return ((v - 14 * kOnes) & ~v & kHighBits) != 0;
}

std::size_t findLineEnd(std::string_view bytes, std::size_t from) {
    while (from + 8 <= bytes.size()) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + from, sizeof word);
        if (mayHoldTerminator(word))
            break;
        from += 8;
    }
    while (from < bytes.size() && !endsLine(bytes[from]))
        ++from;
    return from;
}

// The first comma at or after `from`. Fields are short, so a plain loop beats
// a library search here.
std::size_t findComma(std::string_view text, std::size_t from) {
    for (; from < text.size(); ++from)
        if (text[from] == ',')
            return from;
    return std::string_view::npos;
}

std::string_view trimSpaces(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// The text between the comma at `separator` and the next comma or the end.
std::string_view fieldAfter(std::string_view line, std::size_t separator, std::size_t& next) {
    if (separator == std::string_view::npos) {
        next = std::string_view::npos;
        return {};
    }
    next = findComma(line, separator + 1);
    std::size_t end = next == std::string_view::npos ? line.size() : next;
    return line.substr(separator + 1, end - separator - 1);
}

float toPixel(float coordinate, float offset, float scale) {
    // Sum, then product, in double; rounded to float once at the store.
    return static_cast<float>((static_cast<double>(coordinate) + offset) * scale);
}

// Splits a whole line (terminator removed) into the fields that hold x and y,
// after trimming the spaces off both ends of the line.
void coordinateFields(std::string_view line, std::string_view& xField, std::string_view& yField) {
    line = trimSpaces(line);
    std::size_t afterX = 0;
    std::size_t afterY = 0;
    xField = fieldAfter(line, findComma(line, 0), afterX);
    yField = fieldAfter(line, afterX, afterY);
}

} // namespace

TableLoader::TableLoader(CoordinateSettings settings) : settings_(settings) {
    cells_.resize(2 * kMaxWaypoints);
}

WaypointTable TableLoader::takeTable() && {
    // The y row moves down to follow the x row directly.
    std::copy(cells_.begin() + kMaxWaypoints, cells_.begin() + kMaxWaypoints + count_,
              cells_.begin() + count_);
    cells_.resize(2 * count_);
    return {std::move(cells_), count_};
}

void TableLoader::feed(std::string_view bytes) {
    std::size_t pos = 0;
    if (afterCarriageReturn_ && !bytes.empty()) {
        // CR LF is one terminator, also when a block boundary falls between them.
        afterCarriageReturn_ = false;
        if (bytes[0] == '\n')
            pos = 1;
    }
    while (pos < bytes.size() && !full()) {
        std::size_t end = findLineEnd(bytes, pos);
        std::string_view piece = bytes.substr(pos, end - pos);
        if (end == bytes.size()) {
            // The line goes on in the next block.
            if (!lineOpen_) {
                lineOpen_ = true;
                field_ = 1;
                xField_.clear();
                yField_.clear();
            }
            takeLineBytes(piece);
            return;
        }
        if (lineOpen_) {
            takeLineBytes(piece);
            endPartialLine();
        } else if (!addPlainLine(piece.data(), piece.data() + piece.size())) {
            std::string_view xField;
            std::string_view yField;
            coordinateFields(piece, xField, yField);
            addWaypoint(xField, yField);
        }
        pos = end + 1;
        if (bytes[end] == '\r') {
            if (pos == bytes.size())
                afterCarriageReturn_ = true;
            else if (bytes[pos] == '\n')
                ++pos;
        }
    }
}

void TableLoader::finish() {
    if (lineOpen_)
        endPartialLine();
    afterCarriageReturn_ = false;
}

// Keeps only what fields 2 and 3 need, so a huge first field or a long tail
// after the y field costs no memory.
void TableLoader::takeLineBytes(std::string_view bytes) {
    while (!bytes.empty() && field_ <= 3) {
        std::size_t comma = bytes.find(',');
        std::string_view part = bytes.substr(0, comma);
        if (field_ == 2)
            xField_.append(part);
        else if (field_ == 3)
            yField_.append(part);
        if (comma == std::string_view::npos)
            return;
        ++field_;
        bytes.remove_prefix(comma + 1);
    }
}

void TableLoader::endPartialLine() {
    // Trailing spaces belong to whichever field ends the line.
    std::string& last = field_ == 2 ? xField_ : yField_;
    if (field_ == 2 || field_ == 3)
        while (!last.empty() && last.back() == ' ')
            last.pop_back();
    addWaypoint(xField_, yField_);
    lineOpen_ = false;
}

// The usual line, "name,x,y" or "name,x,y,more", with both coordinates plain
// decimals that end their fields: read in one pass, with no field split out.
// Anything else (spaces, words, exponents, missing fields) is left to the
// general rules, which give the same result for the usual line.
// Pays for itself: load/loadWaypointTable/plain-65536 takes 1.8x as long without it.
bool TableLoader::addPlainLine(const char* p, const char* end) {
    while (p < end && *p != ',')
        ++p;
    if (p == end)
        return false;
    ++p;
    float x = 0.0f;
    if (!readPlainCoordinate(p, end, x) || p == end || *p != ',')
        return false;
    ++p;
    float y = 0.0f;
    if (!readPlainCoordinate(p, end, y) || (p != end && *p != ','))
        return false;
    add(x, y);
    return true;
}

void TableLoader::addWaypoint(std::string_view xField, std::string_view yField) {
    if (!full())
        add(parseCoordinate(xField), parseCoordinate(yField));
}

void TableLoader::add(float x, float y) {
    cells_[count_] = toPixel(x, settings_.TrackOffsetX, settings_.TrackScale);
    cells_[kMaxWaypoints + count_] = toPixel(y, settings_.TrackOffsetY, settings_.TrackScale);
    ++count_;
}
