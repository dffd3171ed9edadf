// A full serial read and a WriteEverything against the simulated module paced
// at 9600 baud, with the program's real timers: the receive pass every 250 ms,
// the engine every 300 ms. Prints the engine ticks each took, the time, the
// bytes on the line and how far the time is above the line time (bytes x 10 /
// 9600 s). Targets: the read completes within 17 engine ticks of its first
// request; each write job costs at most 3 engine ticks.
//
//   bench_serial [--module-sim PATH]

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <string>

#include "BenchSim.h"
#include "image/Decoder.h"
#include "image/DiagnosticLog.h"
#include "image/PageValues.h"
#include "image/PageWrites.h"
#include "image/WriteJobs.h"
#include "link/LinkHost.h"
#include "link/ModuleLink.h"
#include "link/SerialPort.h"

namespace {

// Must match both the simulator's link file name (COM1) and setPortNumber below.
constexpr int kPort = 1;
constexpr int kReadTargetTicks = 17;
constexpr int kJobTargetTicks = 3;

// Keeps panel 1's text, counts port errors and warnings as message boxes, and counts only the
// reads that ended done.
class Host : public LinkHost {
public:
    void setStatusText(int panel, std::u16string_view text) override {
        if (panel == 1) progress = std::u16string(text);
    }
    void showPortError(std::u16string_view) override { ++boxes; }
    void showWarning(std::u16string_view, std::u16string_view) override { ++boxes; }
    void readEnded(const LinkOutcome& outcome) override { completions += outcome.done() ? 1 : 0; }
    void serialReadStarted() override {}
    bool serverActive() const override { return false; }
    bool sendRemoteFrame(const std::vector<std::uint8_t>&) override { return false; }

