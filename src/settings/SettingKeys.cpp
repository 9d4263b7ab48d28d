/*
 * Turns the key table's descriptions into reads and writes of the section "Setting" through the
 * INI helpers. A number read passes through its key's rule, a colour is three clamped parts, and a
 * number is written under the key's write spelling.
 */
#include "settings/SettingKeys.h"

#include "settings/INICont.h"

#include <algorithm>
#include <limits>

namespace setting {

QString section() {
    return QStringLiteral("Setting");
}

int32_t IntKey::bring(int32_t stored) const {
    switch (rule) {
    case Any:
        return stored;
    case Short:
        // A stored 40000 gives the default, since 16 bits hold only -32768..32767.
        return stored < std::numeric_limits<int16_t>::min() || stored > std::numeric_limits<int16_t>::max()
                   ? defaultValue
                   : stored;
    case Clamp:
        return std::clamp(stored, low, high);
    case InRange:
        return stored < low || stored > high ? defaultValue : stored;
    // With maxicon (14..500): 15 becomes 16, 3 becomes 14, and 600 becomes 500.
    case EvenSlots: {
        int32_t n = std::clamp(stored, low, high);
        if (n % 2 != 0)
            ++n; // the high end is even, so this stays in range
        return n;
    }
    }
    // Reached only for a rule outside the enum; the stored value is kept.
    return stored;
}

QString searchEngineNameKey(int row) {
    return QStringLiteral("searchenginename_%1").arg(row);
}
QString searchEngineAddressKey(int row) {
    return QStringLiteral("searchengineaddress_%1").arg(row);
}
QString searchEngineSuffixKey(int row) {
    return QStringLiteral("searchengineopticaladd_%1").arg(row);
}

int32_t read(const IntKey& key) {
    return key.bring(getIniInt(section(), key.name(), key.defaultValue));
}

QString read(const TextKey& key) {
    return getIniString(section(), key.name(), key.defaultText());
}

RgbSetting read(const ColourKey& key) {
    // Each part is read under the name plus its letter, with one default for all three. It is
    // clamped before narrowing, so 300 becomes 255.
    auto part = [&](char which) {
        return static_cast<int16_t>(
            std::clamp(getIniInt(section(), key.partName(which), key.defaultValue), 0, 255));
    };
    RgbSetting c;
    c.r = part('r');
    c.g = part('g');
    c.b = part('b');
    return c;
}

// Uses writeName(), so firstStartup is written as "firststartup". The value is written as given,
// not passed through the key's rule.
bool write(const IntKey& key, int32_t value) {
    return putIniString(section(), key.writeName(), QString::number(value));
}

bool write(const TextKey& key, const QString& value) {
    return putIniString(section(), key.name(), value);
}

} // namespace setting
