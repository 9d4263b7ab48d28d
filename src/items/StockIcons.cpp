// The stock library: the numbered icons that old settings files refer to.
#include "items/IconLoaderPrivate.h"

#include <array>

namespace icons {

namespace {

struct StockEntry {
    const char* themeNames; // blank-separated, best first
    const char* bundled;    // picture under :/vopaki/icons/
};

// Numbered the way old settings files expect the system library to be numbered.
constexpr std::array<StockEntry, 41> kStock{{
    {"text-x-generic", "document"},                         // 0 document
    {"x-office-document text-x-generic", "text"},           // 1 document with text
    {"application-x-executable", "program"},                // 2 program
    {"folder", "folder"},                                   // 3 folder
    {"folder-open folder", "folder-open"},                  // 4 open folder
    {"media-floppy drive-removable-media", "drive"},        // 5 floppy disk
    {"media-floppy drive-removable-media", "drive"},        // 6 floppy disk
    {"drive-removable-media", "drive"},                     // 7 removable drive
    {"drive-harddisk", "drive"},                            // 8 hard disk
    {"folder-remote network-server", "drive"},              // 9 network drive
    {"network-offline folder-remote", "drive"},             // 10 disconnected network drive
    {"drive-optical media-optical", "drive"},               // 11 optical drive
    {"drive-harddisk-solidstate drive-harddisk", "drive"},  // 12 RAM disk
    {"network-workgroup", "computer"},                      // 13 whole network
    {"applications-internet web-browser", "computer"},      // 14 internet
    {"computer", "computer"},                               // 15 computer
    {"printer", "computer"},                                // 16 printer
    {"network-workgroup", "computer"},                      // 17 network places
    {"network-workgroup", "computer"},                      // 18 workgroup
    {"applications-other", "folder"},                       // 19 programs
    {"document-open-recent folder-documents", "folder"},    // 20 recent documents
    {"preferences-system", "program"},                      // 21 settings
    {"system-search edit-find", "program"},                 // 22 search
    {"help-browser help-contents", "text"},                 // 23 help
    {"system-run", "program"},                              // 24 run
    {"system-suspend system-shutdown", "computer"},         // 25 suspend
    {"computer", "computer"},                               // 26 docking
    {"system-shutdown", "computer"},                        // 27 shut down
    {"folder-publicshare", "folder"},                       // 28 shared
    {"emblem-symbolic-link go-jump", "document"},           // 29 shortcut
    {"go-next", "document"},                                // 30 arrow
    {"user-trash", "trash"},                                // 31 empty waste basket
    {"user-trash-full", "trash-full"},                      // 32 full waste basket
    {"network-wired network-transmit-receive", "computer"}, // 33 dial-up
    {"user-desktop", "folder"},                             // 34 desktop
    {"preferences-system preferences-desktop", "program"},  // 35 control panel
    {"applications-other folder", "folder"},                // 36 program group
    {"printer", "folder"},                                  // 37 printers folder
    {"font-x-generic preferences-desktop-font", "folder"},  // 38 fonts folder
    {"preferences-desktop", "program"},                     // 39 desktop settings
    {"media-optical-audio media-optical", "drive"},         // 40 audio disc
}};

} // namespace

int stockIconCount() {
    return int(kStock.size());
}

QStringList stockIconNames(int index) {
    if (index < 0 || index >= stockIconCount())
        return {};
    return QString::fromLatin1(kStock[size_t(index)].themeNames).split(u' ', Qt::SkipEmptyParts);
}

QImage bundledStockImage(int index) {
    if (index < 0 || index >= stockIconCount())
        return {};
    return toIconImage(
        QImage(QStringLiteral(":/vopaki/icons/%1.png").arg(QLatin1String(kStock[size_t(index)].bundled))));
}

IconHandle stockIcon(const IconTheme& theme, int index) {
    if (index < 0 || index >= stockIconCount())
        return {};
    QImage image = theme.loadFirst(stockIconNames(index));
    if (image.isNull())
        image = bundledStockImage(index);
    return IconHandle(image);
}

} // namespace icons
