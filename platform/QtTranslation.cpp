/*
 * Swaps Qt's translator: the old one is removed and deleted before the new one loads, so a failed
 * load leaves English and not the earlier language.
 */
#include "platform/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace platform {

namespace {

// The translation in use; it goes with the application.
QPointer<QTranslator> installed;

}  // namespace

bool useQtTranslation(const QString& locale)
{
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    if (locale.isEmpty())
        return true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_") + locale, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    // The QPointer turns null when the application deletes its child translator.
    installed = translator;
    return true;
}

}  // namespace platform
