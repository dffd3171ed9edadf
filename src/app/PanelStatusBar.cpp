/*
 * Draws a three-panel status bar itself, each panel's text in the colour its tone picks, with a
 * progress bar laid over the end of panel 1 while work runs. setPanelText puts a panel back to its
 * design colour; showOutcome tints panel 1 green or red and starts a single-shot timer whose
 * timeout, like an outside fadeOutcome call, greys it. setProgress shows or hides the bar and
 * repaints so panel 1's text clip follows it. Tooltip events are routed through panelAt to each
 * panel's own tooltip.
 */
#include "app/PanelStatusBar.h"

#include <QHelpEvent>
#include <QPainter>
#include <QProgressBar>
#include <QStyleOption>
#include <QTimer>
#include <QToolTip>

namespace {
// Panel widths in pixels; the last is only a minimum, since paintEvent stretches it to the bar's
// right edge.
constexpr std::array<int, PanelStatusBar::kPanelCount> kWidths{50, 475, 100};
// The progress bar's width at the right end of panel 1: the design's texts
// before it (" Чтение данных ********") keep their room.
constexpr int kProgressWidth = 190;
// A finished operation's text stays in its colour this long, then fades.
constexpr int kStaleAfterMs = 20000;
}  // namespace

PanelStatusBar::PanelStatusBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("StatusBar1"));
    setFixedHeight(kHeight);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    progress_->setRange(0, 100);
    progress_->setTextVisible(true);
    progress_->setAlignment(Qt::AlignCenter);
    progress_->hide();
    placeProgress();
    staleTimer_ = new QTimer(this);
    staleTimer_->setSingleShot(true);
    staleTimer_->setInterval(kStaleAfterMs);
    connect(staleTimer_, &QTimer::timeout, this, &PanelStatusBar::fadeOutcome);
}

void PanelStatusBar::showOutcome(bool ok) {
    setPanelTone(1, ok ? Tone::Success : Tone::Error);
    // start() restarts a running timer, so a second outcome within 20 s gets its full 20 s.
    staleTimer_->start();
}

void PanelStatusBar::fadeOutcome() {
    // Only an outcome tone turns grey: if a new text has since set Design, a late timeout leaves
    // it alone.
    if (tones_[1] == Tone::Success || tones_[1] == Tone::Error) setPanelTone(1, Tone::Stale);
}

void PanelStatusBar::placeProgress() {
    // With the widths 50 and 475: x = 50 + 475 - 190 - 2 = 333, so the bar ends at 523, two pixels
    // short of panel 1's end at 525, and is 17 pixels high.
    progress_->setGeometry(kWidths[0] + kWidths[1] - kProgressWidth - 2, 1, kProgressWidth, kHeight - 2);
}

void PanelStatusBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeProgress();
}

void PanelStatusBar::setProgress(int percent, const QString& text) {
    // The repaint lets paintEvent drop the clip and give panel 1's text its full width again.
    if (percent < 0) {
        progress_->hide();
        update();
        return;
    }
    // Out-of-range values are clamped, e.g. 130 shows as 100.
    progress_->setValue(qBound(0, percent, 100));
    progress_->setFormat(text);
    // Repaint only when the bar first appears, which is when panel 1's text clip narrows.
    if (!progress_->isVisible()) {
        progress_->show();
        update();
    }
}

void PanelStatusBar::setPanelText(int panel, const QString& text) {
    if (panel < 0 || panel >= kPanelCount) return;
    // The same text still resets an outcome tone to Design; only when nothing would change is the
    // repaint skipped.
    if (texts_[panel] == text && tones_[panel] == Tone::Design) return;
    texts_[panel] = text;
    tones_[panel] = Tone::Design;
    update();
}

void PanelStatusBar::setPanelTone(int panel, Tone tone) {
    if (panel < 0 || panel >= kPanelCount || tones_[panel] == tone) return;
    tones_[panel] = tone;
    update();
}

PanelStatusBar::Tone PanelStatusBar::panelTone(int panel) const {
    return panel >= 0 && panel < kPanelCount ? tones_[panel] : Tone::Design;
}

QColor PanelStatusBar::shownColour(int panel) const {
    switch (panelTone(panel)) {
    case Tone::Design: return panelColour(panel);
    case Tone::Success: return QColor(0, 128, 0);
    case Tone::Error: return QColor(255, 0, 0);
    case Tone::Stale: return QColor(128, 128, 128);
    }
    // Reached only for a value outside the four tones.
    return panelColour(panel);
}

QString PanelStatusBar::panelText(int panel) const {
    return panel >= 0 && panel < kPanelCount ? texts_[panel] : QString();
}

int PanelStatusBar::panelWidth(int panel) const { return panel >= 0 && panel < kPanelCount ? kWidths[panel] : 0; }

void PanelStatusBar::setPanelToolTip(int panel, const QString& text) {
    if (panel >= 0 && panel < kPanelCount) toolTips_[panel] = text;
}

QString PanelStatusBar::panelToolTip(int panel) const {
    return panel >= 0 && panel < kPanelCount ? toolTips_[panel] : QString();
}

// E.g. x = 50: after panel 0 right is 50, not below it; after panel 1 right is 525, so 1. Any x
// from 525 up gives 2, and a negative x gives 0.
int PanelStatusBar::panelAt(int x) const {
    int right = 0;
    for (int i = 0; i < kPanelCount - 1; ++i) {
        right += kWidths[i];
        if (x < right) return i;
    }
    return kPanelCount - 1;
}

bool PanelStatusBar::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int panel = panelAt(help->pos().x());
        // A panel with no tooltip of its own falls through to QWidget::event, which shows the
        // bar's tooltip if set.
        if (!toolTips_[panel].isEmpty()) {
            QToolTip::showText(help->globalPos(), toolTips_[panel], this);
            return true;
        }
    }
    return QWidget::event(event);
}

QColor PanelStatusBar::panelColour(int panel) {
    switch (panel) {
    case 0: return QColor(0, 0, 255);
    case 1: return QColor(255, 0, 0);
    default: return QColor(128, 0, 0);
    }
}

void PanelStatusBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    int left = 0;
    for (int i = 0; i < kPanelCount; ++i) {
        // The last panel takes the rest of the bar, so a wider window leaves no gap.
        const int width = i == kPanelCount - 1 ? qMax(kWidths[i], this->width() - left) : kWidths[i];
        const QRect rect(left, 0, width, height());
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(rect.topRight(), rect.bottomRight());
        painter.setPen(shownColour(i));
        // The progress bar covers the end of panel 1 while it shows.
        const int covered = i == 1 && !progress_->isHidden() ? kProgressWidth + 4 : 0;
        painter.setClipRect(rect.adjusted(0, 0, -2 - covered, 0));
        painter.drawText(rect.adjusted(2, 2, -2, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, texts_[i]);
        // Clipping is turned off so the next panel's divider line is drawn unclipped.
        painter.setClipping(false);
        left += width;
    }
}
