#pragma once
// Where the program looks for its files on a Linux desktop, and its version.

#include <QString>

#include "image/SideFiles.h"

class QCoreApplication;

namespace DesktopPaths {

// The user's data folder for side files and COMn links:
// ~/.local/share/programmer-korvan.
QString userDataDirectory();
// The installed package's side files: /usr/share/programmer-korvan.
QString sharedDataDirectory();
// True for the folder the package installs the program into (/usr/bin): no
// side file lies there, and param2 must not be written there even by root.
bool isInstalledProgramDirectory(const QString& directory);
// Where a program in `programDirectory` looks for its side files: that folder
// (unless it is the installed one), then `userData`, then `sharedData`; empty
// names are skipped. param2 may create `userData` when it is first saved.
SideFolders sideFolders(const QString& programDirectory, const QString& userData, const QString& sharedData);
// The version CMake's project states.
QString version();

// Loads Qt's own Russian translations (standard buttons, file dialogs) into
// `app`; false when they are not installed.
bool installRussianTranslations(QCoreApplication& app);

}  // namespace DesktopPaths
