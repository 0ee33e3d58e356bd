/*
 * Keeps one named Qt base translator in the application, tagged with the language code it was
 * loaded for. Each call compares that tag with the current language and returns at once on a
 * match; otherwise it removes and deletes the old catalogue, then either stops for English or
 * loads qtbase_<code> from Qt's translations folder.
 */
#include "desktop/widgets/translations.hpp"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QVariant>

#include "core/language.hpp"

namespace orvanta {

namespace {

constexpr const char* TRANSLATOR_NAME = "orvanta_qtbase";
constexpr const char* LANGUAGE_PROPERTY = "orvanta_language";

}  // namespace

bool use_toolkit_texts() {
    QCoreApplication* application = QCoreApplication::instance();
    // With no application there is nothing to install into, so the toolkit stays untranslated.
    if (application == nullptr) return false;
    const Language language = current_language();
    const std::string_view code = language_code(language);
    const QString wanted = QString::fromUtf8(code.data(), static_cast<qsizetype>(code.size()));
    // One catalogue per application, also when several windows are built in one process; a test
    // that changes the language gets the other one's.
    auto* installed = application->findChild<QTranslator*>(QString::fromUtf8(TRANSLATOR_NAME));
    if (installed != nullptr) {
        if (installed->property(LANGUAGE_PROPERTY).toString() == wanted) return true;
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    if (language == Language::english) return true;
    auto* translator = new QTranslator(application);
    translator->setObjectName(QString::fromUtf8(TRANSLATOR_NAME));
    translator->setProperty(LANGUAGE_PROPERTY, wanted);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // A missing catalogue or a failed install frees the translator, so nothing named stays behind
    // and the next call tries again.
    if (!translator->load(QStringLiteral("qtbase_") + wanted, folder) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

}  // namespace orvanta
