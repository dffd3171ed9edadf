#include "pages/EventLogPage.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include "pages/PageText.h"

EventLogPage::EventLogPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("EventLogPage"));

    ListView3 = new QTableWidget(0, ColumnCount, this);
    ListView3->setObjectName(QStringLiteral("ListView3"));
    ListView3->setHorizontalHeaderLabels({QStringLiteral("Время"), QStringLiteral("Код"), QStringLiteral("Событие"),
                                          QStringLiteral("Раздел/Прибор"), QStringLiteral("Зона/Код")});
    ListView3->verticalHeader()->hide();
    ListView3->verticalHeader()->setDefaultSectionSize(ListView3->fontMetrics().height() + 4);
    ListView3->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ListView3->horizontalHeader()->setHighlightSections(false);
    ListView3->setShowGrid(true);
    ListView3->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView3->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView3->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView3->setWordWrap(false);
    // Widths of 100, 300, 100, 100 suit only a narrower font:
    // the time gets what its text needs, the two numbers what their titles
    // need, and the description takes the rest, so that every column shows
    // beside the status panel without scrolling sideways. A description
    // longer than its cell shows whole in the cell's hint.
    const QFontMetrics metrics = ListView3->fontMetrics();
    auto fit = [&](const QString& text, int design) { return std::min(design, metrics.horizontalAdvance(text) + 16); };
    ListView3->setColumnWidth(Time,
                              std::max(100, metrics.horizontalAdvance(QStringLiteral("0000-00-00 00-00-00")) + 12));
    ListView3->setColumnWidth(Partition, fit(QStringLiteral("Раздел/Прибор"), 100));
    ListView3->setColumnWidth(Zone, fit(QStringLiteral("Зона/Код"), 100));
    ListView3->setColumnWidth(Event, 300);
    ListView3->horizontalHeader()->setSectionResizeMode(Event, QHeaderView::Stretch);
    ListView3->horizontalHeader()->setMinimumSectionSize(30);
    // The code stays in the row for lookups but is not shown.
    ListView3->setColumnHidden(Code, true);

    PopupMenu2 = contextMenu(this, ListView3, "PopupMenu2");
    N12 = PopupMenu2->addSeparator();
    N12->setObjectName(QStringLiteral("N12"));
    N13 = PopupMenu2->addAction(QStringLiteral("Очистить журнал событий"));
    N13->setObjectName(QStringLiteral("N13"));
    N13->setEnabled(false);
    // Not a module command: saving what the list shows needs no read first.
    PopupMenu2->addSeparator();
    SaveJournalCsv = PopupMenu2->addAction(QStringLiteral("Сохранить журнал в CSV…"));
    SaveJournalCsv->setObjectName(QStringLiteral("SaveJournalCsv"));

    GroupBoxStatus = new QGroupBox(QStringLiteral("Состояние прибора"), this);
    GroupBoxStatus->setObjectName(QStringLiteral("GroupBoxStatus"));
    Memo7 = new QPlainTextEdit(GroupBoxStatus);
    Memo7->setObjectName(QStringLiteral("Memo7"));
    Memo7->setReadOnly(true);
    Memo7->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Wide enough for its longest line, so the panel never scrolls sideways.
    const int longest = Memo7->fontMetrics().horizontalAdvance(QStringLiteral("Раздел8: Охране  "));
    Memo7->setFixedWidth(longest + 2 * Memo7->frameWidth() + 2 * int(Memo7->document()->documentMargin()) +
                         Memo7->verticalScrollBar()->sizeHint().width());
    Memo7->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* statusLayout = new QVBoxLayout(GroupBoxStatus);
    statusLayout->addWidget(Memo7);
    GroupBoxStatus->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(ListView3, 1);
    layout->addWidget(GroupBoxStatus);
}

void EventLogPage::showValues(const PageValues& pages) {
    {
        const QSignalBlocker block(ListView3);
        ListView3->setRowCount(0);
        ListView3->setRowCount(int(pages.eventLog.size()));
        for (int r = 0; r < int(pages.eventLog.size()); ++r) {
            const EventLogRow& row = pages.eventLog[std::size_t(r)];
            const std::u16string* cells[ColumnCount] = {&row.time, &row.code, &row.description, &row.partition,
                                                        &row.zone};
            for (int c = 0; c < ColumnCount; ++c) ListView3->setItem(r, c, new QTableWidgetItem(toQt(*cells[c])));
            ListView3->item(r, Event)->setToolTip(toQt(row.description));
            // Which record the row shows, and whether it holds an event, go
            // with the row: the journal's CSV leaves out rows that hold none.
            ListView3->item(r, Time)->setData(RecordRole, row.record);
            ListView3->item(r, Time)->setData(HeldRole, row.held);
        }
    }
    const QSignalBlocker block(Memo7);
    QStringList lines;
    for (const std::u16string& line : pages.deviceStatus) lines << toQt(line);
    Memo7->setPlainText(lines.join(QLatin1Char('\n')));
}

void EventLogPage::collectValues(PageValues& pages) const {
    pages.eventLog.clear();
    for (int r = 0; r < ListView3->rowCount(); ++r) {
        auto cell = [&](int c) {
            const QTableWidgetItem* item = ListView3->item(r, c);
            return item ? toU16(item->text()) : std::u16string();
        };
        EventLogRow row{cell(Time), cell(Code), cell(Event), cell(Partition), cell(Zone)};
        if (const QTableWidgetItem* time = ListView3->item(r, Time)) {
            row.record = time->data(RecordRole).isValid() ? time->data(RecordRole).toInt() : -1;
            row.held = !time->data(HeldRole).isValid() || time->data(HeldRole).toBool();
        }
        pages.eventLog.push_back(std::move(row));
    }
    pages.deviceStatus.clear();
    const QString text = Memo7->toPlainText();
    if (!text.isEmpty())
        for (const QString& line : text.split(QLatin1Char('\n'))) pages.deviceStatus.push_back(toU16(line));
}
