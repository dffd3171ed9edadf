#pragma once
// What the benchmarks share: their command-line options, their clocks, the
// simulated module paced at 9600 baud on a pseudo-terminal, a site's image and
// an event-loop probe.

#include <QByteArray>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "image/Image.h"
#include "image/MemoryMap.h"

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
// `failures` adds the simulator's failure modes.
inline bool startPacedSim(QProcess& sim, const QString& simPath, const QString& linkPath, const QString& memoryPath,
                          const QStringList& failures = {}) {
    sim.start(simPath, QStringList{QStringLiteral("--link"), linkPath, QStringLiteral("--pace"),
                                   QStringLiteral("--memory"), memoryPath} +
                           failures);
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

// A site's image: every page filled, as installers configure modules.
inline Image siteImage() {
    Image image{};
    image.fill(0);
    auto text = [&](mem::Field f, const char* s) {
        for (std::size_t i = 0; s[i] && i < f.size; ++i) image[f.address + i] = std::uint8_t(s[i]);
    };
    text(mem::ObjectNumber, "004512");
    text(mem::IpAddress1, "192.168.001.020");
    text(mem::ApnName, "internet.mts.ru;");
    for (int n = 1; n <= 10; ++n) text(mem::gsmNumber(n), "9161234567");
    for (int z = 1; z <= mem::kZoneCount; ++z) {
        image[mem::zoneType(z).address] = 0x0D;
        image[mem::zoneTclip(z).address] = 0x52;
        image[mem::zoneSmsMask(z).address] = 0x01;
    }
    for (int m = 1; m <= mem::kSmsTextCount; ++m)
        for (std::size_t i = 0; i < 20; ++i) image[mem::smsText(m).address + i] = 0xFF;
    image[mem::ReadPassword.address] = 0xFF;
    image[mem::ReadPassword.address + 1] = 0xFF;
    image[mem::ModuleVersion.address] = 0x4A;
    for (int d = 1; d <= mem::kMaxDevices; ++d) image[mem::deviceAddress(d).address] = d <= 3 ? std::uint8_t(d) : 0xFF;
    return image;
}

// An event-loop probe: a timer every `periodMs` that records how late it
// fires. A handler that holds the loop shows as the longest lateness while a
// scripted action runs; nothing is measured inside the action itself.
class EventLoopProbe : public QObject {
public:
    explicit EventLoopProbe(int periodMs = 5) : periodMs_(periodMs) {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(periodMs_);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            const double now = double(clock_.nsecsElapsed()) / 1e6;
            worstMs_ = std::max(worstMs_, now - last_ - periodMs_);
            last_ = now;
        });
    }
    // Starts recording afresh.
    void start() {
        worstMs_ = 0;
        clock_.start();
        last_ = 0;
        timer_.start();
    }
    // Stops and gives the longest lateness in milliseconds, counting a stall
    // still running at the stop.
    double stop() {
        const double now = double(clock_.nsecsElapsed()) / 1e6;
        worstMs_ = std::max(worstMs_, now - last_ - periodMs_);
        timer_.stop();
        return std::max(worstMs_, 0.0);
    }

private:
    int periodMs_;
    QTimer timer_;
    QElapsedTimer clock_;
    double last_ = 0;
    double worstMs_ = 0;
};

// Runs the event loop for `ms` milliseconds.
inline void spinEventLoop(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
