/*
 * Lists the history store's entries in a dialog, keeping all of them in all_ and the ones that
 * pass the object filter in shown_, with shownIndex_ pointing each row back into all_. Rows are
 * added 250 per event-loop turn by adder_. The costly columns, the changed-field count and the
 * fingerprint, both load project files, so filler_ fills them only for rows on screen, in slices
 * of about 8 ms. Results are cached by path in changes_ and fingerprints_. refresh re-reads the
 * store and rebuilds the filter, and fillList then rebuilds the rows; the buttons emit entry paths
 * for the owner to act on.
 */
#include "app/HistoryWindow.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "FileNames.h"
#include "image/ImageFingerprint.h"
#include "image/ProjectFile.h"
#include "pages/PageText.h"

HistoryWindow::HistoryWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("HistoryWindow"));
    setWindowTitle(QStringLiteral("История"));
    setSizeGripEnabled(true);

    ObjectFilter = new QComboBox;
    ObjectFilter->setObjectName(QStringLiteral("ObjectFilter"));
    ObjectFilter->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Any filter change rebuilds the rows; refresh blocks this signal while it repopulates the
    // combo, so fillList runs once per refresh.
    connect(ObjectFilter, &QComboBox::currentIndexChanged, this, [this] { fillList(); });
    auto* filterLabel = new QLabel(QStringLiteral("Объект:"));
    filterLabel->setBuddy(ObjectFilter);
    CountLabel = new QLabel;
    CountLabel->setObjectName(QStringLiteral("CountLabel"));

    List = new QTreeWidget;
    List->setObjectName(QStringLiteral("HistoryList"));
    List->setRootIsDecorated(false);
    List->setUniformRowHeights(true);
    List->setAlternatingRowColors(true);
    List->setSelectionMode(QAbstractItemView::ExtendedSelection);
    List->setHeaderLabels({QStringLiteral("Объект"), QStringLiteral("Дата и время"), QStringLiteral("Вид"),
                           QStringLiteral("Изменено полей"), QStringLiteral("Отпечаток")});
    List->headerItem()->setToolTip(3,
                                   QStringLiteral("Для записи: сколько полей она изменила по сравнению с последним "
                                                  "чтением этого объекта до неё.\n«—»: такого чтения в истории нет."));
    List->header()->setStretchLastSection(true);
    // Columns fit the rows on screen: measuring all 2000 the store may hold
    // would keep the window from showing.
    List->header()->setResizeContentsPrecision(0);
    // Both timers are single-shot with a zero interval: a start queues one run after the pending
    // events, and a start while one is pending only restarts it, so bursts merge into one run.
    filler_ = new QTimer(this);
    filler_->setSingleShot(true);
    filler_->setInterval(0);
    connect(filler_, &QTimer::timeout, this, &HistoryWindow::fillVisibleRows);
    adder_ = new QTimer(this);
    adder_->setSingleShot(true);
    adder_->setInterval(0);
    connect(adder_, &QTimer::timeout, this, &HistoryWindow::addRows);
    // A burst of scroll steps restarts filler_ each time, which gives one fill of the newly
    // visible rows after the scrolling events are handled.
    connect(List->verticalScrollBar(), &QScrollBar::valueChanged, filler_, qOverload<>(&QTimer::start));
    connect(List, &QTreeWidget::itemSelectionChanged, this, &HistoryWindow::updateButtons);
    // A double-click on a single selected row acts like the compare-with-pages button.
    connect(List, &QTreeWidget::itemDoubleClicked, this, [this] {
        const auto selected = selectedEntries();
        if (selected.size() == 1) emit comparePagesRequested(pathText(selected[0].path));
    });

    OpenButton = new QPushButton(QStringLiteral("Открыть как проект"));
    OpenButton->setObjectName(QStringLiteral("OpenButton"));
    ComparePagesButton = new QPushButton(QStringLiteral("Сравнить со страницами"));
    ComparePagesButton->setObjectName(QStringLiteral("ComparePagesButton"));
    CompareEntriesButton = new QPushButton(QStringLiteral("Сравнить две записи"));
    CompareEntriesButton->setObjectName(QStringLiteral("CompareEntriesButton"));
    SheetButton = new QPushButton(QStringLiteral("Паспорт объекта…"));
    SheetButton->setObjectName(QStringLiteral("SheetButton"));
    connect(SheetButton, &QPushButton::clicked, this, [this] {
        const auto selected = selectedEntries();
        if (selected.size() == 1) emit sheetRequested(pathText(selected[0].path));
    });
    CloseButton = new QPushButton(QStringLiteral("Закрыть"));
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    connect(OpenButton, &QPushButton::clicked, this, [this] {
        const auto selected = selectedEntries();
        if (selected.size() == 1) emit openRequested(pathText(selected[0].path));
    });
    connect(ComparePagesButton, &QPushButton::clicked, this, [this] {
        const auto selected = selectedEntries();
        if (selected.size() == 1) emit comparePagesRequested(pathText(selected[0].path));
    });
    connect(CompareEntriesButton, &QPushButton::clicked, this, [this] {
        auto selected = selectedEntries();
        if (selected.size() != 2) return;
        // Orders the pair as compareEntriesRequested's older and newer parameters take them,
        // swapping when NewerHistoryEntry holds for the first one.
        if (NewerHistoryEntry(selected[0], selected[1])) std::swap(selected[0], selected[1]);
        emit compareEntriesRequested(pathText(selected[0].path), pathText(selected[1].path));
    });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::close);

    auto* top = new QHBoxLayout;
    top->addWidget(filterLabel);
    top->addWidget(ObjectFilter);
    top->addStretch(1);
    top->addWidget(CountLabel);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(OpenButton);
    bottom->addWidget(ComparePagesButton);
    bottom->addWidget(CompareEntriesButton);
    bottom->addWidget(SheetButton);
    bottom->addStretch(1);
    bottom->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(List, 1);
    layout->addLayout(bottom);
    resize(640, 420);
    // Nothing is selected yet, so every action button starts disabled.
    updateButtons();
}

