#pragma once
// objectName "TForm9", the window's name in the module's documentation and the tests.
// The SMS text editor: one text of at most 10 UTF-16 code units (Edit1). A
// character outside the Basic Multilingual Plane takes two of the ten units;
// one that no longer fits whole is refused, so the text never ends in half a
// character.
//
// Below the edit, countLabel says how many of the ten units are used.
//
// Tests set Edit1 (or type into it) and call accept() or reject().

#include <QDialog>

#include "image/MemoryMap.h"

class QLabel;
class QLineEdit;
class QPushButton;

class SmsTextDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxUnits = mem::kSmsTextUnits;

    explicit SmsTextDialog(QWidget* parent = nullptr);

    // `text` cut to at most `units` code units without splitting a surrogate
    // pair, and with any unpaired surrogate dropped.
    static QString fitUnits(const QString& text, int units = kMaxUnits);

    // "Символов: n из 10"
    static QString countText(const QString& text);

    QLineEdit* Edit1;
    QLabel* countLabel;
    QPushButton* BitBtn1;  // OK
    QPushButton* BitBtn2;  // Cancel
};
