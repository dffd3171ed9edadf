#pragma once
// The project files the user opened or saved last, newest first, kept across
// runs in the user's settings (UserSettings.h), for "Файл / Последние проекты".

#include <QString>
#include <QStringList>
#include <functional>

class QMenu;

namespace RecentProjects {

inline constexpr int kMaxFiles = 8;

// The remembered files, newest first, as absolute paths.
QStringList files();
// Puts `path` first; an earlier mention of the same file moves up rather than
// repeating, and the oldest beyond kMaxFiles are forgotten.
void remember(const QString& path);
void forget(const QString& path);
void clear();

// Lists the files in `menu` as "&1 name   (folder)" items that call `open`
// with their path, then "Очистить список" calling `cleared`; the menu is
// disabled while the list is empty. The old items are deleted later, not at
// once: this may run from one of their own handlers.
void fillMenu(QMenu* menu, const std::function<void(const QString&)>& open, const std::function<void()>& cleared);

}  // namespace RecentProjects
