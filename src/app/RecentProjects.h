#pragma once
// The project files the user opened or saved last, newest first, kept across
// runs in the user's settings (UserSettings.h), for "Файл / Последние проекты".

#include <QString>
#include <QStringList>

namespace RecentProjects {

inline constexpr int kMaxFiles = 8;

// The remembered files, newest first, as absolute paths.
QStringList files();
// Puts `path` first; an earlier mention of the same file moves up rather than
// repeating, and the oldest beyond kMaxFiles are forgotten.
void remember(const QString& path);
void forget(const QString& path);
void clear();

} // namespace RecentProjects
