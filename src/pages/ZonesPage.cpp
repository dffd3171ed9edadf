/*
 * Builds the zones tab: a grid with one row per zone whose edit button opens the shared
 * ZoneEventDialog, two output groups where the mode combo decides whether the partition list or a
 * siren pattern is shown, and the timers, buzzer and trigger count. showValues pushes
 * PageValues.zones into the widgets with their signals blocked, and collectValues reads the same
 * widgets back, so both must be changed together. A change of output mode reads the output's
 * widgets into OutputValues, passes them through ApplyOutputMode and shows the result. A zone edit
 * goes straight into received_ through ReadZoneEditor and ApplyZoneEditor rather than through
 * PageValues.
 */
#include "pages/ZonesPage.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "image/Decoder.h"
#include "image/MemoryMap.h"
#include "image/SideFiles.h"
#include "image/ZoneRecord.h"
#include "pages/PageText.h"
#include "pages/SettingWidgets.h"
#include "pages/ZoneEventDialog.h"
#include "widgets/CheckListBox.h"
#include "widgets/KeyValueGrid.h"
#include "widgets/Prompts.h"
#include "widgets/RadioGroup.h"
#include "widgets/UpDown.h"

namespace {

// The index of the picked item is what OutputValues::mode stores, so the order of the
// "output.mode" items is the stored value.
QComboBox* outputCombo(QWidget* parent, const char* name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(SettingItems("output.mode"));
    return c;
}

// Two columns, with the fixed height fitting four rows of one font line plus 6 pixels each, plus 8
// for the frame; a 14-pixel font gives 4 * 20 + 8 = 88 pixels.
CheckListBox* partitionList(QWidget* parent, const char* name) {
    auto* list = new CheckListBox(SettingItems("output.partitions"), 2, parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setFixedHeight(4 * (list->fontMetrics().height() + 6) + 8);
    // A scroll bar's room would push "Раздел 4" into a third, hidden column.
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The fixed height already fits every row, so a vertical bar would only take width the two
    // columns need.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return list;
}

// One column with item 0 picked, and hidden until showOutputState makes it visible for a siren
// mode.
RadioGroup* sirenGroup(QWidget* parent, const char* name) {
    auto* g = new RadioGroup(QStringLiteral("Режим сирены"), SettingItems("output.sirenPattern"), 1, parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setItemIndex(0);
    // It lies over the partition list it replaces.
    g->setAutoFillBackground(true);
    g->hide();
    return g;
}

// The partition list and the siren group share grid cell (0, 0), so they overlap; showOutputState
// raises the siren group to put it on top when it is shown.
QVBoxLayout* outputLayout(QGroupBox* box, QComboBox* mode, CheckListBox* partitions, RadioGroup* siren) {
    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(4);
    layout->addWidget(mode);
    auto* stack = new QGridLayout;
    stack->addWidget(partitions, 0, 0);
    stack->addWidget(siren, 0, 0);
    layout->addLayout(stack);
    return layout;
}

// Built once, from a default SideLists, on the first call and kept for the rest of the program, so
// the returned reference never dangles; used only when the window has not set its own list.
const std::vector<std::u16string>& builtInZoneTypes() {
    static const std::vector<std::u16string> list = SideLists{}.ZoneTypeList;
    return list;
}

}  // namespace

ZonesPage::ZonesPage(Image& received, QWidget* parent) : QWidget(parent), received_(received) {
    setObjectName(QStringLiteral("ZonesPage"));
    GroupBox8 = named<QGroupBox>("GroupBox8", QStringLiteral("Настройки режима работы"), this);

    // --- the zone grid ---
    GroupBox9 = named<QGroupBox>("GroupBox9", QStringLiteral("Характеристики зон "), GroupBox8);
    ValueListEditor8 = new KeyValueGrid(GroupBox9);
    ValueListEditor8->setObjectName(QStringLiteral("ValueListEditor8"));
    ValueListEditor8->setTitles(QStringLiteral("Зона"), QStringLiteral("Характеристика"));
    QStringList keys;
    // Row r holds zone r + 1, which ValueListEditor8EditButtonClick relies on.
    for (int z = 1; z <= mem::kZoneCount; ++z) keys << QStringLiteral("№ %1").arg(z);
    ValueListEditor8->setKeys(keys);
    for (int r = 0; r < mem::kZoneCount; ++r) {
        // Each row shows "Периметр" until showValues sets it, and the ellipsis makes the row's
        // button emit editButtonClicked.
        ValueListEditor8->setValue(r, QStringLiteral("Периметр"));
        ValueListEditor8->setRowEllipsis(r, true);
    }
    // 35 and 163 pixels as designed, the key column widened when the font
    // needs more room for "№ 32".
    const int keyWidth = std::max(35, ValueListEditor8->fontMetrics().horizontalAdvance(QStringLiteral("№ 32")) + 12);
    ValueListEditor8->setColumnWidth(0, keyWidth);
    ValueListEditor8->setColumnWidth(1, 163);
    ValueListEditor8->horizontalHeader()->setStretchLastSection(false);
    ValueListEditor8->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ValueListEditor8->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Width is both columns plus the always-shown vertical bar plus the frame on both sides, so
    // with the horizontal bar off neither column is clipped: 42 + 163 + 17 + 2 = 224 for a
    // 17-pixel bar and 1-pixel frame.
    ValueListEditor8->setFixedWidth(keyWidth + 163 + ValueListEditor8->verticalScrollBar()->sizeHint().width() +
                                    2 * ValueListEditor8->frameWidth());
    SpeedButton18 = makeWriteButton(GroupBox9, "SpeedButton18");
    auto* gridLayout = new QVBoxLayout(GroupBox9);
    gridLayout->addWidget(ValueListEditor8, 1);
    auto* gridButton = new QHBoxLayout;
    gridButton->addStretch();
    gridButton->addWidget(SpeedButton18);
    gridLayout->addLayout(gridButton);

    // --- outputs ---
    GroupBox10 = named<QGroupBox>("GroupBox10", QStringLiteral("Режим выход 1"), GroupBox8);
    ComboBox6 = outputCombo(GroupBox10, "ComboBox6");
    CheckListBox5 = partitionList(GroupBox10, "CheckListBox5");
    RadioGroup3 = sirenGroup(GroupBox10, "RadioGroup3");
    outputLayout(GroupBox10, ComboBox6, CheckListBox5, RadioGroup3);
    GroupBox11 = named<QGroupBox>("GroupBox11", QStringLiteral("Режим выход 2"), GroupBox8);
    ComboBox8 = outputCombo(GroupBox11, "ComboBox8");
    CheckListBox4 = partitionList(GroupBox11, "CheckListBox4");
    RadioGroup4 = sirenGroup(GroupBox11, "RadioGroup4");
    outputLayout(GroupBox11, ComboBox8, CheckListBox4, RadioGroup4);

    // --- timers, buzzer, trigger count ---
    GroupBox12 = named<QGroupBox>("GroupBox12", QStringLiteral("Таймера, сек"), GroupBox8);
    Edit6 = numberEdit(GroupBox12, "Edit6", 40);
    UpDown5 = SettingUpDown("zones.entryDelay", Edit6, 10, GroupBox12, "UpDown5", 5);
    Edit7 = numberEdit(GroupBox12, "Edit7", 40);
    UpDown6 = SettingUpDown("zones.exitDelay", Edit7, 10, GroupBox12, "UpDown6", 5);
    Edit13 = numberEdit(GroupBox12, "Edit13", 40);
    UpDown11 = SettingUpDown("zones.sirenTime", Edit13, 10, GroupBox12, "UpDown11", 5);
    auto* timers = new QGridLayout(GroupBox12);
    timers->setVerticalSpacing(3);
    const struct {
        const char* label;
        const char* name;
        QLineEdit* edit;
        UpDown* updown;
    } timerRows[] = {{"Вход", "Label30", Edit6, UpDown5},
                     {"Выход", "Label31", Edit7, UpDown6},
                     {"Сирена", "Label32", Edit13, UpDown11}};
    // Each table entry becomes one grid row, its label in column 0 and its edit with up-down in
    // column 1, in the order Вход, Выход, Сирена.
    int row = 0;
    for (const auto& t : timerRows) {
        auto* label = new QLabel(QString::fromUtf8(t.label), GroupBox12);
        label->setObjectName(QString::fromLatin1(t.name));
        timers->addWidget(label, row, 0);
        timers->addLayout(editWithUpDown(t.edit, t.updown), row, 1);
        ++row;
    }

    GroupBox13 = named<QGroupBox>("GroupBox13", QStringLiteral("Зуммер прибора"), GroupBox8);
    CheckBox5 = new QCheckBox(QStringLiteral("Отключить зуммер"), GroupBox13);
    CheckBox5->setObjectName(QStringLiteral("CheckBox5"));
    (new QVBoxLayout(GroupBox13))->addWidget(CheckBox5);

    auto* debounceLabel = new QLabel(QStringLiteral("Количество сработок по зоне (антидребезг)"), GroupBox8);
    debounceLabel->setObjectName(QStringLiteral("Label33"));
    debounceLabel->setWordWrap(true);
    Edit14 = numberEdit(GroupBox8, "Edit14", 40);
    UpDown12 = SettingUpDown("zones.debounce", Edit14, 1, GroupBox8, "UpDown12", 1);

    SpeedButton13 = makeWriteButton(GroupBox8, "SpeedButton13");

    // --- never shown ---
    GroupBox14 = named<QGroupBox>("GroupBox14", QStringLiteral("Начальный № зоны"), GroupBox8);
    ComboBox5 = new QComboBox(GroupBox14);
    ComboBox5->setObjectName(QStringLiteral("ComboBox5"));
    ComboBox5->addItems(SettingItems("zones.firstZoneNumber"));
    (new QVBoxLayout(GroupBox14))->addWidget(ComboBox5);
    GroupBox14->hide();
    GroupBox15 = named<QGroupBox>("GroupBox15", QStringLiteral("Игнорировать неисправность зон"), GroupBox8);
    QStringList expanderZones;
    // Six expander zones; collectValues keeps only the low six bits of the mask to match.
    for (int z = 1; z <= 6; ++z) expanderZones << QStringLiteral("Зона расширителя %1").arg(z);
    CheckListBox3 = new CheckListBox(expanderZones, 1, GroupBox15);
    CheckListBox3->setObjectName(QStringLiteral("CheckListBox3"));
    (new QVBoxLayout(GroupBox15))->addWidget(CheckListBox3);
    GroupBox15->hide();

    // --- arrangement ---
    auto* outputs = new QVBoxLayout;
    outputs->addWidget(GroupBox10);
    outputs->addWidget(GroupBox11);
    outputs->addStretch();
    auto* debounceRow = new QHBoxLayout;
    debounceRow->addWidget(debounceLabel, 1);
    debounceRow->addLayout(editWithUpDown(Edit14, UpDown12));
    auto* writeRow = new QHBoxLayout;
    writeRow->addStretch();
    writeRow->addWidget(SpeedButton13);
    auto* settings = new QVBoxLayout;
    settings->addWidget(GroupBox12);
    settings->addWidget(GroupBox13);
    settings->addLayout(debounceRow);
    settings->addStretch();
    settings->addLayout(writeRow);
    auto* groupLayout = new QHBoxLayout(GroupBox8);
    groupLayout->addWidget(GroupBox9);
    // Outputs and settings share the width 3 to 2; the grid keeps its fixed width.
    groupLayout->addLayout(outputs, 3);
    groupLayout->addLayout(settings, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(GroupBox8);

    // currentIndexChanged also fires on setCurrentIndex from code, which is why showValues blocks
    // ComboBox6 and ComboBox8 while it loads.
    connect(ValueListEditor8, &KeyValueGrid::editButtonClicked, this, &ZonesPage::ValueListEditor8EditButtonClick);
    connect(ComboBox6, &QComboBox::currentIndexChanged, this, &ZonesPage::ComboBox6Change);
    connect(ComboBox8, &QComboBox::currentIndexChanged, this, &ZonesPage::ComboBox8Change);
}

// 0 gives output 1's widgets; any other value gives output 2's.
ZonesPage::OutputWidgets ZonesPage::outputWidgets(int o) const {
    return o == 0 ? OutputWidgets{ComboBox6, CheckListBox5, RadioGroup3}
                  : OutputWidgets{ComboBox8, CheckListBox4, RadioGroup4};
}

OutputValues ZonesPage::outputValues(int o) const {
    const OutputWidgets w = outputWidgets(o);
    OutputValues out;
    out.mode = w.mode->currentIndex();
    out.sirenPattern = w.siren->itemIndex();
    // isHidden reports the explicit hide rather than on-screen visibility, so the value is right
    // even while the page itself is not shown.
    out.sirenPatternVisible = !w.siren->isHidden();
    // The list's mask is narrowed to the 8 bits OutputValues keeps.
    out.partitions = std::uint8_t(w.partitions->mask());
    out.partitionsEnabled = w.partitions->isEnabled();
    return out;
}

// Sets only what ApplyOutputMode can change; the mode and siren index are set by the callers.
void ZonesPage::showOutputState(int o, const OutputValues& out) {
    const OutputWidgets w = outputWidgets(o);
    w.siren->setVisible(out.sirenPatternVisible);
    // Raised so it lies over the partition list in their shared cell.
    if (out.sirenPatternVisible) w.siren->raise();
    w.partitions->setMask(out.partitions);
    w.partitions->setEnabled(out.partitionsEnabled);
}

// ApplyOutputMode rewrites the values read from the widgets for the newly picked mode, and the
// result is shown at once; nothing is stored until collectValues.
void ZonesPage::outputModeChange(int o) {
    OutputValues out = outputValues(o);
    ApplyOutputMode(out);
    showOutputState(o, out);
}

void ZonesPage::ComboBox6Change() { outputModeChange(0); }
void ZonesPage::ComboBox8Change() { outputModeChange(1); }

// Rows outside 0..kZoneCount-1 and a missing or null dialog do nothing. Row 0 edits zone 1: the
// dialog is loaded from received_ and the row's current text, and only on Accepted does the row
// take the dialog's type name and ApplyZoneEditor write the zone into received_; Rejected leaves
// both unchanged.
void ZonesPage::ValueListEditor8EditButtonClick(int row) {
    if (row < 0 || row >= mem::kZoneCount) return;
    ZoneEventDialog* dialog = zoneEventDialog_ ? zoneEventDialog_() : nullptr;
    if (!dialog) return;
    // The window's list when set, otherwise the built-in one; the same list serves reading and
    // applying so type indexes agree.
    const std::vector<std::u16string>& types = zoneTypeList_ ? *zoneTypeList_ : builtInZoneTypes();
    const int zone = row + 1;
    dialog->loadZone(zone, ReadZoneEditor(received_, zone, types, toU16(ValueListEditor8->value(row))));
    if (Prompts::execDialog(dialog) != QDialog::Accepted) return;
    ValueListEditor8->setValue(row, dialog->ComboBox10->currentText());
    ApplyZoneEditor(received_, zone, dialog->zoneState(), types);
}

void ZonesPage::showValues(const PageValues& pages) {
    const ZonesPageValues& v = pages.zones;
    // Blocking keeps the change handlers, above all ComboBox6Change and ComboBox8Change, from
    // running ApplyOutputMode over the stored partitions while they are loaded; the blockers
    // release at the end of the function.
    const QSignalBlocker b1(ValueListEditor8), b2(ComboBox6), b3(ComboBox8), b4(ComboBox5), b5(CheckListBox3),
        b6(CheckListBox4), b7(CheckListBox5), b8(RadioGroup3), b9(RadioGroup4), b10(CheckBox5);
    for (int r = 0; r < mem::kZoneCount; ++r) ValueListEditor8->setValue(r, toQt(v.zoneTypeNames[std::size_t(r)]));
    ComboBox5->setCurrentIndex(v.firstZoneNumber);
    CheckListBox3->setMask(v.expanderFaultMask);
    for (int o = 0; o < 2; ++o) {
        const OutputValues& out = v.outputs[std::size_t(o)];
        // Mode and siren index are set first, then showOutputState applies the stored visibility
        // and partitions as they are rather than as a mode change would derive them.
        outputWidgets(o).mode->setCurrentIndex(out.mode);
        outputWidgets(o).siren->setItemIndex(out.sirenPattern);
        showOutputState(o, out);
    }
    UpDown5->setPosition(v.entryDelay);
    UpDown6->setPosition(v.exitDelay);
    UpDown11->setPosition(v.sirenTime);
    UpDown12->setPosition(v.debounce);
    CheckBox5->setChecked(v.buzzerOff);
}

void ZonesPage::collectValues(PageValues& pages) const {
    ZonesPageValues& v = pages.zones;
    for (int r = 0; r < mem::kZoneCount; ++r) v.zoneTypeNames[std::size_t(r)] = toU16(ValueListEditor8->value(r));
    v.firstZoneNumber = ComboBox5->currentIndex();
    // Only the six expander zone bits are kept.
    v.expanderFaultMask = std::uint8_t(CheckListBox3->mask() & 0x3F);
    // Each output is read exactly as outputModeChange reads it, including the hidden and disabled
    // states.
    for (int o = 0; o < 2; ++o) v.outputs[std::size_t(o)] = outputValues(o);
    v.entryDelay = UpDown5->position();
    v.exitDelay = UpDown6->position();
    v.sirenTime = UpDown11->position();
    v.debounce = UpDown12->position();
    v.buzzerOff = CheckBox5->isChecked();
}
