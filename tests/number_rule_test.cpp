#include "waypoints/number_rule.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <random>
#include <string>

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Case {
    std::string text;
    float expected;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << '"' << c.text << '"';
}

class NumberRule : public testing::TestWithParam<Case> {};

TEST_P(NumberRule, GivesTheCoordinate) {
    const Case& c = GetParam();
    float value = parseCoordinate(c.text);
    if (std::isnan(c.expected))
        EXPECT_TRUE(std::isnan(value)) << '"' << c.text << "\" gave " << value;
    else
        EXPECT_EQ(value, c.expected) << '"' << c.text << '"';
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Decimal, NumberRule, testing::Values(
    Case{"100", 100.0f},
    Case{" 100 ", 100.0f},          // leading white space skipped, the rest ignored
    Case{"\t\v7", 7.0f},
    Case{"-4", -4.0f},
    Case{"+.5e1", 5.0f},
    Case{"5.", 5.0f},
    Case{"12abc", 12.0f},
    Case{"2.5e1", 25.0f},
    Case{"1.5E+2x", 150.0f},
    Case{"3e9", 3e9f},
    Case{"1e-45", 1e-45f},          // the smallest subnormal float
    Case{"1e-50", 0.0f},
    Case{"1e-400", 0.0f},
    Case{"1e39", kInf},
    Case{"-1e39", -kInf},
    Case{"1e400", kInf},
    Case{"-1e99999999999999999999", -kInf},
    Case{"16777217", 16777216.0f},  // 2^24 + 1 has no float; ties to even
    // Halfway between two floats only after rounding to double first: ties to even.
    Case{"1.000000059604644775390625000001", 1.0f}));

INSTANTIATE_TEST_SUITE_P(Hexadecimal, NumberRule, testing::Values(
    Case{"0x10", 16.0f},
    Case{"0X1p4", 16.0f},
    Case{"-0x1.8p1", -3.0f},
    Case{"0x.8", 0.5f},
    Case{"0x1p-2z", 0.25f},
    Case{"0xg", 0.0f},              // the number 0, then a letter
    Case{"0x1p99999", kInf}));

INSTANTIATE_TEST_SUITE_P(NoNumber, NumberRule, testing::Values(
    Case{"", 0.0f},
    Case{"   ", 0.0f},
    Case{"abc", 0.0f},
    Case{".", 0.0f},
    Case{"-", 0.0f},
    Case{"1,5", 1.0f},              // a comma never continues a number
    Case{"1e", 0.0f},               // an exponent letter without digits spoils the number
    Case{"1e+", 0.0f},
    Case{"2E-x", 0.0f},
    Case{"0x1p", 0.0f},
    Case{"0x1P+q", 0.0f}));

INSTANTIATE_TEST_SUITE_P(Words, NumberRule, testing::Values(
    Case{"+Infinity", kInf},
    Case{"-INFINITY", -kInf},
    Case{"NaN", kNaN},
    Case{"inf", kInf},
    Case{" -Inf", -kInf},
    Case{"infinity and more", kInf},
    Case{"infx", kInf},
    Case{"INFIN", 0.0f},            // breaks off inside INFINITY
    Case{"infinit", 0.0f},
    Case{"nan", kNaN},
    Case{"-nan", kNaN},
    Case{"nanny", kNaN},
    Case{"nan()", kNaN},
    Case{"NAN(quiet_1)", kNaN},
    Case{"nan(abc", 0.0f},          // an unclosed payload spoils the word
    Case{"nan(a-b)", 0.0f},
    Case{"in", 0.0f}));
// clang-format on

// The quick reader must give exactly the nearest double that a full
// conversion gives, and must decline wherever it cannot promise that.
void expectQuickReadIsExact(const std::string& text) {
    const char* p = text.data();
    double value = 0.0;
    if (!readPlainDecimal(p, text.data() + text.size(), value))
        return;
    char* fullEnd = nullptr;
    const double full = std::strtod(text.c_str(), &fullEnd);
    EXPECT_EQ(p, fullEnd) << text;
    EXPECT_EQ(value, full) << text;
}

struct QuickCase {
    std::string text;
    bool quick;
};

// clang-format off
const QuickCase kQuickCases[] = {
    {"123.456", true},
    {"7.", true},
    {"0", true},
    {"9007199254740992", true},            // 2^53
    {"9007199254740993", false},           // 2^53 + 1 has no double
    {"0.9007199254740993", false},
    {"1234567890123456789", false},        // 19 digits, beyond 2^53
    {"00000000000000000001", false},       // 20 digits
    {"0.000000000000000001", true},        // 18 fraction digits, 19 in all
    {"0.0000000000000000001", false},      // 20 in all
    {".000000000000000001", false},
    {"-1", false},
    {"x", false},
    {"", false}};
// clang-format on

TEST(PlainDecimal, ReadsQuicklyOnlyWhereExact) {
    ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    for (const QuickCase& c : kQuickCases) {
        const char* p = c.text.data();
        double value = 0.0;
        EXPECT_EQ(readPlainDecimal(p, c.text.data() + c.text.size(), value), c.quick) << c.text;
        expectQuickReadIsExact(c.text);
    }
}

TEST(PlainDecimal, AgreesWithAFullConversion) {
    std::mt19937_64 random(20261214);
    for (int i = 0; i < 200000; ++i) {
        std::string text = std::to_string(random() >> (random() % 64));
        if (random() % 4 != 0)
            text.insert(text.size() - random() % (text.size() + 1), ".");
        if (random() % 2 == 0)
            text += ",9";
        expectQuickReadIsExact(text);
    }
}

} // namespace
