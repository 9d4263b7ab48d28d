#include "services/VolumeMath.h"

#include <algorithm>

namespace volume {

namespace {
constexpr int64_t kClicks = 10;
// The text has always been worked out against the classic 16-bit mixer range, whatever the
// mixer's own maximum is.
constexpr int64_t kTextRange = 65535;
} // namespace

int32_t stepFor(int32_t volumeMax) {
    const int64_t v = volumeMax < 0 ? -int64_t{volumeMax} : int64_t{volumeMax};
    int64_t q = v / 100;
    const int64_t r = v % 100;
    if (r > 50 || (r == 50 && q % 2 != 0))
        ++q;
    return static_cast<int32_t>(volumeMax < 0 ? -q : q);
}

std::optional<int32_t> upTarget(int32_t current, int32_t step, int32_t max) {
    return static_cast<int32_t>(std::min<int64_t>(int64_t{current} + kClicks * step, max));
}

std::optional<int32_t> downTarget(int32_t current, int32_t step) {
    const int64_t target = int64_t{current} - kClicks * step;
    if (target >= 0)
        return static_cast<int32_t>(target);
    if (current <= 0)
        return std::nullopt;
    return 0;
}

QString statusText(int32_t current) {
    // Rounded to nearest; an exact half cannot happen with an odd range.
    const int64_t scaled = int64_t{current} * 100;
    const int64_t percent = scaled >= 0 ? (2 * scaled + kTextRange) / (2 * kTextRange)
                                        : -((-2 * scaled + kTextRange) / (2 * kTextRange));
    return QStringLiteral("Volume : %1 %").arg(percent);
}

} // namespace volume
