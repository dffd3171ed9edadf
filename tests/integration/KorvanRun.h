#pragma once
// Runs `korvan` as a process, as a script or an installer would, and keeps
// what it printed. The event loop runs while it works (so a simulated module
// started by the same test keeps answering); nothing sleeps.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <csignal>
#include <functional>

#include "SimProcess.h"

struct KorvanRun {
    int exitCode = -1;
    bool finished = false;
    QByteArray out;
    QByteArray err;

    QString outText() const { return QString::fromUtf8(out); }
    QString errText() const { return QString::fromUtf8(err); }
};

class KorvanProcess {
public:
    // `environment` entries "NAME=value" are added to the process's environment.
    void start(const QStringList& arguments, const QStringList& environment = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& entry : environment) {
            const int eq = int(entry.indexOf(QLatin1Char('=')));
            env.insert(entry.left(eq), entry.mid(eq + 1));
        }
        process_.setProcessEnvironment(env);
        process_.start(QStringLiteral(KORVAN_PATH), arguments);
        process_.waitForStarted(10000);
    }
    // Runs the event loop until the process ends or `timeoutMs` pass.
    KorvanRun wait(int timeoutMs = 120000) {
        SimProcess::pumpUntil([this] { return collect(), process_.state() == QProcess::NotRunning; }, timeoutMs);
        collect();
        run_.finished = process_.state() == QProcess::NotRunning && process_.exitStatus() == QProcess::NormalExit;
        run_.exitCode = run_.finished ? process_.exitCode() : -1;
        if (!run_.finished) {
            process_.kill();
            process_.waitForFinished(5000);
        }
        return run_;
    }
    // Runs the event loop until standard error holds `text`.
    bool waitForError(const QString& text, int timeoutMs = 60000) {
        return SimProcess::pumpUntil([&] { return collect(), run_.errText().contains(text); }, timeoutMs);
    }
    void interrupt() { ::kill(pid_t(process_.processId()), SIGINT); }
    void closeInput() { process_.closeWriteChannel(); }

private:
    void collect() {
        run_.out += process_.readAllStandardOutput();
        run_.err += process_.readAllStandardError();
    }

    QProcess process_;
    KorvanRun run_;
};

// Starts korvan and waits for it.
inline KorvanRun korvan(const QStringList& arguments, const QStringList& environment = {}, int timeoutMs = 120000) {
    KorvanProcess p;
    p.start(arguments, environment);
    p.closeInput();
    return p.wait(timeoutMs);
}
