/*
 * Builds the object settings tab: two key/value grids for the object numbers and the IP
 * connection, a timing and options group, a PIN group with a red warning frame, the second-IP mode
 * radio group and the write button. showValues and collectValues move every field between these
 * widgets and the page's value structure. Edits to the two IP address rows are reformatted through
 * showAddress. The PIN frame is recomputed on each PIN check click or text change and kept around
 * the PIN group by the event filter. The advanced timing rows start hidden and are switched with
 * setAdvancedVisible.
 */
#include "pages/ObjectPage.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "image/DottedAddress.h"
#include "pages/PageText.h"
#include "pages/SettingWidgets.h"
#include "widgets/KeyValueGrid.h"
#include "widgets/RadioGroup.h"
#include "widgets/UpDown.h"

namespace {

// Row indices of the two grids. Their order must match the keys passed to setKeys, since values
// are read and written by these numbers.
enum Row1 { ObjectRow, ReceiverRow, LineRow };
enum Row2 { Ip1Row, Port1Row, ApnRow, UserRow, PasswordRow, Ip2Row, Port2Row, BlankRow };

// Fixes a grid's height to its header, frame edges and rows. With the scroll bars off, every row
// shows and no empty space remains below.
void fitRows(KeyValueGrid* grid) {
    int height = grid->horizontalHeader()->sizeHint().height() + 2 * grid->frameWidth();
    for (int r = 0; r < grid->rowCount(); ++r) height += grid->rowHeight(r);
    grid->setFixedHeight(height);
}

}  // namespace

