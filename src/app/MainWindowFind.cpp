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
    return FindSetting::itemsOf(BuildCatalogue(pagesImage(), session_->catalogueOptions(DecodeVariant::FileLoad)),
                                *PageControl1);
}

void MainWindow::FindSettingClick() {
    // What the pages hold now, typed values included.
    findSetting->setItems(findableSettings());
    findSetting->popUp();
}
