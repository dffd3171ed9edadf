/*
 * Builds the SMS tab and copies its values between the widgets and PageValues::sms. The
 * constructor lays out the twenty text rows of ValueListEditor5 and one row per system event:
 * label, read-only recipient edit, "..." button, reserve box and a hidden combo box. Each button
 * is wired to systemEventButtonClick(k), and each edit's text to its own tooltip. Every text,
 * whether typed, loaded or collected, goes through SmsTextDialog::fitUnits. Recipient choices read
 * and write the event's mask in the received image. The dialogs come from the factories given to
 * setDialogs, and nothing happens while a factory is unset or returns null.
 */
#include "pages/SmsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "image/SystemEvents.h"
#include "pages/GsmSelectionDialog.h"
#include "pages/PageText.h"
#include "pages/SettingWidgets.h"
#include "pages/SmsTextDialog.h"
#include "widgets/KeyValueGrid.h"
#include "widgets/Prompts.h"

namespace {

// Design numbers of each event row's buttons, in event order (the edits and
// check boxes are named by their settings' descriptions).
constexpr std::array<int, SmsPage::kEvents> kButtonNumbers = {1, 2, 3, 4, 5, 8, 6, 7};

// Builds an object name from a type and a number; for example, named("Button", 8) gives "Button8".
QString named(const char* type, int number) { return QString::fromLatin1(type) + QString::number(number); }

}  // namespace

