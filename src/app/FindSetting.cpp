/*
 * A popup search over a list of settings. itemsOf builds Item values from the catalogue entries
 * that a visible tab can show, and setItems stores them. Every edit of the text refills the result
 * list through matching and places the frame over its parent. Keys are handled on both the field
 * and the list through one event filter. Choosing a row hides the frame and emits fieldChosen with
 * the item's tab, control and row.
 */
#include "app/FindSetting.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include "catalogue/FieldCatalogue.h"
#include "image/Text.h"
#include "pages/PageText.h"

namespace {

// The result list shows this many rows before it scrolls.
constexpr int kVisibleRows = 10;
// Upper bound on the frame's width. A narrower parent leaves 16 pixels spare.
constexpr int kWidth = 430;

}  // namespace

FindSetting::FindSetting(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("FindSetting"));
    // A plain line round it: laid over a page, it must not look part of the page.
    setFrameShape(QFrame::Box);
    // The dark foreground colours the box line, and the filled background hides the page beneath.
    setForegroundRole(QPalette::Dark);
    setAutoFillBackground(true);

    auto* caption = new QLabel(QStringLiteral("Найти настройку:"), this);
    Edit = new QLineEdit(this);
    Edit->setObjectName(QStringLiteral("FindSettingEdit"));
    Edit->setPlaceholderText(QStringLiteral("название или значение, например «APN» или «зона 5»"));
    Edit->setClearButtonEnabled(true);
    Results = new QListWidget(this);
    Results->setObjectName(QStringLiteral("FindSettingResults"));
    Results->setUniformItemSizes(true);
    Results->setTextElideMode(Qt::ElideRight);
    // A long row is cut with "…" and shown whole in its tooltip: a scroll bar
    // would take the height of a row.
    Results->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Only a click focuses the list, so Tab from the field does not stop there. Keys reach the
    // list through the field's event filter.
    Results->setFocusPolicy(Qt::ClickFocus);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(3);
    layout->addWidget(caption);
    layout->addWidget(Edit);
    layout->addWidget(Results);

    connect(Edit, &QLineEdit::textChanged, this, &FindSetting::refill);
    connect(Edit, &QLineEdit::returnPressed, this, [this] { choose(Results->currentRow()); });
    connect(Results, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { choose(Results->row(item)); });
    // Both widgets are filtered, so Escape closes from either one and Return in the list chooses.
    Edit->installEventFilter(this);
    Results->installEventFilter(this);
    // Clicking or tabbing to the pages closes it, as a find bar would.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Focus moving to nothing does not close it. Only a widget outside the frame does.
        if (isVisible() && now && now != Edit && now != Results && !isAncestorOf(now)) hide();
    });
    hide();
}

void FindSetting::setItems(const QList<Item>& items) {
    items_ = items;
    refill();
}

QList<FindSetting::Item> FindSetting::itemsOf(const std::vector<CatalogueEntry>& entries, const QTabWidget& tabs) {
    const auto shownSheet = [&tabs](const std::string& name) -> QWidget* {
        for (int i = 0; i < tabs.count(); ++i) {
            if (tabs.widget(i)->objectName() != QLatin1String(name.c_str())) continue;
            // A sheet whose tab is hidden gives null, like an unknown name, and its entries are
            // dropped.
            return tabs.isTabVisible(i) ? tabs.widget(i) : nullptr;
        }
        return nullptr;
    };
    QList<Item> items;
    for (const CatalogueEntry& entry : entries) {
        if (entry.hidden || entry.absent || entry.tab.empty()) continue;
        QWidget* sheet = shownSheet(entry.tab);
        if (!sheet) continue;
        // Values are taken from the masked entry, so what is searched is what the list shows.
        const CatalogueEntry shown = Masked(entry);
        Item item;
        item.page = toQt(trimmed(shown.page));
        item.title = toQt(shown.title());
        item.value = toQt(shown.value);
        item.tab = QString::fromStdString(shown.tab);
        item.widget = QString::fromStdString(shown.widget);
        item.index = shown.row;
        // The first page's advanced controls show only with "Дополнительно"
        // checked: said, since going there would focus nothing visible.
        if (QWidget* control = item.widget.isEmpty() ? nullptr : sheet->findChild<QWidget*>(item.widget);
            control && !control->isVisibleTo(sheet))
            item.title += QStringLiteral(" (видно с «Настройки → Дополнительно»)");
        items << item;
    }
    return items;
}

