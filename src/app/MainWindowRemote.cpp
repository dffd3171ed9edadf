// MainWindow's remote access: ServerSocket1, the two menu items, the remote tick,
// the transport the link asks for while the server is active, and the window's
// side of RemoteHost.

#include <QDateTime>
#include <QDateTimeEdit>
#include <QHostAddress>

#include "app/MainWindow.h"
#include "link/ModuleLink.h"
#include "remote/RemoteServer.h"

namespace {

class WindowRemoteHost : public RemoteHost {
public:
    explicit WindowRemoteHost(MainWindow& window) : window_(window) {}

    void setStatusText(int panel, std::u16string_view text) override { window_.setStatusText(panel, text); }
    std::u16string statusText(int panel) const override { return window_.statusText(panel).toStdU16String(); }
    void showWarning(std::u16string_view text, std::u16string_view caption) override {
        window_.showWarning(text, caption);
    }
    LocalDateTime setDatePickerToNow() override {
        const QDateTime now = QDateTime::currentDateTime();
        const QDate d = now.date();
        const QTime t = now.time();
        if (auto* picker = window_.findChild<QDateTimeEdit*>(QStringLiteral("DateTimePicker1")))
            picker->setDateTime(now);
        return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
    }
    int zoneOffsetHours() const override { return window_.zoneOffsetHours(); }
    void remoteReadCompleted() override { window_.readCompleted(DecodeVariant::RemoteRead); }

private:
    MainWindow& window_;
};

}  // namespace

void MainWindow::setupRemoteAccess() {
    ServerSocket1 = new RemoteServer(this, options_.serverPort,
                                     options_.serverLoopbackOnly ? QHostAddress(QHostAddress::LocalHost)
                                                                 : QHostAddress(QHostAddress::Any));
    ServerSocket1->setObjectName(QStringLiteral("ServerSocket1"));
    remoteHost_ = std::make_unique<WindowRemoteHost>(*this);
    remote_ = std::make_unique<RemoteAccess>(ReceivedImage, *link_, *remoteHost_, *ServerSocket1, *this);

    connect(ServerSocket1, &RemoteServer::clientConnected, this,
            [this](int connection, int remotePort) { remote_->ServerSocket1ClientConnect(connection, remotePort); });
    connect(ServerSocket1, &RemoteServer::clientRead, this, [this](int connection, const QByteArray& bytes) {
        remote_->ServerSocket1ClientRead(
            connection, std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())));
    });
    connect(ServerSocket1, &RemoteServer::clientDisconnected, this,
            [this](int connection) { remote_->ServerSocket1ClientDisconnect(connection); });
}

void MainWindow::Timer4Timer() { remote_->Timer4Timer(); }

void MainWindow::N18Click() { remote_->N18Click(); }

void MainWindow::N19Click() { remote_->N19Click(); }

bool MainWindow::serverActive() const { return ServerSocket1 && ServerSocket1->isActive(); }

bool MainWindow::sendRemoteFrame(const std::vector<std::uint8_t>& frame) {
    return ServerSocket1 && ServerSocket1->sendToFirst(frame);
}
