#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The arithmetic behind the volume slots and Shift + wheel: ten steps of one hundredth of the
// mixer's full range per click, and the text shown over a volume slot.
namespace volume {

// One hundredth of volumeMax, rounded to the nearest whole number, halves to even.
int32_t stepFor(int32_t volumeMax);
// Ten steps up, at most volumeMax.
std::optional<int32_t> upTarget(int32_t current, int32_t step, int32_t max);
// Ten steps down, at least 0; nothing to do (no value) when the volume is already at 0.
std::optional<int32_t> downTarget(int32_t current, int32_t step);
// "Volume : N %", N the volume as a whole percentage of 65535.
QString statusText(int32_t current);

} // namespace volume
