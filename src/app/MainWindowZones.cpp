// MainWindow's part for the "Характеристики" page, the hidden Contact ID events
// page "События", the zone and event editor ZoneEventDialog and the code list ContactIdReference.

#include <QToolButton>
#include <QVBoxLayout>

#include "app/MainWindow.h"
#include "pages/ContactIdReference.h"
#include "pages/EventsPage.h"
#include "pages/PageText.h"
#include "pages/ZoneEventDialog.h"
#include "pages/ZonesPage.h"
#include "widgets/Prompts.h"

void MainWindow::buildZonePages() {
    eventsPage = new EventsPage(TabSheet4);
    fillSheet(TabSheet4, eventsPage);
    zonesPage = new ZonesPage(ReceivedImage, TabSheet11);
    zonesPage->setZoneTypeList(&Lists.ZoneTypeList);
    fillSheet(TabSheet11, zonesPage);
    addSettingsPage(eventsPage);
    addSettingsPage(zonesPage);
    connect(zonesPage->SpeedButton13, &QAbstractButton::clicked, this, &MainWindow::SpeedButton13Click);
    connect(zonesPage->SpeedButton18, &QAbstractButton::clicked, this, &MainWindow::SpeedButton18Click);
    connect(eventsPage->SpeedButton10, &QAbstractButton::clicked, this, &MainWindow::SpeedButton10Click);
}

void MainWindow::fillZoneTypeEditor() {
    QStringList names, codes;
    for (const auto& name : ZoneTypeNames(Lists)) names << toQt(name);
    for (const auto& code : ZoneTypeCidCodes(Lists)) codes << toQt(code);
    Form5->fillZoneTypes(names, codes);
}

void MainWindow::zonePagesDecoded(DecodeVariant variant) {
    // A read of the module ends the Contact ID page's pending changes; a file
    // load keeps them.
    if (variant != DecodeVariant::FileLoad) eventsPage->clearChangeFlags();
}

void MainWindow::SpeedButton13Click() {
    if (!confirmPageWrite()) return;
    collectPages();
    StoreOperatingMode(Pages.zones, writeTarget());
    startWrite();
}

void MainWindow::SpeedButton18Click() {
    if (!confirmPageWrite()) return;
    // The zone editor has already put its changes into ReceivedImage.
    StoreZoneTable(ReceivedImage, writeTarget());
    startWrite();
}

void MainWindow::SpeedButton10Click() {
    if (!link().OpenModulePort()) return;
    if (!Prompts::confirm(this, QStringLiteral("Сохранить изменения ?"), QStringLiteral(" Запись"))) return;
    collectPages();
    StoreEventsPage(Pages.events, eventsPage->changes(), writeTarget());
    startWrite();
    eventsPage->clearChangeFlags();
}
