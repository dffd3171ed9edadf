#pragma once
// What the benchmarks share: their command-line options and the simulated
// module paced at 9600 baud on a pseudo-terminal.

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdio>

// The value after option `name`, or `fallback` when it is not given.
inline QString benchArgument(const QStringList& args, const char* name, const char* fallback) {
    const int at = int(args.indexOf(QLatin1String(name)));
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : QString::fromUtf8(fallback);
}

// Starts module-sim at `simPath` on the link `linkPath`, paced, with its memory
// in `memoryPath`, and waits up to 10 s for it to say "ready"; its further
// output is read and dropped. False, with a message, when it does not come up.
inline bool startPacedSim(QProcess& sim, const QString& simPath, const QString& linkPath, const QString& memoryPath) {
    sim.start(simPath, {QStringLiteral("--link"), linkPath, QStringLiteral("--pace"), QStringLiteral("--memory"),
                        memoryPath});
    QByteArray simOutput;
    QElapsedTimer startup;
    startup.start();
    while (!simOutput.contains("ready") && startup.elapsed() < 10000 && sim.state() != QProcess::NotRunning) {
        sim.waitForReadyRead(100);
        simOutput += sim.readAll();
    }
    if (!simOutput.contains("ready")) {
        std::fprintf(stderr, "module-sim did not start (%s)\n", qPrintable(simPath));
        return false;
    }
    QObject::connect(&sim, &QProcess::readyRead, [&sim] { sim.readAll(); });
    return true;
}
