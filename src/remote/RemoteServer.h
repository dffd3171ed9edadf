#pragma once
// The remote access server on QTcpServer (the window names it by its design name). It listens, accepts
// modules, and turns socket events into the three signals the remote access
// logic takes; what it sends, it queues without waiting.
//
// "The first connection" is the oldest one still open. Each connection gets a
// number when it is accepted; numbers are never reused. Which connection is the
// module's is the remote access logic's affair (RemoteAccess).

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

#include <vector>

#include "remote/RemoteSockets.h"

class QTcpSocket;
class RemoteAccess;

class RemoteServer : public QObject, public RemoteSockets {
    Q_OBJECT
public:
    static constexpr quint16 kDefaultPort = 8099;
    // What one connection may hold unread; the remote access logic drops a
    // peer that sends more than a module ever does.
    static constexpr qint64 kReadBufferSize = 16 * 1024;
    // Connections beyond this are not kept: a newcomer takes the place of the
    // connection the replacement chooser names, or is closed at once.
    static constexpr int kMaxConnections = 8;

    // Port 0 takes a free port (tests), read back with port() once listening.
    explicit RemoteServer(QObject* parent = nullptr, quint16 port = kDefaultPort,
                          const QHostAddress& address = QHostAddress::Any);
    ~RemoteServer() override;

    // The port listened on (the one asked for while not listening).
    quint16 port() const;
    // The address listened on (any address unless one was given).
    QHostAddress address() const { return address_; }
    int connectionCount() const { return int(clients_.size()); }

    // RemoteSockets
    bool isActive() const override;
    ListenResult startListening() override;
    void stopListening() override;
    bool hasConnection() const override { return !clients_.empty(); }
    bool sendToFirst(const std::vector<std::uint8_t>& bytes) override;
    bool sendTo(int connection, const std::vector<std::uint8_t>& bytes) override;
    void dropConnection(int connection) override;
    void setReplacementChooser(std::function<int()> choose) override { chooseReplacement_ = std::move(choose); }

    // Hands the three socket events to the remote access logic's handlers
    // (clientConnected, clientRead, clientDisconnected).
    void deliverTo(RemoteAccess& remote);

signals:
    void clientConnected(int connection, int remotePort);
    void clientRead(int connection, const QByteArray& bytes);
    void clientDisconnected(int connection);

private:
    struct Client {
        int id;
        QTcpSocket* socket;
    };

    void acceptConnections();
    void onReadyRead(int connection);
    void onDisconnected(int connection);
    QTcpSocket* socketOf(int connection) const;
    // Forgets the connection and closes its socket without reporting it.
    QTcpSocket* detach(int connection);
    static bool send(QTcpSocket* socket, const std::vector<std::uint8_t>& bytes);

    QTcpServer server_;
    quint16 port_;
    QHostAddress address_;
    std::vector<Client> clients_;  // in the order they were accepted
    int nextId_ = 1;
    std::function<int()> chooseReplacement_;
};
