// The redraw beside its floor and its peer, on a dense recorded track and on
// long random segments:
// - floor: the same clear and a tight integer line walk over the same
//   rounded end points into the same kind of picture, each waypoint rounded
//   once, with no clipping and no marker;
// - peer: the toolkit's own way, one QPainter drawPolyline of the whole track.
#include "app/track_viewer.h"
#include "app/window_layout.h"
#include "bench_registry.h"
#include "platform/backend.h"
#include "platform/drawing.h"
#include "platform/picture.h"
#include "support/sample_tracks.h"
#include "trackview/drawing_area.h"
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

// The client area at 96 dpi, over the drawing area.
constexpr int kPictureWidth = kClientWidth;
constexpr int kPictureHeight = kClientHeight;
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
inline void bareWalk(std::uint32_t* p, int steps, std::ptrdiff_t major, std::ptrdiff_t minor,
                     int twiceMajor, int twiceMinor, std::uint32_t pixel) {
    int error = twiceMajor / 2;
    const int count = steps + 1; // both end points
    for (int step = 0; step < count; ++step) {
        *p = pixel;
        p += major;
        error += twiceMinor;
        if (error >= twiceMajor) {
            error -= twiceMajor;
            p += minor;
        }
    }
}

// A plain all-octant integer line, both end points set, no clipping. It walks
// in increasing major-axis order, which keeps the stores moving forward
// through memory, with one loop for both axes.
inline void bareLine(std::uint32_t* bits, std::ptrdiff_t stride, int x0, int y0, int x1, int y1,
                     std::uint32_t pixel) {
    int dx = x1 - x0, dy = y1 - y0;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    if (xMajor ? dx < 0 : dy < 0) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        dx = -dx;
        dy = -dy;
    }
    const int major = xMajor ? dx : dy;
    const int minor = xMajor ? dy : dx;
    bareWalk(bits + y0 * stride + x0, major, xMajor ? 1 : stride,
             (xMajor ? stride : 1) * (minor < 0 ? -1 : 1), 2 * major, 2 * std::abs(minor), pixel);
}

// The floor: the same clear, then every waypoint rounded once (ties to even,
// as the program rounds) and every segment walked between the rounded ends.
// Unclipped: the data sets stay inside the picture, and a point rounded to
// column 800 runs on into the next row, which costs the same.
void floorLineWalk(benchmark::State& state, const Points& points) {
    useTable(points, state);
    QImage image(kPictureWidth, kPictureHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    auto* bits = reinterpret_cast<std::uint32_t*>(image.bits());
    const std::ptrdiff_t stride = image.bytesPerLine() / 4;
    const std::size_t count = waypointTable.columns;
    std::vector<int> xs(count), ys(count);
    for (auto _ : state) {
        std::fill(bits, bits + stride * kDrawingHeight, kWhitePixel);
        for (std::size_t i = 0; i < count; ++i) {
            xs[i] = static_cast<int>(std::lrint(waypointTable.x(i)));
            ys[i] = static_cast<int>(std::lrint(waypointTable.y(i)));
        }
        for (std::size_t i = 0; i + 1 < count; ++i)
            bareLine(bits, stride, xs[i], ys[i], xs[i + 1], ys[i + 1], kBlackPixel);
        bareLine(bits, stride, xs[count - 1], ys[count - 1], xs[0], ys[0], kBlackPixel);
        benchmark::DoNotOptimize(bits);
        benchmark::ClobberMemory();
    }
}

// The peer: the toolkit's fastest way to draw the closed track, one aliased
// drawPolyline over the rounded points (the first repeated at the end), after
// the same clear, into the same kind of picture.
void peerDrawPolyline(benchmark::State& state, const Points& points) {
    useTable(points, state);
    QImage image(kPictureWidth, kPictureHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const std::size_t count = waypointTable.columns;
    std::vector<QPoint> polyline(count + 1);
    for (auto _ : state) {
        for (std::size_t i = 0; i < count; ++i)
            polyline[i] = QPoint(static_cast<int>(std::lrint(waypointTable.x(i))),
                                 static_cast<int>(std::lrint(waypointTable.y(i))));
        polyline[count] = polyline[0];
        QPainter painter(&image);
        painter.fillRect(0, 0, kPictureWidth, kDrawingHeight, Qt::white);
        painter.setPen(Qt::black);
        painter.drawPolyline(polyline.data(), static_cast<int>(polyline.size()));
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
        drawTrainMarker(locateTrain(position, 10000));
        platform::closeDrawingContext();
        position = (position + 997) % 10001;
        benchmark::ClobberMemory();
    }
    platform::removePicture();
}

// One step of the event loop short of its pause: the redraw into the window's
// picture, the synchronous repaint that puts it on the (offscreen) screen, and
// the slider's new description. Its share of the 100 ms rhythm is what
// dragging the thumb costs.
void redrawCycle(benchmark::State& state, const Points& points) {
    useTable(points, state);
    platform::createMainWindow("Wegpunkte", "Strecke", kClientWidth, kClientHeight);
    platform::createSlider("Zugposition", kSliderLeft, kSliderTop, kSliderWidth, kSliderHeight, 0,
                           kSliderMaximum);
    std::int64_t position = 1;
    for (auto _ : state) {
        showTrain(static_cast<int>(position), 10000);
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
        benchmark::RegisterBenchmark(("redraw/floor_line_walk/" + name).c_str(), floorLineWalk,
                                     set.points)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("redraw/peer_drawPolyline/" + name).c_str(), peerDrawPolyline,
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
