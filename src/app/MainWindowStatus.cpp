// The status bar beside the design's texts: the progress bar of the read or
// write under way, the tone of a finished operation's text, and its fading
// once it has gone stale.
#include <QProgressBar>
#include <QTabWidget>
#include <QTimer>

#include "app/ChangeTracker.h"
#include "app/MainWindow.h"
#include "app/PanelStatusBar.h"

namespace {
// A finished operation's text stays in its colour this long, then fades.
constexpr int kStaleAfterMs = 20000;
}  // namespace

void MainWindow::buildStatusExtras() {
    connect(session_.get(), &ModuleSession::progressChanged, this, &MainWindow::showProgress);
    staleTimer_ = new QTimer(this);
    staleTimer_->setSingleShot(true);
    staleTimer_->setInterval(kStaleAfterMs);
    connect(staleTimer_, &QTimer::timeout, this, &MainWindow::fadeStatus);
    // Another page shown: what the last one's operation said is history.
    connect(PageControl1, &QTabWidget::currentChanged, this, &MainWindow::fadeStatus);
}

void MainWindow::showProgress() {
    const std::optional<WorkProgress> p = session_->progress();
    if (!p) {
        StatusBar1->setProgress(-1, QString());
        return;
    }
    StatusBar1->setProgress(p->percent(), p->text());
}

void MainWindow::showOutcome(bool ok) {
    StatusBar1->setPanelTone(1, ok ? PanelStatusBar::Tone::Success : PanelStatusBar::Tone::Error);
    staleTimer_->start();
}

void MainWindow::fadeStatus() {
    const PanelStatusBar::Tone tone = StatusBar1->panelTone(1);
    if (tone == PanelStatusBar::Tone::Success || tone == PanelStatusBar::Tone::Error)
        StatusBar1->setPanelTone(1, PanelStatusBar::Tone::Stale);
}

void MainWindow::passwordChangeEnded(const LinkOutcome& outcome) {
    showOutcome(outcome.done());
    // The module holds the new password now: no change at risk.
    if (outcome.done()) {
        changes_->acknowledge(mem::ReadPassword.address,
                              {ConfigImage.begin() + mem::ReadPassword.address, ConfigImage.begin() + mem::ReadPassword.end()});
        changes_->checkNow();
    }
}

void MainWindow::factoryResetEnded(const LinkOutcome& outcome) { showOutcome(outcome.done()); }
