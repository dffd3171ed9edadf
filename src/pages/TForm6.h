#pragma once
// The Contact ID code reference: each standard event code with its name and
// whether it reports a zone or a user, grouped by kind. Created with the
// other windows; no command of the program shows it.

#include <QDialog>

class QTextEdit;

class TForm6 : public QDialog {
    Q_OBJECT
public:
    explicit TForm6(QWidget* parent = nullptr);

    // The list as RichEdit1 holds it, one code a line under its heading.
    static QString codeList();

    QTextEdit* RichEdit1;
};
