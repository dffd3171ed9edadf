// module-sim: a stand-in for the GSM/GPRS communicator, for tests, benchmarks
// and demonstrations without the hardware.
//
//   module-sim --link build/bin/COM1 [--memory FILE] [failure modes]   serial
//   module-sim --tcp 127.0.0.1:8099 [--report sr|adm] [...]            remote

#include "ModuleMemory.h"
#include "SerialModule.h"
#include "SimLog.h"
#include "TcpModule.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <limits>
#include <unistd.h>

namespace {

// Self-pipe shared by the signal handler and the event loop: the handler writes to index 1, and a
// notifier watches index 0; both stay -1 if pipe() fails.
int signalPipe[2] = {-1, -1};

// Only write() is called here because Qt calls are not allowed inside a signal handler; the byte's
// value is never read and a failed write is ignored.
void onSignal(int) {
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &c, 1);
}

// SIGTERM and SIGINT end the event loop normally, so the COMn link is removed.
void quitOnSignals(QCoreApplication& app) {
    // If the pipe cannot be made, no handlers are installed, so these signals keep their default
    // action and the event loop does not end normally.
    if (::pipe(signalPipe) != 0) return;
    // The notifier is parented to the application, which owns and deletes it; its activation runs
    // quit() from the event loop instead of from the handler.
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] { app.quit(); });
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    // SIGHUP is routed the same way as the two signals named above.
    std::signal(SIGHUP, onSignal);
}

// Prints the message to stderr and yields exit status 2, which main returns directly.
int fail(const QString& message) {
    std::fprintf(stderr, "module-sim: %s\n", message.toLocal8Bit().constData());
    return 2;
}

