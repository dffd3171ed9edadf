// The status bar beside the design's texts: the progress bar follows the
// session's work; the tone of a finished operation's text (PanelStatusBar)
// fades when another page is shown. The password change and the factory
// reset end with their tone.
#include <QTabWidget>

#include "app/ChangeTracker.h"
#include "app/MainWindow.h"
#include "app/PanelStatusBar.h"

void MainWindow::buildStatusExtras() {
    connect(session_.get(), &ModuleSession::progressChanged, this, [this] {
        const std::optional<WorkProgress> p = session_->progress();
        StatusBar1->setProgress(p ? p->percent() : -1, p ? p->text() : QString());
    });
    // Another page shown: what the last one's operation said is history.
    connect(PageControl1, &QTabWidget::currentChanged, StatusBar1, &PanelStatusBar::fadeOutcome);
}

void MainWindow::passwordChangeEnded(const LinkOutcome& outcome) {
    StatusBar1->showOutcome(outcome.done());
    // The module holds the new password now: no change at risk.
    if (outcome.done()) {
        changes_->acknowledge(mem::ReadPassword.address, {ConfigImage.begin() + mem::ReadPassword.address,
                                                          ConfigImage.begin() + mem::ReadPassword.end()});
        changes_->checkNow();
    }
}

void MainWindow::factoryResetEnded(const LinkOutcome& outcome) { StatusBar1->showOutcome(outcome.done()); }
