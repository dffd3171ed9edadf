#pragma once
// The key/value grid used by every ValueListEditorN of the program: a title
// row, a fixed key column and a value column whose cells are typed through an
// entry mask, or are read-only with an ellipsis button that opens a dialog.
//
// How tests drive it: find it with findChild<KeyValueGrid*>("ValueListEditor3"),
// then read and write cells with value()/setValue() and key(); a user's edit is
// item(row, 1)->setText(...) (or typing into the editor that editItem opens),
// which emits valueChanged(row). clickEditButton(row) does what a click on the
// row's ellipsis button does: it makes the row current and emits
// editButtonClicked(row) (a real mouse click on the painted button takes the
// same path; editButtonRect(row) tells where it is).
//
// Entry masks use the program's notation: "0" a digit, "A" a letter or digit,
// anything else (the dots of "000.000.000.000") a literal kept in the value.
// An entry that leaves positions of its mask empty is accepted. Without
// literals it stores the characters typed, in order: "12" in a "0000" cell
// stays "12". With literals every position is kept, a blank where nothing was
// typed, so the groups stay in their places: "192.168.1.5" typed group by
// group in an address cell is "192.168.1  .5  " (the page then decides what a
// complete address looks like). A value set by code is stored as given; the
// mask applies to typing only.

#include <QColor>
#include <QStringList>
#include <QTableWidget>

class KeyValueGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit KeyValueGrid(QWidget* parent = nullptr);

    void setTitles(const QString& keyTitle, const QString& valueTitle);
    QString keyTitle() const;
    QString valueTitle() const;

    // Replaces all rows by `keys` with empty values.
    void setKeys(const QStringList& keys);
    int appendRow(const QString& key, const QString& value = QString());
    QString key(int row) const;
    QStringList keys() const;
    QString value(int row) const;
    void setValue(int row, const QString& value);

    // An empty mask lets the cell take any text (up to maxLength, 0 = no limit).
    void setRowMask(int row, const QString& mask);
    QString rowMask(int row) const;
    void setRowMaxLength(int row, int maxLength);
    int rowMaxLength(int row) const;
    // Read-only cell with an ellipsis button; editing goes through a dialog.
    void setRowEllipsis(int row, bool on);
    bool rowHasEllipsis(int row) const;
    void setRowReadOnly(int row, bool on);
    bool rowReadOnly(int row) const;

    // What the key cell shows instead of its key, and in which colour; an
    // empty text shows the key itself. Used for the coloured GSM number keys.
    void setKeyDisplay(int row, const QString& text, const QColor& colour);
    QString keyDisplayText(int row) const;
    QColor keyDisplayColour(int row) const;

    void clickEditButton(int row);
    QRect editButtonRect(int row) const;

    // The program's mask notation in QLineEdit's; empty for no mask.
    static QString qtInputMask(const QString& mask);

signals:
    void valueChanged(int row);
    void editButtonClicked(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTableWidgetItem* valueItem(int row) const;
    void initRow(int row, const QString& key, const QString& value);
};
