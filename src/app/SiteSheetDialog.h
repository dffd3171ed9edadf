#pragma once
// "Паспорт объекта": what the commissioning sheet is made from (the pages as
// "Записать все" would send them, or a project file; a history entry comes
// fixed), what is done with it (printed with a preview, or saved as PDF), and
// whether it shows the codes and passwords (off unless chosen) and the
// journal. The window does the rest; tests set the fields and accept().

#include <QDialog>

class QCheckBox;
class QLabel;
class QRadioButton;

class SiteSheetDialog : public QDialog {
    Q_OBJECT
public:
    enum class Source { Pages, ProjectFile, Fixed };
    enum class Output { Print, Pdf };

    // `fixedSource` names the one source there is (a history entry); empty
    // offers the pages or a project file.
    SiteSheetDialog(QWidget* parent, Output output, const QString& fixedSource = QString());

    Source source() const;
    Output output() const;
    bool showSecrets() const;
    bool journal() const;

    QRadioButton* PagesRadio = nullptr;
    QRadioButton* FileRadio = nullptr;
    QLabel* FixedSourceLabel = nullptr;
    QRadioButton* PrintRadio = nullptr;
    QRadioButton* PdfRadio = nullptr;
    QCheckBox* ShowSecretsCheck = nullptr;
    QCheckBox* JournalCheck = nullptr;

private:
    bool fixed_ = false;
};