// The store's folder for entries without an object number gets a label; any other folder name is
// shown as it is.
QString HistoryWindow::objectText(const std::string& folder) {
    if (folder == HistoryStore::kNoObjectFolder) return QStringLiteral("без номера");
    return QString::fromStdString(folder);
}

QString HistoryWindow::kindText(HistoryKind kind) {
    switch (kind) {
    case HistoryKind::Read: return QStringLiteral("Чтение");
    case HistoryKind::Write: return QStringLiteral("Запись");
    case HistoryKind::CompareRead: return QStringLiteral("Чтение для сравнения");
    case HistoryKind::VerifyRead: return QStringLiteral("Чтение для проверки");
    }
    // A kind value outside the switch's cases falls back to the read label.
    return QStringLiteral("Чтение");
}

QString HistoryWindow::kindText(const HistoryEntry& entry) {
    if (entry.writtenObject.empty()) return kindText(entry.kind);
    return kindText(entry.kind) + QStringLiteral(" (объект %1)").arg(objectText(entry.writtenObject));
}

// Each field is zero-padded, so day 3, month 7, year 2026 at 9:05:00 gives "03.07.2026 09:05:00".
QString HistoryWindow::whenText(const LocalDateTime& w) {
    return QStringLiteral("%1.%2.%3 %4:%5:%6")
        .arg(w.day, 2, 10, QLatin1Char('0'))
        .arg(w.month, 2, 10, QLatin1Char('0'))
        .arg(w.year, 4, 10, QLatin1Char('0'))
        .arg(w.hour, 2, 10, QLatin1Char('0'))
        .arg(w.minute, 2, 10, QLatin1Char('0'))
        .arg(w.second, 2, 10, QLatin1Char('0'));
}

QString HistoryWindow::entryText(const QString& path) {
    const QFileInfo info(path);
    // encodeName turns the Qt file name into local 8-bit bytes for the store's std::string parser;
    // the object comes from the name of the folder holding the file.
    const auto e = HistoryStore::parseFileName(QFile::encodeName(info.fileName()).toStdString());
    if (!e) return QStringLiteral("«%1»").arg(info.fileName());
    return QStringLiteral("%1, %2, %3")
        .arg(objectText(QFile::encodeName(info.dir().dirName()).toStdString()), whenText(e->when),
             kindText(e->kind).toLower());
}

QString HistoryWindow::sourceText(const QString& path) {
    const QFileInfo info(path);
    const auto e = HistoryStore::parseFileName(QFile::encodeName(info.fileName()).toStdString());
    if (!e) return QStringLiteral("файл ") + info.fileName();
    // Only HistoryKind::Read gets the "read from" wording; every other kind gets the "written to"
    // wording.
    return (e->kind == HistoryKind::Read ? QStringLiteral("прочитано из модуля ")
                                         : QStringLiteral("записано в модуль ")) +
           whenText(e->when);
}

