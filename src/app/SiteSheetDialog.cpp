/*
 * Builds the commissioning-sheet options dialog: a source group, an output group, two check boxes
 * and OK/Отмена. The caller then reads the choices through getters that look at the widgets'
 * state. The widgets are public so tests can set them before accept(). With a fixed source, the
 * two source radios are hidden and the label shows its name; otherwise the label is hidden. Each
 * pair of radios sits in its own group box, so checking one unchecks only its partner.
 */
#include "app/SiteSheetDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "pages/PageText.h"

SiteSheetDialog::SiteSheetDialog(QWidget* parent, Output output, const QString& fixedSource)
    : QDialog(parent), fixed_(!fixedSource.isEmpty()) {
    setObjectName(QStringLiteral("SiteSheetDialog"));
    setWindowTitle(QStringLiteral("Паспорт объекта"));

    auto* sourceBox = new QGroupBox(QStringLiteral("Источник"));
    auto* sourceLayout = new QVBoxLayout(sourceBox);
    PagesRadio =
        named<QRadioButton>("PagesRadio", QStringLiteral("Страницы программы (как их запишет «Записать все»)"));
    FileRadio = named<QRadioButton>("FileRadio", QStringLiteral("Файл проекта…"));
    FixedSourceLabel = named<QLabel>("FixedSourceLabel", fixedSource);
    // Pages is the default choice; with a fixed source it stays checked but hidden, and source()
    // ignores it.
    PagesRadio->setChecked(true);
    sourceLayout->addWidget(PagesRadio);
    sourceLayout->addWidget(FileRadio);
    sourceLayout->addWidget(FixedSourceLabel);
    PagesRadio->setVisible(!fixed_);
    FileRadio->setVisible(!fixed_);
    FixedSourceLabel->setVisible(fixed_);

    auto* outputBox = new QGroupBox(QStringLiteral("Вывод"));
    auto* outputLayout = new QVBoxLayout(outputBox);
    PrintRadio = named<QRadioButton>("PrintRadio", QStringLiteral("Печать (с предварительным просмотром)"));
    PdfRadio = named<QRadioButton>("PdfRadio", QStringLiteral("Файл PDF…"));
    (output == Output::Pdf ? PdfRadio : PrintRadio)->setChecked(true);
    outputLayout->addWidget(PrintRadio);
    outputLayout->addWidget(PdfRadio);

    ShowSecretsCheck = named<QCheckBox>("ShowSecretsCheck", QStringLiteral("Показать коды, PIN и пароли"));
    JournalCheck = named<QCheckBox>("JournalCheck", QStringLiteral("Добавить журнал событий"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sourceBox);
    layout->addWidget(outputBox);
    layout->addWidget(ShowSecretsCheck);
    layout->addWidget(JournalCheck);
    layout->addWidget(buttons);
}

SiteSheetDialog::Source SiteSheetDialog::source() const {
    // A fixed source wins over whatever the hidden radios hold.
    if (fixed_) return Source::Fixed;
    return FileRadio->isChecked() ? Source::ProjectFile : Source::Pages;
}

// Anything but a checked PDF radio counts as print.
SiteSheetDialog::Output SiteSheetDialog::output() const { return PdfRadio->isChecked() ? Output::Pdf : Output::Print; }
bool SiteSheetDialog::showSecrets() const { return ShowSecretsCheck->isChecked(); }
bool SiteSheetDialog::journal() const { return JournalCheck->isChecked(); }
