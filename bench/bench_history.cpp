// "Сервис → История…" with the store's bound of 2000 entries (a third of them
// writes, three sites): how long until the list is on screen, and the longest
// stall of the event loop while it shows and fills (a probe timer every 5 ms).
// Targets: on screen in under 100 ms, no stall over 20 ms.
//
//   bench_history [--runs N]      (with a display, or QT_QPA_PLATFORM=offscreen)

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>
#include <vector>

#include "BenchSim.h"
#include "app/HistoryWindow.h"
#include "catalogue/FieldCatalogue.h"
#include "history/HistoryStore.h"
#include "image/SideFiles.h"

namespace {

constexpr int kEntries = 2000;
constexpr double kShowTargetMs = 100;
constexpr double kStallTargetMs = 20;

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int runs = std::max(1, benchArgument(app.arguments(), "--runs", "3").toInt());
    QTemporaryDir dir;
    HistoryLimits unbounded;
    unbounded.maxFiles = kEntries * 2;
    unbounded.maxBytes = ~std::uintmax_t(0);
    {
        // Filled without the bound, which would list the store at every keep.
        HistoryStore filling(dir.path().toStdString(), unbounded);
        const Image site = siteImage();
        for (int i = 0; i < kEntries; ++i) {
            Image image = site;
            image[mem::ObjectNumber.address + 5] = std::uint8_t('0' + i % 3);
            image[mem::zonePartition(1 + i % 32).address] = std::uint8_t(i % 7);
            const LocalDateTime when{2026, 1 + i / 200 % 12, 1 + i % 28, i % 24, i % 60, i % 60};
            filling.keep(image, i % 3 == 2 ? HistoryKind::Write : HistoryKind::Read, when);
        }
    }
    HistoryStore store(dir.path().toStdString());
    // The window counts with its side lists, as its comparisons do.
    SideLists lists;
    LoadSideFiles(std::filesystem::path(SIDE_FILES_DIR), lists, nullptr);
    CatalogueOptions options;
    options.variant = DecodeVariant::FileLoad;
    options.context.zoneTypeList = &lists.ZoneTypeList;
    options.context.eventTextList = &lists.EventTextList;

    std::vector<double> shows, stalls;
    for (int r = 0; r < runs; ++r) {
        HistoryWindow window;
        window.setStore(&store);
        window.setChangeCounter([&](const Image& before, const Image& after) -> std::optional<int> {
            const CatalogueDiff diff = DiffImages(before, after, options);
            return int(diff.fields.size() + diff.unnamed.size());
        });
        EventLoopProbe probe;
        probe.start();
        QElapsedTimer clock;
        clock.start();
        // What "История…" does, then the first pass of the loop that paints it.
        window.refresh();
        const double listed = double(clock.nsecsElapsed()) / 1e6;
        window.show();
        window.raise();
        QCoreApplication::processEvents();
        shows.push_back(double(clock.nsecsElapsed()) / 1e6);
        // Scroll through the list as an installer looking for an entry would.
        spinEventLoop(300);
        for (int page = 0; page < 5; ++page) {
            window.List->verticalScrollBar()->setValue(window.List->verticalScrollBar()->maximum() * page / 4);
            spinEventLoop(200);
        }
        stalls.push_back(probe.stop());
        std::printf("run %d: %d entries listed after %.1f ms, on screen after %.1f ms, longest stall %.1f ms\n", r + 1,
                    int(window.entries().size()), listed, shows.back(), stalls.back());
        std::fflush(stdout);
    }
    std::sort(shows.begin(), shows.end());
    std::sort(stalls.begin(), stalls.end());
    const double show = shows[shows.size() / 2], stall = stalls[stalls.size() / 2];
    std::printf("history with %d entries: on screen %.1f ms (target < %.0f ms), longest stall %.1f ms (target < %.0f "
                "ms), medians of %d\n",
                kEntries, show, kShowTargetMs, stall, kStallTargetMs, runs);
    return show < kShowTargetMs && stall < kStallTargetMs ? 0 : 1;
}
