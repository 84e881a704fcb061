#include "platform/pixel_routines.h"

#include "platform/exact_division.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace platform {

namespace {

// Lines whose end points lie within this range are walked exactly in integers.
constexpr double kExactRange = 1099511627776.0; // 2^40

// ceil((a * b + c) / divisor), exactly; see divideExactly.
std::int64_t ceilOfQuotient(std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t divisor) {
    const std::int64_t floorOfNegated = divideExactly(-a, b, -c, divisor).quotient;
    return floorOfNegated == std::numeric_limits<std::int64_t>::min()
               ? std::numeric_limits<std::int64_t>::max()
               : -floorOfNegated;
}

// Cuts a segment with a far-away end point down to the exact range. The
// parameter is measured from the nearer end point so its precision is kept.
bool clipToExactRange(double& x1, double& y1, double& x2, double& y2) {
    auto size = [](double x, double y) { return std::max(std::fabs(x), std::fabs(y)); };
    if (size(x1, y1) > size(x2, y2)) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    long double px = x1, py = y1;
    long double dx = static_cast<long double>(x2) - px;
    long double dy = static_cast<long double>(y2) - py;
    long double enter = 0.0L, leave = 1.0L;
    auto limit = [&](long double p, long double q) { // p * t <= q
        if (p == 0.0L)
            return q >= 0.0L;
        long double t = q / p;
        if (p < 0.0L)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
        return enter <= leave;
    };
    const long double range = kExactRange;
    if (!limit(-dx, px + range) || !limit(dx, range - px) || !limit(-dy, py + range) ||
        !limit(dy, range - py))
        return false;
    double nx1 = static_cast<double>(std::nearbyint(px + enter * dx));
    double ny1 = static_cast<double>(std::nearbyint(py + enter * dy));
    double nx2 = static_cast<double>(std::nearbyint(px + leave * dx));
    double ny2 = static_cast<double>(std::nearbyint(py + leave * dy));
    x1 = std::clamp(nx1, -kExactRange, kExactRange);
    y1 = std::clamp(ny1, -kExactRange, kExactRange);
    x2 = std::clamp(nx2, -kExactRange, kExactRange);
    y2 = std::clamp(ny2, -kExactRange, kExactRange);
    return true;
}

// Sets `count` pixels from p on, one step along the major axis each; the minor
// axis moves one pixel whenever the error r, kept in [0, 2 da), passes 2 da.
// Every line, clipped or not, is walked by this one loop.
template <typename Int>
inline void walkSteps(std::uint32_t* p, Int count, std::ptrdiff_t majorStep,
                      std::ptrdiff_t minorStep, Int r, Int twiceDa, Int twiceDb,
                      std::uint32_t pixel) {
    for (Int step = 0; step < count; ++step) {
        *p = pixel;
        p += majorStep;
        r += twiceDb;
        if (r >= twiceDa) {
            r -= twiceDa;
            p += minorStep;
        }
    }
}

// From this length on, a line inside the buffer takes the walk below.
constexpr int kLongLine = 64;

// The walk of a line inside the buffer, for a long line, where the loop is
// all that counts: out of line, on a 64-byte boundary of its own, so that the
// code around it never moves the loop across a cache line, and with its
// arguments in registers.
// Pays for itself: redraw/drawTrackView/random is 1.27x slower inlined where
// this build placed the loop (28.6 against 22.5 ms), and 1.07x at the best
// place seen.
[[gnu::noinline, gnu::aligned(64)]] void walkLongSteps(std::uint32_t* p, std::ptrdiff_t majorStep,
                                                       std::ptrdiff_t minorStep, int da, int dbAbs,
                                                       std::uint32_t pixel) {
    walkSteps<int>(p, da + 1, majorStep, minorStep, da, 2 * da, 2 * dbAbs, pixel);
}

// Walks along the major axis a, one pixel per step; the minor axis b moves
// away from b0 by m(s) = floor((2 s |db| + da) / (2 da)) after s steps, that is
// the exact line rounded to the nearest pixel, halves away from the start.
void walkIntegerLine(const PixelBuffer& buffer, std::int64_t x0, std::int64_t y0, std::int64_t x1,
                     std::int64_t y1, std::uint32_t pixel) {
    bool xMajor = std::abs(x1 - x0) >= std::abs(y1 - y0);
    std::int64_t a0 = xMajor ? x0 : y0, b0 = xMajor ? y0 : x0;
    std::int64_t a1 = xMajor ? x1 : y1, b1 = xMajor ? y1 : x1;
    if (a1 < a0) {
        std::swap(a0, a1);
        std::swap(b0, b1);
    }
    const std::int64_t aLimit = xMajor ? buffer.width : buffer.height;
    const std::int64_t bLimit = xMajor ? buffer.height : buffer.width;
    const std::int64_t da = a1 - a0;
    const std::int64_t dbAbs = std::abs(b1 - b0);
    const int bSign = b1 < b0 ? -1 : 1;

    // Steps s from sFirst to sLast are visible; m is the minor offset at sFirst
    // and r the remainder of its division, kept in [0, 2 da). With end points
    // up to 2^40 the products below need more than 64 bits.
    std::int64_t sFirst = std::max<std::int64_t>(0, -a0);
    std::int64_t sLast = std::min<std::int64_t>(da, aLimit - 1 - a0);
    // The range of m that keeps b inside the buffer.
    const std::int64_t mLo = bSign > 0 ? -b0 : b0 - (bLimit - 1);
    const std::int64_t mHi = bSign > 0 ? bLimit - 1 - b0 : b0;
    if (dbAbs == 0) {
        if (mLo > 0 || mHi < 0)
            return;
    } else {
        sFirst = std::max(sFirst, ceilOfQuotient(2 * da, mLo, -da, 2 * dbAbs));
        sLast = std::min(sLast, divideExactly(2 * da, mHi + 1, -da - 1, 2 * dbAbs).quotient);
    }
    if (sFirst > sLast)
        return;
    std::int64_t m = 0, r = da;
    if (da > 0) {
        const FloorDivision offset = divideExactly(2 * sFirst, dbAbs, da, 2 * da);
        m = offset.quotient;
        r = offset.remainder;
    }

    const std::int64_t a = a0 + sFirst, b = b0 + bSign * m;
    const std::int64_t column = xMajor ? a : b, row = xMajor ? b : a;
    walkSteps<std::int64_t>(buffer.bits + row * buffer.stride + column, sLast - sFirst + 1,
                            xMajor ? 1 : buffer.stride, (xMajor ? buffer.stride : 1) * bSign, r,
                            2 * da, 2 * dbAbs, pixel);
}

// A line with both end points in the buffer: the walk above without any
// clipping arithmetic, the common case.
inline void walkLineInside(const PixelBuffer& buffer, int x0, int y0, int x1, int y1,
                           std::uint32_t pixel) {
    // Short segments often start and end in the same pixel.
    if (x0 == x1 && y0 == y1) {
        buffer.bits[y0 * buffer.stride + x0] = pixel;
        return;
    }
    int dx = x1 - x0, dy = y1 - y0;
    bool xMajor = std::abs(dx) >= std::abs(dy);
    // The same start and direction as the clipped walk, so both set the same pixels.
    if (xMajor ? x1 < x0 : y1 < y0) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        dx = -dx;
        dy = -dy;
    }
    const int da = xMajor ? dx : dy;
    const int dbAbs = std::abs(xMajor ? dy : dx);
    std::uint32_t* start = buffer.bits + y0 * buffer.stride + x0;
    const std::ptrdiff_t majorStep = xMajor ? 1 : buffer.stride;
    const std::ptrdiff_t minorStep =
        (xMajor ? buffer.stride : 1) * ((xMajor ? dy : dx) < 0 ? -1 : 1);
    // A short line costs less than a call and stays inline.
    if (da >= kLongLine)
        walkLongSteps(start, majorStep, minorStep, da, dbAbs, pixel);
    else
        walkSteps<int>(start, da + 1, majorStep, minorStep, da, 2 * da, 2 * dbAbs, pixel);
}

