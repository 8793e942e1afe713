#include "platform/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace platform {

bool installQtTranslations(const QLocale& locale)
{
    static std::unique_ptr<QTranslator> installed;
    auto translator = std::make_unique<QTranslator>();
    // "qt" names the catalogue of every Qt module, the standard dialogs' among them.
    if (!translator->load(locale, QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    if (installed)
        QCoreApplication::removeTranslator(installed.get());
    installed = std::move(translator);
    QCoreApplication::installTranslator(installed.get());
    return true;
}

} // namespace platform
