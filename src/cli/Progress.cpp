/*
 * Writes progress to standard error in one of two ways. On a terminal, update redraws one bar line
 * in place, and finish ends that line. Otherwise each distinct step becomes a line of its own.
 * lastLine_ suppresses repeats in both modes, and note calls finish first so its text never lands
 * on the bar's line.
 */
#include "cli/Progress.h"

#include <cstdio>

namespace {

void print(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

}  // namespace

Progress::Progress(bool terminal) : terminal_(terminal) {}

Progress::~Progress() { finish(); }

void Progress::update(const QString& what, int done, int total, const QString& step) {
    // The percentage is an integer clamped to 0..100, so 7 of 20 gives 35; a total of zero or less
    // gives 0.
    const int percent = total > 0 ? qBound(0, done * 100 / total, 100) : 0;
    if (terminal_) {
        constexpr int kWidth = 30;
        // At 35% this fills 35*30/100 = 10 of the 30 cells.
        const int filled = percent * kWidth / 100;
        const QString bar = QString(filled, QLatin1Char('#')) + QString(kWidth - filled, QLatin1Char('-'));
        const QString line = QStringLiteral("%1 [%2] %3% %4").arg(what, bar).arg(percent, 3).arg(step);
        // A redraw identical to the one on screen is skipped; after finish clears lastLine_, the
        // next bar is always drawn.
        if (barShown_ && line == lastLine_) return;
        lastLine_ = line;
        // "\r" and clearing to the end of the line redraw the bar in place.
        print(QStringLiteral("\r") + line + QStringLiteral("\x1b[K"));
        barShown_ = true;
        return;
    }
    const QString line = QStringLiteral("%1: %2 (%3%)").arg(what, step).arg(percent);
    if (line == lastLine_) return;
    lastLine_ = line;
    print(line + QLatin1Char('\n'));
}

void Progress::finish() {
    if (!barShown_) return;
    print(QStringLiteral("\n"));
    barShown_ = false;
    lastLine_.clear();
}

void Progress::note(const QString& text) {
    finish();
    print(text + QLatin1Char('\n'));
}
