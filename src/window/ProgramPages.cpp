#include "window/ProgramPages.h"

#include "BuildAddresses.h"
#include "items/Module1.h"
#include "items/ShellOpen.h"

namespace pages {

QString resolve(const QString& address, const QString& programFolder) {
    if (address.isEmpty() || shell::hasUriScheme(address) || address.startsWith(u'/'))
        return address;
    return programFolder.endsWith(u'/') ? programFolder + address : programFolder + u'/' + address;
}

QString helpOf(const QString& homePage) {
    // "https://host" is the folder "https://host/", not a file "host".
    QString home = homePage;
    const qsizetype authority = home.indexOf(QStringLiteral("://"));
    if (authority >= 0 && home.indexOf(u'/', authority + 3) < 0)
        home += u'/';
    return getFolderPart(home) + QStringLiteral("help/") + getFileNamePart(home);
}

QString homePage(const QString& programFolder) {
    return resolve(QString::fromUtf8(kHomePageAddress), programFolder);
}

QString help(const QString& programFolder) {
    const QString set = QString::fromUtf8(kHelpAddress);
    return set.isEmpty() ? helpOf(homePage(programFolder)) : resolve(set, programFolder);
}

} // namespace pages
