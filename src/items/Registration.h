#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The rules of the registration dialog that need no widgets: which kinds it offers and what each shows,
// the icon a kind starts with, what a target fills in, and the checks of registering.
namespace registration {

// The messages of the dialog.
inline constexpr const char* kIncomplete = "登録が完全ではありません。";
inline constexpr const char* kTargetMissing = "設定先が見つかりません。";
inline constexpr const char* kNoExecutables = "実行形式ファイルは登録できません。";
inline constexpr const char* kNoShortcuts = "ショートカットファイルは登録できません。";
inline constexpr const char* kNotAssociated = "関連付けされていないか、もしくは何らかのエラーがあります。";
inline constexpr const char* kTooltipNeeded = "ツールチップテキストを入力してください。";
inline constexpr const char* kShortcutFailed = "ショートカットを作成できませんでした。";

// The number of kind buttons (appFlag 1 to 11).
inline constexpr int kKindCount = 11;

// One kind as the dialog shows it.
struct KindRow {
    int32_t appFlag = 0;
    const char* caption = "";
    bool offered = false;       // its button is visible
    const char* targetLabel;    // caption of the target row; null leaves it as it was
    bool frame2 = false;        // what is registered
    bool frame3 = false;        // the shortcut row
    bool workingFolder = false; // label, box and browse button of the working folder
    bool homePage = false;
    bool option = false;              // the command-line option
    bool frame5 = false;              // the launch option
    std::optional<bool> text2Enabled; // nothing: left as it was
};

// The row of a kind, 1 to 11; null for any other value.
const KindRow* kindRow(int32_t appFlag);

// The icon a kind starts with: file and index. `ownFolder` is the program's folder, `systemFolder` the
// stock library's, both without a trailing "/". Nothing for the kinds that start without one.
struct IconChoice {
    QString path;
    int32_t num = 0;
    bool operator==(const IconChoice&) const = default;
};
std::optional<IconChoice> iconPreset(int32_t appFlag, const QString& ownFolder, const QString& systemFolder);

// The kind the dialog opens a slot with: 0 for a new registration, the stored kind for 1 to 11, and
// the application kind for a value no button has (a hand-edited file), so that it can be repaired.
int32_t openingKind(int32_t appFlag);

// What a chosen or typed target fills in: the target, its name without extension as the tooltip and
// its folder (with the trailing "/") as the working folder.
struct TargetFill {
    QString target, toolTip, workingFolder;
    bool operator==(const TargetFill&) const = default;
};
TargetFill fillFromTarget(const QString& path);

// The tooltip of a browsed folder: its last name, or the whole path when that is empty (the root).
QString folderToolTip(const QString& folder);

// Why the file kind refuses a path: a program (by its extension, or an executable file of this
// system) or a shortcut (.lnk, .desktop). Nothing when the path may be registered as a file.
std::optional<QString> fileKindRefusal(const QString& path);

// The checks of registering, in order; the first failing one's message, or nothing.
std::optional<QString> registerRefusal(int32_t appFlag, const QString& target);

// The checks before a shortcut is made for the application.
std::optional<QString> shortcutRefusal(const QString& target);

// Where the best-icon search takes the icon from: the target itself when it holds icons (application),
// the program that opens the document when that one does (file), else the stock library, icon 0.
// Nothing when the search does nothing (no existing target, or another kind).
std::optional<IconChoice> bestIcon(int32_t appFlag, const QString& target);

// Whether "change icon" may open the picker, and the file and index it starts from.
std::optional<IconChoice> iconPickerStart(int32_t appFlag, const QString& target, const IconChoice& chosen);

} // namespace registration
