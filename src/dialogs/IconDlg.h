#pragma once

#include <QString>

#include <cstdint>

class QWidget;

// The icon picker: shows every icon of one file, lets the user type or browse to another file or take
// an icon of the desktop's theme, and returns the file and the icon's index.
namespace IconDlg {

// The window's title.
inline constexpr const char* kTitle = "アイコンの変更";
// Title of its file dialog.
inline constexpr const char* kBrowseTitle = "vopakidock - アイコンファイルの選択";

// Modal. `path` and `index` give the file and icon shown first; on OK they receive the choice and the
// result is true. Cancelled, both stay as they were.
bool pickIcon(QWidget* owner, QString& path, int32_t& index);

} // namespace IconDlg