    std::u16string progress;
    int boxes = 0;
    int completions = 0;
};

class NoLog : public DiagnosticLog {
public:
    void append(Memo, std::string_view) override {}
};

// Counts the bytes each way on top of the real port.
class CountingSerial : public SerialTransport {
public:
    explicit CountingSerial(SerialPort& port) : port_(port) {}
    PortOpenResult open(int n) override { return port_.open(n); }
    std::string deviceName(int n) const override { return port_.deviceName(n); }
    long long bytesAvailable() override { return port_.bytesAvailable(); }
    std::vector<std::uint8_t> read(std::size_t maxBytes) override {
        std::vector<std::uint8_t> bytes = port_.read(maxBytes);
        received += (long long)bytes.size();
        return bytes;
    }
    void write(const std::vector<std::uint8_t>& bytes) override {
        sent += (long long)bytes.size();
        ++frames;
        port_.write(bytes);
    }
    long long sent = 0, received = 0;
    int frames = 0;

private:
    SerialPort& port_;
};

struct Figures {
    int ticks = 0;
    double seconds = 0;
    long long bytes = 0;
};

void print(const char* what, const Figures& f) {
    // Line time assumes 10 bits per byte at 9600 baud: 2000 bytes give 2000 × 10 / 9600 ≈ 2.08 s.
    // With no bytes the ratio prints as 0 instead of dividing by zero.
    const double lineSeconds = double(f.bytes) * 10.0 / 9600.0;
    std::printf("%s: %d engine ticks, %.2f s, %lld bytes on the line (line time %.2f s), %.2f x line time\n", what,
                f.ticks, f.seconds, f.bytes, lineSeconds, lineSeconds > 0 ? f.seconds / lineSeconds : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString simPath = benchArgument(app.arguments(), "--module-sim", MODULE_SIM_PATH);

    QTemporaryDir dir;
    QProcess sim;
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString linkPath = QDir(dir.path()).filePath(QStringLiteral("COM%1").arg(kPort));
    if (!startPacedSim(sim, simPath, linkPath, QDir(dir.path()).filePath(QStringLiteral("module.prg")))) return 1;

    Image received{}, config{};
    WriteJobList jobs;
    Host host;
    NoLog log;
    // The port is given the same temporary directory in which the simulator's COM1 link lives.
    SerialPort port(dir.path());
    CountingSerial serial(port);
    ModuleLink link(received, config, jobs, serial, host, log);
    link.setPortNumber(kPort);

    int engineTicks = 0;
    // The receive pass runs every 250 ms and the engine every 300 ms, as in the program. Only
    // engine ticks are counted.
    QTimer timer1, timer2;
    timer1.setInterval(250);
    timer2.setInterval(300);
    QObject::connect(&timer1, &QTimer::timeout, [&] { link.receivePass(); });
    QObject::connect(&timer2, &QTimer::timeout, [&] {
        link.engineTick();
        ++engineTicks;
    });

    // Runs the timers until `done`, giving up after `limitMs`.
    const auto runUntil = [&](const std::function<bool()>& done, int limitMs) {
        QEventLoop loop;
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, [&] {
            if (done()) loop.quit();
        });
        QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
        check.start(5);
        loop.exec();
        return done();
    };

    timer1.start();
    timer2.start();
    bool ok = true;

    // The read: the first request goes out on the first engine tick after the start.
    link.state().ReadPassword = 0xFFFF;
    // False here means the port did not open; nothing has been sent yet.
    if (!link.startSerialRead()) {
        std::fprintf(stderr, "the port did not open\n");
        return 1;
    }
    const int readStart = engineTicks;
    int firstRequestTick = 0;
    QElapsedTimer clock;
    // The first time a frame has gone out, this records the engine tick and starts the clock, so
    // the read's ticks and time count from its first request and not from startSerialRead.
    const auto firstRequest = [&] {
        if (serial.frames > 0 && firstRequestTick == 0) {
            firstRequestTick = engineTicks;
            clock.start();
        }
        return serial.frames > 0;
    };
    runUntil(firstRequest, 5000);
    // Ends on a completed read or on any message box, whichever comes first, within a 60 s limit.
    const bool readDone = runUntil([&] { return host.completions > 0 || host.boxes > 0; }, 60000);
    Figures read;
    // For example, a first request on tick 5 and an end on tick 20 count as 15 ticks against the
    // target of 17.
    read.ticks = engineTicks - firstRequestTick;
    read.seconds = double(clock.elapsed()) / 1000.0;
    read.bytes = serial.sent + serial.received;
    std::printf("Serial read of 2000 bytes at 9600 baud (sim --pace), first request on tick %d of the read\n",
                firstRequestTick - readStart);
    print("  read", read);
    // Exactly one completion is required; a second one would also fail.
    if (!readDone || host.completions != 1) {
        std::printf("  the read did not complete: %s\n", QString::fromStdU16String(host.progress).toUtf8().constData());
        ok = false;
    }
    std::printf("  target: completes within %d engine ticks of its first request: %s\n", kReadTargetTicks,
                read.ticks <= kReadTargetTicks ? "met" : "MISSED");
    ok = ok && read.ticks <= kReadTargetTicks;

    // WriteEverything of what was read.
    PageValues pages;
    // The received image is decoded into `config` first, so WriteEverything queues back the values
    // that were read.
    DecodeImage(DecodeVariant::SerialRead, received, config, pages, DecodeContext{});
    QueueWriteEverything({config, jobs, nullptr});
    const int jobCount = jobs.count();
    // Taken as a baseline so the write's byte count leaves out the read's traffic.
    const long long bytesBefore = serial.sent + serial.received;
    const int writeStart = engineTicks;
    clock.restart();
    link.startWrite();
    const bool writeDone = runUntil([&] { return jobs.empty(); }, 120000);
    Figures write;
    write.ticks = engineTicks - writeStart;
    write.seconds = double(clock.elapsed()) / 1000.0;
    write.bytes = serial.sent + serial.received - bytesBefore;
    std::printf("WriteEverything: %d jobs\n", jobCount);
    print("  write", write);
    // For example, 20 jobs in 50 ticks gives 2.5 per job, which meets the limit of 3. A queue with
    // no jobs gives 0.
    const double perJob = jobCount ? double(write.ticks) / jobCount : 0;
    std::printf("  %.2f engine ticks per job\n", perJob);
    if (!writeDone || host.progress != u" Запись данных завершена") {
        std::printf("  the write did not complete: %s\n",
                    QString::fromStdU16String(host.progress).toUtf8().constData());
        ok = false;
    }
    std::printf("  target: at most %d engine ticks per job: %s\n", kJobTargetTicks,
                perJob <= kJobTargetTicks ? "met" : "MISSED");
    ok = ok && perJob <= kJobTargetTicks;

    timer1.stop();
    timer2.stop();
    sim.terminate();
    sim.waitForFinished(5000);
    // Exit code 2 means a target was missed or an operation failed; 1 is used only when the port
    // does not open, and the simulator's start-up failure also returns 1.
    return ok ? 0 : 2;
}