QList<FindSetting::Item> FindSetting::matching(const QList<Item>& items, const QString& query) {
    // "  зона   5 " gives the words зона and 5. An item matches only if both occur, in any order.
    const QStringList words = query.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QList<Item> found;
    if (words.isEmpty()) return found;
    for (const Item& item : items) {
        // Words contain no spaces or newlines, so no match can span two of the joined parts.
        const QString text = item.page + QLatin1Char('\n') + item.title + QLatin1Char('\n') + item.value;
        bool all = true;
        for (const QString& word : words)
            if (!text.contains(word, Qt::CaseInsensitive)) {
                all = false;
                break;
            }
        if (all) found << item;
    }
    return found;
}

void FindSetting::refill() {
    shown_ = matching(items_, Edit->text());
    Results->clear();
    for (const Item& item : shown_) {
        const QString value = item.value.isEmpty() ? QStringLiteral("—") : item.value;
        auto* row = new QListWidgetItem(QStringLiteral("%1 › %2: %3").arg(item.page, item.title, value), Results);
        row->setToolTip(row->text());
    }
    // The first result is preselected so Enter chooses it at once.
    if (!shown_.isEmpty())
        Results->setCurrentRow(0);
    else if (!Edit->text().trimmed().isEmpty()) {
        auto* none = new QListWidgetItem(QStringLiteral("Ничего не найдено"), Results);
        // With no flags the note cannot be selected or clicked. With shown_ empty, choose ignores
        // any row anyway.
        none->setFlags(Qt::NoItemFlags);
    }
    placeOverParent();
}

void FindSetting::placeOverParent() {
    QWidget* area = parentWidget();
    if (!area) return;
    // Height for 1 to 10 rows: 25 matches show 10 and scroll. With no rows the list is hidden on
    // the next line.
    const int rows = std::clamp(int(Results->count()), 1, kVisibleRows);
    Results->setFixedHeight(rows * Results->sizeHintForRow(0) + 2 * Results->frameWidth() + 2);
    Results->setVisible(Results->count() > 0);
    const int width = std::min(kWidth, area->width() - 16);
    resize(width, sizeHint().height());
    // Top right, under the tabs' own row, clear of the page's titles.
    move(area->width() - width - 8, 22);
}

void FindSetting::popUp() {
    refill();
    show();
    raise();
    Edit->setFocus(Qt::ShortcutFocusReason);
    Edit->selectAll();
}

void FindSetting::choose(int row) {
    // Row -1 (no current row) and the "nothing found" note, which has no entry in shown_, are
    // ignored.
    if (row < 0 || row >= shown_.size()) return;
    const Item item = shown_.at(row);
    hide();
    emit fieldChosen(item.tab, item.widget, item.index);
}

bool FindSetting::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            hide();
            // Consumed, so the key reaches neither widget.
            return true;
        }
        if (watched == Results && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            choose(Results->currentRow());
            return true;
        }
        // Up and down move through the results while the text keeps the focus.
        if (watched == Edit && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) && Results->count() > 0) {
            const int step = key->key() == Qt::Key_Down ? 1 : -1;
            // With 5 results, Down on the last row stays at 4, and Up on the first stays at 0.
            const int next = std::clamp(Results->currentRow() + step, 0, int(shown_.size()) - 1);
            if (next >= 0) Results->setCurrentRow(next);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}
