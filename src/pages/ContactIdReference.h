#pragma once
// objectName "TForm6", the window's name in the module's documentation and the tests.
// The Contact ID code reference: each standard event code with its name and
// whether it reports a zone or a user, grouped by kind. Created with the
// other windows; no command of the program shows it.

#include <QDialog>

class QTextEdit;

class ContactIdReference : public QDialog {
    Q_OBJECT
public:
    explicit ContactIdReference(QWidget* parent = nullptr);

    // The list as RichEdit1 holds it, one code a line under its heading.
    static QString codeList();

    QTextEdit* RichEdit1;
};