SmsPage::SmsPage(Image& received, QWidget* parent) : QWidget(parent), received_(received) {
    setObjectName(QStringLiteral("SmsPage"));

    GroupBoxMessages = new QGroupBox(QStringLiteral("Сообщения"), this);
    GroupBoxMessages->setObjectName(QStringLiteral("GroupBoxMessages"));
    ValueListEditor5 = new KeyValueGrid(GroupBoxMessages);
    ValueListEditor5->setObjectName(QStringLiteral("ValueListEditor5"));
    ValueListEditor5->setTitles(QStringLiteral("№"), QStringLiteral("Текст"));
    // Rows are keyed "1".."20", so row r holds text r+1, and that key is what the text dialog puts
    // in its title.
    for (int n = 1; n <= kTexts; ++n) {
        const int row = ValueListEditor5->appendRow(QString::number(n));
        ValueListEditor5->setRowEllipsis(row, true);
    }
    ValueListEditor5->setColumnWidth(0, 40);
    ValueListEditor5->setFixedWidth(250);
    auto* messagesLayout = new QVBoxLayout(GroupBoxMessages);
    messagesLayout->addWidget(ValueListEditor5);

    GroupBoxSystemEvents = new QGroupBox(QStringLiteral("Передача системных событий через SMS"), this);
    GroupBoxSystemEvents->setObjectName(QStringLiteral("GroupBoxSystemEvents"));
    auto* events = new QGridLayout(GroupBoxSystemEvents);
    events->setHorizontalSpacing(6);
    events->setVerticalSpacing(4);
    // Both settings list their places in event order, so place k of each setting names event k's
    // widgets; the loop reads the first kEvents places of each.
    const SettingDescription& recipients = Setting("sms.recipients");
    const SettingDescription& reserves = Setting("sms.reserve");
    for (int k = 0; k < kEvents; ++k) {
        // The event's name, in event order (the bit positions of the image fields).
        const SettingPlace& event = recipients.places[std::size_t(k)];
        auto* label = new QLabel(toQt(event.item), GroupBoxSystemEvents);
        // Labels run Label21..Label28 for events 0..7.
        label->setObjectName(named("Label", 21 + k));
        auto* edit = new QLineEdit(GroupBoxSystemEvents);
        edit->setObjectName(QString::fromStdString(event.widget));
        edit->setReadOnly(true);
        auto* button = new QPushButton(QStringLiteral("..."), GroupBoxSystemEvents);
        // The button numbers are not in event order: event 5 gets Button8, and events 6 and 7 get
        // Button6 and Button7, as kButtonNumbers lists them.
        button->setObjectName(named("Button", kButtonNumbers[k]));
        button->setFixedWidth(28);
        auto* reserve = new QCheckBox(toQt(reserves.label), GroupBoxSystemEvents);
        reserve->setObjectName(QString::fromStdString(reserves.places[std::size_t(k)].widget));
        // Left from an earlier design: never shown, read or written.
        auto* combo = new QComboBox(GroupBoxSystemEvents);
        combo->setObjectName(named("ComboBox", 10 + k));
        combo->addItem(QStringLiteral("Нет"));
        for (int n = 1; n <= 10; ++n) combo->addItem(QStringLiteral("GSM Номер %1").arg(n));
        combo->hide();
        events->addWidget(label, k, 0);
        events->addWidget(edit, k, 1);
        events->addWidget(button, k, 2);
        events->addWidget(reserve, k, 3);
        eventLabels[k] = label;
        eventEdits[k] = edit;
        eventButtons[k] = button;
        reserveBoxes[k] = reserve;
        hiddenCombos[k] = combo;
        // The edit pointer is captured so the shared handler knows which tooltip to update; k is
        // captured by value so each button opens its own event.
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { Edit15Change(edit); });
        connect(button, &QPushButton::clicked, this, [this, k] { systemEventButtonClick(k); });
    }
    events->setColumnStretch(1, 1);

    GroupBoxReserve = new QGroupBox(this);
    GroupBoxReserve->setObjectName(QStringLiteral("GroupBoxReserve"));
    ReserveLabel = new QLabel(QStringLiteral("SMS резервирование  "), GroupBoxReserve);
    ReserveLabel->setObjectName(QStringLiteral("Label29"));
    ComboBox19 = new QComboBox(GroupBoxReserve);
    ComboBox19->setObjectName(QStringLiteral("ComboBox19"));
    ComboBox19->addItems(SettingItems("sms.backupNumber"));
    // No backup number is selected until showValues sets one.
    ComboBox19->setCurrentIndex(-1);
    auto* reserveLayout = new QHBoxLayout(GroupBoxReserve);
    reserveLayout->addWidget(ReserveLabel);
    reserveLayout->addWidget(ComboBox19);
    reserveLayout->addStretch();

    SpeedButton11 = makeWriteButton(this, "SpeedButton11");

    auto* right = new QVBoxLayout;
    right->addWidget(GroupBoxSystemEvents);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(GroupBoxReserve, 1);
    bottom->addWidget(SpeedButton11, 0, Qt::AlignBottom);
    right->addLayout(bottom);
    right->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(GroupBoxMessages);
    layout->addLayout(right, 1);

    connect(ValueListEditor5, &KeyValueGrid::editButtonClicked, this, &SmsPage::ValueListEditor5EditButtonClick);
    connect(ValueListEditor5, &KeyValueGrid::valueChanged, this, &SmsPage::ValueListEditor5StringsChange);
}

void SmsPage::ValueListEditor5EditButtonClick(int row) {
    // Rows outside 0..19 are ignored, and a missing factory or a null dialog also leaves the row
    // as it was.
    if (row < 0 || row >= kTexts) return;
    SmsTextDialog* dialog = smsTextDialog_ ? smsTextDialog_() : nullptr;
    if (!dialog) return;
    dialog->setWindowTitle(QStringLiteral("СМС №") + ValueListEditor5->key(row));
    dialog->Edit1->setText(SmsTextDialog::fitUnits(ValueListEditor5->value(row)));
    // On Cancel the grid keeps its old text; on OK the row takes the dialog's text.
    if (Prompts::execDialog(dialog) != QDialog::Accepted) return;
    ValueListEditor5->setValue(row, dialog->Edit1->text());
}

