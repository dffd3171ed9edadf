#include "desktop/DesktopPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QTranslator>

#include "FileNames.h"
#include "KorvanConfig.h"

namespace DesktopPaths {

QString userDataDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/programmer-korvan");
}

QString sharedDataDirectory() { return QStringLiteral(KORVAN_SHARED_DATA_DIR); }

bool isInstalledProgramDirectory(const QString& directory) {
    const QString installed = QDir(QStringLiteral(KORVAN_INSTALL_BIN_DIR)).canonicalPath();
    return !installed.isEmpty() && QDir(directory).canonicalPath() == installed;
}

SideFolders sideFolders(const QString& programDirectory, const QString& userData, const QString& sharedData) {
    const auto path = [](const QString& folder) { return folder.isEmpty() ? std::filesystem::path() : pathOf(folder); };
    // The installed program's folder (/usr/bin) is left out: it holds no side
    // file, and a port number saved by root must not land there.
    const std::filesystem::path program =
        isInstalledProgramDirectory(programDirectory) ? std::filesystem::path() : path(programDirectory);
    return SideFolders({program, path(userData), path(sharedData)}, path(userData));
}

QString version() { return QStringLiteral(KORVAN_VERSION); }

bool installRussianTranslations(QCoreApplication& app) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool any = false;
    // qtbase: buttons and file dialogs; qtserialport: its error texts.
    for (const char* name : {"qtbase_ru", "qtserialport_ru"}) {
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

}  // namespace DesktopPaths
