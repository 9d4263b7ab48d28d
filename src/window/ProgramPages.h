#pragma once

#include <QList>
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

// The makers' names, as set at build time.
QString authors();

// What the About page links to, as set at build time (empty: not set).
struct Deployment {
    QString homePage, site, skins, mail, authors;
};
Deployment built();

// One link row of the About page: its number (0 the web site, 1 the home page, 2 the skin files,
// 3 the mail link), its title and the address it shows and opens.
struct Link {
    int row;
    QString title, address;
};

// The About page's links, top to bottom, for the program folder: the web site (titled with its host),
// the home page, the page of skin files (the program's folder when none is set) and "mailto:" with the
// mail address. A link without an address is left out.
QList<Link> aboutLinks(const Deployment& d, const QString& programFolder);

} // namespace pages
