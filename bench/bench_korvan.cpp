// The command-line tool's costs: `show` and `diff` of a realistic project file
// (the catalogue and its text and JSON, in the process and as a whole `korvan`
// run), and the engine ticks of `korvan read` against the simulated module
// paced at 9600 baud. Targets: show and diff well under 50 ms; the read within
// the window's 17 engine ticks.
//
//   bench_korvan [--module-sim PATH] [--korvan PATH]

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "BenchSim.h"
#include "catalogue/CatalogueText.h"
#include "catalogue/FieldCatalogue.h"
#include "cli/SessionRunner.h"
#include "image/MemoryMap.h"
#include "image/SideFiles.h"

namespace {

constexpr int kReadTargetTicks = 17;
constexpr double kTargetMs = 50.0;

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString simPath = benchArgument(args, "--module-sim", MODULE_SIM_PATH);
    const QString korvanPath = benchArgument(args, "--korvan", KORVAN_PATH);
    QTemporaryDir dir;

    // --- show and diff ---
    const Image a = siteImage();
    Image b = a;
    b[mem::zonePartition(3).address] = 5;
    b[mem::gsmNumber(2).address] = '8';
    SideLists lists;
    const QString data = QStringLiteral(SIDE_FILES_DIR);
    LoadSideFiles(std::filesystem::path(data.toStdString()), lists, nullptr);
    CatalogueOptions options;
    options.context.zoneTypeList = &lists.ZoneTypeList;
    options.context.eventTextList = &lists.EventTextList;

    std::size_t sink = 0;
    const double showText = averageMs(200, [&] { sink += CatalogueText(BuildCatalogue(a, options), false).size(); });
    const double showJson = averageMs(200, [&] { sink += CatalogueJson(BuildCatalogue(a, options), "a.prg").size(); });
    const double diffText = averageMs(200, [&] { sink += DiffText(DiffImages(a, b, options)).size(); });
    std::printf("catalogue of a site: %zu fields\n", BuildCatalogue(a, options).size());
    std::printf("in process: show %.2f ms, show --json %.2f ms, diff %.2f ms (target < %.0f ms)%s\n", showText,
                showJson, diffText, kTargetMs, sink ? "" : " ");

    auto save = [&](const char* name, const Image& image) {
        QFile f(dir.filePath(QLatin1String(name)));
        f.open(QIODevice::WriteOnly);
        f.write(reinterpret_cast<const char*>(image.data()), qint64(image.size()));
        return f.fileName();
    };
    const QString fileA = save("a.prg", a), fileB = save("b.prg", b);
    int code = 0;
    const double showRun = medianProcessMs(korvanPath, {"show", fileA}, 9, &code);
    const int showCode = code;
    const double diffRun = medianProcessMs(korvanPath, {"diff", fileA, fileB}, 9, &code);
    std::printf("whole korvan run (median of 9, start-up included): show %.1f ms (exit %d), diff %.1f ms (exit %d)\n",
                showRun, showCode, diffRun, code);

    // --- the ticks of a read ---
    QProcess sim;
    sim.setProcessChannelMode(QProcess::MergedChannels);
    const QString link = dir.filePath(QStringLiteral("COM1"));
    if (!startPacedSim(sim, simPath, link, fileA)) return 1;

    SessionRunner::Options o;
    o.programDirectory = dir.path();
    o.portNumber = 1;
    SessionRunner session(o);
    QElapsedTimer clock;
    clock.start();
    const SessionRunner::Result result = session.read(0xFFFF);
    const double seconds = double(clock.elapsed()) / 1000.0;
    std::printf("korvan read at 9600 baud: %s, %d engine ticks (target <= %d), %.1f s\n",
                result.ok() ? "done" : qPrintable(result.message), session.engineTicks(), kReadTargetTicks, seconds);
    sim.terminate();
    sim.waitForFinished(5000);
    return result.ok() && session.engineTicks() <= kReadTargetTicks ? 0 : 1;
}
