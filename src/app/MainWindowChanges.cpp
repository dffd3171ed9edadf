// What the pages hold that would be lost: the title, the marked tabs and the
// question before a close, a project load or a read replaces the pages.
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFileInfo>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include "app/ChangeTracker.h"
#include "app/MainWindow.h"
#include "widgets/Prompts.h"
#include "widgets/TabOrder.h"

namespace {

const QString kProgramTitle = QStringLiteral("Programmer_Korvan");

// A changed page's caption: the tab keeps its width, so all of them still
// fit the window.
const QColor kChangedTabColour(200, 90, 0);

}  // namespace

void MainWindow::buildChangeTracking() {
    changes_ = new ChangeTracker([this] { return pagesImage(); }, ModuleSession::moduleOwnFields(), this);
    changes_->markKept();
    connect(changes_, &ChangeTracker::stateChanged, this, &MainWindow::showChangeState);
    // Every key and click may have changed a page or a dialog's table.
    qApp->installEventFilter(this);

    // Tab goes through a page top to bottom, once the page is laid out.
    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this] { QTimer::singleShot(0, this, &MainWindow::orderTabs); });
}

void MainWindow::orderTabs() {
    QWidget* sheet = PageControl1->currentWidget();
    if (!sheet || !sheet->isVisible() || tabsOrdered_.contains(sheet)) return;
    tabsOrdered_.insert(sheet);
    OrderTabsTopToBottom(sheet);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
        if (changes_) changes_->scheduleCheck();
        break;
    default: break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::pagesKept(const QString& projectFile, bool site) {
    projectFile_ = projectFile;
    siteShown_ = siteShown_ || site;
    changes_->markKept();
    showChangeState();
}

bool MainWindow::pagesChanged() {
    changes_->checkNow();
    return changes_->changed();
}

void MainWindow::showChangeState() {
    const bool changed = changes_->changed();
    if (changed) siteShown_ = true;
    if (!siteShown_) {
        setWindowTitle(kProgramTitle);
    } else {
        const QString object = shownObjectNumber();
        const QString file =
            projectFile_.isEmpty() ? QStringLiteral("не сохранён") : QFileInfo(projectFile_).fileName();
        setWindowTitle(QStringLiteral("%1 — объект %2 — %3[*]")
                           .arg(kProgramTitle, object.isEmpty() ? QStringLiteral("без номера") : object, file));
    }
    setWindowModified(changed);

    for (int i = 0; i < PageControl1->count(); ++i) {
        const bool tabChanged = changes_->changedTabs().contains(PageControl1->widget(i)->objectName());
        PageControl1->tabBar()->setTabTextColor(i, tabChanged ? kChangedTabColour : QColor());
        PageControl1->setTabToolTip(
            i, tabChanged ? QStringLiteral("Есть изменения: не записаны в модуль и не сохранены в файл") : QString());
    }
}

bool MainWindow::mayReplacePages(const QString& caption) {
    if (!pagesChanged()) return true;
    switch (Prompts::askToSave(this,
                               QStringLiteral("Изменения на страницах не записаны в модуль\n"
                                              "и не сохранены в файл.\n\nСохранить их в файл проекта?"),
                               caption)) {
    case Prompts::Answer::Ok: return saveProject();
    case Prompts::Answer::Discard: return true;
    case Prompts::Answer::Cancel: return false;
    }
    return false;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!mayReplacePages(QStringLiteral(" Выход"))) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}
