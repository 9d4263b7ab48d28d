#pragma once

#include <QString>

// The desktop's clipboard (the CLIPBOARD selection) as text, for the ClipMemo tabs and their menu.
namespace clipboard {

// How long the owner of the clipboard may take to answer before it counts as holding no text.
inline constexpr int kOwnerTimeoutMs = 500;

// The clipboard's text; empty when it holds none: nothing, only a picture, only files, or an owner
// that does not answer in time.
QString text();
// Puts the text on the clipboard in place of whatever it held (an empty text too). The program serves
// it to other programs until one of them takes the clipboard.
void setText(const QString& text);

} // namespace clipboard