void HistoryWindow::refresh() {
    // The chosen object is kept by its folder, not its index, because the combo's items are
    // rebuilt below.
    const QString chosen = ObjectFilter->currentIndex() > 0 ? ObjectFilter->currentData().toString() : QString();
    all_ = store_ ? store_->list() : std::vector<HistoryEntry>{};
    {
        // The blocker keeps clear, addItem and setCurrentIndex from each triggering fillList
        // through currentIndexChanged.
        const QSignalBlocker block(ObjectFilter);
        ObjectFilter->clear();
        ObjectFilter->addItem(QStringLiteral("Все объекты"));
        // The objects of the entries just listed: asking the store would list
        // every file of the history a second time.
        std::vector<std::string> objects;
        for (const HistoryEntry& e : all_) objects.push_back(e.object);
        // Sorting and then unique leaves each object once, in string order: {"12","7","12"}
        // becomes "12","7".
        std::sort(objects.begin(), objects.end());
        objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
        for (const std::string& o : objects) ObjectFilter->addItem(objectText(o), QString::fromStdString(o));
        // If the chosen object no longer appears in the list, findData gives -1 and the filter
        // falls back to item 0, all objects.
        const int index = chosen.isEmpty() ? 0 : ObjectFilter->findData(chosen);
        ObjectFilter->setCurrentIndex(index < 0 ? 0 : index);
    }
    fillList();
}

// The count for the write at all_[index] compares it with the first later entry in all_ that has
// the same object and is not a write; the list runs newest first, so that entry is the read before
// the write.
std::optional<int> HistoryWindow::changesOf(std::size_t index) {
    const HistoryEntry& write = all_[index];
    const QString key = pathText(write.path);
    // A stored nullopt also counts as a hit, so a write with no earlier read is not searched
    // again.
    if (const auto it = changes_.constFind(key); it != changes_.constEnd()) return *it;
    std::optional<int> result;
    for (std::size_t j = index + 1; j < all_.size(); ++j) {
        const HistoryEntry& e = all_[j];
        // Any read of the site is what the module held before the write.
        if (e.object != write.object || e.kind == HistoryKind::Write) continue;
        // Both images start filled with 0xFF before loading, so they begin in the same state.
        Image before{}, after{};
        before.fill(0xFF);
        after.fill(0xFF);
        // No counter, or a file that fails to load, leaves the result empty; the loop still stops
        // at this first matching read and never tries an older one.
        if (counter_ && LoadProjectFile(e.path, before).ok && LoadProjectFile(write.path, after).ok)
            result = counter_(before, after);
        break;
    }
    changes_.insert(key, result);
    return result;
}

void HistoryWindow::fillList() {
    const QString chosen = ObjectFilter->currentIndex() > 0 ? ObjectFilter->currentData().toString() : QString();
    // Stopping both timers first keeps a pending addRows or fillVisibleRows from running against
    // the cleared list with the old added_ and filled_.
    filler_->stop();
    adder_->stop();
    List->clear();
    shown_.clear();
    shownIndex_.clear();
    for (std::size_t i = 0; i < all_.size(); ++i) {
        const HistoryEntry& e = all_[i];
        if (!chosen.isEmpty() && QString::fromStdString(e.object) != chosen) continue;
        shown_.push_back(e);
        shownIndex_.push_back(i);
    }
    // One flag per shown row, all unfilled; the path caches make refilling rows after a filter
    // change cheap.
    filled_.assign(shown_.size(), false);
    added_ = 0;
    CountLabel->setText(QStringLiteral("Записей: %1").arg(shown_.size()));
    // The first rows at once, more than a screenful; the rest a turn at a
    // time, so that the window shows and answers while a long list is built.
    addRows();
    fitColumns(List, 4);
    updateButtons();
    // The count and the fingerprint of the rows on screen after the list has shown.
    filler_->start();
}

void HistoryWindow::addRows() {
    constexpr std::size_t kRowsPerTurn = 250;
    // Appends rows added_ to at most added_+250: with 600 shown rows, the turns add 0–249, 250–499
    // and 500–599, and adder_ is not restarted after that.
    const std::size_t end = std::min(shown_.size(), added_ + kRowsPerTurn);
    QList<QTreeWidgetItem*> items;
    for (std::size_t row = added_; row < end; ++row) {
        const HistoryEntry& e = shown_[row];
        // The count and the fingerprint come when the row is on screen.
        auto* item = new QTreeWidgetItem({objectText(e.object), whenText(e.when), kindText(e), QString(), QString()});
        item->setToolTip(1, pathText(e.path));
        if (!e.writtenObject.empty())
            item->setToolTip(2, QStringLiteral("В образе номер объекта %1; хранится с объектом %2, с которого "
                                               "были прочитаны настройки")
                                    .arg(objectText(e.writtenObject), objectText(e.object)));
        items.append(item);
    }
    List->addTopLevelItems(items);
    added_ = end;
    if (added_ < shown_.size()) adder_->start();
}

