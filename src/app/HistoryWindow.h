#pragma once
// "История…": what the module history holds, newest first: the object, the
// date and time, the kind (read or write) and, for a write, how many fields it
// changed against the read of the same object before it. The list can be
// narrowed to one object. A selected entry can be opened as a project,
// compared with the pages or made into a commissioning sheet; two selected
// entries can be compared with each other. Each row shows its image's
// fingerprint, as the sheet and `korvan show` print it. The window only lists
// and asks; the main window does the rest.
//
// The list shows at once however many entries there are: the counts and the
// fingerprints, which read the entries' files, are worked out only for the
// rows on screen, a few at a time between the event loop's other work, and
// kept (entries never change).

#include <QDialog>
#include <QHash>
#include <QString>

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "history/HistoryStore.h"
#include "image/Image.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;

class HistoryWindow : public QDialog {
    Q_OBJECT
public:
    // How many fields differ between two images; nothing when it cannot tell.
    using ChangeCounter = std::function<std::optional<int>(const Image& before, const Image& after)>;

    explicit HistoryWindow(QWidget* parent = nullptr);

    void setStore(const HistoryStore* store) { store_ = store; }
    void setChangeCounter(ChangeCounter counter) { counter_ = std::move(counter); }
    // Lists the store again, keeping the object filter.
    void refresh();

    // The entries the list shows, in its order, and the selected ones.
    const std::vector<HistoryEntry>& entries() const { return shown_; }
    std::vector<HistoryEntry> selectedEntries() const;
    void selectRows(const std::vector<int>& rows);
    // The "changed fields" text of a listed row (empty for a read), worked
    // out now if the row has not been on screen yet.
    QString changesText(int row);

    // The object-number filter; item 0 "Все объекты".
    QComboBox* ObjectFilter = nullptr;
    QTreeWidget* List = nullptr;
    QLabel* CountLabel = nullptr;
    QPushButton* OpenButton = nullptr;
    QPushButton* ComparePagesButton = nullptr;
    QPushButton* CompareEntriesButton = nullptr;
    QPushButton* SheetButton = nullptr;  // "Паспорт объекта…"
    QPushButton* CloseButton = nullptr;

    static QString objectText(const std::string& folder);
    static QString kindText(HistoryKind kind);
    // The kind, and for an entry filed with its site, the object number its image carries.
    static QString kindText(const HistoryEntry& entry);
    static QString whenText(const LocalDateTime& when);
    // "1234, 01.12.2026 09:12:40, чтение" for a history file; «its name» otherwise.
    static QString entryText(const QString& path);
    // "прочитано из модуля 01.12.2026 09:12:40" (or "записано в модуль ...")
    // for a history file; "файл <name>" otherwise.
    static QString sourceText(const QString& path);

signals:
    void openRequested(const QString& path);
    void comparePagesRequested(const QString& path);
    // `older` and `newer` by their date and time.
    void compareEntriesRequested(const QString& older, const QString& newer);
    void sheetRequested(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fillList();
    // Adds the next rows of the list, a few hundred a turn of the event loop,
    // and asks to go on while some are left.
    void addRows();
    // The count and the fingerprint of one listed row.
    void fillRow(int row);
    // Fills the rows on screen for a few milliseconds, and asks to go on
    // after the loop's other events while some are left.
    void fillVisibleRows();
    void updateButtons();
    std::optional<int> changesOf(std::size_t index);

    const HistoryStore* store_ = nullptr;
    ChangeCounter counter_;
    std::vector<HistoryEntry> all_;
    std::vector<HistoryEntry> shown_;
    std::vector<std::size_t> shownIndex_;  // each row's entry in all_
    std::vector<bool> filled_;             // each row's count and fingerprint are shown
    QTimer* filler_ = nullptr;
    QTimer* adder_ = nullptr;
    std::size_t added_ = 0;                       // rows of shown_ in the list so far
    QHash<QString, std::optional<int>> changes_;  // by the write's path: entries never change
    QHash<QString, QString> fingerprints_;        // by path, likewise
};
