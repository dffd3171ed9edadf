// Time from program start to the main window on screen, and the peak memory
// of the process, as an installer's start of the program would see them.
//   bench_startup            (with a display, or QT_QPA_PLATFORM=offscreen)
// Targets: under 0.5 s and under 80 MB.
//
//   bench_startup --ratio [--runs N] [--minimal PATH]
// runs this program (--child: window, first engine tick, then quit) and the
// minimal Qt program bench_minimal_window in turn, and prints the medians of
// start to window exposed and of peak memory at first idle, as ratios.
// Targets: 1.5x and 1.2x.

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <vector>

#include "BenchSim.h"

#include "app/MainWindow.h"

namespace {
class ShownWatcher : public QObject {
public:
    explicit ShownWatcher(QElapsedTimer& clock) : clock_(clock) {}
    qint64 shownAt = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && shownAt < 0) shownAt = clock_.nsecsElapsed();
        return QObject::eventFilter(watched, event);
    }

private:
    QElapsedTimer& clock_;
};
}  // namespace

// One run of `program`: the "shown N ms, peak M MB" line it prints.
bool childRun(const QString& program, const QStringList& arguments, double* shownMs, double* peakMb) {
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(30000)) return false;
    const QString line = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression form(QStringLiteral("shown ([0-9.]+) ms, peak ([0-9.]+) MB"));
    const QRegularExpressionMatch m = form.match(line);
    if (!m.hasMatch()) return false;
    *shownMs = m.captured(1).toDouble();
    *peakMb = m.captured(2).toDouble();
    return true;
}

int ratio(const QStringList& args) {
    const int runs = std::max(1, benchArgument(args, "--runs", "9").toInt());
    const QString minimal = benchArgument(args, "--minimal", MINIMAL_WINDOW_PATH);
    std::vector<double> shown[2], peak[2];
    for (int r = 0; r < runs; ++r) {
        for (int which = 0; which < 2; ++which) {
            double s = 0, m = 0;
            const bool ok = which == 0
                                ? childRun(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")}, &s, &m)
                                : childRun(minimal, {}, &s, &m);
            if (!ok) {
                std::fprintf(stderr, "%s did not report its start\n", which == 0 ? "bench_startup --child" : "minimal");
                return 1;
            }
            shown[which].push_back(s);
            peak[which].push_back(m);
        }
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double s0 = median(shown[0]), s1 = median(shown[1]), m0 = median(peak[0]), m1 = median(peak[1]);
    std::printf("start to window exposed: %.1f ms against %.1f ms for a minimal Qt program: %.2fx (target <= 1.5x)\n",
                s0, s1, s0 / s1);
    std::printf("peak memory at first idle: %.1f MB against %.1f MB: %.2fx (target <= 1.2x), medians of %d\n", m0, m1,
                m0 / m1, runs);
    return 0;
}

int main(int argc, char** argv) {
    QElapsedTimer clock;
    clock.start();
    bool child = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--ratio") == 0) {
            QCoreApplication core(argc, argv);
            return ratio(core.arguments());
        }
        if (std::strcmp(argv[i], "--child") == 0) child = true;
    }
    QApplication app(argc, argv);
    const qint64 appReady = clock.nsecsElapsed();

    MainWindow window;
    const qint64 constructed = clock.nsecsElapsed();
    ShownWatcher watcher(clock);
    window.installEventFilter(&watcher);
    window.show();
    if (window.windowHandle()) window.windowHandle()->installEventFilter(&watcher);

    // The first engine tick (side files) belongs to start-up as the user sees it.
    QTimer::singleShot(0, &window, [&] { window.Timer2Timer(); });
    if (child) {
        // Quit at the first idle after the window is exposed.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &app, [&] {
            if (watcher.shownAt >= 0) app.quit();
        });
        poll.start(0);
        app.exec();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("shown %.1f ms, peak %.1f MB\n", watcher.shownAt / 1e6, usage.ru_maxrss / 1024.0);
        return 0;
    }
    QTimer::singleShot(500, &app, &QCoreApplication::quit);
    app.exec();
    const qint64 shown = watcher.shownAt >= 0 ? watcher.shownAt : clock.nsecsElapsed();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("application ready:   %8.1f ms\n", appReady / 1e6);
    std::printf("main window created: %8.1f ms\n", constructed / 1e6);
    std::printf("window shown:        %8.1f ms  (target < 500 ms)%s\n", shown / 1e6,
                shown < 500'000'000 ? "" : "  OVER");
    std::printf("peak memory:         %8.1f MB  (target < 80 MB)%s\n", usage.ru_maxrss / 1024.0,
                usage.ru_maxrss < 80 * 1024 ? "" : "  OVER");
    return 0;
}
