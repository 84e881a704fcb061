#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A text renderer that draws nothing and remembers every call, for tests that
// check where text goes without depending on a font.
struct TextCall {
    int x;
    int y;
    std::string text;
    std::uint32_t pixel;
    bool opaqueBackground;
    bool operator==(const TextCall&) const = default;
};

// Installs the recorder and clears what it has recorded.
void recordText();
const std::vector<TextCall>& recordedText();