ObjectPage::ObjectPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ObjectPage"));
    GroupBox1 = new QGroupBox(QStringLiteral("Настройки Объекта"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));

    ValueListEditor1 = new KeyValueGrid(GroupBox1);
    ValueListEditor1->setObjectName(QStringLiteral("ValueListEditor1"));
    ValueListEditor1->setTitles(QStringLiteral("Свойства Объекта"), QStringLiteral("Значение"));
    ValueListEditor1->setKeys({QStringLiteral("Объект №"), QStringLiteral("Приемник №"), QStringLiteral("Линия №")});
    ValueListEditor1->setRowMask(ObjectRow, SettingInputMask("object.objectNumber"));
    ValueListEditor1->setRowMask(ReceiverRow, SettingInputMask("object.receiverNumber"));
    ValueListEditor1->setRowMask(LineRow, SettingInputMask("object.lineNumber"));
    fitRows(ValueListEditor1);

    ValueListEditor2 = new KeyValueGrid(GroupBox1);
    ValueListEditor2->setObjectName(QStringLiteral("ValueListEditor2"));
    ValueListEditor2->setTitles(QStringLiteral("IP соединение"), QStringLiteral("Значение"));
    ValueListEditor2->setKeys({QStringLiteral("IP адрес"), QStringLiteral("IP порт"),
                               QStringLiteral("Точка доступа (APN)"), QStringLiteral("Пользователь"),
                               QStringLiteral("Пароль"), QStringLiteral("IP адрес 2"), QStringLiteral("IP порт 2"),
                               QString()});
    ValueListEditor2->setRowMask(Ip1Row, SettingInputMask("object.ipAddress1"));
    ValueListEditor2->setRowMask(Port1Row, SettingInputMask("object.ipPort1"));
    ValueListEditor2->setRowMask(Ip2Row, SettingInputMask("object.ipAddress2"));
    ValueListEditor2->setRowMask(Port2Row, SettingInputMask("object.ipPort2"));
    // The texts are refused past their fields' room.
    ValueListEditor2->setRowMaxLength(ApnRow, SettingMaxLength("object.apn"));
    ValueListEditor2->setRowMaxLength(UserRow, SettingMaxLength("object.gprsUser"));
    ValueListEditor2->setRowMaxLength(PasswordRow, SettingMaxLength("object.gprsPassword"));
    // The unnamed last row is read-only, and neither value method reads or writes it.
    ValueListEditor2->setRowReadOnly(BlankRow, true);
    fitRows(ValueListEditor2);
    // Both grids share the key column width and lose both scroll bars; fitRows has already sized
    // their heights to their rows.
    for (KeyValueGrid* g : {ValueListEditor1, ValueListEditor2}) {
        g->setColumnWidth(0, 150);
        g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

    // Timing and options: a group box without caption.
    auto* timing = new QGroupBox(GroupBox1);
    timing->setObjectName(QStringLiteral("GroupBox2"));
    auto* label4 = new QLabel(QStringLiteral("Время Опроса, мин"), timing);
    label4->setObjectName(QStringLiteral("Label4"));
    Edit4 = numberEdit(timing, "Edit4", 44);
    // Typing stops at three digits, but a longer value from the module (up to
    // 32767) must still show whole: a length limit would cut it on display.
    Edit4->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), Edit4));
    UpDown4 = SettingUpDown("object.pollTime", Edit4, 0, timing, "UpDown4");
    Label10 = new QLabel(QStringLiteral("Кол-во попыток IP1"), timing);
    Label10->setObjectName(QStringLiteral("Label10"));
    Edit9 = numberEdit(timing, "Edit9", 44);
    UpDown8 = SettingUpDown("object.ipAttempts1", Edit9, 1, timing, "UpDown8");
    Label11 = new QLabel(QStringLiteral("Кол-во попыток IP2"), timing);
    Label11->setObjectName(QStringLiteral("Label11"));
    Edit10 = numberEdit(timing, "Edit10", 44);
    UpDown9 = SettingUpDown("object.ipAttempts2", Edit10, 1, timing, "UpDown9");
    Label9 = new QLabel(QStringLiteral("Время попытки, сек."), timing);
    Label9->setObjectName(QStringLiteral("Label9"));
    Edit8 = numberEdit(timing, "Edit8", 44);
    UpDown7 = SettingUpDown("object.ipAttemptTime", Edit8, 10, timing, "UpDown7");
    CheckBox2 = new QCheckBox(QStringLiteral("Отключить GPRS канал"), timing);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox4 = new QCheckBox(QStringLiteral("Рапорт о программирование"), timing);
    CheckBox4->setObjectName(QStringLiteral("CheckBox4"));
    CheckBox4->setToolTip(QStringLiteral("Передавать сообщение об удаленном входе в режим программирования"));
    auto* timingGrid = new QGridLayout(timing);
    timingGrid->setVerticalSpacing(3);
    timingGrid->addWidget(label4, 0, 0);
    timingGrid->addLayout(editWithUpDown(Edit4, UpDown4), 0, 1);
    timingGrid->addWidget(Label10, 1, 0);
    timingGrid->addLayout(editWithUpDown(Edit9, UpDown8), 1, 1);
    timingGrid->addWidget(Label11, 2, 0);
    timingGrid->addLayout(editWithUpDown(Edit10, UpDown9), 2, 1);
    timingGrid->addWidget(Label9, 3, 0);
    timingGrid->addLayout(editWithUpDown(Edit8, UpDown7), 3, 1);
    timingGrid->addWidget(CheckBox2, 4, 0, 1, 2);
    timingGrid->addWidget(CheckBox4, 5, 0, 1, 2);
    // Row 6 takes the spare height, so the rows above stay packed at the top when the advanced
    // rows are hidden.
    timingGrid->setRowStretch(6, 1);

    // PIN group with its warning frame, which lies around the group box.
    GroupBox5 = new QGroupBox(GroupBox1);
    GroupBox5->setObjectName(QStringLiteral("GroupBox5"));
    CheckBox1 = new QCheckBox(GroupBox5);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    auto* pinLabel = new QLabel(QStringLiteral("PIN код "), GroupBox5);
    pinLabel->setObjectName(QStringLiteral("Label12"));
    Edit5 = new QLineEdit(GroupBox5);
    Edit5->setObjectName(QStringLiteral("Edit5"));
    const int pinLength = SettingMaxLength("object.pin");
    Edit5->setMaxLength(pinLength);
    // A SIM takes digits only: a PIN with a letter would be written as an
    // active PIN that no SIM accepts. [0-9], not \d, which takes other
    // scripts' digits too.
    Edit5->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(pinLength)), Edit5));
    Edit5->setFixedWidth(60);
    auto* pinRow = new QHBoxLayout(GroupBox5);
    pinRow->addWidget(CheckBox1);
    pinRow->addWidget(pinLabel);
    pinRow->addWidget(Edit5);
    pinRow->addStretch();
    Shape1 = new QFrame(GroupBox1);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    // The frame is a bordered, transparent QFrame styled by its object name. It is a sibling of
    // GroupBox5 inside GroupBox1, not its child, so it can lie outside the group's edge.
    Shape1->setStyleSheet(QStringLiteral("#Shape1 { border: 2px solid rgb(255, 0, 0); background: transparent; }"));
    // Clicks pass through the frame to the PIN controls it overlaps.
    Shape1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Shape1->hide();
    // The filter ties the frame's geometry to the group; see eventFilter.
    GroupBox5->installEventFilter(this);

    RadioGroup2 = new RadioGroup(QStringLiteral("Передача на второй IP адрес"), SettingItems("object.secondIpMode"), 3,
                                 GroupBox1);
    RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));
    // Starts on the first mode until showValues sets the stored one.
    RadioGroup2->setItemIndex(0);

    SpeedButton9 = makeWriteButton(GroupBox1, "SpeedButton9");
    SpeedButton7 = new QToolButton(GroupBox1);
    SpeedButton7->setObjectName(QStringLiteral("SpeedButton7"));
    SpeedButton7->setToolTip(QStringLiteral("Считать"));
    // The read button is created but kept hidden.
    SpeedButton7->hide();

    auto* left = new QVBoxLayout;
    left->addWidget(ValueListEditor1);
    left->addWidget(ValueListEditor2);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(timing);
    right->addWidget(GroupBox5);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(SpeedButton9);
    right->addLayout(buttonRow);
    right->addStretch();
    auto* columns = new QHBoxLayout;
    // The grids take three parts of the width, and the timing and PIN column two.
    columns->addLayout(left, 3);
    columns->addLayout(right, 2);
    auto* boxLayout = new QVBoxLayout(GroupBox1);
    boxLayout->addLayout(columns);
    boxLayout->addWidget(RadioGroup2);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->addWidget(GroupBox1);

    // Only the two address rows are reformatted when a cell changes. Ports and texts are kept as
    // typed.
    connect(ValueListEditor2, &KeyValueGrid::valueChanged, this, [this](int row) {
        if (row == Ip1Row || row == Ip2Row) showAddress(row);
    });
    connect(CheckBox1, &QCheckBox::clicked, this, &ObjectPage::updatePinFrame);
    connect(Edit5, &QLineEdit::textChanged, this, &ObjectPage::updatePinFrame);
    // The advanced rows start hidden.
    setAdvancedVisible(false);
}

