// Time from program start to the main window on screen, and the peak memory
// of the process, as an installer's start of the program would see them.
//   bench_startup            (with a display, or QT_QPA_PLATFORM=offscreen)
// Targets: under 0.5 s and under 80 MB.

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <sys/resource.h>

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
} // namespace

int main(int argc, char** argv) {
    QElapsedTimer clock;
    clock.start();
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
