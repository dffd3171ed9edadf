/*
 * Answers where user and installed data live and which version is running, from build-time
 * constants and Qt's standard locations. It also installs Qt's Russian translations into the
 * application.
 */
#include "app/DesktopPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QTranslator>

#include "KorvanConfig.h"

namespace DesktopPaths {

QString userDataDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/programmer-korvan");
}

QString sharedDataDirectory() { return QStringLiteral(KORVAN_SHARED_DATA_DIR); }

bool isInstalledProgramDirectory(const QString& directory) {
    // Both paths are canonical, so links resolve. A missing install folder gives an empty path,
    // which never matches.
    const QString installed = QDir(QStringLiteral(KORVAN_INSTALL_BIN_DIR)).canonicalPath();
    return !installed.isEmpty() && QDir(directory).canonicalPath() == installed;
}

QString version() { return QStringLiteral(KORVAN_VERSION); }

bool installRussianTranslations(QCoreApplication& app) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool any = false;
    // qtbase: buttons and file dialogs; qtserialport: its error texts.
    for (const char* name : {"qtbase_ru", "qtserialport_ru"}) {
        // The translator is owned by app. One that fails to load is deleted, and a missing
        // catalogue does not stop the other from loading.
        auto* translator = new QTranslator(&app);
        if (translator->load(QString::fromLatin1(name), folder)) {
            QCoreApplication::installTranslator(translator);
            any = true;
        } else {
            delete translator;
        }
    }
    return any;
}

} // namespace DesktopPaths
