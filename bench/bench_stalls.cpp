// The longest stall of the window's event loop during the actions an installer
// waits on: the end of a read (decoding into the pages), opening a project,
// "Сравнить с файлом" and write-all at its question and just after. A probe
// timer every 5 ms records its own lateness while each action runs from the
// event loop; prompts are answered by script, the serial line goes nowhere.
// Target: every action under 20 ms.
//
//   bench_stalls [--runs N] [--data DIR]   (with a display, or QT_QPA_PLATFORM=offscreen)

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <vector>

#include "BenchSim.h"
#include "app/CompareWindow.h"
#include "app/MainWindow.h"
#include "link/SerialTransport.h"
#include "widgets/Prompts.h"

namespace {

constexpr double kTargetMs = 20;

// A serial line that opens, takes every frame and never answers.
class NowhereLine : public SerialTransport {
public:
    PortOpenResult open(int) override { return PortOpenResult::Ok; }
    std::string deviceName(int n) const override { return "COM" + std::to_string(n); }
    long long bytesAvailable() override { return 0; }
    std::vector<std::uint8_t> read(std::size_t) override { return {}; }
    void write(const std::vector<std::uint8_t>&) override {}
};

// The longest stall while `action` runs from the event loop and the loop
// goes on for a moment after it.
double stallOf(const std::function<void()>& action) {
    EventLoopProbe probe;
    probe.start();
    spinEventLoop(30);
    QTimer::singleShot(0, action);
    spinEventLoop(150);
    return probe.stop();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = std::max(1, benchArgument(args, "--runs", "5").toInt());
    const QString data = benchArgument(args, "--data", SIDE_FILES_DIR);
    QTemporaryDir dir;
    for (const char* name : {"param2", "paramp", "paramd", "parame"})
        QFile::copy(data + QLatin1Char('/') + QLatin1String(name), dir.filePath(QLatin1String(name)));

    const Image site = siteImage();
    Image other = site;
    other[mem::zonePartition(3).address] = 5;
    other[mem::gsmNumber(2).address] = '8';
    auto save = [&](const char* name, const Image& image) {
        QFile f(dir.filePath(QLatin1String(name)));
        f.open(QIODevice::WriteOnly);
        f.write(reinterpret_cast<const char*>(image.data()), qint64(image.size()));
        return f.fileName();
    };
    const QString siteFile = save("site.prg", site), otherFile = save("other.prg", other);

    NowhereLine line;
    MainWindow::Options o;
    o.serial = &line;
    o.runTimers = false;
    o.programDirectory = dir.path();
    o.historyDirectory = dir.filePath(QStringLiteral("history"));
    MainWindow window(o);
    window.show();
    window.Timer2Timer();  // the side files
    spinEventLoop(200);
    Prompts::beginScript();

    struct Action {
        const char* name;
        std::function<void()> run;
        std::vector<double> stalls;
    };
    std::vector<Action> actions = {
        {"end of a read (decode into the pages)",
         [&] {
             window.ReceivedImage = site;
             window.readEnded(ReadPurpose::Pages, DecodeVariant::SerialRead,
                              LinkOutcome{Ending::Done, PortOpenResult::Ok, {}, u" Чтение данных завершено"});
         },
         {}},
        {"opening a project", [&] { window.loadProject(otherFile); }, {}},
        {"\"Сравнить с файлом\"",
         [&] {
             Prompts::setNextFileName(siteFile);
             window.CompareFileClick();
         },
         {}},
        {"write-all, the question and just after",
         [&] {
             Prompts::setNextAnswer(Prompts::Answer::Ok);
             window.N15Click();
         },
         {}},
    };
    for (int r = 0; r < runs; ++r) {
        for (Action& a : actions) {
            a.stalls.push_back(stallOf(a.run));
            // A write left queued would go on ticking into the next action.
            window.session().cancelWrite();
            window.comparison()->hide();
            Prompts::clearRecords();
        }
    }
    Prompts::endScript();

    bool met = true;
    for (Action& a : actions) {
        std::sort(a.stalls.begin(), a.stalls.end());
        const double median = a.stalls[a.stalls.size() / 2], worst = a.stalls.back();
        std::printf("%-42s longest stall: median %5.1f ms, worst %5.1f ms of %d (target < %.0f ms)\n", a.name, median,
                    worst, runs, kTargetMs);
        if (median >= kTargetMs) met = false;
    }
    return met ? 0 : 1;
}
