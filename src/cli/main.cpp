// korvan: the module's configuration on the command line, a second front end
// on the window's core and transports (see `korvan --help`).

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <csignal>
#include <memory>
#include <string_view>
#include <unistd.h>

#include "KorvanConfig.h"
#include "cli/Commands.h"
#include "cli/SessionRunner.h"

namespace {

int signalPipe[2] = {-1, -1};
SessionRunner* running = nullptr;

void onSignal(int) {
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &c, 1);
}

void sessionStarted(SessionRunner* session) { running = session; }

// Ctrl+C reaches the running read or write through the event loop, so the
// session can say what it leaves behind; outside a session it ends the program.
void catchInterrupts(QCoreApplication& app) {
    if (::pipe(signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        char c = 0;
        [[maybe_unused]] const ssize_t n = ::read(signalPipe[0], &c, 1);
        if (running)
            running->interrupt();
        else
            ::_exit(korvan::kInterrupted);
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    // The report lays text out with Qt's fonts, which need a GUI application;
    // offscreen, so it runs without a display. Every other command does without.
    const bool report = argc > 1 && std::string_view(argv[1]) == "report";
    if (report) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Notes that say nothing about the sheet would be noise on standard
        // error: without a desktop session (a root shell, a service) that
        // XDG_RUNTIME_DIR is unset, and for the odd characters of a garbled
        // image that a fallback font lacks OpenType tables.
        static const QtMessageHandler qtDefault = qInstallMessageHandler(nullptr);
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            const QString text = message.trimmed();
            if (type != QtCriticalMsg && type != QtFatalMsg &&
                (text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")) ||
                 text.startsWith(QLatin1String("OpenType support missing for"))))
                return;
            if (qtDefault) qtDefault(type, context, message);
        });
    }
    std::unique_ptr<QCoreApplication> application(report ? new QGuiApplication(argc, argv)
                                                         : new QCoreApplication(argc, argv));
    QCoreApplication& app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("korvan"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KORVAN_VERSION));
    catchInterrupts(app);
    return korvan::run(app.arguments().mid(1), sessionStarted);
}
