#include "app/PanelStatusBar.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QStyleOption>

namespace {
constexpr std::array<int, PanelStatusBar::kPanelCount> kWidths{50, 475, 100};
}

PanelStatusBar::PanelStatusBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("StatusBar1"));
    setFixedHeight(kHeight);
}

void PanelStatusBar::setPanelText(int panel, const QString& text) {
    if (panel < 0 || panel >= kPanelCount || texts_[panel] == text) return;
    texts_[panel] = text;
    update();
}

QString PanelStatusBar::panelText(int panel) const {
    return panel >= 0 && panel < kPanelCount ? texts_[panel] : QString();
}

int PanelStatusBar::panelWidth(int panel) const {
    return panel >= 0 && panel < kPanelCount ? kWidths[panel] : 0;
}

void PanelStatusBar::setPanelToolTip(int panel, const QString& text) {
    if (panel >= 0 && panel < kPanelCount) toolTips_[panel] = text;
}

QString PanelStatusBar::panelToolTip(int panel) const {
    return panel >= 0 && panel < kPanelCount ? toolTips_[panel] : QString();
}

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
        painter.setPen(panelColour(i));
        painter.setClipRect(rect.adjusted(0, 0, -2, 0));
        painter.drawText(rect.adjusted(2, 2, -2, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         texts_[i]);
        painter.setClipping(false);
        left += width;
    }
}
