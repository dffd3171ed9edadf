/*
 * Lets the user pick a serial port number from 1 to 99 and shows, through an injected resolver,
 * which device that number opens, plus a list of found ports from an injected lister. The timer
 * polls the lister every kRefreshMs only while the dialog is shown: showEvent refreshes at once
 * and starts it, hideEvent stops it. The device label is redone on each edit, on setResolver and
 * on each tick, but never while hidden. Clicking a list line reads its COM number into UpDown1.
 */
#include "app/PortDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include "pages/PageText.h"
#include "widgets/UpDown.h"

PortDialog::PortDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TForm4"));
    setWindowTitle(QStringLiteral("Выбрать порт"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    auto* label = named<QLabel>("Label1", QStringLiteral("Последовательный порт: "), this);
    Edit1 = numberEdit(this, "Edit1", 40);
    UpDown1 = namedUpDown(Edit1, 1, 99, 1, this, "UpDown1");
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    deviceLabel = new QLabel(this);
    deviceLabel->setObjectName(QStringLiteral("DeviceLabel"));
    foundLabel = new QLabel(this);
    foundLabel->setObjectName(QStringLiteral("FoundLabel"));
    portList = new QListWidget(this);
    portList->setObjectName(QStringLiteral("PortList"));
    portList->setMinimumWidth(460);
    portList->setFixedHeight(110);          // about six lines; more scroll
    portList->setFocusPolicy(Qt::NoFocus);  // Enter in Edit1 keeps closing the dialog
    deviceTimer = new QTimer(this);
    deviceTimer->setObjectName(QStringLiteral("DeviceTimer"));
    // Only the interval is set here; showEvent starts the timer.
    deviceTimer->setInterval(kRefreshMs);

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    auto* numberRow = new QHBoxLayout;
    numberRow->setSpacing(0);
    numberRow->addWidget(Edit1);
    numberRow->addWidget(UpDown1);
    numberRow->addStretch();
    grid->addLayout(numberRow, 0, 1);
    grid->addWidget(deviceLabel, 1, 0, 1, 2);
    grid->addWidget(foundLabel, 2, 0, 1, 2);
    grid->addWidget(portList, 3, 0, 1, 2);
    grid->addWidget(BitBtn1, 4, 0, 1, 2, Qt::AlignHCenter);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // OK and Enter in the edit both close the dialog; how it closes makes no
    // difference to the caller.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Edit1, &QLineEdit::returnPressed, this, &QDialog::accept);
    connect(Edit1, &QLineEdit::textChanged, this, &PortDialog::updateDeviceLabel);
    connect(portList, &QListWidget::itemClicked, this, &PortDialog::takeNumber);
    connect(deviceTimer, &QTimer::timeout, this, &PortDialog::refreshDevices);
}

void PortDialog::setResolver(Resolver resolve) {
    resolve_ = std::move(resolve);
    updateDeviceLabel();
}

void PortDialog::updateDeviceLabel() {
    // Resolving a number may scan every serial device of the computer: only
    // for the dialog on screen (showing it brings the label up to date).
    if (!isVisible()) return;
    bool ok = false;
    // Trimmed, so " 5 " reads as 5; text that is not a number, or 0, or 100, gets the range
    // message instead.
    const int n = Edit1->text().trimmed().toInt(&ok);
    if (!ok || n < 1 || n > 99) {
        deviceLabel->setText(QStringLiteral("Номер порта: от 1 до 99"));
        return;
    }
    const QString device = resolve_ ? resolve_(n) : QString();
    // A resolver that gives back nothing, or just the number's own COM name (e.g. "COM3" for 3),
    // counts as no device found.
    if (device.isEmpty() || device == QStringLiteral("COM%1").arg(n))
        deviceLabel->setText(QStringLiteral("COM%1: устройство не найдено").arg(n));
    else
        deviceLabel->setText(QStringLiteral("COM%1 открывается как %2").arg(n).arg(device));
}

void PortDialog::takeNumber(QListWidgetItem* item) {
    // Built once; "COM7: …" gives 7, and a line without that prefix changes nothing.
    static const QRegularExpression number(QStringLiteral("^COM(\\d+):"));
    const QRegularExpressionMatch m = number.match(item->text());
    if (m.hasMatch()) UpDown1->setPosition(m.captured(1).toInt());
}

void PortDialog::refreshDevices() {
    // With no lister set the list is empty: the label says no ports were found and the list is
    // hidden.
    const QStringList found = list_ ? list_() : QStringList();
    // The device a number opens may change with the list (an adapter plugged in).
    updateDeviceLabel();
    // listed_ makes the first refresh fill the widgets even when the first list is empty and so
    // equals the empty shown_.
    if (listed_ && found == shown_) return;
    listed_ = true;
    shown_ = found;
    foundLabel->setText(found.isEmpty() ? QStringLiteral("Последовательные порты не найдены")
                                        : QStringLiteral("Найдены порты:"));
    portList->clear();
    portList->addItems(found);
    portList->setVisible(!found.isEmpty());
}

void PortDialog::showEvent(QShowEvent* event) {
    // Filled before showing, so the list does not stay empty until the first tick a second later.
    refreshDevices();
    deviceTimer->start();
    QDialog::showEvent(event);
}

void PortDialog::hideEvent(QHideEvent* event) {
    // A hidden dialog does not keep polling the serial devices.
    deviceTimer->stop();
    QDialog::hideEvent(event);
}
