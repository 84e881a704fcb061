// trainPosition and drawTrackView over any table and any position. The picture
// is a window into a larger image whose border must stay untouched, so a pixel
// written outside the picture shows up even where it would not fault.

#include "app/window_layout.h"
#include "fuzz/fuzz_check.h"
#include "platform/picture.h"
#include "platform/qt/text_renderer.h"
#include "trackview/track_view.h"
#include "trackview/train_position.h"
#include "waypoints/table_loader.h"
#include "waypoints/waypoint_table.h"

#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The client area at 96 dpi.
constexpr int kWidth = kClientWidth;
constexpr int kHeight = kClientHeight;
constexpr int kGuard = 64;
constexpr QRgb kGuardPixel = 0xff123456;

// Text needs an application; it lives until the process ends.
void ensureApplication() {
    static QGuiApplication* application = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "track_view_fuzzer";
        static char* argv[] = {name, nullptr};
        auto* created = new QGuiApplication(argc, argv);
        platform::setTextRenderer(platform::qt::textRenderer());
        return created;
    }();
    (void)application;
}

// Reads the input from the front; zeros once it runs out.
class Input {
  public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    template <typename T> T take() {
        unsigned char bytes[sizeof(T)] = {};
        std::size_t n = std::min(sizeof(T), size_);
        if (n > 0)
            std::memcpy(bytes, data_, n);
        data_ += n;
        size_ -= n;
        T value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }
    const std::uint8_t* rest() const { return data_; }
    std::size_t restSize() const { return size_; }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
};

bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void checkTrainPosition(std::int64_t position, std::int64_t maximum, const std::vector<float>& xs,
                        const std::vector<float>& ys) {
    const TrackPoint point = trainPosition(position, maximum);
    const std::int64_t last = static_cast<std::int64_t>(xs.size()) - 1;
    // The ends of the path are the end waypoints themselves.
    if (maximum > 0 && position >= maximum) {
        FUZZ_CHECK(sameBits(point.x, xs[static_cast<std::size_t>(last)]));
        FUZZ_CHECK(sameBits(point.y, ys[static_cast<std::size_t>(last)]));
    }
    if (maximum <= 0 || position <= 0 || last == 0) {
        FUZZ_CHECK(sameBits(point.x, xs[0]));
        FUZZ_CHECK(sameBits(point.y, ys[0]));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ensureApplication();
    Input input(data, size);
    const auto position = input.take<std::int64_t>();
    const auto maximum = input.take<std::int64_t>();
    // 0 to 65,536 waypoints; the floats that follow are used over and over.
    // Mostly small tables, which keep the fuzzer fast; a marker byte asks for
    // one of up to the largest size.
    const auto countBits = input.take<std::uint16_t>();
    const bool large = input.take<std::uint8_t>() == 0xff;
    const std::size_t count = large ? std::size_t{countBits} + 1 : countBits % 257;
    const std::size_t floats = input.restSize() / sizeof(float);
    std::vector<float> values(std::max<std::size_t>(floats, 1), 0.0f);
    if (floats > 0)
        std::memcpy(values.data(), input.rest(), floats * sizeof(float));
    std::vector<float> xs(count);
    std::vector<float> ys(count);
    for (std::size_t i = 0; i < count; ++i) {
        xs[i] = values[(2 * i) % values.size()];
        ys[i] = values[(2 * i + 1) % values.size()];
    }
    fillWaypointTable(xs, ys);

    if (count > 0)
        checkTrainPosition(position, maximum, xs, ys);

    // One frame for the whole run: its border is set once and must never change;
    // the picture inside it is cleared by every drawing anyway.
    static QImage frame = [] {
        QImage image(kWidth + 2 * kGuard, kHeight + 2 * kGuard, QImage::Format_RGB32);
        image.fill(kGuardPixel);
        return image;
    }();
    static const std::vector<QRgb> guardRow(static_cast<std::size_t>(frame.width()), kGuardPixel);
    const std::ptrdiff_t stride = frame.bytesPerLine() / 4;
    auto* origin = reinterpret_cast<std::uint32_t*>(frame.bits()) + kGuard * stride + kGuard;
    platform::setPicture({origin, kWidth, kHeight, stride});
    drawTrackView(position, maximum);
    platform::removePicture();

    for (int y = 0; y < frame.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
        if (y < kGuard || y >= kGuard + kHeight) {
            FUZZ_CHECK(std::memcmp(row, guardRow.data(), guardRow.size() * sizeof(QRgb)) == 0);
        } else {
            FUZZ_CHECK(std::memcmp(row, guardRow.data(), kGuard * sizeof(QRgb)) == 0);
            FUZZ_CHECK(std::memcmp(row + kGuard + kWidth, guardRow.data(), kGuard * sizeof(QRgb)) ==
                       0);
        }
    }
    return 0;
}