void HistoryWindow::fillRow(int row) {
    // Out-of-range and already-filled rows return at once.
    if (row < 0 || std::size_t(row) >= filled_.size() || filled_[std::size_t(row)]) return;
    filled_[std::size_t(row)] = true;
    const std::size_t index = shownIndex_[std::size_t(row)];
    const HistoryEntry& e = all_[index];
    QTreeWidgetItem* item = List->topLevelItem(row);
    // A row beyond added_ has no item yet; its flag is reset so that a later visit tries again.
    if (!item) {
        // Not in the list yet: filled once added and on screen.
        filled_[std::size_t(row)] = false;
        return;
    }
    // Only writes get a count; a read keeps column 3 empty, which is what changesText then
    // returns.
    if (e.kind == HistoryKind::Write) {
        const std::optional<int> n = changesOf(index);
        item->setText(3, n ? QString::number(*n) : QStringLiteral("—"));
        if (!n) item->setToolTip(3, QStringLiteral("Нет чтения этого объекта до записи: сравнивать не с чем"));
    }
    // The fingerprint the entry's commissioning sheet and `korvan show` print.
    const QString key = pathText(e.path);
    if (!fingerprints_.contains(key)) {
        Image image{};
        image.fill(0xFF);
        // A file that fails to load is cached as a dash too, so it is not read again.
        fingerprints_.insert(key, LoadProjectFile(e.path, image).ok ? QString::fromStdString(ImageFingerprint(image))
                                                                    : QStringLiteral("—"));
    }
    item->setText(4, fingerprints_.value(key));
}

void HistoryWindow::fillVisibleRows() {
    const int count = List->topLevelItemCount();
    if (count == 0) return;
    // The rows on screen; before the list has a size, a screenful from the top.
    const QModelIndex top = List->indexAt(QPoint(0, 0));
    const int first = top.isValid() ? top.row() : 0;
    const QModelIndex bottom = List->indexAt(QPoint(0, List->viewport()->height() - 1));
    const int last = bottom.isValid() ? bottom.row() : std::min(count - 1, first + 40);
    // A slice short enough that typing and scrolling never wait on it.
    constexpr qint64 kSliceNs = 8'000'000;
    QElapsedTimer slice;
    slice.start();
    for (int row = first; row <= last; ++row) {
        if (filled_[std::size_t(row)]) continue;
        if (slice.nsecsElapsed() > kSliceNs) {
            filler_->start();
            return;
        }
        fillRow(row);
    }
}

// Showing and resizing change which rows are on screen, so both queue a fill.
void HistoryWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    filler_->start();
}

void HistoryWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    filler_->start();
}

// Fills the row at once if needed, so it answers even for rows never scrolled to; a row not yet
// added gives an empty text.
QString HistoryWindow::changesText(int row) {
    fillRow(row);
    const QTreeWidgetItem* item = List->topLevelItem(row);
    return item ? item->text(3) : QString();
}

std::vector<HistoryEntry> HistoryWindow::selectedEntries() const {
    std::vector<HistoryEntry> out;
    // Rows are added in shown_'s order, so row i is shown_[i]; the result follows list order, not
    // the order of clicks.
    for (int i = 0; i < List->topLevelItemCount(); ++i)
        if (List->topLevelItem(i)->isSelected()) out.push_back(shown_[std::size_t(i)]);
    return out;
}

void HistoryWindow::selectRows(const std::vector<int>& rows) {
    List->clearSelection();
    for (int r : rows)
        if (QTreeWidgetItem* item = List->topLevelItem(r)) item->setSelected(true);
}

void HistoryWindow::updateButtons() {
    const std::size_t n = selectedEntries().size();
    // Opening, comparing with the pages and the sheet need exactly one entry, and comparing
    // entries needs exactly two; any other count disables them.
    OpenButton->setEnabled(n == 1);
    ComparePagesButton->setEnabled(n == 1);
    CompareEntriesButton->setEnabled(n == 2);
    SheetButton->setEnabled(n == 1);
}
