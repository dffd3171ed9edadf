/*
 * A two-column table of fixed keys and editable values. Each value cell carries the row's entry
 * mask, length limit, "..." button flag, read-only flag and the key's display text and colour as
 * item data. GridDelegate reads that data to build a QLineEdit with the translated mask or the
 * length limit. It also swaps mask blanks for spaces in and out of the editor, paints the key
 * column from the value cell's data, and draws and hit-tests the button. A button click, or
 * Return, Enter or Space on its row, goes through clickEditButton to editButtonClicked. Text
 * changes in the value column emit valueChanged.
 */
#include "widgets/KeyValueGrid.h"
#include "widgets/InputLimits.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Per-row settings live on the value item, so they move with the row.
enum Role {
    // Roles start above Qt::UserRole so they clash with none of Qt's own; the key's display text
    // and colour sit on the value item as well.
    MaskRole = Qt::UserRole + 1,
    MaxLengthRole,
    EllipsisRole,
    ReadOnlyRole,
    KeyDisplayRole,
    KeyColourRole,
};

// Width in pixels of the "..." button at the right end of a value cell.
constexpr int ButtonWidth = 18;
// The blank of every Qt mask that qtInputMask builds; setEditorData also puts it in place of each
// space.
constexpr QChar kMaskBlank = QLatin1Char('_');

class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(KeyValueGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        auto* edit = new QLineEdit(parent);
        edit->setFrame(false);
        // The row's mask is translated to Qt's syntax. A length limit applies only without a mask,
        // since a Qt input mask already fixes the length.
        const QString mask = KeyValueGrid::qtInputMask(grid_->rowMask(index.row()));
        if (!mask.isEmpty()) edit->setInputMask(mask);
        const int max = index.data(MaxLengthRole).toInt();
        if (max > 0 && mask.isEmpty()) {
            edit->setMaxLength(max);
            SayInputLimit(edit);
        }
        return edit;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* edit = static_cast<QLineEdit*>(editor);
        QString text = index.data(Qt::EditRole).toString();
        // A blank given as the mask's blank keeps its position; a space would
        // be squeezed out and shift the characters after it.
        if (keepsPositions(grid_->rowMask(index.row()))) text.replace(QLatin1Char(' '), kMaskBlank);
        edit->setText(text);
        edit->setCursorPosition(0);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        auto* edit = static_cast<QLineEdit*>(editor);
        // A mask with separators keeps every position, a blank where nothing
        // was typed, so each group stays in its place; with other masks text()
        // keeps the characters typed, in order.
        QString value = edit->text();
        if (keepsPositions(grid_->rowMask(index.row())))
            value = edit->displayText().replace(kMaskBlank, QLatin1Char(' '));
        model->setData(index, value, Qt::EditRole);
    }

    // Any character other than '0' or 'A' counts as a separator: "00.00" keeps positions, while
    // "0000" and "AA00" do not.
    static bool keepsPositions(const QString& mask) {
        for (const QChar c : mask)
            if (c != QLatin1Char('0') && c != QLatin1Char('A')) return true;
        return false;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (index.column() == 0) {
            // The key cell draws the text stored on its row's value item when there is any,
            // otherwise the key item's own text.
            const QString display = index.siblingAtColumn(1).data(KeyDisplayRole).toString();
            if (!display.isEmpty()) {
                QStyleOptionViewItem opt(option);
                initStyleOption(&opt, index);
                opt.text = display;
                const QColor colour = index.siblingAtColumn(1).data(KeyColourRole).value<QColor>();
                // The colour is set for the highlighted state too, so it holds however the cell is
                // drawn; an invalid colour leaves the palette as it is.
                if (colour.isValid()) {
                    opt.palette.setColor(QPalette::Text, colour);
                    opt.palette.setColor(QPalette::HighlightedText, colour);
                }
                QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
                return;
            }
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        if (!index.data(EllipsisRole).toBool()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt(option);
        // The cell's text is drawn only in the part left of the button.
        opt.rect.setRight(opt.rect.right() - ButtonWidth);
        QStyledItemDelegate::paint(painter, opt, index);
        QStyleOptionButton button;
        button.rect = buttonRect(option.rect);
        button.text = QStringLiteral("...");
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter);
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        // A left-button release inside the button opens the row's dialog and consumes the event;
        // every other event goes to the base delegate.
        if (index.column() == 1 && index.data(EllipsisRole).toBool() && event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton && buttonRect(option.rect).contains(mouse->position().toPoint())) {
                grid_->clickEditButton(index.row());
                return true;
            }
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

    static QRect buttonRect(const QRect& cell) {
        // The rightmost ButtonWidth pixels of the cell: a cell spanning x 0..99 gives a button at
        // x 82..99.
        return QRect(cell.right() - ButtonWidth + 1, cell.top(), ButtonWidth, cell.height());
    }

private:
    KeyValueGrid* grid_;
};

}  // namespace

