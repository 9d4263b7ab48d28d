#pragma once

#include <QColor>
#include <QString>

#include <cstdint>

// Number of slots the slot table can hold, and the range a configured slot count is brought into.
inline constexpr int kMaxSlots = 500;
inline constexpr int kMinSlots = 14;
inline constexpr int kSearchEngineCount = 12;

struct RgbSetting {
    int16_t r = 0, g = 0, b = 0;
    QColor color() const { return QColor(r, g, b); }
};

// The keys of the section "Setting", each described once: how it is spelled, what a missing key gives,
// and what becomes of a stored value the program cannot use. Start-up reads through this table and
// the settings dialog writes through it, so that no key or default is spelled twice.
namespace setting {

// The section's name.
QString section();

// A whole number. A stored value outside what the key allows is brought under its rule.
struct IntKey {
    enum Rule {
        Any,       // taken as it is
        Short,     // beyond 16 bits: the default (the field cannot hold it)
        Clamp,     // brought into low..high
        InRange,   // outside low..high: the default
        EvenSlots, // brought into low..high, then rounded up to an even number (two grid columns)
    };
    const char* key;
    int32_t defaultValue;
    Rule rule = Any;
    int32_t low = 0, high = 0;
    // The spelling a write uses, where it has always differed from the one read (names match
    // without regard to case, but a new key keeps the spelling it is written with).
    const char* writtenAs = nullptr;

    QString name() const { return QString::fromLatin1(key); }
    QString writeName() const { return QString::fromLatin1(writtenAs ? writtenAs : key); }
    // The value the program works with for a stored one.
    int32_t bring(int32_t stored) const;
};

// A text.
struct TextKey {
    const char* key;
    const char* defaultValue;
    QString name() const { return QString::fromLatin1(key); }
    QString defaultText() const { return QString::fromUtf8(defaultValue); }
};

// A colour stored as three keys, the name followed by "r", "g" and "b", each brought into 0..255.
struct ColourKey {
    const char* key;
    int16_t defaultValue; // of each part
    QString partName(char part) const { return QString::fromLatin1(key) + QLatin1Char(part); }
    RgbSetting defaultColour() const { return {defaultValue, defaultValue, defaultValue}; }
};

// "True" in any letter case is true; anything else (including "1") is false.
constexpr bool isTrueWord(const char* word) {
    const char* t = "true";
    for (; *word && *t; ++word, ++t)
        if ((*word | 0x20) != *t)
            return false;
    return !*word && !*t;
}

// clang-format off
inline constexpr IntKey IsWinHUse          {"IsWinHUse", 1};
inline constexpr IntKey ifopenlogo         {"ifopenlogo", 1};
// Non-zero (or missing) means the program has not started before; written as 0 at start-up.
inline constexpr IntKey firstStartup       {"firstStartup", -1, IntKey::Any, 0, 0, "firststartup"};
inline constexpr IntKey closeLimitTime     {"closeLimitTime", 0};
inline constexpr IntKey maxicon            {"maxicon", 28, IntKey::EvenSlots, kMinSlots, kMaxSlots};
inline constexpr IntKey moveValue          {"moveValue", 3, IntKey::Short};
inline constexpr IntKey vopakiStyle        {"vopakiStyle", 0};
inline constexpr IntKey folderdropfilemode {"folderdropfilemode", 1};
inline constexpr IntKey volumewheelcnt     {"volumewheelcnt", 1};
inline constexpr TextKey cmdenabled        {"cmdenabled", "False"};
inline constexpr IntKey spaceok            {"spaceok", 0, IntKey::Short};
inline constexpr IntKey ctrlbackspace      {"ctrlbackspace", 0, IntKey::Short};
inline constexpr IntKey missclear          {"missclear", 1, IntKey::Short};
inline constexpr IntKey clipmemomsg        {"clipmemomsg", 0, IntKey::Short};
inline constexpr TextKey skinfile          {"skinfile", "default"};
inline constexpr ColourKey textboxcolor    {"textboxcolor", 255};
inline constexpr ColourKey textboxwordscolor{"textboxwordscolor", 0};
inline constexpr ColourKey statuswordscolor{"statuswordscolor", 255};
inline constexpr IntKey useSearchEngine    {"useSearchEngine", 0, IntKey::InRange, 0, kSearchEngineCount - 1};
// The window's top in twips; none stored: worked out from the panels.
// Non-zero: the Super-key hook is installed at start (when Super+H could be registered).
inline constexpr IntKey WinKeyHook         {"WinKeyHook", 0};
inline constexpr IntKey top                {"Top", -1, IntKey::Any, 0, 0, "top"};
// clang-format on

// The keys of search engine `row` (0 to kSearchEngineCount - 1); their defaults are
// appconfig::defaultSearchEngine(row).
QString searchEngineNameKey(int row);
QString searchEngineAddressKey(int row);
QString searchEngineSuffixKey(int row);

// Reads a key as the program uses it: the stored value under the key's rule, or its default.
int32_t read(const IntKey& key);
QString read(const TextKey& key);
RgbSetting read(const ColourKey& key);
// Writes a value (a number as its decimal digits); false when the file could not be written.
bool write(const IntKey& key, int32_t value);
bool write(const TextKey& key, const QString& value);

} // namespace setting
