// korvan's serial read and write-all against the simulated module paced at
// 9600 baud, at the normal pace (the engine's 300 ms tick) and at the
// acknowledgement pace (--fast), as ratios of the line time: the bytes both
// ways at 960 bytes a second. With and without lost answers: a lost first
// frame, noise between answers, a block's ";" and CR 600 ms apart. Runs of the
// two paces are interleaved. Targets at the acknowledgement pace: the read
// within 1.3x of its line time, write-all within 1.5x.
//
//   bench_pace [--module-sim PATH] [--runs N]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "BenchSim.h"
#include "cli/SessionRunner.h"
#include "link/ModuleLink.h"

namespace {

constexpr double kBytesPerSecond = 960.0;
constexpr double kReadTarget = 1.3;
constexpr double kWriteTarget = 1.5;

// A read: eight requests of 13 bytes, eight answers "~BLRD=hhhh," + 250 + ";" CR.
double readLineSeconds() {
    const int request = 13, answer = 11 + ModuleLink::kBlockSize + 2;
    return ModuleLink::kBlockCount * (request + answer) / kBytesPerSecond;
}

// A write: each job's frame (14 bytes around its data) and its "BLWR~W=OK" CR.
double writeLineSeconds(const WriteRecord& record) {
    std::size_t data = 0;
    for (const mem::Field& f : record.ranges()) data += f.size;
    return double(data + std::size_t(record.jobCount()) * (14 + 10)) / kBytesPerSecond;
}

struct Run {
    double seconds = 0;
    double lineSeconds = 0;
    bool ok = false;
    QString message;
};

struct Scenario {
    const char* name;
    QStringList failures;
};

class Bench {
public:
    Bench(const QString& simPath, const QString& dir) : simPath_(simPath), dir_(dir) {}

    // One read or write-all with a fresh module holding `memory`.
    Run once(bool write, bool fast, const Scenario& scenario, const QString& memory, const Image& file) {
        QProcess sim;
        sim.setProcessChannelMode(QProcess::MergedChannels);
        const QString link = dir_ + QStringLiteral("/COM1");
        QFile::remove(link);
        Run run;
        if (!startPacedSim(sim, simPath_, link, memory, scenario.failures)) return run;
        SessionRunner::Options o;
        o.programDirectory = dir_;
        o.portNumber = 1;
        o.fast = fast;
        SessionRunner session(o);
        QElapsedTimer clock;
        clock.start();
        const SessionRunner::Result result = write ? session.write(file) : session.read(0xFFFF);
        run.seconds = double(clock.nsecsElapsed()) / 1e9;
        run.ok = result.ok();
        run.message = result.message;
        run.lineSeconds = write ? writeLineSeconds(session.session().record()) : readLineSeconds();
        sim.terminate();
        sim.waitForFinished(5000);
        return run;
    }

private:
    QString simPath_;
    QString dir_;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString simPath = benchArgument(args, "--module-sim", MODULE_SIM_PATH);
    const int runs = std::max(1, benchArgument(args, "--runs", "1").toInt());
    QTemporaryDir dir;

    const QString memory = dir.filePath(QStringLiteral("module.prg"));
    const Image site = siteImage();
    {
        QFile f(memory);
        f.open(QIODevice::WriteOnly);
        f.write(reinterpret_cast<const char*>(site.data()), qint64(site.size()));
    }

    const std::vector<Scenario> scenarios = {
        {"no lost answers", {}},
        {"first frame lost", {QStringLiteral("--wake-after"), QStringLiteral("2")}},
        {"noise between answers", {QStringLiteral("--garbage")}},
        {"first block's ';' and CR 600 ms apart",
         {QStringLiteral("--split-terminator"), QStringLiteral("--split-count"), QStringLiteral("1")}},
    };

    Bench bench(simPath, dir.path());
    bool met = true;
    std::printf("line time: read %.2f s (2000 bytes in 8 blocks)\n", readLineSeconds());
    for (const bool write : {false, true}) {
        for (const Scenario& scenario : scenarios) {
            // The split terminator concerns read answers alone.
            if (write && scenario.failures.contains(QStringLiteral("--split-terminator"))) continue;
            std::vector<double> normal, fast;
            double line = 0;
            QString failure;
            for (int r = 0; r < runs; ++r) {
                for (const bool paced : {false, true}) {
                    const Run run = bench.once(write, paced, scenario, memory, site);
                    if (!run.ok) failure = run.message.isEmpty() ? QStringLiteral("failed") : run.message;
                    line = run.lineSeconds;
                    (paced ? fast : normal).push_back(run.seconds);
                }
            }
            const double n = median(normal), f = median(fast);
            const double target = write ? kWriteTarget : kReadTarget;
            std::printf("%-10s %-40s line %.2f s | normal pace %5.2f s = %4.2fx | --fast %5.2f s = %4.2fx (target <= "
                        "%.1fx)%s\n",
                        write ? "write-all" : "read", scenario.name, line, n, n / line, f, f / line, target,
                        failure.isEmpty() ? "" : qPrintable(QStringLiteral(" FAILED: ") + failure));
            if (scenario.failures.isEmpty() && f / line > target) met = false;
            if (!failure.isEmpty()) met = false;
            std::fflush(stdout);
        }
    }
    return met ? 0 : 1;
}
