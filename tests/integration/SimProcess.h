#pragma once
// Starts the simulated module in a temporary directory of its own, with its
// COMn link and its memory file there, and stops it again. Waiting is done by
// running the event loop until the simulator says something, never by sleeping.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

class SimProcess {
public:
    SimProcess();
    ~SimProcess();

    // Writes `memory` (4096 bytes) as the module's memory file unless it is
    // empty (the simulator's default image), starts the simulator on COM
    // `portNumber` with `extraArguments`, and waits until it is ready.
    bool start(int portNumber, const QStringList& extraArguments = {}, const QByteArray& memory = {});
    // Remote mode: the simulator connects to 127.0.0.1:`tcpPort` on its own; the
    // caller waits for the connection.
    bool startTcp(quint16 tcpPort, const QStringList& extraArguments = {}, const QByteArray& memory = {});
    void stop();

    bool running() const { return process_.state() == QProcess::Running; }
    QString directory() const { return dir_.path(); }
    QString linkPath() const;
    QString memoryPath() const;
    // The module's memory as last saved (the simulator saves after every write).
    QByteArray memory() const;
    // Everything the simulator has printed so far.
    QString output();
    int countInOutput(const QString& text);

    // Runs the event loop until `done` holds or `timeoutMs` have passed.
    static bool pumpUntil(const std::function<bool()>& done, int timeoutMs);

private:
    bool writeMemory(const QByteArray& memory);

    QTemporaryDir dir_;
    QProcess process_;
    QString output_;
    int port_ = 0;
};
