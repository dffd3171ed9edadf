/*
 * Plays the module's GPRS side over one reconnectable TCP socket. Each connection reads a 24-byte
 * greeting, sends a single report of the object number, then cuts the stream into 129-byte frames
 * that start with '~' and end with ';'. Each frame is answered from ModuleMemory. Writes, password
 * changes and resets are saved through afterWrite before their reply is written. Options can drop
 * early frames, split replies, close the connection after some replies and reconnect, or quit
 * after enough applied writes.
 */
#include "TcpModule.h"

#include "ModuleMemory.h"
#include "SimLog.h"

#include <QDateTime>
#include <QTimer>

namespace {

constexpr int kGreeting = 24;
constexpr int kFrame = 129;
constexpr int kPayload = 120;
constexpr int kBlock = 128;
constexpr int kReconnectMs = 500;
// The second half of a split reply comes late enough to arrive as its own chunk.
constexpr int kSplitPauseMs = 150;
constexpr qint64 kSecondsFrom1900To1970 = 2208988800LL;

// XOR of every byte, 0 for an empty array; used as the checksum in byte 7 of frames in both
// directions.
quint8 xorOf(const QByteArray& bytes) {
    quint8 x = 0;
    for (char c : bytes) x ^= quint8(c);
    return x;
}

}  // namespace

TcpModule::TcpModule(ModuleMemory& memory, const TcpOptions& options, QObject* parent)
    : QObject(parent), memory_(memory), options_(options) {
    connect(&socket_, &QTcpSocket::connected, this, &TcpModule::onConnected);
    connect(&socket_, &QTcpSocket::readyRead, this, &TcpModule::onReadyRead);
    connect(&socket_, &QTcpSocket::disconnected, this, &TcpModule::onDisconnected);
    // Routes the error to onDisconnected only once the socket is unconnected, so a failed
    // connection attempt also leads to a reconnect or to finished.
    connect(&socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (socket_.state() == QAbstractSocket::UnconnectedState) {
            simLog(QStringLiteral("connection failed: %1").arg(socket_.errorString()));
            onDisconnected();
        }
    });
}

// Clearing the greeting flag and the inbox makes every new connection begin with a fresh greeting
// and report.
void TcpModule::start() {
    greeted_ = false;
    inbox_.clear();
    simLog(QStringLiteral("connecting to %1:%2").arg(options_.host).arg(options_.port));
    socket_.connectToHost(options_.host, options_.port);
}

void TcpModule::onConnected() { simLog(QStringLiteral("ready connected from port %1").arg(socket_.localPort())); }

void TcpModule::onDisconnected() {
    simLog(QStringLiteral("disconnected"));
    if (options_.reconnect) {
        QTimer::singleShot(kReconnectMs, this, &TcpModule::start);
    } else {
        emit finished();
    }
}

// Packs the first four digit characters two per byte, high nibble first: "1234" gives 0x12 0x34.
// This is the form found in bytes 1 and 2 of every frame.
QByteArray TcpModule::objectBytes() const {
    const QByteArray n = memory_.objectNumber();
    QByteArray out(2, 0);
    out[0] = char((n[0] - '0') << 4 | ((n[1] - '0') & 0x0F));
    out[1] = char((n[2] - '0') << 4 | ((n[3] - '0') & 0x0F));
    return out;
}

QByteArray TcpModule::report() const {
    const QByteArray number = memory_.objectNumber();
    if (options_.admReport) {
        // The number is characters 3 to 6 of the second "#"-separated field.
        return "ADM#01" + number + "00#GPRS#OK\r\n";
    }
    // The number is characters 18 to 21 of the message.
    QByteArray r = "SR 0000 18 01 001";
    // Truncates or pads the prefix to exactly 17 characters, so the number always starts at
    // character 18.
    r = r.leftJustified(17, ' ', true);
    return r + number + " 000\r\n";
}

