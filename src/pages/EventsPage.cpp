/*
 * Shows the event routing table as fixed rows of Contact ID code, TCLIP and SMS, and lets a
 * double-click edit one row through ZoneEventDialog. The route table from the last showValues is
 * kept whole. Edits go through ReadEventEditor and ApplyEventEditor against it, and collectValues
 * hands it back. Each edit, LED mode change or partition click sets a flag in changes_, which
 * readStarted clears along with the list.
 */
#include "pages/EventsPage.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "image/ZoneRecord.h"
#include "pages/PageText.h"
#include "pages/SettingWidgets.h"
#include "pages/ZoneEventDialog.h"
#include "widgets/CheckListBox.h"
#include "widgets/Prompts.h"

namespace {

enum Column { CodeColumn, TclipColumn, SmsColumn, SpareColumn };

// A TCLIP or SMS cell whose text is exactly this gets the check icon; any other text gets no icon.
const QString kYes = QStringLiteral("Да");

}  // namespace

EventsPage::EventsPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("EventsPage"));

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setColumnCount(4);
    ListView1->setHeaderLabels(
        {QStringLiteral("Код Contact ID"), QStringLiteral("TCLIP"), QStringLiteral("SMS"), QString()});
    ListView1->setColumnWidth(CodeColumn, 100);
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setAllColumnsShowFocus(true);
    // Report view with grid lines.
    ListView1->setStyleSheet(
        QStringLiteral("QTreeView::item { border-right: 1px solid #d4d4d4; border-bottom: 1px solid #d4d4d4; }"));
    // Empty rows exist before the first decode, so the list has its full height from the start.
    for (int n = 0; n < kRows; ++n) new QTreeWidgetItem(ListView1);

    SpeedButton10 = makeWriteButton(this, "SpeedButton10");
    SpeedButton10->setEnabled(true);

    GroupBox16 = new QGroupBox(QStringLiteral("Индикация "), this);
    GroupBox16->setObjectName(QStringLiteral("GroupBox16"));
    auto* ledLabel = new QLabel(QStringLiteral("Охранный индикатор (LED)"), GroupBox16);
    ComboBox3 = new QComboBox(GroupBox16);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    ComboBox3->addItems(SettingItems("events.ledMode"));
    ComboBox3->setCurrentIndex(0);
    auto* bellLabel = new QLabel(QStringLiteral("Пожарный индикатор (BELL)"), GroupBox16);
    ComboBox4 = new QComboBox(GroupBox16);
    ComboBox4->setObjectName(QStringLiteral("ComboBox4"));
    ComboBox4->addItem(QStringLiteral("по пожарной тревоге"));
    ComboBox4->setCurrentIndex(0);
    auto* partitionLabel = new QLabel(QStringLiteral("Разделы"), GroupBox16);
    CheckListBox2 = new CheckListBox(SettingItems("events.ledPartitions"), 1, GroupBox16);
    CheckListBox2->setObjectName(QStringLiteral("CheckListBox2"));
    auto* indication = new QVBoxLayout(GroupBox16);
    for (QWidget* w :
         std::initializer_list<QWidget*>{ledLabel, ComboBox3, bellLabel, ComboBox4, partitionLabel, CheckListBox2})
        indication->addWidget(w);
    // Hidden, yet its LED mode and partitions still flow through the values and set change flags.
    GroupBox16->hide();

    auto* right = new QVBoxLayout;
    right->addWidget(GroupBox16);
    right->addStretch();
    right->addWidget(SpeedButton10);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(ListView1, 1);
    layout->addLayout(right);

    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { ListView1DblClick(); });
    connect(ComboBox3, &QComboBox::currentIndexChanged, this, &EventsPage::ComboBox3Change);
    connect(CheckListBox2, &CheckListBox::clickCheck, this, &EventsPage::CheckListBox2ClickCheck);
}

void EventsPage::showRow(QTreeWidgetItem* item, const EventRouteRow& row) {
    item->setText(CodeColumn, toQt(row.caption));
    const QIcon& yes = smallStandardIcon(QStyle::SP_DialogApplyButton, this);
    // Each cell refers to the row's strings without copying them; the struct lives only for this
    // call.
    const struct {
        int column;
        const std::u16string& text;
    } cells[] = {{TclipColumn, row.tclip}, {SmsColumn, row.sms}};
    for (const auto& cell : cells) {
        const QString text = toQt(cell.text);
        item->setText(cell.column, text);
        item->setIcon(cell.column, text == kYes ? yes : QIcon());
    }
}

void EventsPage::showValues(const PageValues& pages) {
    const EventsPageValues& v = pages.events;
    const QSignalBlocker b1(ListView1), b2(ComboBox3), b3(CheckListBox2);
    // The edits made by double-click work on this copy.
    routeTable_ = v.routeTable;
    ListView1->clear();
    for (int n = 0; n < kRows; ++n) showRow(new QTreeWidgetItem(ListView1), v.rows[std::size_t(n)]);
    ComboBox3->setCurrentIndex(v.ledMode);
    ledPartitions_ = v.ledPartitions;
    CheckListBox2->setMask(v.ledPartitions);
}

void EventsPage::collectValues(PageValues& pages) const {
    EventsPageValues& v = pages.events;
    v.routeTable = routeTable_;
    // After readStarted empties the list, a missing item yields empty strings instead of failing.
    for (int n = 0; n < kRows; ++n) {
        EventRouteRow& row = v.rows[std::size_t(n)];
        const QTreeWidgetItem* item = ListView1->topLevelItem(n);
        row.caption = item ? toU16(item->text(CodeColumn)) : std::u16string();
        row.tclip = item ? toU16(item->text(TclipColumn)) : std::u16string();
        row.sms = item ? toU16(item->text(SmsColumn)) : std::u16string();
    }
    v.ledMode = ComboBox3->currentIndex();
    v.ledPartitions = ledPartitions_;
}

// The list is emptied and the change flags cleared, so nothing from before the read counts as
// changed.
void EventsPage::readStarted() {
    ListView1->clear();
    clearChangeFlags();
}

void EventsPage::ListView1DblClick() {
    QTreeWidgetItem* item = ListView1->currentItem();
    // Needs a current item that is also selected; a double-click elsewhere does nothing.
    if (!item || !item->isSelected()) return;
    ZoneEventDialog* dialog = zoneEventDialog_ ? zoneEventDialog_() : nullptr;
    if (!dialog) return;
    const int n = ListView1->indexOfTopLevelItem(item);
    if (n < 0 || n >= kRows) return;
    // The dialog starts from row n of the kept table and the shown caption. On OK,
    // ApplyEventEditor writes the result back and returns the row to display.
    dialog->loadEvent(ReadEventEditor(routeTable_, n, toU16(item->text(CodeColumn))));
    if (Prompts::execDialog(dialog) != QDialog::Accepted) return;
    showRow(item, ApplyEventEditor(routeTable_, n, dialog->eventState()));
    // Besides the table flag, one band flag is set from the row. For example, n = 15 sets
    // rows12to23, and n = 27 sets rows24to29.
    changes_.table = true;
    if (n < 12)
        changes_.rows0to11 = true;
    else if (n < 24)
        changes_.rows12to23 = true;
    else
        changes_.rows24to29 = true;
}

void EventsPage::ComboBox3Change() { changes_.ledMode = true; }

void EventsPage::CheckListBox2ClickCheck(int) {
    changes_.ledPartitions = true;
    // The mask is kept apart from the widget, so collectValues returns the last value shown or
    // clicked.
    ledPartitions_ = std::uint8_t(CheckListBox2->mask());
}
