/*
 * A group box that lays its radio buttons out in a grid and gives each button its item index as
 * its id, so the button group's checked id is the item index, and -1 when none is checked. Only
 * idClicked, which fires on clicks, is forwarded as itemClicked.
 */
#include "widgets/RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 2, 6, 2);
    grid->setVerticalSpacing(0);
    const int cols = qMax(1, columns);
    // Rows per column: 5 items in 2 columns give 3 rows, so items 0–2 fill column 0 and items 3–4
    // fill column 1.
    const int rows = int((items.size() + cols - 1) / cols);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        group_->addButton(b, i);
        // Filled column by column: item order reads down the first column first.
        grid->addWidget(b, i % qMax(1, rows), i / qMax(1, rows));
    }
    connect(group_, &QButtonGroup::idClicked, this, &RadioGroup::itemClicked);
}

int RadioGroup::itemIndex() const { return group_->checkedId(); }

void RadioGroup::setItemIndex(int index) {
    if (index >= 0 && index < count()) {
        group_->button(index)->setChecked(true);
        return;
    }
    // No item: an exclusive group cannot uncheck its checked button directly.
    if (QAbstractButton* checked = group_->checkedButton()) {
        group_->setExclusive(false);
        checked->setChecked(false);
        group_->setExclusive(true);
    }
}

int RadioGroup::count() const { return int(group_->buttons().size()); }

QRadioButton* RadioGroup::button(int index) const { return qobject_cast<QRadioButton*>(group_->button(index)); }

void RadioGroup::click(int index) {
    if (QRadioButton* b = button(index)) b->click();
}
