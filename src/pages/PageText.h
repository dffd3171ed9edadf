#pragma once
// Small helpers shared by the page widgets: core texts are std::u16string,
// widgets hold QString; and the write button every page carries.

#include <QString>
#include <QStyle>
#include <string>
#include <utility>

class QLineEdit;
class QToolButton;
class QWidget;

inline QString toQt(const std::u16string& text) { return QString::fromStdU16String(text); }
inline std::u16string toU16(const QString& text) { return text.toStdU16String(); }

// One of the style's standard icons at the size a button or a list row
// shows it (16 pixels), made once for the whole program: the style looks it
// up in the icon theme, misses, and loads every size it has each time it is
// asked, which a list of 30 rows would pay 30 times on every show.
const QIcon& smallStandardIcon(QStyle::StandardPixmap which, const QWidget* widget);

// A page's write button: its hint says what it sends (WriteButtonHint),
// disabled until a read or a load.
QToolButton* makeWriteButton(QWidget* parent, const char* objectName);

// Limits what the user can type to `limit` characters without cutting a
// longer text that the program puts there: a line edit's own maximum length
// would cut it, and OK would then store the shortened text.
void setTypingLimit(QLineEdit* edit, int limit);
int typingLimit(const QLineEdit* edit);

// A widget (or action) built from `args` with its object name.
template <typename W, typename... Args>
W* named(const char* name, Args&&... args) {
    auto* w = new W(std::forward<Args>(args)...);
    w->setObjectName(QLatin1String(name));
    return w;
}

class QMenu;

// A menu with its object name; its menu action is named `name` + "Action".
QMenu* namedMenu(QWidget* parent, const char* name, const QString& caption);

class QAbstractScrollArea;

// A context menu for `view`, named `name` and owned by `parent`: it pops up
// where the user right-clicks in the view.
QMenu* contextMenu(QWidget* parent, QAbstractScrollArea* view, const char* name);

class QCheckBox;
class QDialog;
class QGroupBox;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

// OK and Cancel of the program's dialogs: named by the caller,
// right-aligned in one row, OK the default button, wired to accept and reject.
struct DialogButtons {
    QPushButton* ok;
    QPushButton* cancel;
    QHBoxLayout* row;
};
DialogButtons makeDialogButtons(QDialog* dialog, const char* okName, const char* cancelName, const QString& cancelText);

// The box of the code dialogs: GroupBox1 "Код Пользователя" holding Edit1
// over CheckBox1 `checkText`. The caller limits Edit1 and may add widgets
// under the check box to `layout`.
struct CodeBox {
    QGroupBox* box;
    QVBoxLayout* layout;
    QLineEdit* edit;
    QCheckBox* check;
};
CodeBox makeCodeBox(QDialog* dialog, const QString& checkText);
// OK (BitBtn2) and "Отмена" (BitBtn1) under `box`, the dialog at its fixed size.
DialogButtons boxOverButtons(QDialog* dialog, QGroupBox* box);

class UpDown;

// A page's number edit with its up-down: the edit named and sized, the up-down
// named, bounded and stepped as the caller says, and both side by side.
QLineEdit* numberEdit(QWidget* parent, const char* name, int width);
UpDown* namedUpDown(QLineEdit* edit, int min, int max, int position, QWidget* parent, const char* name,
                    int increment = 1);
QHBoxLayout* editWithUpDown(QLineEdit* edit, UpDown* updown);

class QTreeView;

// Sizes the first `columns` columns of a list to their texts and headers, with
// a gap before the next column so neighbouring values never touch.
void fitColumns(QTreeView* view, int columns);

// Puts a page into its tab sheet, filling it edge to edge.
void fillSheet(QWidget* sheet, QWidget* page);
