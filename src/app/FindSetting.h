#pragma once
// "Найти настройку" (Ctrl+F): a search field laid over the pages. The user
// types part of a setting's name or value; the settings that match are listed
// under the field, and choosing one (Enter, a click) says where it lives, so
// the window brings up its tab with its control focused. Escape, or focus
// going elsewhere, closes it.

#include <QFrame>
#include <QList>
#include <QString>
#include <vector>

struct CatalogueEntry;
class QLineEdit;
class QListWidget;
class QTabWidget;

class FindSetting : public QFrame {
    Q_OBJECT
public:
    // One setting as the pages show it, and where it lives.
    struct Item {
        QString page;    // the tab's caption
        QString title;   // "Зона № 3 · Раздел"
        QString value;   // as the page shows it; a secret's is masked
        QString tab;     // objectName of the tab sheet
        QString widget;  // objectName of the control; empty when none can take focus
        int index = -1;  // the control's row, -1 for a single control
    };

    explicit FindSetting(QWidget* parent);

    // The settings to search; the list is refilled for the text in the field.
    void setItems(const QList<Item>& items);
    // Shows the field over its parent's top edge, focused, its text selected
    // so typing replaces the last search.
    void popUp();
    // The catalogue's entries that `tabs` can bring into view, as the field
    // lists them: a control the window never shows, a list row that is not
    // there, or a tab that is hidden cannot be brought up; a secret's value
    // is masked.
    static QList<Item> itemsOf(const std::vector<CatalogueEntry>& entries, const QTabWidget& tabs);
    // The settings that match `query`: each of its words, in any case, is part
    // of the page, the title or the value. An empty query matches nothing.
    static QList<Item> matching(const QList<Item>& items, const QString& query);
    // Closes the field and reports the result in row `row` of the list.
    void choose(int row);

    QLineEdit* Edit = nullptr;
    QListWidget* Results = nullptr;

signals:
    void fieldChosen(const QString& tab, const QString& widget, int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refill();
    void placeOverParent();

    QList<Item> items_;
    QList<Item> shown_;
};
