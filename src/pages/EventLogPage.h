#pragma once
// Tab "Журнал событий": the module's journal (ListView3, newest first, the
// "Код" column kept but not shown) with its popup menu PopupMenu2 (a
// separator and N13 "Очистить журнал событий", disabled until a read or a
// load), then the journal's save as CSV, and the group "Состояние прибора" with the read-only status panel
// Memo7.
//
// Tests use showValues / collectValues and read the table's items; the clear
// command itself belongs to the main window.

#include <QWidget>

#include "pages/SettingsPage.h"

class QAction;
class QGroupBox;
class QMenu;
class QPlainTextEdit;
class QTableWidget;

class EventLogPage : public QWidget, public SettingsPage {
    Q_OBJECT
public:
    enum Column { Time = 0, Code, Event, Partition, Zone, ColumnCount };
    // Data of a row's time cell: the journal record it shows, and whether that holds an event.
    static constexpr int RecordRole = Qt::UserRole;
    static constexpr int HeldRole = Qt::UserRole + 1;

    explicit EventLogPage(QWidget* parent = nullptr);

    // The journal rows and the status lines, as the last decode left them.
    void showValues(const PageValues& pages) override;
    void collectValues(PageValues& pages) const override;

    QTableWidget* ListView3;
    QMenu* PopupMenu2;
    QAction* N12;               // separator
    QAction* N13;               // "Очистить журнал событий"
    QAction* SaveJournalCsv;    // "Сохранить журнал в CSV…", after N13
    QGroupBox* GroupBoxStatus;  // "Состояние прибора"
    QPlainTextEdit* Memo7;
};