KeyValueGrid::KeyValueGrid(QWidget* parent) : QTableWidget(0, 2, parent) {
    setItemDelegate(new GridDelegate(this));
    verticalHeader()->hide();
    // Each row is one font line plus 6 pixels high.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setWordWrap(false);
    setTitles(QStringLiteral("Key"), QStringLiteral("Value"));
    // Only value-column changes emit valueChanged. setKeys, appendRow and the ellipsis, read-only
    // and key-display setters block signals, so their own item changes emit nothing.
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() == 1) emit valueChanged(item->row());
    });
}

void KeyValueGrid::setTitles(const QString& keyTitle, const QString& valueTitle) {
    setHorizontalHeaderLabels({keyTitle, valueTitle});
}

QString KeyValueGrid::keyTitle() const { return horizontalHeaderItem(0) ? horizontalHeaderItem(0)->text() : QString(); }

QString KeyValueGrid::valueTitle() const {
    return horizontalHeaderItem(1) ? horizontalHeaderItem(1)->text() : QString();
}

void KeyValueGrid::initRow(int row, const QString& key, const QString& value) {
    auto* keyItem = new QTableWidgetItem(key);
    // Keys can be neither selected nor edited, and they take the palette's button brush as
    // background.
    keyItem->setFlags(Qt::ItemIsEnabled);
    keyItem->setBackground(palette().brush(QPalette::Button));
    setItem(row, 0, keyItem);
    auto* valItem = new QTableWidgetItem(value);
    valItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    setItem(row, 1, valItem);
}

void KeyValueGrid::setKeys(const QStringList& keys) {
    // Clearing drops every item, and with it every row's mask, limit and other role data; the new
    // rows start with empty values.
    const QSignalBlocker blocker(this);
    clearContents();
    setRowCount(int(keys.size()));
    for (int i = 0; i < keys.size(); ++i) initRow(i, keys[i], QString());
}

int KeyValueGrid::appendRow(const QString& key, const QString& value) {
    const QSignalBlocker blocker(this);
    const int row = rowCount();
    insertRow(row);
    initRow(row, key, value);
    return row;
}

QString KeyValueGrid::key(int row) const {
    const QTableWidgetItem* i = item(row, 0);
    return i ? i->text() : QString();
}

QStringList KeyValueGrid::keys() const {
    QStringList result;
    for (int r = 0; r < rowCount(); ++r) result << key(r);
    return result;
}

// The value accessors act on column 1. For a row with no item they do nothing, or return empty, 0
// or false.
QTableWidgetItem* KeyValueGrid::valueItem(int row) const { return item(row, 1); }

QString KeyValueGrid::value(int row) const {
    const QTableWidgetItem* i = valueItem(row);
    return i ? i->text() : QString();
}

// Signals are not blocked here, so a change of text emits valueChanged through itemChanged.
void KeyValueGrid::setValue(int row, const QString& value) {
    if (QTableWidgetItem* i = valueItem(row)) i->setText(value);
}

// The mask is in the grid's own syntax, '0' for a digit and 'A' for a letter or digit; qtInputMask
// translates it when an editor opens.
void KeyValueGrid::setRowMask(int row, const QString& mask) {
    if (QTableWidgetItem* i = valueItem(row)) i->setData(MaskRole, mask);
}

QString KeyValueGrid::rowMask(int row) const {
    const QTableWidgetItem* i = valueItem(row);
    return i ? i->data(MaskRole).toString() : QString();
}

