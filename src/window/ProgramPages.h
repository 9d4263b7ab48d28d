#pragma once

#include <QString>

// The program's own pages: its home page and its help, as addresses the command box can open.
namespace pages {

// An address set at build time: one with a scheme or an absolute path stays as it is; any other is a
// path relative to the program's folder.
QString resolve(const QString& address, const QString& programFolder);

// The help lies in the folder help/ beside the home page: the home page's folder, "help/" and the home
// page's file name ("https://x.org/dock/" gives "https://x.org/dock/help/", "guide/index.html" gives
// "guide/help/index.html").
QString helpOf(const QString& homePage);

// The built-in addresses, resolved for the program folder.
QString homePage(const QString& programFolder);
QString help(const QString& programFolder);

} // namespace pages