void ObjectPage::setAdvancedVisible(bool visible) {
    // Hides or shows the attempt counts, attempt time and option rows together. The poll time row
    // and the PIN group stay visible either way.
    advanced_ = visible;
    for (QWidget* w : std::initializer_list<QWidget*>{Label9, Label10, Label11, Edit8, Edit9, Edit10, UpDown7, UpDown8,
                                                      UpDown9, CheckBox2, CheckBox4})
        w->setVisible(visible);
}

void ObjectPage::updatePinFrame() {
    // The warning shows only while the PIN is enabled and its length differs from the field's
    // maximum. With a maximum of 4, "12" shows it; "1234" or an unchecked box hides it.
    Shape1->setVisible(CheckBox1->isChecked() && Edit5->text().size() != Edit5->maxLength());
    // Raised above GroupBox5 so the border is drawn over the group rather than under it.
    if (Shape1->isVisibleTo(GroupBox1)) Shape1->raise();
}

void ObjectPage::showAddress(int row) {
    // A complete address shows as the module stores it, every group three
    // digits; an empty one as an empty cell; a half-typed one keeps its blanks
    // (the write refuses it, a project file keeps it as a draft).
    const QString shown = toQt(ShownDottedAddress(toU16(ValueListEditor2->value(row))));
    // Writes only when the shown form differs, so an address already in that form leaves the cell
    // untouched.
    if (shown != ValueListEditor2->value(row)) ValueListEditor2->setValue(row, shown);
}