// Zero or less leaves the editor without a limit of its own.
void KeyValueGrid::setRowMaxLength(int row, int maxLength) {
    if (QTableWidgetItem* i = valueItem(row)) i->setData(MaxLengthRole, maxLength);
}

int KeyValueGrid::rowMaxLength(int row) const {
    const QTableWidgetItem* i = valueItem(row);
    return i ? i->data(MaxLengthRole).toInt() : 0;
}

void KeyValueGrid::setRowEllipsis(int row, bool on) {
    QTableWidgetItem* i = valueItem(row);
    if (!i) return;
    const QSignalBlocker blocker(this);
    i->setData(EllipsisRole, on);
    // A row with a button is also made read-only, so no inline editor opens on it.
    setRowReadOnly(row, on);
}

bool KeyValueGrid::rowHasEllipsis(int row) const {
    const QTableWidgetItem* i = valueItem(row);
    return i && i->data(EllipsisRole).toBool();
}

void KeyValueGrid::setRowReadOnly(int row, bool on) {
    QTableWidgetItem* i = valueItem(row);
    if (!i) return;
    const QSignalBlocker blocker(this);
    i->setData(ReadOnlyRole, on);
    // A read-only cell stays selectable, so it can still be current and receive the keys handled
    // in keyPressEvent.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!on) flags |= Qt::ItemIsEditable;
    i->setFlags(flags);
}

bool KeyValueGrid::rowReadOnly(int row) const {
    const QTableWidgetItem* i = valueItem(row);
    return i && i->data(ReadOnlyRole).toBool();
}

void KeyValueGrid::setKeyDisplay(int row, const QString& text, const QColor& colour) {
    QTableWidgetItem* i = valueItem(row);
    if (!i) return;
    const QSignalBlocker blocker(this);
    i->setData(KeyDisplayRole, text);
    i->setData(KeyColourRole, colour);
    // Only the key cell is repainted, since the delegate draws that cell from the value item's
    // data.
    if (viewport()) viewport()->update(visualItemRect(item(row, 0)));
}

QString KeyValueGrid::keyDisplayText(int row) const {
    const QTableWidgetItem* i = valueItem(row);
    const QString text = i ? i->data(KeyDisplayRole).toString() : QString();
    return text.isEmpty() ? key(row) : text;
}

QColor KeyValueGrid::keyDisplayColour(int row) const {
    const QTableWidgetItem* i = valueItem(row);
    return i ? i->data(KeyColourRole).value<QColor>() : QColor();
}

void KeyValueGrid::clickEditButton(int row) {
    if (!rowHasEllipsis(row)) return;
    // The value cell becomes current before the signal, so a handler that reads currentRow gets
    // this row.
    setCurrentCell(row, 1);
    emit editButtonClicked(row);
}

// The button's rectangle for `row`, in viewport coordinates.
QRect KeyValueGrid::editButtonRect(int row) const { return GridDelegate::buttonRect(visualItemRect(item(row, 1))); }

// Translates a grid mask to Qt's: "00.AA" becomes "00.nn;_". Each position may stay empty, Qt's
// own mask characters are escaped as literals, and '_' is the blank.
QString KeyValueGrid::qtInputMask(const QString& mask) {
    if (mask.isEmpty()) return QString();
    QString result;
    for (const QChar c : mask) {
        if (c == QLatin1Char('0'))
            result += QLatin1Char('0');  // digit, may stay empty
        else if (c == QLatin1Char('A'))
            result += QLatin1Char('n');  // letter or digit, may stay empty
        else if (QStringLiteral("9aNnXxHhBbDd#>!<\\").contains(c))
            result += QLatin1Char('\\') + c;  // any other mask character is literal here
        else
            result += c;
    }
    return result + QStringLiteral(";") + kMaskBlank;
}

void KeyValueGrid::keyPressEvent(QKeyEvent* event) {
    const int row = currentRow();
    // Return, Enter and Space on a row with a button act as a click on it. Every other key goes to
    // the table, whose AnyKeyPressed trigger starts editing on editable rows.
    if (row >= 0 && rowHasEllipsis(row) &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || (event->key() == Qt::Key_Space))) {
        clickEditButton(row);
        return;
    }
    QTableWidget::keyPressEvent(event);
}
