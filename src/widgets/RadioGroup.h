#pragma once
// A captioned group of radio buttons laid out in columns, with one item index
// (-1 for none), as the pages' RadioGroupN. itemClicked is the user's click;
// setItemIndex from code emits nothing.
//
// Tests call setItemIndex() to show a value, or click(i) for the user's click.

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent = nullptr);

    int itemIndex() const;
    void setItemIndex(int index);
    int count() const;
    QRadioButton* button(int index) const;
    // What a user's click on item `index` does.
    void click(int index);

signals:
    void itemClicked(int index);

private:
    QButtonGroup* group_;
};
