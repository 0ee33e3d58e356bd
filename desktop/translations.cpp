/*
 * Installs the toolkit's German base catalogue into the running application at most once. The
 * object name marks the installed translator, so a later call finds it and reports the catalogue
 * as in effect without loading it again.
 */
#include "desktop/translations.hpp"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace orvanta {

bool use_german_toolkit_texts() {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) return false;
    // One catalogue per application, also when several windows are built in one process.
    if (application->findChild<QTranslator*>(QStringLiteral("orvanta_qtbase_de")) != nullptr) return true;
    // Parented to the application, so it lives as long as the application does; if loading or
    // installing fails, it is deleted at once and the call gives false.
    auto* translator = new QTranslator(application);
    translator->setObjectName(QStringLiteral("orvanta_qtbase_de"));
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                          folder) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

}  // namespace orvanta
