#pragma once
// Small helpers shared by the page widgets: core texts are std::u16string,
// widgets hold QString; and the write button every page carries.

#include <QString>
#include <string>

class QLineEdit;
class QToolButton;
class QWidget;

inline QString toQt(const std::u16string& text) { return QString::fromStdU16String(text); }
inline std::u16string toU16(const QString& text) { return text.toStdU16String(); }

// A page's write button: its hint says what it sends (WriteButtonHint),
// disabled until a read or a load.
QToolButton* makeWriteButton(QWidget* parent, const char* objectName);

// Limits what the user can type to `limit` characters without cutting a
// longer text that the program puts there: a line edit's own maximum length
// would cut it, and OK would then store the shortened text.
void setTypingLimit(QLineEdit* edit, int limit);
int typingLimit(const QLineEdit* edit);

class QDialog;
class QHBoxLayout;
class QPushButton;

// OK and Cancel of the program's dialogs: named by the caller,
// right-aligned in one row, OK the default button, wired to accept and reject.
struct DialogButtons {
    QPushButton* ok;
    QPushButton* cancel;
    QHBoxLayout* row;
};
DialogButtons makeDialogButtons(QDialog* dialog, const char* okName, const char* cancelName,
                                const QString& cancelText);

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
