#include "services/VolumeMath.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace volume;

TEST(VolumeMath, StepIsAHundredthRoundedHalfToEven) {
    const struct {
        int32_t max, step;
    } cases[] = {
        {65535, 655}, {65536, 655}, {150, 2}, {250, 2}, {350, 4},
        {149, 1},     {151, 2},     {100, 1}, {49, 0},  {0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stepFor(c.max), c.step) << c.max;
}

TEST(VolumeMath, UpIsTenStepsAndStopsAtTheMaximum) {
    const struct {
        int32_t current, step, max, target;
    } cases[] = {
        {32768, 655, 65536, 39318}, // 50 % -> 60 %
        {58986, 655, 65536, 65536}, // exactly up to the top
        {60000, 655, 65536, 65536},
        {65536, 655, 65536, 65536}, // at the top: asked again for the top, never more
        {98304, 655, 65536, 65536}, // above the top (set by another mixer): brought down to it
        {0, 655, 65536, 6550},
        {0, 2, 150, 20},
        {2147483000, 655, 2147483647, 2147483647}, // no overflow on the way
    };
    for (const auto& c : cases)
        EXPECT_EQ(upTarget(c.current, c.step, c.max), std::optional<int32_t>(c.target)) << c.current;
}

TEST(VolumeMath, DownIsTenStepsAndStopsAtZero) {
    const struct {
        int32_t current, step;
        std::optional<int32_t> target;
    } cases[] = {
        {39318, 655, 32768}, {6550, 655, 0},         // exactly down to 0
        {3000, 655, 0},                              // past 0: to 0
        {1, 655, 0},         {0, 655, std::nullopt}, // already at 0: nothing to do
        {20, 2, 0},          {21, 2, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(downTarget(c.current, c.step), c.target) << c.current;
}

TEST(VolumeMath, StatusTextIsAPercentageOf65535) {
    const struct {
        int32_t current;
        const char* text;
    } cases[] = {
        {32767, "Volume : 50 %"}, {0, "Volume : 0 %"},   {65535, "Volume : 100 %"}, {65536, "Volume : 100 %"},
        {39318, "Volume : 60 %"}, {327, "Volume : 0 %"}, {328, "Volume : 1 %"},     {98304, "Volume : 150 %"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(statusText(c.current), QString::fromUtf8(c.text)) << c.current;
}

} // namespace
