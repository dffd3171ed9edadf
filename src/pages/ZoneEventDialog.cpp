/*
 * One dialog serves two editors: a zone (type, Contact ID code, siren, restore, partition,
 * expander, TCLIP and SMS) and a Contact ID event (code, information type, TCLIP and SMS). setMode
 * shows one mode's groups. loadZone/zoneState and loadEvent/eventState copy a state struct into
 * the controls and back. fillZoneTypes fills the type list and keeps each type's code, line by
 * line, in the hidden Memo1. A user's pick in ComboBox10 looks up that line and applies the type's
 * defaults.
 */
#include "pages/ZoneEventDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "image/SideFiles.h"
#include "pages/PageText.h"
#include "pages/SettingWidgets.h"
#include "widgets/CheckListBox.h"
#include "widgets/UpDown.h"

namespace {

// Creates a named combo box and fills it; an empty list leaves it to be filled later, as
// fillZoneTypes does for ComboBox10.
QComboBox* combo(QWidget* parent, const char* name, const QStringList& items) {
    auto* c = named<QComboBox>(name, parent);
    c->addItems(items);
    return c;
}

// The lists of the zone's TCLIP and SMS settings; the event editor and the
// restore controls offer the same texts.
QStringList gsmNumbers() { return SettingItems("zone.tclipGsm"); }
QStringList keys() { return SettingItems("zone.tclipKey"); }
QStringList messages(int count) { return SettingItems("zone.smsMessage", count); }

// Sets a box without emitting toggled, so CheckBox3Click does not run when the program loads
// CheckBox3; FormShow later brings CheckBox5's enabled state in line.
void setChecked(QCheckBox* box, bool on) {
    const QSignalBlocker blocker(box);
    box->setChecked(on);
}

}  // namespace

