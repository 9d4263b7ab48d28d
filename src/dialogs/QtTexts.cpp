/*
 * Loads the qtbase_ja catalogue from Qt's translations folder and installs it into the
 * application. If either the load or the install fails, the translator is deleted and null is
 * returned.
 */
#include "dialogs/QtTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace qttexts {

QTranslator* load() {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator))
        return translator;
    delete translator;
    return nullptr;
}

} // namespace qttexts
