#pragma once
// What the benchmarks share: their command-line options, their clocks and the
// simulated module paced at 9600 baud on a pseudo-terminal.

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

// The median wall time of `runs` runs of a program, in milliseconds; the last
// run's exit code (-1 for a crash) in `exitCode`.
inline double medianProcessMs(const QString& program, const QStringList& arguments, int runs, int* exitCode) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        QElapsedTimer clock;
        clock.start();
        p.start(program, arguments);
        p.waitForFinished(30000);
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The average time of one call of `f` over `runs` calls, in milliseconds.
template <typename F>
double averageMs(int runs, F&& f) {
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < runs; ++i) f();
    return double(clock.nsecsElapsed()) / 1e6 / runs;
}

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