ZoneEventDialog::ZoneEventDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TForm5"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    // --- zone mode ---
    GroupBox7 = named<QGroupBox>("GroupBox7", QStringLiteral("Тип Зоны"), this);
    ComboBox10 = combo(GroupBox7, "ComboBox10", {});
    ComboBox10->setMinimumWidth(190);
    Edit3 = new QLineEdit(GroupBox7);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setMaxLength(SettingMaxLength("zone.cidCode"));
    Edit3->setFixedWidth(44);
    StaticText1 = new QLabel(GroupBox7);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setFrameShape(QFrame::StyledPanel);
    StaticText1->setMinimumWidth(100);
    Memo1 = new QPlainTextEdit(GroupBox7);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // Never shown: Memo1 only stores the type codes, with line i holding the code of ComboBox10's
    // item i.
    Memo1->hide();
    CheckBox1 = named<QCheckBox>("CheckBox1", QStringLiteral("Сирена"), GroupBox7);
    CheckBox3 = named<QCheckBox>("CheckBox3", QStringLiteral("Передавать Восстановление"), GroupBox7);
    auto* partitionLabel = new QLabel(QStringLiteral("Раздел"), GroupBox7);
    partitionLabel->setObjectName(QStringLiteral("Label5"));
    Edit2 = new QLineEdit(GroupBox7);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setFixedWidth(32);
    // Edit2 is read-only, so the partition changes only through UpDown1.
    Edit2->setReadOnly(true);
    UpDown1 = SettingUpDown("zone.partition", Edit2, 1, GroupBox7, "UpDown1");
    CheckBox2 = named<QCheckBox>("CheckBox2", QStringLiteral("Зона внешнего расширителя"), GroupBox7);

    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(ComboBox10, 1);
    typeRow->addWidget(Edit3);
    typeRow->addWidget(StaticText1);
    auto* partitionRow = new QHBoxLayout;
    partitionRow->setSpacing(0);
    partitionRow->addWidget(partitionLabel);
    partitionRow->addSpacing(6);
    partitionRow->addWidget(Edit2);
    partitionRow->addWidget(UpDown1);
    partitionRow->addStretch();
    auto* zoneGrid = new QGridLayout(GroupBox7);
    zoneGrid->setVerticalSpacing(4);
    zoneGrid->addLayout(typeRow, 0, 0, 1, 2);
    zoneGrid->addWidget(CheckBox1, 1, 0);
    zoneGrid->addWidget(CheckBox3, 1, 1);
    zoneGrid->addLayout(partitionRow, 2, 0);
    zoneGrid->addWidget(CheckBox2, 2, 1);

    // --- event mode ---
    GroupBox5 = named<QGroupBox>("GroupBox5", QStringLiteral("Код Contact ID"), this);
    Edit1 = new QLineEdit(GroupBox5);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(kEventCodeLength);
    Edit1->setFixedWidth(60);
    (new QHBoxLayout(GroupBox5))->addWidget(Edit1);
    GroupBox6 = named<QGroupBox>("GroupBox6", QStringLiteral("Тип информации"), this);
    ComboBox9 =
        combo(GroupBox6, "ComboBox9",
              {QStringLiteral("Нет"), QStringLiteral("Код"), QStringLiteral("Зона"), QStringLiteral("Устройство")});
    (new QHBoxLayout(GroupBox6))->addWidget(ComboBox9);

    // --- TCLIP ---
    GroupBox1 = named<QGroupBox>("GroupBox1", QStringLiteral("TCLIP"), this);
    ComboBox1 = combo(GroupBox1, "ComboBox1", gsmNumbers());
    ComboBox2 = combo(GroupBox1, "ComboBox2", keys());
    auto* tclipLayout = new QVBoxLayout(GroupBox1);
    tclipLayout->addWidget(ComboBox1);
    tclipLayout->addWidget(ComboBox2);
    tclipLayout->addStretch();

    // --- SMS ---
    GroupBox3 = named<QGroupBox>("GroupBox3", QStringLiteral("SMS"), this);
    ComboBox3 = combo(GroupBox3, "ComboBox3", gsmNumbers());
    CheckListBox1 = new CheckListBox(SettingItems("zone.smsGsm"), 2, GroupBox3);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    // The fixed height holds five rows of the font, each with 6 pixels of spacing, plus an 8-pixel
    // margin.
    CheckListBox1->setFixedHeight(5 * (CheckListBox1->fontMetrics().height() + 6) + 8);
    // A scroll bar's room would push "GSM 5" into a third, hidden column.
    CheckListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    CheckListBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    N1 = new QAction(QStringLiteral("Очистить"), CheckListBox1);
    N1->setObjectName(QStringLiteral("N1"));
    CheckListBox1->addAction(N1);
    CheckListBox1->setContextMenuPolicy(Qt::ActionsContextMenu);
    // ComboBox7, the SMS message, stays visible in both modes and is read by both zoneState and
    // eventState.
    ComboBox7 = combo(GroupBox3, "ComboBox7", SettingItems("zone.smsMessage"));
    CheckBox4 = named<QCheckBox>("CheckBox4", QStringLiteral("Вкл. Резервный SMS канал"), GroupBox3);
    CheckBox5 = named<QCheckBox>("CheckBox5", QStringLiteral("Передавать Восст."), GroupBox3);
    auto* smsLayout = new QVBoxLayout(GroupBox3);
    smsLayout->addWidget(ComboBox3);
    smsLayout->addWidget(CheckListBox1);
    smsLayout->addWidget(ComboBox7);
    smsLayout->addWidget(CheckBox4);
    smsLayout->addWidget(CheckBox5);
    smsLayout->addStretch();

    // --- restore, never shown ---
    GroupBox2 = named<QGroupBox>("GroupBox2", QStringLiteral("Тип События - R (Восстановление)"), this);
    ComboBox4 = combo(GroupBox2, "ComboBox4", gsmNumbers());
    ComboBox5 = combo(GroupBox2, "ComboBox5", keys());
    ComboBox6 = combo(GroupBox2, "ComboBox6", gsmNumbers());
    ComboBox8 = combo(GroupBox2, "ComboBox8", messages(5));
    auto* restoreLayout = new QVBoxLayout(GroupBox2);
    for (QComboBox* c : {ComboBox4, ComboBox5, ComboBox6, ComboBox8}) restoreLayout->addWidget(c);
    // This group stays hidden, yet loadEvent and eventState still set and read ComboBox4, 5, 6 and
    // 8, so their values pass through unchanged.
    GroupBox2->hide();

    // Here BitBtn2 is OK and BitBtn1 is Cancel.
    const DialogButtons buttons = makeDialogButtons(this, "BitBtn2", "BitBtn1", QStringLiteral("Отмена"));
    BitBtn2 = buttons.ok;
    BitBtn1 = buttons.cancel;

    auto* eventRow = new QHBoxLayout;
    eventRow->addWidget(GroupBox5);
    eventRow->addWidget(GroupBox6, 1);
    auto* channels = new QHBoxLayout;
    channels->addWidget(GroupBox1, 1);
    channels->addWidget(GroupBox3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox7);
    layout->addLayout(eventRow);
    layout->addLayout(channels);
    layout->addWidget(GroupBox2);
    layout->addLayout(buttons.row);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Every pick of the user's, the type already shown included, runs the
    // handler once; the program's own changes of the index do not.
    connect(ComboBox10, &QComboBox::activated, this, &ZoneEventDialog::ComboBox10Change);
    // toggled fires on every change that is not blocked, the user's clicks included, so CheckBox5
    // follows CheckBox3 at once.
    connect(CheckBox3, &QCheckBox::toggled, this, &ZoneEventDialog::CheckBox3Click);
    connect(N1, &QAction::triggered, this, &ZoneEventDialog::N1Click);

    // Until the zone type file is read the editor offers the built-in names,
    // which have no Contact ID codes.
    QStringList names;
    // Empty side lists give the built-in names. With no codes, Memo1 is empty and memoLine returns
    // an empty code for every index, so Edit3 starts blank.
    for (const auto& name : ZoneTypeNames(SideLists{})) names << toQt(name);
    fillZoneTypes(names, QStringList());
    setMode(Mode::Zone);
}

