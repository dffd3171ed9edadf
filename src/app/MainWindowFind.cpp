// "Сервис / Найти настройку…" (Ctrl+F): the field catalogue of what the pages
// hold now, searched by label and value; a chosen setting is brought into view
// by focusField(), as a double-clicked row of the comparison window is.

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QTabWidget>

#include "app/FindSetting.h"
#include "app/MainWindow.h"
#include "catalogue/FieldCatalogue.h"
#include "image/Text.h"
#include "pages/PageText.h"

void MainWindow::buildFindSetting() {
    FindSettingAction = named<QAction>("FindSettingAction", QStringLiteral("&Найти настройку…"), this);
    FindSettingAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    // Ctrl+F from a grid or a text field of the pages too.
    FindSettingAction->setShortcutContext(Qt::WindowShortcut);
    ServiceMenu->addSeparator();
    ServiceMenu->addAction(FindSettingAction);
    addAction(FindSettingAction);
    findSetting = new FindSetting(centralWidget());
    connect(FindSettingAction, &QAction::triggered, this, &MainWindow::FindSettingClick);
    connect(findSetting, &FindSetting::fieldChosen, this, &MainWindow::focusField);
}

QList<FindSetting::Item> MainWindow::findableSettings() {
    const std::vector<CatalogueEntry> entries =
        BuildCatalogue(pagesImage(), session_->catalogueOptions(DecodeVariant::FileLoad));
    QList<FindSetting::Item> items;
    for (const CatalogueEntry& entry : entries) {
        // Only what a page shows: a control the window never shows, a list
        // row that is not there, or a tab the design hides cannot be brought up.
        if (entry.hidden || entry.absent || entry.tab.empty()) continue;
        QWidget* sheet = findChild<QWidget*>(QString::fromStdString(entry.tab));
        const int tab = sheet ? PageControl1->indexOf(sheet) : -1;
        if (tab < 0 || !PageControl1->isTabVisible(tab)) continue;
        const CatalogueEntry shown = Masked(entry);
        FindSetting::Item item;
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

void MainWindow::FindSettingClick() {
    // What the pages hold now, typed values included.
    findSetting->setItems(findableSettings());
    findSetting->popUp();
}
