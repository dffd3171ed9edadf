#include "widgets/TabOrder.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

// Controls whose tops lie this close are one row: the labels, edits and
// buttons of a form row differ by a few pixels.
constexpr int kRowTolerance = 8;

// A widget inside a control (a spin box's edit, a grid's viewport or cell
// editor, an editable combo box's edit) follows its control.
bool insideControl(const QWidget* w, const QWidget* sheet) {
    for (const QWidget* p = w->parentWidget(); p && p != sheet; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
            qobject_cast<const QComboBox*>(p))
            return true;
    return false;
}

}  // namespace

void OrderTabsTopToBottom(QWidget* sheet) {
    if (!sheet) return;
    struct Stop {
        QWidget* widget;
        QPoint at;
        int row = 0;
    };
    std::vector<Stop> stops;
    for (QWidget* w : sheet->findChildren<QWidget*>()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || w->isWindow() || insideControl(w, sheet)) continue;
        if (auto* view = qobject_cast<QAbstractItemView*>(w)) view->setTabKeyNavigation(false);
        stops.push_back({w, w->mapTo(sheet, QPoint(0, 0))});
    }
    // Rows: top to bottom, a new row where a control starts below the row's
    // first one by more than the tolerance; left to right within a row.
    std::stable_sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) { return a.at.y() < b.at.y(); });
    int row = 0;
    int rowTop = stops.empty() ? 0 : stops.front().at.y();
    for (Stop& s : stops) {
        if (s.at.y() > rowTop + kRowTolerance) {
            ++row;
            rowTop = s.at.y();
        }
        s.row = row;
    }
    std::stable_sort(stops.begin(), stops.end(),
                     [](const Stop& a, const Stop& b) { return a.row != b.row ? a.row < b.row : a.at.x() < b.at.x(); });
    for (std::size_t i = 1; i < stops.size(); ++i) QWidget::setTabOrder(stops[i - 1].widget, stops[i].widget);
}
