#include "app/RecentProjects.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMenu>

#include "widgets/UserSettings.h"

namespace RecentProjects {
namespace {

const QString kKey = QStringLiteral("files/recentProjects");

// One spelling per file, so "./a.prg" and "/home/u/a.prg" are one entry.
QString normalised(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

void store(const QStringList& list) { userSettings().setValue(kKey, list); }

}  // namespace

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

void fillMenu(QMenu* menu, const std::function<void(const QString&)>& open, const std::function<void()>& cleared) {
    for (QAction* old : menu->actions()) {
        menu->removeAction(old);
        old->deleteLater();
    }
    const QStringList list = files();
    const QFontMetrics metrics(menu->font());
    for (int i = 0; i < list.size(); ++i) {
        const QString path = list[i];
        const QFileInfo info(path);
        QString name = info.fileName();
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QString folder = metrics.elidedText(info.path(), Qt::ElideMiddle, 320);
        folder.replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto* action = menu->addAction(QStringLiteral("&%1 %2   (%3)").arg(i + 1).arg(name, folder));
        action->setObjectName(QStringLiteral("RecentProject%1").arg(i + 1));
        action->setData(path);
        action->setStatusTip(path);
        // The action is its own context: removing it from the menu cuts the
        // menu's connections to it, and an old item may still be triggered.
        QObject::connect(action, &QAction::triggered, action, [open, path] { open(path); });
    }
    if (!list.isEmpty()) {
        menu->addSeparator();
        QAction* clearAction = menu->addAction(QStringLiteral("Очистить список"));
        clearAction->setObjectName(QStringLiteral("RecentClear"));
        QObject::connect(clearAction, &QAction::triggered, clearAction, [cleared] { cleared(); });
    }
    menu->menuAction()->setEnabled(!list.isEmpty());
}

}  // namespace RecentProjects