void SmsPage::ValueListEditor5StringsChange(int row) {
    if (row < 0 || row >= kTexts) return;
    const QString value = ValueListEditor5->value(row);
    // Fitting an already fitted text changes nothing, so if setValue reports the change again, the
    // second call stops. Example: eleven ASCII characters are cut to ten. Nine ASCII characters
    // followed by a character outside the Basic Multilingual Plane keep only the nine, because the
    // pair would need units 10 and 11.
    const QString fitted = SmsTextDialog::fitUnits(value);
    if (fitted != value) ValueListEditor5->setValue(row, fitted);
}

void SmsPage::systemEventButtonClick(int k) {
    if (k < 0 || k >= kEvents) return;
    GsmSelectionDialog* selection = gsmSelectionDialog_ ? gsmSelectionDialog_() : nullptr;
    if (!selection) return;
    selection->setWindowTitle(eventLabels[k]->text());
    // The dialog starts from the event's mask as stored in the received image, not from the edit's
    // text.
    selection->setMask(SystemEventSelection(received_, k));
    // Cancel leaves both the edit and the image unchanged.
    if (Prompts::execDialog(selection) != QDialog::Accepted) return;
    const std::uint16_t mask = selection->mask();
    // The edit shows the recipients text for the new mask while the image gets the mask itself;
    // the cursor goes to the start so a long text shows its beginning.
    eventEdits[k]->setText(toQt(RecipientsText(mask)));
    eventEdits[k]->setCursorPosition(0);
    SetSystemEventSelection(received_, k, mask);
}

// The tooltip mirrors the text, so a list wider than the read-only edit can still be read in full.
void SmsPage::Edit15Change(QLineEdit* edit) { edit->setToolTip(edit->text()); }

void SmsPage::showValues(const PageValues& pages) {
    const SmsPageValues& v = pages.sms;
    {
        // Signals are blocked while the texts are filled, so ValueListEditor5StringsChange does
        // not run for each row; the texts are fitted here instead.
        const QSignalBlocker blockGrid(ValueListEditor5);
        for (int r = 0; r < kTexts; ++r) ValueListEditor5->setValue(r, SmsTextDialog::fitUnits(toQt(v.texts[r])));
    }
    for (int k = 0; k < kEvents; ++k) {
        {
            // With the edit's signals blocked, textChanged never reaches Edit15Change, so the call
            // after this block updates the tooltip itself.
            const QSignalBlocker blockEdit(eventEdits[k]);
            eventEdits[k]->setText(toQt(v.systemEventRecipients[k]));
            eventEdits[k]->setCursorPosition(0);
        }
        Edit15Change(eventEdits[k]);
        const QSignalBlocker blockBox(reserveBoxes[k]);
        // Bit k of reserveFlags checks box k; for example, reserveFlags 0x05 checks the boxes of
        // events 0 and 2.
        reserveBoxes[k]->setChecked(v.reserveFlags & (1u << k));
    }
    const QSignalBlocker blockCombo(ComboBox19);
    // An index outside the combo's items, including a negative one, shows no selection.
    ComboBox19->setCurrentIndex(v.smsBackupNumber >= 0 && v.smsBackupNumber < ComboBox19->count() ? v.smsBackupNumber
                                                                                                  : -1);
}

void SmsPage::collectValues(PageValues& pages) const {
    SmsPageValues& v = pages.sms;
    for (int r = 0; r < kTexts; ++r) v.texts[r] = toU16(SmsTextDialog::fitUnits(ValueListEditor5->value(r)));
    // The flags start from zero so that only the boxes checked now are set.
    v.reserveFlags = 0;
    for (int k = 0; k < kEvents; ++k) {
        // The recipients text is stored as shown, while the masks themselves were written into the
        // received image by systemEventButtonClick.
        v.systemEventRecipients[k] = toU16(eventEdits[k]->text());
        if (reserveBoxes[k]->isChecked()) v.reserveFlags |= std::uint8_t(1u << k);
    }
    // This is -1 when nothing is selected.
    v.smsBackupNumber = ComboBox19->currentIndex();
}
