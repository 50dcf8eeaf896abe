/*
 * Picks one catalogue name by script and installs it from the first folder where both loading and
 * installing succeed.
 */
#include "app/window/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QString>

#include "support/module_dir.h"

QTranslator* InstallQtTranslations(TextLanguage language) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return nullptr;
    const QString name = language == TextLanguage::kTraditional ? QStringLiteral("qt_zh_TW")
                                                                : QStringLiteral("qt_zh_CN");
    const QString folders[] = {
        QString::fromStdString(GetModuleDir()) + QStringLiteral("translations"),
        QLibraryInfo::path(QLibraryInfo::TranslationsPath),
    };
    // Parented to the application, so an installed translator lives as long as it does; one that
    // failed in both folders is deleted below.
    auto* translator = new QTranslator(app);
    for (const QString& folder : folders) {
        if (translator->load(name, folder) && QCoreApplication::installTranslator(translator))
            return translator;
    }
    delete translator;
    return nullptr;
}