void TcpModule::onReadyRead() {
    inbox_ += socket_.readAll();
    if (!greeted_) {
        // Nothing is parsed until the whole greeting has arrived; later bytes wait in the inbox.
        if (inbox_.size() < kGreeting) return;
        const QByteArray greeting = inbox_.left(kGreeting);
        inbox_.remove(0, kGreeting);
        greeted_ = true;
        quint32 deviceTime = 0;
        // Bytes 20 to 23 hold the device time little-endian, in seconds from 1900, shifted to the
        // Unix epoch for the log. Bytes 0 to 19 are only checked for zeros and logged.
        for (int i = 0; i < 4; ++i) deviceTime |= quint32(quint8(greeting[20 + i])) << (8 * i);
        const QDateTime utc = QDateTime::fromSecsSinceEpoch(qint64(deviceTime) - kSecondsFrom1900To1970, Qt::UTC);
        const bool zeros = greeting.left(20).count('\0') == 20;
        simLog(QStringLiteral("greeting DeviceTime %1 (%2 UTC)%3")
                   .arg(deviceTime)
                   .arg(utc.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                   .arg(zeros ? QString() : QStringLiteral(", bytes 0-19 not zero")));
        const QByteArray r = report();
        socket_.write(r);
        simLog(QStringLiteral("report %1").arg(QString::fromLatin1(r.trimmed())));
    }
    // Anything before a '~' is discarded, and an inbox with no '~' is emptied entirely. A frame is
    // taken only when all 129 bytes are present.
    for (;;) {
        const int start = int(inbox_.indexOf('~'));
        if (start < 0) {
            if (!inbox_.isEmpty()) simLog(QStringLiteral("ignored %1").arg(hexBytes(inbox_)));
            inbox_.clear();
            return;
        }
        if (start > 0) {
            simLog(QStringLiteral("ignored %1").arg(hexBytes(inbox_.left(start))));
            inbox_.remove(0, start);
        }
        if (inbox_.size() < kFrame) return;
        // On a bad terminator only the leading '~' is dropped, so the search resumes at the next
        // '~' and a frame that starts inside the bad one can still be found.
        if (inbox_[kFrame - 1] != ';') {
            simLog(QStringLiteral("malformed frame: byte 128 is not ';', resynchronising"));
            inbox_.remove(0, 1);
            continue;
        }
        const QByteArray frame = inbox_.left(kFrame);
        inbox_.remove(0, kFrame);
        handleFrame(frame);
    }
}

// Frame layout: 0 '~', 1–2 object number, 3 command letter, 4–5 address big-endian, 6 length, 7
// checksum, 8 onward payload. A wrong object number is only logged; the frame is still served.
void TcpModule::handleFrame(const QByteArray& frame) {
    const auto byte = [&](int i) { return int(quint8(frame[i])); };
    const char letter = frame[3];
    const int address = byte(4) << 8 | byte(5);
    const int length = byte(6);
    ++frames_;
    simLog(QStringLiteral("frame %1 address %2 length %3 object %4%5")
               .arg(QChar::fromLatin1(letter))
               .arg(address)
               .arg(length)
               .arg(QString::fromLatin1(frame.mid(1, 2).toHex()))
               .arg(frame.mid(1, 2) == objectBytes() ? QString() : QStringLiteral(" (not this module's number)")));
    // Counts every frame, unknown ones included, so with noReplyFirst 2 the first two frames of
    // the whole run go unanswered.
    if (frames_ <= options_.noReplyFirst) {
        simLog(QStringLiteral("not answered (lost)"));
        return;
    }

    // Bytes 6 and 7 stay zero unless a case sets them.
    QByteArray head(8, 0);
    head[0] = '~';
    head.replace(1, 2, objectBytes());
    head[3] = letter;
    head[4] = char(address >> 8);
    head[5] = char(address & 0xFF);

    switch (letter) {
    case 'R': {
        // A read always returns a full 128-byte block whatever length was asked, giving a 136-byte
        // reply. Bytes past the memory come back as 0xFF.
        const QByteArray data = memory_.read(address, kBlock);
        head[6] = char(kBlock);
        head[7] = char(xorOf(data));
        reply(head + data);
        break;
    }
    case 'W': {
        if (length > kPayload) {
            simLog(QStringLiteral("write of %1 bytes does not fit a frame, no reply").arg(length));
            return;
        }
        const QByteArray data = frame.mid(8, length);
        if (xorOf(data) != quint8(frame[7])) {
            simLog(QStringLiteral("checksum %1 does not match the payload's %2, no reply")
                       .arg(byte(7), 2, 16, QLatin1Char('0'))
                       .arg(xorOf(data), 2, 16, QLatin1Char('0')));
            return;
        }
        // An ignored address still goes through afterWrite, so it is saved, counts toward
        // exitAfterWrites and gets a normal acknowledgement.
        if (address == options_.ignoreWriteAt) {
            // A module that says yes and keeps its old bytes, for tests of a
            // write's verification.
            simLog(QStringLiteral("write at %1 acknowledged, not stored").arg(address));
        } else if (!memory_.write(address, data)) {
            simLog(QStringLiteral("write outside the memory refused: %1 + %2").arg(address).arg(length));
            return;
        } else {
            simLog(QStringLiteral("stored %1 bytes at %2").arg(length).arg(address));
        }
        head[6] = char(length);
        afterWrite();
        reply(head + ';');
        break;
    }
    case 'P': {
        const QByteArray payload = frame.mid(8, 4);
        const quint16 current = quint16(byte(8) << 8 | byte(9));
        const quint16 next = quint16(byte(10) << 8 | byte(11));
        if (xorOf(payload) != quint8(frame[7])) {
            simLog(QStringLiteral("password frame checksum wrong, no reply"));
            return;
        }
        if (current != memory_.readPassword()) {
            simLog(QStringLiteral("password change refused: %1 is not the current password").arg(current));
            // A refused change is answered with 0xE0 in place of the letter rather than left
            // unanswered.
            head[3] = char(0xE0);
            reply(head + ';');
            return;
        }
        memory_.setReadPassword(next);
        simLog(QStringLiteral("read password is now %1").arg(next));
        afterWrite();
        reply(head + ';');
        break;
    }
    case 'K':
        memory_.factoryReset();
        simLog(QStringLiteral("factory settings restored"));
        afterWrite();
        reply(head + ';');
        break;
    default: simLog(QStringLiteral("unknown command, no reply")); break;
    }
}

void TcpModule::reply(const QByteArray& bytes) {
    if (options_.splitReplies) {
        // For an odd size the second piece is the longer one: 9 bytes go out as 4 and then 5.
        const int half = int(bytes.size()) / 2;
        socket_.write(bytes.left(half));
        const QByteArray rest = bytes.mid(half);
        // The rest is written only if the connection is still up when the pause ends.
        QTimer::singleShot(kSplitPauseMs, this, [this, rest] {
            if (socket_.state() == QAbstractSocket::ConnectedState) socket_.write(rest);
        });
    } else {
        socket_.write(bytes);
    }
    ++replies_;
    // Closes on every dropAfter-th reply. A positive dropCount counts down to 0 and then stops
    // closing, while -1 never reaches 0 and closes every time.
    if (options_.dropAfter > 0 && replies_ % options_.dropAfter == 0 && options_.dropCount != 0) {
        if (options_.dropCount > 0) --options_.dropCount;
        simLog(QStringLiteral("dropping the connection after %1 replies").arg(replies_));
        // With split replies, waiting two pauses lets the delayed second half go out before the
        // connection closes.
        const int delay = options_.splitReplies ? 2 * kSplitPauseMs : 0;
        QTimer::singleShot(delay, this, [this] { socket_.disconnectFromHost(); });
    }
}

// Saved before the reply goes out: whoever sees the reply finds the file current.
void TcpModule::afterWrite() {
    QString error;
    if (!memory_.save(&error)) simLog(error);
    ++writes_;
    // The 200 ms delay gives the reply, which reply() writes after this call returns, time to
    // leave before finished is emitted.
    if (options_.exitAfterWrites > 0 && writes_ >= options_.exitAfterWrites)
        QTimer::singleShot(200, this, &TcpModule::finished);  // after the reply has gone
}
