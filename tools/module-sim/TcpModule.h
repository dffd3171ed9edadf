#pragma once
// The module's GPRS side: it connects to the program's remote access server,
// takes the greeting, reports its object number and serves 129-byte frames.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpSocket>

class ModuleMemory;

struct TcpOptions {
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 8099;
    bool admReport = false;  // report as "ADM#..." instead of "SR..."
    int noReplyFirst = 0;    // frames 1..K are neither applied nor answered
    bool splitReplies = false;
    int dropAfter = 0;       // close the connection after this many replies (0: never)
    int dropCount = -1;      // with dropAfter: close it this many times only (-1: every time)
    bool reconnect = false;  // connect again after the connection ends
    int exitAfterWrites = 0;
    int ignoreWriteAt = -1;  // a write to this address is acknowledged but not stored
};

class TcpModule : public QObject {
    Q_OBJECT
public:
    TcpModule(ModuleMemory& memory, const TcpOptions& options, QObject* parent = nullptr);
    void start();

signals:
    void finished();

private:
    void onConnected();
    void onReadyRead();
    void onDisconnected();
    void handleFrame(const QByteArray& frame);
    void reply(const QByteArray& bytes);
    QByteArray report() const;
    QByteArray objectBytes() const;
    void afterWrite();

    ModuleMemory& memory_;
    TcpOptions options_;
    QTcpSocket socket_;
    QByteArray inbox_;
    bool greeted_ = false;
    int frames_ = 0;
    int replies_ = 0;
    int writes_ = 0;
};