// Any other line: no number, far out, or partly outside the buffer.
void walkLineClipped(const PixelBuffer& buffer, double x1, double y1, double x2, double y2,
                     std::uint32_t pixel) {
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return;
    if (std::max({std::fabs(x1), std::fabs(y1), std::fabs(x2), std::fabs(y2)}) > kExactRange &&
        !clipToExactRange(x1, y1, x2, y2))
        return;
    walkIntegerLine(buffer, static_cast<std::int64_t>(x1), static_cast<std::int64_t>(y1),
                    static_cast<std::int64_t>(x2), static_cast<std::int64_t>(y2), pixel);
}

} // namespace

void walkLine(const PixelBuffer& buffer, double x1, double y1, double x2, double y2,
              std::uint32_t pixel) {
    // Comparisons with NaN fail, so only finite points inside take this path.
    if (x1 >= 0 && y1 >= 0 && x2 >= 0 && y2 >= 0 && x1 < buffer.width && x2 < buffer.width &&
        y1 < buffer.height && y2 < buffer.height)
        walkLineInside(buffer, static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2),
                       static_cast<int>(y2), pixel);
    else
        walkLineClipped(buffer, x1, y1, x2, y2, pixel);
}

void walkLine(const PixelBuffer& buffer, int x1, int y1, int x2, int y2, std::uint32_t pixel) {
    // One unsigned comparison per coordinate tells inside from outside.
    auto inside = [](int v, int limit) {
        return static_cast<unsigned>(v) < static_cast<unsigned>(limit);
    };
    if (inside(x1, buffer.width) && inside(x2, buffer.width) && inside(y1, buffer.height) &&
        inside(y2, buffer.height))
        walkLineInside(buffer, x1, y1, x2, y2, pixel);
    else
        walkLineClipped(buffer, x1, y1, x2, y2, pixel);
}

