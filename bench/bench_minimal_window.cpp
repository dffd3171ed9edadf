// The yardstick of bench_startup: a minimal Qt 6 program with what the window
// has on screen at start (a main window, a menu bar, an 11-tab QTabWidget of
// a few widgets each). Run alone it prints, when its window is first exposed
// and the loop is idle again, the milliseconds since it started and its peak
// memory, then quits.

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <sys/resource.h>

namespace {
class ExposeWatcher : public QObject {
public:
    explicit ExposeWatcher(QElapsedTimer& clock) : clock_(clock) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && !seen_) {
            seen_ = true;
            const double shown = double(clock_.nsecsElapsed()) / 1e6;
            QTimer::singleShot(0, [shown] {
                rusage usage{};
                getrusage(RUSAGE_SELF, &usage);
                std::printf("shown %.1f ms, peak %.1f MB\n", shown, usage.ru_maxrss / 1024.0);
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QElapsedTimer& clock_;
    bool seen_ = false;
};
}  // namespace

int main(int argc, char** argv) {
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    QMainWindow window;
    for (const char* title : {"Файл", "Считать", "Записать", "Настройки", "Удалённый доступ", "Сервис"})
        window.menuBar()->addMenu(QString::fromUtf8(title))->addAction(QStringLiteral("…"));
    auto* tabs = new QTabWidget;
    for (int t = 1; t <= 11; ++t) {
        auto* page = new QWidget;
        auto* form = new QFormLayout(page);
        form->addRow(QStringLiteral("Поле"), new QLineEdit);
        auto* combo = new QComboBox;
        combo->addItems({QStringLiteral("один"), QStringLiteral("два")});
        form->addRow(QStringLiteral("Выбор"), combo);
        form->addRow(QStringLiteral("Число"), new QSpinBox);
        tabs->addTab(page, QStringLiteral("Страница %1").arg(t));
    }
    window.setCentralWidget(tabs);
    ExposeWatcher watcher(clock);
    window.show();
    window.windowHandle()->installEventFilter(&watcher);
    return app.exec();
}
