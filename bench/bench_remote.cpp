// A remote read and a write of everything over loopback against the simulated
// module, ticks driven as fast as the module answers. Prints the wall time, the
// ticks used, and what those ticks take at the program's own timer periods
// (Timer4: 1 s for the read, Timer2: 300 ms for the write).
//
//   bench_remote [path/to/module-sim]   (default: module-sim next to this program)

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

#include "image/DiagnosticLog.h"
#include "image/MemoryMap.h"
#include "image/PageWrites.h"
#include "image/WriteJobs.h"
#include "link/LinkHost.h"
#include "link/ModuleLink.h"
#include "link/SerialTransport.h"
#include "remote/RemoteAccess.h"
#include "remote/RemoteHost.h"
#include "remote/RemoteServer.h"

namespace {

// Drives the Qt event loop until `done` returns true, or returns false once `timeoutMs` has
// passed. The predicate is checked before the deadline, so a condition that already holds succeeds
// even with a timeout of 0. Each wait gives up after at most 20 ms when no event comes, so both
// the predicate and the deadline are rechecked at least that often.
bool pumpUntil(const std::function<bool()>& done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// The link's serial side in this benchmark: opening any port fails with InvalidHandle,
// bytesAvailable reports -1, reads return nothing and writes are dropped, so no traffic here comes
// from a local port.
class NoSerial : public SerialTransport {
public:
    PortOpenResult open(int) override { return PortOpenResult::InvalidHandle; }
    std::string deviceName(int n) const override { return "COM" + std::to_string(n); }
    long long bytesAvailable() override { return -1; }
    std::vector<std::uint8_t> read(std::size_t) override { return {}; }
    void write(const std::vector<std::uint8_t>&) override {}
};

// Drops every diagnostic line, so logging costs nothing in the timings.
class QuietLog : public DiagnosticLog {
public:
    void append(Memo, std::string_view) override {}
};

// One host serves both the link and remote access. It keeps the three status panels, counts
// warnings and records whether the remote read ended done. Outgoing frames go through `remote`,
// and sendRemoteFrame returns false until `remote` is set.
class BenchHost : public LinkHost, public RemoteHost {
public:
    explicit BenchHost(RemoteServer& server) : server_(server) {}
    void setStatusText(int panel, std::u16string_view text) override {
        // Panels outside 0..2 are ignored; panelText has no such check, so callers must stay
        // within 0..2.
        if (panel >= 0 && panel <= 2) status[std::size_t(panel)] = std::u16string(text);
    }
    std::u16string panelText(int panel) const override { return status[std::size_t(panel)]; }
    void showPortError(std::u16string_view) override {}
    void showWarning(std::u16string_view, std::u16string_view) override { ++warnings; }
    void readEnded(const LinkOutcome&) override {}
    void serialReadStarted() override {}
    bool serverActive() const override { return server_.isActive(); }
    bool sendRemoteFrame(const std::vector<std::uint8_t>& frame) override {
        return remote && remote->sendToModule(frame);
    }
    RemoteAccess* remote = nullptr;
    // Gives a fixed date whatever the current time is.
    LocalDateTime setDatePickerToNow() override { return {2024, 1, 1, 12, 0, 0}; }
    int zoneOffsetHours() const override { return 0; }
    void remoteReadEnded(const LinkOutcome& outcome) override { completed = outcome.done(); }

    // Panel 1's final text is what main uses to judge whether the write completed.
    std::u16string status[3];
    bool completed = false;
    int warnings = 0;

private:
    RemoteServer& server_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString simPath = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                     : QCoreApplication::applicationDirPath() + QStringLiteral("/module-sim");

    Image received{}, config{};
    WriteJobList jobs;
    NoSerial serial;
    QuietLog log;
    // The port is not chosen here: whatever port the server really listens on is read back with
    // server.port() for the simulator's --tcp argument.
    RemoteServer server(nullptr, 0, QHostAddress::LocalHost);
    BenchHost host(server);
    ModuleLink link(received, config, jobs, serial, host, log);
    RemoteAccess remote(received, link, host, server, log);
    // Must be set before traffic starts, or every frame the link sends would be refused.
    host.remote = &remote;
    // The server's client events go straight into remote access. They are connected before
    // listening starts, so the simulator's connection cannot arrive unseen.
    QObject::connect(&server, &RemoteServer::clientConnected,
                     [&](int c, int port) { remote.clientConnected(c, port); });
    QObject::connect(&server, &RemoteServer::clientRead, [&](int c, const QByteArray& b) {
        remote.clientRead(c, std::span(reinterpret_cast<const std::uint8_t*>(b.constData()), std::size_t(b.size())));
    });
    QObject::connect(&server, &RemoteServer::clientDisconnected, [&](int c) { remote.clientDisconnected(c); });

    remote.startListening();
    if (!server.isActive()) {
        std::fprintf(stderr, "bench_remote: cannot listen\n");
        return 1;
    }
    QTemporaryDir dir;
    QProcess sim;
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start(simPath, {QStringLiteral("--memory"), dir.filePath(QStringLiteral("module.prg")), QStringLiteral("--tcp"),
                        QStringLiteral("127.0.0.1:%1").arg(server.port())});
    // The module counts as connected only once the link knows its remote object number, meaning a
    // first exchange has completed, not just the TCP connection. Each of the two waits may take up
    // to 10 s.
    if (!sim.waitForStarted(10000) || !pumpUntil([&] { return !link.remoteObjectNumber().empty(); }, 10000)) {
        std::fprintf(stderr, "bench_remote: the simulated module did not connect (%s)\n", qPrintable(simPath));
        return 1;
    }
    QFile file(dir.filePath(QStringLiteral("module.prg")));
    QByteArray memory;
    if (file.open(QIODevice::ReadOnly)) memory = file.readAll();
    // Only a memory file of exactly 4096 bytes is trusted. The password is read big-endian from
    // its two bytes: 0x12 then 0x34 gives 0x1234.
    if (memory.size() == 4096)
        link.state().ReadPassword = std::uint16_t(quint8(memory[mem::ReadPassword.address]) << 8 |
                                                  quint8(memory[mem::ReadPassword.address + 1]));

    // The read: one tick per request, each reply awaited.
    QElapsedTimer clock;
    clock.start();
    remote.startRemoteRead();
    int readTicks = 0;
    // Capped at 1000 ticks. A tick that has just sent a request leaves RemoteReplyTimer at
    // kReplyTicks; the loop then waits up to 2 s for it to reach zero or below, so the ticks are
    // paced by the module's replies rather than by a clock.
    while (remote.RemoteReadActive && readTicks < 1000) {
        remote.tick();
        ++readTicks;
        if (remote.RemoteReplyTimer == RemoteAccess::kReplyTicks)
            pumpUntil([&] { return remote.RemoteReplyTimer <= 0; }, 2000);
    }
    const double readSeconds = double(clock.nsecsElapsed()) / 1e9;
    std::printf("remote read:      %s, %.1f ms wall, %d ticks of Timer4 (%d s in the program)\n",
                host.completed ? "complete" : "NOT complete", readSeconds * 1000, readTicks, readTicks);

    // Everything written back: the twenty jobs of "Записать / Настройки модуля".
    config = received;
    QueueWriteEverything(WriteTarget{config, jobs, nullptr});
    const int jobCount = jobs.count();
    link.startWrite();
    clock.restart();
    int writeTicks = 0;
    // Capped at 5000 ticks; the loop ends once the job list is empty.
    while (!jobs.empty() && writeTicks < 5000) {
        link.engineTick();
        ++writeTicks;
        // Only a tick that sent a job waits for the module.
        if (link.state().writeStep == WriteStep::Await)
            pumpUntil([&] { return link.state().writeStep == WriteStep::Acknowledged; }, 2000);
    }
    const double writeSeconds = double(clock.nsecsElapsed()) / 1e9;
    // Completion is judged by an exact match with panel 1's text, including its leading space.
    const bool written = host.status[1] == u" Запись данных завершена";
    std::printf("write everything: %s, %d jobs, %.1f ms wall, %d ticks of Timer2 (%.1f s in the program)\n",
                written ? "complete" : "NOT complete", jobCount, writeSeconds * 1000, writeTicks, writeTicks * 0.3);

    remote.stopListening();
    sim.terminate();
    sim.waitForFinished(5000);
    return host.completed && written ? 0 : 1;
}