void fillPixels(const PixelBuffer& buffer, std::int64_t x0, std::int64_t y0, std::int64_t x1,
                std::int64_t y1, std::uint32_t pixel) {
    x0 = std::max<std::int64_t>(x0, 0);
    y0 = std::max<std::int64_t>(y0, 0);
    x1 = std::min<std::int64_t>(x1, buffer.width - 1);
    y1 = std::min<std::int64_t>(y1, buffer.height - 1);
    if (x0 > x1 || y0 > y1)
        return;
    // Whole rows of a gapless buffer are one run, and a pixel made of four
    // equal bytes (white, black, clear) is stored fastest by memset.
    std::int64_t runLength = x1 - x0 + 1;
    std::int64_t rows = y1 - y0 + 1;
    if (runLength == buffer.width && buffer.stride == buffer.width) {
        runLength *= rows;
        rows = 1;
    }
    const auto byte = static_cast<unsigned char>(pixel);
    const bool sameBytes = pixel == byte * 0x01010101u;
    std::uint32_t* line = buffer.bits + y0 * buffer.stride + x0;
    for (; rows > 0; --rows, line += buffer.stride) {
        if (sameBytes)
            std::memset(line, byte, static_cast<std::size_t>(runLength) * sizeof pixel);
        else
            std::fill_n(line, runLength, pixel);
    }
}

void walkCircle(const PixelBuffer& buffer, int cx, int cy, int radius, bool filled,
                std::uint32_t pixel) {
    if (radius < 0)
        return;
    auto plot = [&](std::int64_t x, std::int64_t y) { fillPixels(buffer, x, y, x, y, pixel); };
    auto span = [&](std::int64_t xa, std::int64_t xb, std::int64_t y) {
        fillPixels(buffer, xa, y, xb, y, pixel);
    };
    // Midpoint circle: one octant, mirrored eight ways. It starts at (0, r), so
    // the outermost pixels lie exactly r away from the centre on both axes.
    std::int64_t x = 0, y = radius, decision = 1 - radius;
    while (x <= y) {
        if (filled) {
            span(cx - x, cx + x, cy + y);
            span(cx - x, cx + x, cy - y);
            span(cx - y, cx + y, cy + x);
            span(cx - y, cx + y, cy - x);
        } else {
            for (auto [u, v] : {std::pair{x, y}, std::pair{y, x}}) {
                plot(cx + u, cy + v);
                plot(cx - u, cy + v);
                plot(cx + u, cy - v);
                plot(cx - u, cy - v);
            }
        }
        ++x;
        if (decision < 0) {
            decision += 2 * x + 1;
        } else {
            --y;
            decision += 2 * (x - y) + 1;
        }
    }
}

} // namespace platform
