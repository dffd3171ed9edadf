// MainWindow's remote access: ServerSocket1, the two menu items, the remote tick,
// the transport the link asks for while the server is active, and the window's
// RemoteHost calls.

#include <QDateTime>
#include <QDateEdit>
#include <QHostAddress>

#include "app/MainWindow.h"
#include "link/ModuleLink.h"
#include "pages/SettingsTabPage.h"
#include "remote/RemoteServer.h"

void MainWindow::setupRemoteAccess() {
    ServerSocket1 = new RemoteServer(this, options_.serverPort,
                                     options_.serverLoopbackOnly ? QHostAddress(QHostAddress::LocalHost)
                                                                 : QHostAddress(QHostAddress::Any));
    ServerSocket1->setObjectName(QStringLiteral("ServerSocket1"));
    remote_ = std::make_unique<RemoteAccess>(ReceivedImage, *link_, *this, *ServerSocket1, *this);

    ServerSocket1->deliverTo(*remote_);
}

void MainWindow::Timer4Timer() { remote_->Timer4Timer(); }

void MainWindow::N18Click() { remote_->N18Click(); }

void MainWindow::N19Click() { remote_->N19Click(); }

bool MainWindow::serverActive() const { return ServerSocket1 && ServerSocket1->isActive(); }

bool MainWindow::sendRemoteFrame(const std::vector<std::uint8_t>& frame) {
    return remote_ && remote_->sendToModule(frame);
}

LocalDateTime MainWindow::setDatePickerToNow() {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    settingsTabPage->DateTimePicker1->setDateTime(now);
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
}

void MainWindow::remoteReadCompleted() { readCompleted(DecodeVariant::RemoteRead); }
