/*
 * Builds the selection of the ten GSM numbers as a two-column check list with a clear menu and
 * OK/Cancel buttons, and converts its checks to and from a bit mask. mask and setMask both cut the
 * value to the ten low bits. The menu's one action clears the checks through setMask.
 */
#include "pages/GsmSelectionDialog.h"

#include "pages/PageText.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/CheckListBox.h"

GsmSelectionDialog::GsmSelectionDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TForm10"));
    // System menu only: no minimise, maximise or help buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    QStringList numbers;
    for (int i = 1; i <= kNumbers; ++i) numbers << QStringLiteral("GSM %1").arg(i);
    CheckListBox1 = new CheckListBox(numbers, 2, this);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    CheckListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    CheckListBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int rowHeight = CheckListBox1->fontMetrics().height() + 6;
    // Two 90-pixel columns and five rows of text height plus 6 pixels. Ten items in two columns
    // fill five rows, so the fixed size shows them all with the scroll bars off.
    CheckListBox1->setFixedSize(2 * 90 + 2 * CheckListBox1->frameWidth() + 2,
                                5 * rowHeight + 2 * CheckListBox1->frameWidth() + 4);

    PopupMenu1 = contextMenu(this, CheckListBox1, "PopupMenu1");
    N1 = PopupMenu1->addAction(QStringLiteral("Очистить"));
    N1->setObjectName(QStringLiteral("N1"));
    connect(N1, &QAction::triggered, this, &GsmSelectionDialog::N1Click);

    const DialogButtons buttons = makeDialogButtons(this, "BitBtn1", "BitBtn2", QStringLiteral("Отмена"));
    BitBtn1 = buttons.ok;
    BitBtn2 = buttons.cancel;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CheckListBox1, 0, Qt::AlignHCenter);
    layout->addLayout(buttons.row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// 0x3FF keeps bits 0..9, one per item. Higher bits are dropped in both directions, so
// setMask(0xFFFF) checks only the ten items.
std::uint16_t GsmSelectionDialog::mask() const { return std::uint16_t(CheckListBox1->mask() & 0x3FF); }

void GsmSelectionDialog::setMask(std::uint16_t mask) { CheckListBox1->setMask(mask & 0x3FFu); }

void GsmSelectionDialog::N1Click() { setMask(0); }
