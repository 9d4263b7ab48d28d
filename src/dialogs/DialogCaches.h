#pragma once

// What the dialogs leave behind. The launcher lives for the whole session, its dialogs are open for a
// moment: once the last of them has closed, the pictures the style drew them with and the listings of
// the icon theme's folders are given back (both are made again when next needed).
class OpenDialog {
public:
    // Held by every dialog for as long as it exists.
    OpenDialog();
    ~OpenDialog();
    OpenDialog(const OpenDialog&) = delete;
    OpenDialog& operator=(const OpenDialog&) = delete;

    // How many dialogs exist now.
    static int count();
};