void ZoneEventDialog::fillZoneTypes(const QStringList& names, const QStringList& cidCodes) {
    // Signals stay blocked while the list is rebuilt; the code of the newly selected type is shown
    // by the last step instead.
    const QSignalBlocker blocker(ComboBox10);
    ComboBox10->clear();
    ComboBox10->addItems(names);
    Memo1->setPlainText(cidCodes.join(QLatin1Char('\n')));
    // The first type is selected, or none when the list is empty, in which case memoLine(-1) gives
    // an empty code.
    ComboBox10->setCurrentIndex(names.isEmpty() ? -1 : 0);
    showTypeCode(memoLine(ComboBox10->currentIndex()));
}

void ZoneEventDialog::showTypeCode(const QString& code) {
    // The caption shows the code as the list has it, even where the edit
    // keeps only its first three characters.
    Edit3->setText(code);
    StaticText1->setText(toQt(ZoneCidCaption(toU16(code))));
}

QString ZoneEventDialog::memoLine(int index) const {
    if (index < 0) return QString();
    // Splitting keeps empty lines, so line numbers match item numbers; with a memo of two codes,
    // index 2 gives an empty code.
    const QStringList lines = Memo1->toPlainText().split(QLatin1Char('\n'));
    return index < lines.size() ? lines[index] : QString();
}

void ZoneEventDialog::setMode(Mode mode) {
    mode_ = mode;
    // In zone mode GroupBox7, the SMS check list and CheckBox4/5 are shown. In event mode the code
    // and information groups and ComboBox3 are shown instead. TCLIP, ComboBox7 and the buttons
    // appear in both modes.
    const bool zone = mode == Mode::Zone;
    GroupBox7->setVisible(zone);
    GroupBox5->setVisible(!zone);
    GroupBox6->setVisible(!zone);
    ComboBox3->setVisible(!zone);
    CheckListBox1->setVisible(zone);
    CheckBox4->setVisible(zone);
    CheckBox5->setVisible(zone);
}

void ZoneEventDialog::loadZone(int zone, const ZoneEditorState& s) {
    setMode(Mode::Zone);
    setWindowTitle(QStringLiteral("Зона № %1").arg(zone));
    {
        const QSignalBlocker b(ComboBox10);
        // A type index past the list's end shows no type. ComboBox10Change runs only on the user's
        // picks, so the stored code and siren set below are kept rather than replaced by the
        // type's defaults.
        ComboBox10->setCurrentIndex(s.typeIndex < ComboBox10->count() ? s.typeIndex : -1);
    }
    setChecked(CheckBox1, s.siren);
    setChecked(CheckBox3, s.sendRestore);
    // The code and its caption come from the state, not from Memo1, so a code that differs from
    // the type's listed one is kept.
    Edit3->setText(toQt(s.cidCode));
    StaticText1->setText(toQt(ZoneCidCaption(s.cidCode)));
    UpDown1->setPosition(s.partition);
    ComboBox1->setCurrentIndex(s.tclipGsm);
    ComboBox2->setCurrentIndex(s.tclipKey);
    CheckListBox1->setMask(s.smsMask);
    ComboBox7->setCurrentIndex(s.smsMessage);
    // Whether the expander box appears comes with the state. zoneState reads it back through
    // isHidden, which, unlike isVisible, does not depend on the dialog being on screen.
    CheckBox2->setVisible(s.expanderShown);
    setChecked(CheckBox2, s.expander);
    setChecked(CheckBox4, s.backupSms);
    setChecked(CheckBox5, s.smsOnRestore);
}

