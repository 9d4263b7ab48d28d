/*
 * Holds the kind table and the widget-free rules of the registration dialog. kindRow indexes
 * kKinds by appFlag minus 1, so the rows must stay in flag order 1 to 11. The checks give the
 * first refusal message as text, or nothing; the icon functions give a file and an index. File
 * tests go through the Module1 helpers.
 */
#include "items/Registration.h"

#include "items/AppItem.h"
#include "items/IconLoader.h"
#include "items/Module1.h"

#include <array>

namespace registration {

namespace {

// clang-format off
constexpr std::array<KindRow, kKindCount> kKinds{{
    // flag caption                 offered label                      fr2    fr3    work   home   opt    fr5    text2
    {1,  "アプリケーション",        true,  "登録するアプリケーション", true,  true,  true,  true,  true,  true,  true},
    {2,  "フォルダ",                true,  "登録するフォルダ",         true,  false, false, false, false, true,  false},
    {3,  "ファイル",                true,  "登録するファイル",         true,  false, true,  true,  false, true,  true},
    {4,  "ゴミ箱",                  true,  nullptr,                    false, false, false, false, false, false, {}},
    {5,  "ゴミ箱",                  true,  nullptr,                    false, false, false, false, false, false, {}},
    {6,  "ボリュームアップ 10%",    true,  nullptr,                    false, false, false, false, false, false, {}},
    {7,  "ボリュームダウン 10%",    true,  nullptr,                    false, false, false, false, false, false, {}},
    {8,  "ボリュームミュート",      false, nullptr,                    false, false, false, false, false, false, {}},
    {9,  "デスクトップ表示",        false, nullptr,                    false, false, false, false, false, false, {}},
    {10, "ファイル解凍",            false, nullptr,                    false, false, false, false, false, false, {}},
    {11, "ファイル圧縮",            false, nullptr,                    false, false, false, false, false, false, {}},
}};
// clang-format on

QString lastFour(const QString& path) {
    // Compared in lower case, so ".EXE" and ".exe" are the same.
    return path.right(4).toLower();
}

bool hasProgramExtension(const QString& path) {
    const QString tail = lastFour(path);
    return tail == u".exe" || tail == u".bat" || tail == u".com";
}

bool isShortcutName(const QString& path) {
    // ".desktop" is longer than four characters, so it needs its own case-insensitive test.
    return lastFour(path) == u".lnk" || path.endsWith(QStringLiteral(".desktop"), Qt::CaseInsensitive);
}

// Taken by value, so the trailing-slash cut of fileExists never reaches the caller's string.
bool exists(QString path) {
    return fileExists(path);
}

} // namespace

const KindRow* kindRow(int32_t appFlag) {
    // Flags 1 to 11 map to rows 0 to 10.
    if (appFlag < 1 || appFlag > kKindCount)
        return nullptr;
    return &kKinds[size_t(appFlag - 1)];
}

std::optional<IconChoice> iconPreset(int32_t appFlag, const QString& ownFolder, const QString& systemFolder) {
    switch (appFlag) {
    case kindFolder:
        // This preset takes icon 4 of the library; every other preset takes icon 0 of a file in
        // ownFolder.
        return IconChoice{systemFolder + QStringLiteral("/shell32.dll"), 4};
    case kindRecycleBin:
        return IconChoice{ownFolder + QStringLiteral("/recycle.ICO"), 0};
    case kindDeleteForever:
        return IconChoice{ownFolder + QStringLiteral("/DEL.ICO"), 0};
    case kindVolumeUp:
        return IconChoice{ownFolder + QStringLiteral("/V_UP.ICO"), 0};
    case kindVolumeDown:
        return IconChoice{ownFolder + QStringLiteral("/V_DOWN.ICO"), 0};
    default:
        return std::nullopt;
    }
}

int32_t openingKind(int32_t appFlag) {
    if (appFlag == kindEmpty)
        return kindEmpty;
    // kindEmpty passes through, and a value with no row, such as 42, opens as an application.
    return kindRow(appFlag) ? appFlag : int32_t(kindApplication);
}

TargetFill fillFromTarget(const QString& path) {
    // "/opt/app/tool.sh" gives the tooltip "tool" and the working folder "/opt/app/".
    return TargetFill{path, removeExtension(getFileNamePart(path)), getFolderPart(path)};
}

QString folderToolTip(const QString& folder) {
    const QString name = getFileNamePart(folder);
    // "/" and a path ending in "/" have an empty last part, so the whole path is returned.
    return name.isEmpty() ? folder : name;
}

std::optional<QString> fileKindRefusal(const QString& path) {
    // The extension test runs first, and only when it fails is the file opened and checked.
    if (hasProgramExtension(path) || isExecutableProgram(path))
        return QString::fromUtf8(kNoExecutables);
    if (isShortcutName(path))
        return QString::fromUtf8(kNoShortcuts);
    return std::nullopt;
}

std::optional<QString> registerRefusal(int32_t appFlag, const QString& target) {
    switch (appFlag) {
    case kindApplication:
    case kindFile:
        if (target.isEmpty())
            return QString::fromUtf8(kIncomplete);
        // Applications and files must exist. A folder needs only a non-empty target, and other
        // kinds pass without a check.
        if (!exists(target))
            return QString::fromUtf8(kTargetMissing);
        if (appFlag == kindFile)
            return fileKindRefusal(target);
        return std::nullopt;
    case kindFolder:
        if (target.isEmpty())
            return QString::fromUtf8(kIncomplete);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<QString> shortcutRefusal(const QString& target) {
    if (target.isEmpty())
        return QString::fromUtf8(kIncomplete);
    if (!exists(target))
        return QString::fromUtf8(kTargetMissing);
    return std::nullopt;
}

std::optional<IconChoice> bestIcon(int32_t appFlag, const QString& target) {
    if (!exists(target))
        return std::nullopt;
    const IconChoice stock{stockIconLibrary(), 0};
    if (appFlag == kindApplication)
        return iconCount(target) != 0 ? IconChoice{target, 0} : stock;
    if (appFlag == kindFile) {
        const QString program = findAssociatedProgram(target);
        // A document without an associated program, or whose program has no icons, falls back to
        // the stock icon.
        return program != kNone && iconCount(program) != 0 ? IconChoice{program, 0} : stock;
    }
    return std::nullopt;
}

std::optional<IconChoice> iconPickerStart(int32_t appFlag, const QString& target, const IconChoice& chosen) {
    // Folders need no existing target. An empty chosen path falls back to the target, while the
    // chosen index is kept.
    if (target.isEmpty() || (appFlag != kindFolder && !exists(target)))
        return std::nullopt;
    return IconChoice{chosen.path.isEmpty() ? target : chosen.path, chosen.num};
}

} // namespace registration
