/*
 * Wraps a QTcpServer: accepted sockets are kept in clients_ in acceptance order, each with an id
 * from nextId_, and their read and disconnect notifications become the clientRead and
 * clientDisconnected signals, which deliverTo forwards to a RemoteAccess. Every path that forgets
 * a client goes through detach, which unhooks the socket's signals from this object so a socket
 * being closed reports nothing more; the caller then aborts it and deletes it later. At the
 * connection limit, acceptConnections asks the replacement chooser which connection to close and
 * refuses the newcomer when it names none.
 */
#include "remote/RemoteServer.h"

#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <span>

#include "remote/RemoteAccess.h"

RemoteServer::RemoteServer(QObject* parent, quint16 port, const QHostAddress& address)
    : QObject(parent), port_(port), address_(address) {
    connect(&server_, &QTcpServer::newConnection, this, &RemoteServer::acceptConnections);
}

RemoteServer::~RemoteServer() { stopListening(); }

quint16 RemoteServer::port() const { return server_.isListening() ? server_.serverPort() : port_; }

bool RemoteServer::isActive() const { return server_.isListening(); }

ListenResult RemoteServer::startListening() {
    ListenResult result;
    result.port = port_;
    // Already listening counts as success, so a second call keeps the open port and the
    // connections.
    if (server_.isListening() || server_.listen(address_, port_)) {
        result.ok = true;
        result.port = server_.serverPort();
        return result;
    }
    result.addressInUse = server_.serverError() == QAbstractSocket::AddressInUseError;
    result.detail = server_.errorString().toStdU16String();
    return result;
}

void RemoteServer::stopListening() {
    server_.close();
    // Each pass detaches the front entry, which erases it, so the loop ends; sockets closed here
    // emit no clientDisconnected.
    while (!clients_.empty()) {
        if (QTcpSocket* socket = detach(clients_.front().id)) {
            socket->abort();
            socket->deleteLater();
        }
    }
}

void RemoteServer::acceptConnections() {
    while (server_.hasPendingConnections()) {
        QTcpSocket* socket = server_.nextPendingConnection();
        if (!socket) return;
        // With 8 clients held, a missing chooser, a chooser that returns 0, or an id no longer
        // held leaves old null, and the newcomer is aborted instead.
        if (int(clients_.size()) >= kMaxConnections) {
            const int replaced = chooseReplacement_ ? chooseReplacement_() : 0;
            QTcpSocket* old = replaced != 0 ? detach(replaced) : nullptr;
            if (!old) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            old->abort();
            old->deleteLater();
        }
        socket->setReadBufferSize(kReadBufferSize);
        const int id = nextId_++;
        clients_.push_back({id, socket});
        // The lambdas capture the id, not the socket, so once the connection is forgotten, lookups
        // by that id return null and the event is ignored.
        connect(socket, &QTcpSocket::readyRead, this, [this, id] { onReadyRead(id); });
        connect(socket, &QTcpSocket::disconnected, this, [this, id] { onDisconnected(id); });
        emit clientConnected(id, socket->peerPort());
    }
}

void RemoteServer::onReadyRead(int connection) {
    QTcpSocket* socket = socketOf(connection);
    if (!socket) return;
    const QByteArray bytes = socket->readAll();
    if (!bytes.isEmpty()) emit clientRead(connection, bytes);
}

void RemoteServer::onDisconnected(int connection) {
    // A connection that is already detached gives null here, so its close is never reported twice.
    QTcpSocket* socket = detach(connection);
    if (!socket) return;
    socket->deleteLater();
    emit clientDisconnected(connection);
}

QTcpSocket* RemoteServer::socketOf(int connection) const {
    const auto it =
        std::find_if(clients_.begin(), clients_.end(), [connection](const Client& c) { return c.id == connection; });
    return it == clients_.end() ? nullptr : it->socket;
}

QTcpSocket* RemoteServer::detach(int connection) {
    const auto it =
        std::find_if(clients_.begin(), clients_.end(), [connection](const Client& c) { return c.id == connection; });
    if (it == clients_.end()) return nullptr;
    QTcpSocket* socket = it->socket;
    clients_.erase(it);
    socket->disconnect(this);
    return socket;
}

bool RemoteServer::send(QTcpSocket* socket, const std::vector<std::uint8_t>& bytes) {
    if (!socket || socket->state() != QAbstractSocket::ConnectedState) return false;
    // The write only queues the bytes; a short or failed queueing counts as failure.
    return socket->write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) == qint64(bytes.size());
}

bool RemoteServer::sendToFirst(const std::vector<std::uint8_t>& bytes) {
    return !clients_.empty() && send(clients_.front().socket, bytes);
}

bool RemoteServer::sendTo(int connection, const std::vector<std::uint8_t>& bytes) {
    return send(socketOf(connection), bytes);
}

void RemoteServer::dropConnection(int connection) {
    QTcpSocket* socket = detach(connection);
    if (!socket) return;
    // Asked from inside this connection's own read event: the socket is closed
    // and the close reported once that event is over.
    QTimer::singleShot(0, this, [this, socket, connection] {
        socket->abort();
        socket->deleteLater();
        emit clientDisconnected(connection);
    });
}

void RemoteServer::deliverTo(RemoteAccess& remote) {
    // Each call adds another set of connections, and the lambdas hold a reference, so remote must
    // outlive these connections.
    connect(this, &RemoteServer::clientConnected, this,
            [&remote](int connection, int remotePort) { remote.clientConnected(connection, remotePort); });
    connect(this, &RemoteServer::clientRead, this, [&remote](int connection, const QByteArray& bytes) {
        remote.clientRead(
            connection, std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())));
    });
    connect(this, &RemoteServer::clientDisconnected, this,
            [&remote](int connection) { remote.clientDisconnected(connection); });
}
