#pragma once
// A list of check boxes in one or more columns (CheckListBoxN). The checks
// read and write as a bit mask, item i being bit i. clickCheck(i) is the
// user's check or uncheck of item i; setMask / setChecked from code emit
// nothing.
//
// Tests call setChecked() to show, toggle(i) for the user's click.

#include <QListWidget>

class CheckListBox : public QListWidget {
    Q_OBJECT
public:
    CheckListBox(const QStringList& items, int columns, QWidget* parent = nullptr);

    bool isChecked(int index) const;
    void setChecked(int index, bool checked);
    unsigned mask() const;
    void setMask(unsigned mask);
    // What a user's click on the check box of item `index` does.
    void toggle(int index);

signals:
    void clickCheck(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int columns_;
    bool internal_ = false;
};
