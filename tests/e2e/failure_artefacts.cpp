#include "failure_artefacts.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

void appendBigEndian(Bytes& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::uint32_t crc32(const Bytes& bytes, std::size_t from) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) != 0 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = from; i < bytes.size(); ++i)
        crc = table[(crc ^ bytes[i]) & 0xff] ^ (crc >> 8);
    return crc ^ 0xffffffffu;
}

// A chunk: its length, its type and data, and the CRC of those two.
void appendChunk(Bytes& png, const char* type, const Bytes& data) {
    appendBigEndian(png, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    appendBigEndian(png, crc32(png, start));
}

// A zlib stream of stored deflate blocks.
Bytes zlibStored(const Bytes& raw) {
    Bytes stream{0x78, 0x01};
    constexpr std::size_t kBlock = 65535;
    std::size_t at = 0;
    do {
        const std::size_t length = std::min(kBlock, raw.size() - at);
        const bool last = at + length == raw.size();
        stream.push_back(last ? 1 : 0);
        for (std::uint16_t value :
             {static_cast<std::uint16_t>(length), static_cast<std::uint16_t>(~length)}) {
            stream.push_back(static_cast<std::uint8_t>(value));
            stream.push_back(static_cast<std::uint8_t>(value >> 8));
        }
        stream.insert(stream.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                      raw.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    } while (at < raw.size());
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    appendBigEndian(stream, (b << 16) | a);
    return stream;
}

// The part of `picture` within `part`, which may reach beyond it.
Picture cut(const Picture& picture, const WindowGeometry& part) {
    const int left = std::clamp(part.x, 0, picture.width());
    const int top = std::clamp(part.y, 0, picture.height());
    const int right = std::clamp(part.x + part.width, left, picture.width());
    const int bottom = std::clamp(part.y + part.height, top, picture.height());
    std::vector<Rgb> pixels;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            pixels.push_back(picture.at(x, y));
    return Picture(right - left, bottom - top, std::move(pixels));
}

} // namespace

bool writePng(const Picture& picture, const fs::path& file) {
    Bytes header;
    appendBigEndian(header, static_cast<std::uint32_t>(picture.width()));
    appendBigEndian(header, static_cast<std::uint32_t>(picture.height()));
    // 8 bits per sample, RGB, deflate, no filters beyond "none", not interlaced.
    header.insert(header.end(), {8, 2, 0, 0, 0});
    Bytes raw;
    raw.reserve(static_cast<std::size_t>(picture.height()) * (1 + 3 * picture.width()));
    for (int y = 0; y < picture.height(); ++y) {
        raw.push_back(0);
        for (int x = 0; x < picture.width(); ++x) {
            const Rgb pixel = picture.at(x, y);
            raw.insert(raw.end(), {pixel.red, pixel.green, pixel.blue});
        }
    }
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", zlibStored(raw));
    appendChunk(png, "IEND", {});
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(out.flush());
}

class ScreenshotOnFailure::Listener : public testing::EmptyTestEventListener {
  public:
    Listener(XServer& server, std::string title) : server_(server), title_(std::move(title)) {
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "." + test->name();
        std::replace(name.begin(), name.end(), '/', '-');
        file_ = fs::path(E2E_ARTEFACTS_FOLDER) / (name + ".png");
        std::error_code ignored;
        fs::remove(file_, ignored);
    }

    void OnTestPartResult(const testing::TestPartResult& result) override {
        if (!result.failed() || taken_)
            return;
        taken_ = true;
        std::optional<Picture> screen = server_.grabScreen();
        if (!screen) {
            std::cout << "no screenshot: the X server gave no picture of its screen\n";
            return;
        }
        const std::vector<unsigned long> windows = server_.windowsTitled(title_);
        std::optional<WindowGeometry> frame;
        if (!windows.empty())
            frame = server_.geometry(server_.frameOf(windows.front()));
        std::error_code ignored;
        fs::create_directories(file_.parent_path(), ignored);
        if (writePng(frame ? cut(*screen, *frame) : *screen, file_))
            std::cout << "screenshot of " << (frame ? "the framed window" : "the screen")
                      << " at the first failure: " << file_.string() << "\n";
        else
            std::cout << "no screenshot: cannot write " << file_.string() << "\n";
    }

  private:
    XServer& server_;
    std::string title_;
    fs::path file_;
    bool taken_ = false;
};

ScreenshotOnFailure::ScreenshotOnFailure(XServer& server, std::string title)
    : listener_(new Listener(server, std::move(title))) {
    testing::UnitTest::GetInstance()->listeners().Append(listener_);
}

ScreenshotOnFailure::~ScreenshotOnFailure() {
    delete testing::UnitTest::GetInstance()->listeners().Release(listener_);
}

} // namespace e2e
