#include "recorded_text.h"

#include "platform/picture.h"

namespace {

std::vector<TextCall> calls;

void record(const platform::PixelBuffer&, int x, int y, std::string_view text, std::uint32_t pixel,
            bool opaqueBackground) {
    calls.push_back({x, y, std::string(text), pixel, opaqueBackground});
}

void finish() {}

} // namespace

void recordText() {
    calls.clear();
    platform::setTextRenderer({record, finish});
}

const std::vector<TextCall>& recordedText() {
    return calls;
}
