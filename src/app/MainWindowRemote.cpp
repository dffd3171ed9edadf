// MainWindow's remote access: the two menu items and the remote tick over the
// session's server, and the date picker a connecting module sets.

#include <QDateEdit>
#include <QDateTime>

#include "app/MainWindow.h"
#include "app/PanelStatusBar.h"
#include "app/RemoteWhere.h"
#include "pages/SettingsTabPage.h"
#include "remote/RemoteServer.h"

void MainWindow::Timer4Timer() { session_->remoteTick(); }

void MainWindow::N18Click() {
    session_->startListening();
    // The work goes over TCP now: panel 0 says so instead of the serial port.
    if (serverActive()) setStatus(0, QStringLiteral("TCP %1").arg(ServerSocket1->port()));
    showRemoteWhere();
}

void MainWindow::N19Click() {
    session_->stopListening();
    if (statusText(0).startsWith(QStringLiteral("TCP"))) setStatus(0, QStringLiteral("COM%1").arg(link().portNumber()));
    showRemoteWhere();
}

void MainWindow::moduleConnected(const LocalDateTime& now) {
    settingsTabPage->DateTimePicker1->setDateTime(
        QDateTime(QDate(now.year, now.month, now.day), QTime(now.hour, now.minute, now.second)));
}

void MainWindow::showRemoteWhere() {
    // Only while the server listens: afterwards the addresses would mislead.
    if (!serverActive()) {
        StatusBar1->setPanelToolTip(2, QString());
        return;
    }
    const QStringList addresses =
        RemoteWhere::reachableAddresses(RemoteWhere::localAddresses(), ServerSocket1->address());
    StatusBar1->setPanelToolTip(2, RemoteWhere::text(addresses, ServerSocket1->port()));
}
