#pragma once
// Where the program looks for its files on a Linux desktop, and its version.

#include <QString>

class QCoreApplication;

namespace DesktopPaths {

// The user's data folder for side files and COMn links:
// ~/.local/share/programmer-korvan.
QString userDataDirectory();
// The installed package's side files: /usr/share/programmer-korvan.
QString sharedDataDirectory();
// The version CMake's project states.
QString version();

// Loads Qt's own Russian translations (standard buttons, file dialogs) into
// `app`; false when they are not installed.
bool installRussianTranslations(QCoreApplication& app);

} // namespace DesktopPaths
