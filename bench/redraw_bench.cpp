// The redraw against the limit it should approach: a bare integer line routine
// that writes the same segments' pixels into a plain buffer. QPainter's own
// drawLine on the same data is the toolkit's figure, for comparison.
#include "bench_registry.h"
#include "platform/drawing.h"
#include "platform/main_window.h"
#include "platform/picture.h"
#include "support/sample_tracks.h"
#include "trackview/track_view.h"
#include "trackview/train_marker.h"
#include "waypoints/waypoint_table.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace bench {

namespace {

using namespace samples;

constexpr int kPictureWidth = 800;
constexpr int kPictureHeight = 530; // the client area; the drawing area is 800 x 500
constexpr int kDrawingHeight = 500;
constexpr std::uint32_t kWhitePixel = 0xffffffffu;
constexpr std::uint32_t kBlackPixel = 0xff000000u;

platform::PixelBuffer pixelsOf(QImage& image) {
    return {reinterpret_cast<std::uint32_t*>(image.bits()), image.width(), image.height(),
            image.bytesPerLine() / 4};
}

struct DataSet {
    const char* name;
    Points points;
};

const std::vector<DataSet>& dataSets() {
    static const std::vector<DataSet> sets{{"track", closedTrack(kLargeTable)},
                                           {"random", randomSpread(kLargeTable)}};
    return sets;
}

void useTable(const Points& points, benchmark::State& state) {
    fillWaypointTable(points.xs, points.ys);
    state.counters["segments"] = static_cast<double>(points.xs.size());
    state.counters["mean_px"] = meanSegmentLength(points);
}

// The program's redraw: clear, every segment, the marker, into a QImage like
// the window's picture.
void drawTrackViewIntoImage(benchmark::State& state, const Points& points) {
    useTable(points, state);
    QImage image(kPictureWidth, kPictureHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    platform::setPicture(pixelsOf(image));
    std::int64_t position = 1;
    for (auto _ : state) {
        drawTrackView(position, 10000);
        position = (position + 997) % 10001;
        benchmark::ClobberMemory();
    }
    platform::removePicture();
}

// Walks one line along its major axis: one store and one error-term update per
// pixel, the error kept in [0, 2 * major).
inline void bareWalk(std::uint32_t* p, long steps, std::ptrdiff_t major, std::ptrdiff_t minor,
                     long twiceMajor, long twiceMinor, std::uint32_t pixel) {
    long error = twiceMajor / 2;
    for (; steps > 0; --steps) {
        *p = pixel;
        p += major;
        error += twiceMinor;
        if (error >= twiceMajor) {
            error -= twiceMajor;
            p += minor;
        }
    }
    *p = pixel;
}

// A plain all-octant integer line, both end points set, no clipping (every
// point of the data sets lies inside the buffer). It walks in increasing
// major-axis order, which keeps the stores moving forward through memory.
void bareLine(std::uint32_t* bits, std::ptrdiff_t stride, long x0, long y0, long x1, long y1,
              std::uint32_t pixel) {
    if (std::labs(x1 - x0) >= std::labs(y1 - y0)) {
        if (x1 < x0) {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        const long dy = y1 - y0;
        bareWalk(bits + y0 * stride + x0, x1 - x0, 1, dy < 0 ? -stride : stride, 2 * (x1 - x0),
                 2 * std::labs(dy), pixel);
    } else {
        if (y1 < y0) {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        const long dx = x1 - x0;
        bareWalk(bits + y0 * stride + x0, y1 - y0, stride, dx < 0 ? -1 : 1, 2 * (y1 - y0),
                 2 * std::labs(dx), pixel);
    }
}

// The limit: the same clear and the same segments, rounded from the same
// table, drawn with the bare routine into a plain buffer.
void limitLineRoutine(benchmark::State& state, const Points& points) {
    useTable(points, state);
    std::vector<std::uint32_t> buffer(std::size_t{kPictureWidth} * kPictureHeight);
    const std::size_t count = waypointTable.columns;
    for (auto _ : state) {
        std::fill(buffer.begin(), buffer.begin() + kPictureWidth * kDrawingHeight, kWhitePixel);
        for (std::size_t i = 0; i < count; ++i) {
            std::size_t j = i + 1 == count ? 0 : i + 1;
            bareLine(buffer.data(), kPictureWidth, std::lrint(waypointTable.x(i)),
                     std::lrint(waypointTable.y(i)), std::lrint(waypointTable.x(j)),
                     std::lrint(waypointTable.y(j)), kBlackPixel);
        }
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
}

// The toolkit's figure: QPainter::drawLine once per segment, aliased, on the
// same kind of image.
void qpainterDrawLine(benchmark::State& state, const Points& points) {
    useTable(points, state);
    QImage image(kPictureWidth, kPictureHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const std::size_t count = waypointTable.columns;
    for (auto _ : state) {
        QPainter painter(&image);
        painter.fillRect(0, 0, kPictureWidth, kDrawingHeight, Qt::white);
        painter.setPen(Qt::black);
        for (std::size_t i = 0; i < count; ++i) {
            std::size_t j = i + 1 == count ? 0 : i + 1;
            painter.drawLine(QPoint(static_cast<int>(std::lrint(waypointTable.x(i))),
                                    static_cast<int>(std::lrint(waypointTable.y(i)))),
                             QPoint(static_cast<int>(std::lrint(waypointTable.x(j))),
                                    static_cast<int>(std::lrint(waypointTable.y(j)))));
        }
        painter.end();
        benchmark::ClobberMemory();
    }
}

// The red marker alone: circle, leader, box and the two labels.
void markerAlone(benchmark::State& state) {
    useTable(dataSets()[0].points, state);
    QImage image(kPictureWidth, kPictureHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    platform::setPicture(pixelsOf(image));
    std::int64_t position = 1;
    for (auto _ : state) {
        if (!platform::openDrawingContext())
            break;
        platform::useOutlinesAndTransparentText();
        drawTrainMarker(position, 10000);
        platform::closeDrawingContext();
        position = (position + 997) % 10001;
        benchmark::ClobberMemory();
    }
    platform::removePicture();
}

// One step of the event loop short of its pause: the redraw into the window's
// picture and the synchronous repaint that puts it on the (offscreen) screen.
// Its share of the 100 ms rhythm is what dragging the thumb costs.
void redrawCycle(benchmark::State& state, const Points& points) {
    useTable(points, state);
    platform::createMainWindow("Wegpunkte", kPictureWidth, kPictureHeight);
    platform::createSlider(8, 500, 600, 20, 0, 10000);
    std::int64_t position = 1;
    for (auto _ : state) {
        drawTrackView(position, 10000);
        position = (position + 997) % 10001;
    }
    platform::destroyMainWindow();
}

} // namespace

void registerRedrawBenchmarks() {
    for (const DataSet& set : dataSets()) {
        const std::string name = set.name;
        benchmark::RegisterBenchmark(("redraw/drawTrackView/" + name).c_str(),
                                     drawTrackViewIntoImage, set.points)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("redraw/limit_line_routine/" + name).c_str(),
                                     limitLineRoutine, set.points)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("redraw/qpainter_drawLine/" + name).c_str(), qpainterDrawLine,
                                     set.points)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("marker/drawTrainMarker", markerAlone)
        ->Unit(benchmark::kMicrosecond);
    for (const DataSet& set : dataSets())
        benchmark::RegisterBenchmark(("cycle/redraw_and_repaint/" + std::string(set.name)).c_str(),
                                     redrawCycle, set.points)
            ->Unit(benchmark::kMillisecond);
}

} // namespace bench
