// How long `korvan report` takes for a full site: the simulated module's
// lived-in image (every page filled, a journal of events) as a project file,
// made into a PDF with the journal and the codes, and as HTML; whole process
// runs, start-up included, and the sheet's parts in the process. Target: the
// PDF under 300 ms.
//
//   bench_report [--module-sim PATH] [--korvan PATH]

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "BenchSim.h"
#include "catalogue/SiteSheet.h"
#include "image/SideFiles.h"
#include "sheet/SheetDocument.h"

namespace {

constexpr double kTargetMs = 300.0;

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString simPath = benchArgument(args, "--module-sim", MODULE_SIM_PATH);
    const QString korvanPath = benchArgument(args, "--korvan", KORVAN_PATH);
    QTemporaryDir dir;
    const QString site = dir.filePath(QStringLiteral("site.prg"));

    // The simulator writes its default image to the memory file it is given.
    QProcess sim;
    if (!startPacedSim(sim, simPath, dir.filePath(QStringLiteral("COM1")), site)) return 1;
    sim.kill();
    sim.waitForFinished(5000);
    QFile file(site);
    if (!file.open(QIODevice::ReadOnly) || file.size() != qint64(kImageSize)) {
        std::fprintf(stderr, "no site image from the simulator\n");
        return 1;
    }
    const QByteArray bytes = file.readAll();
    Image image{};
    std::copy(bytes.begin(), bytes.end(), image.begin());

    const QString sides = QStringLiteral(SIDE_FILES_DIR);
    int code = 0;
    const double pdf = medianProcessMs(korvanPath,
                                       {"report", site, "-o", dir.filePath(QStringLiteral("s.pdf")), "--journal",
                                        "--show-secrets", "--program-dir", sides},
                                       9, &code);
    const int pdfCode = code;
    const double html = medianProcessMs(
        korvanPath,
        {"report", site, "-o", dir.filePath(QStringLiteral("s.html")), "--html", "--journal", "--program-dir", sides},
        9, &code);
    std::printf(
        "korvan report of a full site (median of 9, start-up included): PDF %.1f ms (exit %d, target < %.0f ms)%s, "
        "HTML %.1f ms (exit %d)\n",
        pdf, pdfCode, kTargetMs, pdf < kTargetMs ? "" : "  ** over target **", html, code);

    SheetOptions options;
    options.journal = true;
    options.showSecrets = true;
    CatalogueOptions catalogue;
    const double build = averageMs(50, [&] { BuildSiteSheet(image, catalogue, options); });
    const SiteSheet sheet = BuildSiteSheet(image, catalogue, options);
    const double htmlOnly = averageMs(50, [&] { SheetHtml(sheet, true); });
    SiteSheetPdf(sheet);  // fonts loaded once, as in a korvan run
    const double layout = averageMs(10, [&] { SiteSheetPdf(sheet); });
    std::printf("in process: sheet %.2f ms, HTML %.2f ms, PDF layout and writing %.1f ms\n", build, htmlOnly, layout);
    return pdf < kTargetMs && pdfCode == 0 ? 0 : 1;
}