ZoneEditorState ZoneEventDialog::zoneState() const {
    ZoneEditorState s;
    s.typeIndex = ComboBox10->currentIndex();
    s.siren = CheckBox1->isChecked();
    s.sendRestore = CheckBox3->isChecked();
    s.cidCode = toU16(Edit3->text());
    s.partition = UpDown1->position();
    s.tclipGsm = ComboBox1->currentIndex();
    s.tclipKey = ComboBox2->currentIndex();
    // The check list's mask is narrowed to 16 bits for the state.
    s.smsMask = std::uint16_t(CheckListBox1->mask());
    s.smsMessage = ComboBox7->currentIndex();
    s.expanderShown = !CheckBox2->isHidden();
    s.expander = CheckBox2->isChecked();
    s.backupSms = CheckBox4->isChecked();
    s.smsOnRestore = CheckBox5->isChecked();
    return s;
}

void ZoneEventDialog::loadEvent(const EventEditorState& s) {
    // Only the event fields are loaded; the zone-only controls keep whatever they last held.
    setMode(Mode::Event);
    setWindowTitle(QStringLiteral("Код Contact ID ") + toQt(s.code));
    Edit1->setText(toQt(s.code));
    ComboBox1->setCurrentIndex(s.tclipGsm);
    ComboBox2->setCurrentIndex(s.tclipKey);
    ComboBox4->setCurrentIndex(s.restoreTclipGsm);
    ComboBox5->setCurrentIndex(s.restoreTclipKey);
    ComboBox9->setCurrentIndex(s.infoType);
    ComboBox3->setCurrentIndex(s.smsGsm);
    ComboBox7->setCurrentIndex(s.smsMessage);
    ComboBox6->setCurrentIndex(s.restoreSmsGsm);
    ComboBox8->setCurrentIndex(s.restoreSmsMessage);
}

EventEditorState ZoneEventDialog::eventState() const {
    EventEditorState s;
    s.code = toU16(Edit1->text());
    s.tclipGsm = ComboBox1->currentIndex();
    s.tclipKey = ComboBox2->currentIndex();
    s.restoreTclipGsm = ComboBox4->currentIndex();
    s.restoreTclipKey = ComboBox5->currentIndex();
    s.infoType = ComboBox9->currentIndex();
    s.smsGsm = ComboBox3->currentIndex();
    s.smsMessage = ComboBox7->currentIndex();
    s.restoreSmsGsm = ComboBox6->currentIndex();
    s.restoreSmsMessage = ComboBox8->currentIndex();
    return s;
}

void ZoneEventDialog::showEvent(QShowEvent* event) {
    // FormShow runs before the base show, so the code edit's visibility and CheckBox5's enabled
    // state are right when the window first appears.
    FormShow();
    QDialog::showEvent(event);
}

void ZoneEventDialog::FormShow() {
    // The code edit is shown only for the types ZoneTypeShowsCode accepts, and CheckBox5 is
    // enabled exactly while CheckBox3 is on.
    Edit3->setVisible(ZoneTypeShowsCode(toU16(ComboBox10->currentText())));
    CheckBox5->setEnabled(CheckBox3->isChecked());
}

void ZoneEventDialog::ComboBox10Change() {
    const int index = ComboBox10->currentIndex();
    // With no selection, the code and siren stay as they are.
    if (index < 0) return;
    showTypeCode(memoLine(index));
    // The user's pick sets the code edit's visibility and overwrites the siren box with the type's
    // default, while the code shown comes from the type's Memo1 line.
    const ZoneTypePick pick = PickZoneType(toU16(ComboBox10->currentText()));
    Edit3->setVisible(pick.codeEditVisible);
    setChecked(CheckBox1, pick.siren);
}

void ZoneEventDialog::CheckBox3Click() {
    const bool on = CheckBox3->isChecked();
    CheckBox5->setEnabled(on);
    // Turning restore off also clears the SMS-on-restore box; turning it on enables the box but
    // does not check it.
    if (!on) setChecked(CheckBox5, false);
}

// Очистить unchecks every SMS recipient in the list.
void ZoneEventDialog::N1Click() { CheckListBox1->setMask(0); }
