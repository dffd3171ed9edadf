#include "app/RecentProjects.h"

#include <QDir>
#include <QFileInfo>

#include "widgets/UserSettings.h"

namespace RecentProjects {
namespace {

const QString kKey = QStringLiteral("files/recentProjects");

// One spelling per file, so "./a.prg" and "/home/u/a.prg" are one entry.
QString normalised(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

void store(const QStringList& list) { userSettings().setValue(kKey, list); }

} // namespace

QStringList files() {
    QStringList list;
    // Whatever the settings file holds (edited by hand, written by a later
    // version), the menu gets at most kMaxFiles distinct paths.
    for (const QString& path : userSettings().value(kKey).toStringList()) {
        if (path.isEmpty() || list.contains(normalised(path))) continue;
        list << normalised(path);
        if (list.size() == kMaxFiles) break;
    }
    return list;
}

void remember(const QString& path) {
    if (path.isEmpty()) return;
    QStringList list = files();
    list.removeAll(normalised(path));
    list.prepend(normalised(path));
    while (list.size() > kMaxFiles) list.removeLast();
    store(list);
}

void forget(const QString& path) {
    QStringList list = files();
    list.removeAll(normalised(path));
    store(list);
}

void clear() { store({}); }

} // namespace RecentProjects