// An absent option leaves *out untouched and succeeds, so the defaults of the options struct stay;
// for example "--answer-from 0" with minimum 1 fails with "--answer-from needs a number of at
// least 1".
bool readCount(const QCommandLineParser& parser, const QString& name, int minimum, int* out, QString* error) {
    if (!parser.isSet(name)) return true;
    bool ok = false;
    const int v = parser.value(name).toInt(&ok);
    if (!ok || v < minimum) {
        *error = QStringLiteral("--%1 needs a number of at least %2").arg(name).arg(minimum);
        return false;
    }
    *out = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("module-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated GSM/GPRS communicator module"));
    parser.addHelpOption();
    // With a value name the option takes an argument; without one it is a plain flag tested by
    // isSet().
    const auto option = [&](const char* name, const char* help, const char* value = nullptr) {
        parser.addOption(
            value ? QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(help), QString::fromLatin1(value))
                  : QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(help)));
    };
    option("memory",
           "Project file (.prg, 4096 bytes) holding the module's memory; created from the "
           "default image when missing, rewritten after every write.",
           "file");
    option("link", "Serial mode: make PATH a symbolic link to the module's pseudo-terminal.", "path");
    option("tcp", "Remote mode: connect to the program's server at HOST:PORT.", "host:port");
    option("silent", "Never answer (remote: frames are lost).");
    option("answer-from", "Serial: answer each request only from its K-th arrival on.", "K");
    option("wake-after", "Serial: ignore the first K-1 frames of the session.", "K");
    option("garbage", "Serial: random bytes between answers (never a marker).");
    option("split-terminator", "Serial: the final ';' and CR of every block answer in two writes 600 ms "
                               "apart, so they land in two receive passes.");
    option("split-count", "Serial: with --split-terminator, split only the first N block answers.", "N");
    option("split-answers", "Serial: the write, password and reset answers in two writes 600 ms apart, the "
                            "n-th one cut after byte 1 + n mod (its length - 1), so a run tries every cut.");
    option("extra-bytes", "Serial: block answers carry N data bytes more than asked.", "N");
    option("pace", "Serial: answer at 9600 baud (about 960 bytes a second), each answer no sooner than its "
                   "request would have taken to arrive at that rate.");
    option("ignore-write", "Acknowledge a write to ADDRESS without storing it (serial and remote).", "ADDRESS");
    option("exit-after-writes", "Quit after N applied writes.", "N");
    option("report", "Remote: report the object number as 'sr' or 'adm'.", "form");
    option("no-reply-first", "Remote: lose the first K frames.", "K");
    option("split-replies", "Remote: send each reply in two writes.");
    option("drop-after", "Remote: close the connection after every K replies.", "K");
    option("drop-count", "Remote: with --drop-after, close it only the first N times.", "N");
    option("reconnect", "Remote: connect again after the connection ends.");
    // process() handles --help and stops the program on unknown options before any mode is chosen.
    parser.process(app);

    QString error;
    ModuleMemory memory;
    // The memory is loaded before either mode starts, and both modes share it.
    if (!memory.load(parser.value(QStringLiteral("memory")), &error)) return fail(error);
    quitOnSignals(app);

    if (parser.isSet(QStringLiteral("tcp"))) {
        TcpOptions options;
        const QString target = parser.value(QStringLiteral("tcp"));
        const int colon = int(target.lastIndexOf(QLatin1Char(':')));
        bool ok = colon > 0;
        const int port = ok ? target.mid(colon + 1).toInt(&ok) : 0;
        if (!ok || port <= 0 || port > 65535) return fail(QStringLiteral("--tcp needs HOST:PORT"));
        options.host = target.left(colon);
        options.port = quint16(port);
        const QString form = parser.value(QStringLiteral("report"));
        if (!form.isEmpty() && form != QLatin1String("sr") && form != QLatin1String("adm"))
            return fail(QStringLiteral("--report is sr or adm"));
        // An empty --report means the 'sr' form, since only "adm" sets this flag.
        options.admReport = form == QLatin1String("adm");
        options.splitReplies = parser.isSet(QStringLiteral("split-replies"));
        options.reconnect = parser.isSet(QStringLiteral("reconnect"));
        // --silent is expressed as losing INT_MAX frames; an explicit --no-reply-first is read
        // afterwards and replaces that value.
        if (parser.isSet(QStringLiteral("silent"))) options.noReplyFirst = std::numeric_limits<int>::max();
        // The chain stops at the first bad value, whose message readCount has left in error.
        if (!readCount(parser, QStringLiteral("no-reply-first"), 0, &options.noReplyFirst, &error) ||
            !readCount(parser, QStringLiteral("drop-after"), 0, &options.dropAfter, &error) ||
            !readCount(parser, QStringLiteral("drop-count"), 0, &options.dropCount, &error) ||
            !readCount(parser, QStringLiteral("exit-after-writes"), 0, &options.exitAfterWrites, &error) ||
            !readCount(parser, QStringLiteral("ignore-write"), 0, &options.ignoreWriteAt, &error))
            return fail(error);
        // Parented to the application; its finished signal ends the event loop.
        auto* module = new TcpModule(memory, options, &app);
        QObject::connect(module, &TcpModule::finished, &app, &QCoreApplication::quit);
        module->start();
        return app.exec();
    }

    // --tcp is checked first, so it wins when both modes are given.
    if (!parser.isSet(QStringLiteral("link"))) return fail(QStringLiteral("give --link PATH or --tcp HOST:PORT"));
    SerialOptions options;
    options.silent = parser.isSet(QStringLiteral("silent"));
    options.garbage = parser.isSet(QStringLiteral("garbage"));
    options.pace = parser.isSet(QStringLiteral("pace"));
    options.splitAnswers = parser.isSet(QStringLiteral("split-answers"));
    // -1 means every block answer is split; with --split-count the readCount below overwrites it
    // with N, e.g. "--split-terminator --split-count 3" gives 3.
    if (parser.isSet(QStringLiteral("split-terminator")) && !parser.isSet(QStringLiteral("split-count")))
        options.splitTerminator = -1;
    if (!readCount(parser, QStringLiteral("answer-from"), 1, &options.answerFrom, &error) ||
        !readCount(parser, QStringLiteral("wake-after"), 1, &options.wakeAfter, &error) ||
        !readCount(parser, QStringLiteral("split-count"), 1, &options.splitTerminator, &error) ||
        !readCount(parser, QStringLiteral("extra-bytes"), 0, &options.extraBytes, &error) ||
        !readCount(parser, QStringLiteral("exit-after-writes"), 0, &options.exitAfterWrites, &error) ||
        !readCount(parser, QStringLiteral("ignore-write"), 0, &options.ignoreWriteAt, &error))
        return fail(error);
    // --split-count without --split-terminator is still validated but has no effect, because the
    // value is reset to 0 here.
    if (!parser.isSet(QStringLiteral("split-terminator"))) options.splitTerminator = 0;
    // Lives on the stack until exec() returns, so it outlives every signal connection made to it.
    SerialModule module(memory, options);
    if (!module.start(parser.value(QStringLiteral("link")), &error)) return fail(error);
    QObject::connect(&module, &SerialModule::finished, &app, &QCoreApplication::quit);
    // stop runs on every normal quit, including one triggered by a signal, which is what removes
    // the --link path.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &module, &SerialModule::stop);
    // Logs the mapping from the requested link path to the pseudo-terminal it points at.
    simLog(QStringLiteral("ready %1 -> %2").arg(parser.value(QStringLiteral("link")), module.slavePath()));
    return app.exec();
}
