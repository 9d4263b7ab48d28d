/*
 * Builds the program's own addresses from strings fixed at build time. resolve anchors relative
 * ones on the program folder. help falls back to a help/ folder beside the home page when no help
 * address is set. aboutLinks assembles the About page rows from a Deployment.
 */
#include "window/ProgramPages.h"

#include "BuildAddresses.h"
#include "items/Module1.h"
#include "items/ShellOpen.h"

#include <QUrl>

namespace pages {

QString resolve(const QString& address, const QString& programFolder) {
    if (address.isEmpty() || shell::hasUriScheme(address) || address.startsWith(u'/'))
        return address;
    // Joins with exactly one slash: "doc/index.html" in "/opt/vd" or "/opt/vd/" gives
    // "/opt/vd/doc/index.html". Any "./" or ".." parts stay as written.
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

QString authors() {
    return QString::fromUtf8(kAuthors);
}

Deployment built() {
    return {QString::fromUtf8(kHomePageAddress), QString::fromUtf8(kSiteAddress),
            QString::fromUtf8(kSkinsAddress), QString::fromUtf8(kMailAddress), authors()};
}

QList<Link> aboutLinks(const Deployment& d, const QString& programFolder) {
    QList<Link> links;
    if (!d.site.isEmpty()) {
        // The site is not resolved against the program folder. An address without a host, such as
        // a relative one, serves as its own title.
        const QString host = QUrl(d.site).host();
        links.append({0, host.isEmpty() ? d.site : host, d.site});
    }
    if (!d.homePage.isEmpty())
        links.append({1, QStringLiteral("vopakidock Help Page"), resolve(d.homePage, programFolder)});
    const QString folder = programFolder.endsWith(u'/') ? programFolder : programFolder + u'/';
    links.append({2, QStringLiteral("vopakidock skin files"),
                  d.skins.isEmpty() ? folder : resolve(d.skins, programFolder)});
    if (!d.mail.isEmpty())
        links.append({3, QStringLiteral("mail to ") + d.authors,
                      d.mail.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive)
                          ? d.mail
                          : QStringLiteral("mailto:") + d.mail});
    return links;
}

} // namespace pages