bool ObjectPage::eventFilter(QObject* watched, QEvent* event) {
    // The frame follows the PIN group wherever the layout moves it (the
    // advanced rows above it come and go).
    if (watched == GroupBox5 && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        Shape1->setGeometry(GroupBox5->geometry().adjusted(-3, -3, 3, 3));
    // The filter only watches: the event is passed on to the base class's decision.
    return QWidget::eventFilter(watched, event);
}

void ObjectPage::showValues(const PageValues& pages) {
    const ObjectPageValues& v = pages.object;
    // Every grid, edit, check box and the radio group is silenced while loading, so the IP row
    // handler and the PIN frame slots do not fire. Their work is done explicitly below instead.
    const QSignalBlocker b1(ValueListEditor1), b2(ValueListEditor2), b3(Edit4), b4(Edit5), b5(CheckBox1), b6(CheckBox2),
        b7(CheckBox4), b8(RadioGroup2);
    ValueListEditor1->setValue(ObjectRow, toQt(v.objectNumber));
    ValueListEditor1->setValue(ReceiverRow, toQt(v.receiverNumber));
    ValueListEditor1->setValue(LineRow, toQt(v.lineNumber));
    ValueListEditor2->setValue(Ip1Row, toQt(v.ipAddress1));
    ValueListEditor2->setValue(Port1Row, toQt(v.ipPort1));
    ValueListEditor2->setValue(ApnRow, toQt(v.apn));
    ValueListEditor2->setValue(UserRow, toQt(v.gprsUser));
    ValueListEditor2->setValue(PasswordRow, toQt(v.gprsPassword));
    ValueListEditor2->setValue(Ip2Row, toQt(v.ipAddress2));
    ValueListEditor2->setValue(Port2Row, toQt(v.ipPort2));
    // Reformats the two addresses by hand, since the blocked grid sent no valueChanged for them.
    showAddress(Ip1Row);
    showAddress(Ip2Row);
    UpDown4->setPosition(v.pollTime);
    UpDown8->setPosition(v.ipAttempts1);
    UpDown9->setPosition(v.ipAttempts2);
    UpDown7->setPosition(v.ipAttemptTime);
    CheckBox2->setChecked(v.gprsOff);
    CheckBox4->setChecked(v.reportProgramming);
    CheckBox1->setChecked(v.pinOn);
    Edit5->setText(toQt(v.pin));
    RadioGroup2->setItemIndex(v.secondIpMode);
    // Recomputed here because the blocked CheckBox1 and Edit5 sent no signals while the PIN and
    // its switch were set.
    updatePinFrame();
}

void ObjectPage::collectValues(PageValues& pages) const {
    ObjectPageValues& v = pages.object;
    // Each field is taken from the cell text as displayed. An IP address is collected in its shown
    // form, blanks included for a half-typed one.
    v.objectNumber = toU16(ValueListEditor1->value(ObjectRow));
    v.receiverNumber = toU16(ValueListEditor1->value(ReceiverRow));
    v.lineNumber = toU16(ValueListEditor1->value(LineRow));
    v.ipAddress1 = toU16(ValueListEditor2->value(Ip1Row));
    v.ipPort1 = toU16(ValueListEditor2->value(Port1Row));
    v.apn = toU16(ValueListEditor2->value(ApnRow));
    v.gprsUser = toU16(ValueListEditor2->value(UserRow));
    v.gprsPassword = toU16(ValueListEditor2->value(PasswordRow));
    v.ipAddress2 = toU16(ValueListEditor2->value(Ip2Row));
    v.ipPort2 = toU16(ValueListEditor2->value(Port2Row));
    v.pollTime = UpDown4->position();
    v.ipAttempts1 = UpDown8->position();
    v.ipAttempts2 = UpDown9->position();
    v.ipAttemptTime = UpDown7->position();
    v.gprsOff = CheckBox2->isChecked();
    v.reportProgramming = CheckBox4->isChecked();
    v.pinOn = CheckBox1->isChecked();
    v.pin = toU16(Edit5->text());
    v.secondIpMode = RadioGroup2->itemIndex();
}
