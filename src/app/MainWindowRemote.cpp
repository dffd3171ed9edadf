// MainWindow's remote access: the two menu items and the remote tick over the
// session's server, and the date picker a connecting module sets.

#include <QDateTime>
#include <QDateEdit>

#include "app/MainWindow.h"
#include "pages/SettingsTabPage.h"

void MainWindow::Timer4Timer() { session_->remoteTick(); }

void MainWindow::N18Click() { session_->startListening(); }

void MainWindow::N19Click() { session_->stopListening(); }

void MainWindow::moduleConnected(const LocalDateTime& now) {
    settingsTabPage->DateTimePicker1->setDateTime(
        QDateTime(QDate(now.year, now.month, now.day), QTime(now.hour, now.minute, now.second)));
}
