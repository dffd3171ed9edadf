/*
 * Starts the module simulator as a child process inside its own temporary directory, after writing
 * its memory file there, and waits on it only through pumpUntil, which runs the event loop.
 * Standard output and error are merged, and output() adds whatever new bytes have arrived to
 * output_, so each check sees the whole history. stop() also runs from the destructor, so a
 * simulator never outlives its object.
 */
#include "SimProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

// With the channels merged, readAll() in output() takes stdout and stderr as one stream, so
// "ready" and request lines are found whichever channel they are printed on.
SimProcess::SimProcess() { process_.setProcessChannelMode(QProcess::MergedChannels); }

SimProcess::~SimProcess() { stop(); }

QString SimProcess::linkPath() const { return QDir(dir_.path()).filePath(QStringLiteral("COM%1").arg(port_)); }

QString SimProcess::memoryPath() const { return QDir(dir_.path()).filePath(QStringLiteral("module.prg")); }

bool SimProcess::writeMemory(const QByteArray& memory) {
    // When the temporary directory could not be created, no start can succeed. An empty image
    // writes no file and still returns true, so the simulator falls back to its default image.
    if (!dir_.isValid()) return false;
    if (memory.isEmpty()) return true;
    QFile file(memoryPath());
    return file.open(QIODevice::WriteOnly) && file.write(memory) == memory.size();
}

bool SimProcess::startTcp(quint16 tcpPort, const QStringList& extraArguments, const QByteArray& memory) {
    if (!writeMemory(memory)) return false;
    QStringList arguments{QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(tcpPort),
                          QStringLiteral("--memory"), memoryPath()};
    arguments += extraArguments;
    process_.start(QStringLiteral(MODULE_SIM_PATH), arguments);
    return process_.waitForStarted(10000);
}

bool SimProcess::start(int portNumber, const QStringList& extraArguments, const QByteArray& memory) {
    // port_ must be set before linkPath() builds the link name below; port 7 gives "<dir>/COM7".
    port_ = portNumber;
    if (!writeMemory(memory)) return false;
    QStringList arguments{QStringLiteral("--link"), linkPath(), QStringLiteral("--memory"), memoryPath()};
    arguments += extraArguments;
    process_.start(QStringLiteral(MODULE_SIM_PATH), arguments);
    if (!process_.waitForStarted(10000)) return false;
    // Stops pumping on "ready" or when the process leaves Running; the state check afterwards
    // turns an early exit into false, even if "ready" was printed.
    return pumpUntil(
               [this] { return output().contains(QLatin1String("ready")) || process_.state() != QProcess::Running; },
               10000) &&
           process_.state() == QProcess::Running;
}

void SimProcess::stop() {
    if (process_.state() == QProcess::NotRunning) return;
    // Asks the process to end first and uses kill only after 5 s with no exit.
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

QByteArray SimProcess::memory() const {
    QFile file(memoryPath());
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

QString SimProcess::output() {
    // Appends rather than replaces, so countInOutput counts every match since start, not just the
    // newest ones.
    output_ += QString::fromUtf8(process_.readAll());
    return output_;
}

int SimProcess::countInOutput(const QString& text) { return int(output().count(text)); }

// done() is checked before the deadline, so a condition that already holds returns true even with
// a zero timeout. Each round blocks for at most 20 ms waiting for events.
bool SimProcess::pumpUntil(const std::function<bool()>& done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}
