/*
 * ObservedSerial sits between the engine and SerialPort. It copies each incoming chunk into a read
 * buffer and into a record of everything since the last write, so the line can judge whether an
 * answer is complete without consuming it. exchange() compares the write count before and after
 * the send step. Only when a frame went out does awaitAnswer() pump the event loop until the
 * simulator has logged its decision and the answer bytes have settled. The receive step then reads
 * from the buffer.
 */
#include "SimSerialLine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>

namespace {

// An answer that has started but stops for this long is taken as it is: the
// simulator pauses 600 ms inside a split answer, the 9600-baud pacing never
// more than a few milliseconds.
constexpr int kQuietMs = 300;
constexpr int kCapMs = 10000;

// The answer counts as complete once any of these byte sequences has arrived since the last write;
// otherwise the quiet timer decides.
bool answerComplete(const QByteArray& bytes) {
    return bytes.contains(";\r") || bytes.contains("~W=") || bytes.contains("PSSW") || bytes.contains("KILL") ||
           bytes.contains("ERR=");
}

}  // namespace

PortOpenResult ObservedSerial::open(int portNumber) {
    buffer_.clear();
    sinceLastWrite_.clear();
    return port_.open(portNumber);
}

bool ObservedSerial::pull() {
    const long long waiting = port_.bytesAvailable();
    // A negative count from the port reads nothing and reports no arrival.
    if (waiting <= 0) return false;
    const std::vector<std::uint8_t> bytes = port_.read(std::size_t(waiting));
    const QByteArray chunk(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    buffer_ += chunk;
    sinceLastWrite_ += chunk;
    return !chunk.isEmpty();
}

long long ObservedSerial::bytesAvailable() {
    // A port error is passed on as -1 before pulling, so bytes already buffered cannot hide it.
    if (port_.bytesAvailable() < 0) return -1;
    pull();
    return buffer_.size();
}

std::vector<std::uint8_t> ObservedSerial::read(std::size_t maxBytes) {
    pull();
    // Returns at most maxBytes and leaves the rest buffered: with 10 bytes buffered and maxBytes
    // 4, four are returned and six remain.
    const qsizetype n = qMin<qsizetype>(buffer_.size(), qsizetype(maxBytes));
    std::vector<std::uint8_t> out(buffer_.begin(), buffer_.begin() + n);
    buffer_.remove(0, n);
    return out;
}

void ObservedSerial::write(const std::vector<std::uint8_t>& bytes) {
    ++writes_;
    // Clearing here means sinceLastWrite holds only the answer to this frame, not leftovers from
    // earlier ones.
    sinceLastWrite_.clear();
    port_.write(bytes);
}

bool SimSerialLine::start(int portNumber, const QStringList& simArguments, const QByteArray& memory) {
    return sim.start(portNumber, simArguments, memory);
}

int SimSerialLine::requests(const char* command) {
    return sim.countInOutput(QStringLiteral("request %1").arg(QLatin1String(command)));
}

void SimSerialLine::awaitAnswer() {
    // The simulator prints one decision line after every "request" line.
    static const QRegularExpression decision(QStringLiteral("module-sim: request [^\n]*\n(module-sim: [^\n]*)\n"));
    // decisions_ counts the frames awaited so far, and the lambda waits until the output holds at
    // least that many decision lines; the third frame waits for three.
    ++decisions_;
    const auto decided = [this] {
        QString text = sim.output();
        int count = 0;
        auto it = decision.globalMatch(text);
        while (it.hasNext()) {
            it.next();
            ++count;
        }
        return count >= decisions_;
    };
    // A stopped simulator will never decide, so only pending events are handled.
    if (!sim.running()) {
        QCoreApplication::processEvents();
        return;
    }
    if (!SimProcess::pumpUntil(decided, kCapMs)) return;  // no whole frame reached the module
    QString last;
    for (auto it = decision.globalMatch(sim.output()); it.hasNext();) last = it.next().captured(1);
    // The module chose not to answer, so there are no bytes to wait for.
    if (last.contains(QLatin1String("not answered"))) {
        QCoreApplication::processEvents();
        return;
    }

    QElapsedTimer quiet;
    quiet.start();
    SimProcess::pumpUntil(
        [&] {
            // Every arrival restarts the timer, so quiet measures the time since the last byte,
            // not since the write.
            if (serial.pull()) quiet.restart();
            return answerComplete(serial.sinceLastWrite()) ||
                   (!serial.sinceLastWrite().isEmpty() && quiet.elapsed() > kQuietMs);
        },
        kCapMs);
}

void SimSerialLine::exchange(const std::function<void()>& send, const std::function<void()>& receive) {
    const int writesBefore = serial.writes();
    send();
    // The send step may write nothing; then only pending events are handled before the receive
    // pass.
    if (serial.writes() != writesBefore)
        awaitAnswer();
    else
        QCoreApplication::processEvents();
    receive();
}
