/*
 * A QListWidget of user-checkable items whose check states read and write as an unsigned mask,
 * item i being bit i. Every check change passes through the constructor's itemChanged handler.
 * That handler emits clickCheck unless internal_ is set. setChecked raises internal_ and toggle
 * does not, so a check set from code stays silent and a simulated click is heard.
 */
#include "widgets/CheckListBox.h"

#include <QResizeEvent>

CheckListBox::CheckListBox(const QStringList& items, int columns, QWidget* parent)
    : QListWidget(parent), columns_(qMax(1, columns)) {
    for (const QString& text : items) {
        auto* item = new QListWidgetItem(text, this);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    if (columns_ > 1) {
        // Items fill one column top to bottom and wrap into the next; the cell height set in
        // resizeEvent decides how many fit a column.
        setFlow(QListView::TopToBottom);
        setWrapping(true);
        setResizeMode(QListView::Adjust);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!internal_) emit clickCheck(row(item));
    });
}

bool CheckListBox::isChecked(int index) const {
    const QListWidgetItem* i = item(index);
    return i && i->checkState() == Qt::Checked;
}

void CheckListBox::setChecked(int index, bool checked) {
    QListWidgetItem* i = item(index);
    if (!i) return;
    // Raised only around this one change, so the itemChanged handler emits no clickCheck for it;
    // setMask goes through here and is silent too.
    internal_ = true;
    i->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    internal_ = false;
}

unsigned CheckListBox::mask() const {
    unsigned m = 0;
    // Items past the 32nd have no bit and are left out, both here and in setMask.
    for (int i = 0; i < count() && i < 32; ++i)
        if (isChecked(i)) m |= 1u << i;
    return m;
}

void CheckListBox::setMask(unsigned mask) {
    for (int i = 0; i < count() && i < 32; ++i) setChecked(i, (mask >> i) & 1u);
}

void CheckListBox::toggle(int index) {
    if (QListWidgetItem* i = item(index))
        i->setCheckState(i->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void CheckListBox::resizeEvent(QResizeEvent* event) {
    if (columns_ > 1 && count() > 0) {
        // Rows per column, rounded up: 10 items in 3 columns give 4 rows. Each cell is at least 40
        // wide and between one font line plus 2 and plus 6 high.
        const int rows = (count() + columns_ - 1) / columns_;
        const int width = qMax(40, (viewport()->width() - 4) / columns_ - 1);
        const int height = qMax(fontMetrics().height() + 2, (viewport()->height() - 2) / rows);
        setGridSize(QSize(width, qMin(height, fontMetrics().height() + 6)));
    }
    QListWidget::resizeEvent(event);
}
