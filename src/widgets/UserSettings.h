#pragma once
// The user's remembered choices (the folder of the last project file, the
// recent projects) live in one settings file of the window's own. In tests,
// Prompts::beginScript() puts QStandardPaths in test mode, so they go to a
// test settings file, never the user's.

#include <QSettings>

inline QSettings userSettings() {
    return QSettings(QStringLiteral("programmer-korvan"), QStringLiteral("programmer-korvan"));
}
