#pragma once
// Tab "События" (never shown): the 30 Contact ID events of the routing table
// in ListView1, each opened in ZoneEventDialog's event mode by a double click; the
// hidden indicator group "Индикация " (ComboBox3, ComboBox4, CheckListBox2);
// and the write button SpeedButton10, enabled from the start. The page keeps
// EventRouteTable, the working copy of the table, and change flags that tell
// the write which rows and bytes to send.
//
// How tests drive it: showValues / collectValues; select a row with
// ListView1->setCurrentItem, queue a Prompts::setNextDialog answer and call
// ListView1DblClick(); setCurrentIndex on ComboBox3 and CheckListBox2->toggle
// run their change handlers.

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

#include "image/PageWrites.h"
#include "pages/SettingsPage.h"

class QComboBox;
class QGroupBox;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class CheckListBox;
class ZoneEventDialog;

class EventsPage : public QWidget, public SettingsPage {
    Q_OBJECT
public:
    static constexpr int kRows = 30;

    explicit EventsPage(QWidget* parent = nullptr);
    // The editor, asked for when a row is edited: the window builds its dialogs
    // the first time they open.
    void setDialog(std::function<ZoneEventDialog*()> dialog) { zoneEventDialog_ = std::move(dialog); }
    void setDialog(ZoneEventDialog* dialog) {
        setDialog([dialog] { return dialog; });
    }

    void showValues(const PageValues& pages) override;
    void collectValues(PageValues& pages) const override;
    // A serial read empties the list; it is rebuilt when the read is decoded.
    // The tab cannot be reached while a read runs, so clearing the change
    // flags here is the same as clearing them when the read ends.
    void readStarted() override;

    // The event editor for the selected row; nothing without a selection.
    void ListView1DblClick();
    // The LED indication mode ("по таймеру сирены" / "по снятию объекта"): marks it changed.
    void ComboBox3Change();
    // The indication partitions: marks them changed and packs the eight checks.
    void CheckListBox2ClickCheck(int index);

    const EventPageChanges& changes() const { return changes_; }
    void clearChangeFlags() { changes_ = EventPageChanges{}; }
    const std::array<std::uint8_t, 360>& routeTable() const { return routeTable_; }

    QTreeWidget* ListView1;
    QToolButton* SpeedButton10;
    QGroupBox* GroupBox16;  // "Индикация ", never shown
    QComboBox* ComboBox3;   // "Охранный индикатор (LED)"
    QComboBox* ComboBox4;   // "Пожарный индикатор (BELL)"
    CheckListBox* CheckListBox2;

private:
    void showRow(QTreeWidgetItem* item, const EventRouteRow& row);

    std::function<ZoneEventDialog*()> zoneEventDialog_;
    std::array<std::uint8_t, 360> routeTable_{};  // EventRouteTable
    std::uint8_t ledPartitions_ = 0;              // the byte the write stores at 989
    EventPageChanges changes_;
};
