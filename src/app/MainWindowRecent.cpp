// Opening project files beyond the design's "Загрузить из файла": the file
// named on the command line (a double-click in the file manager), and the
// list of the last projects under "Файл". Every way in goes through
// loadProject(), so each asks and refuses as the menu command does.

#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include "app/MainWindow.h"
#include "app/RecentProjects.h"
#include "pages/PageText.h"
#include "widgets/Prompts.h"

void MainWindow::buildRecentMenu() {
    // After the design's items, which keep their places.
    N1->addSeparator()->setObjectName(QStringLiteral("RecentSeparator"));
    RecentMenu = namedMenu(this, "RecentMenu", QStringLiteral("&Последние проекты"));
    N1->addMenu(RecentMenu);
    // Another copy of the program may have added to the list meanwhile.
    connect(N1, &QMenu::aboutToShow, this, &MainWindow::fillRecentMenu);
    fillRecentMenu();
}

void MainWindow::fillRecentMenu() {
    RecentProjects::fillMenu(
        RecentMenu, [this](const QString& path) { openRecentProject(path); },
        [this] {
            RecentProjects::clear();
            fillRecentMenu();
        });
}

void MainWindow::rememberRecentProject(const QString& path) {
    RecentProjects::remember(path);
    // The next file dialog starts where this project lies, however it was opened.
    Prompts::rememberProjectFolder(path);
    fillRecentMenu();
}

void MainWindow::openRecentProject(const QString& path) {
    if (!QFileInfo(path).isFile()) {
        // A file moved or deleted since (or a stick unplugged): say so, and
        // keep the list to files that are there.
        Prompts::exclamation(
            this, QStringLiteral("Файл проекта не найден:\n%1\nОн убран из списка последних проектов.").arg(path),
            QStringLiteral(" Загрузить из файла"));
        RecentProjects::forget(path);
        fillRecentMenu();
        return;
    }
    if (loadProject(path)) rememberRecentProject(path);
}

void MainWindow::openProjectOnStart(const QString& path) {
    const auto open = [this, path] {
        if (loadProject(path)) rememberRecentProject(path);
    };
    // Decoded before the side files are in, the file would show default zone
    // types and a journal without descriptions: it waits for the first engine tick.
    if (session_->sideFilesPending())
        connect(this, &MainWindow::sideFilesLoaded, this, open, Qt::SingleShotConnection);
    else
        open();
}
