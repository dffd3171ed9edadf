// TForm1's part for the "Характеристики" page, the hidden Contact ID events
// page "События", the zone and event editor TForm5 and the code list TForm6.

#include <QToolButton>
#include <QVBoxLayout>

#include "app/Prompts.h"
#include "app/TForm1.h"
#include "pages/EventsPage.h"
#include "pages/PageText.h"
#include "pages/TForm5.h"
#include "pages/TForm6.h"
#include "pages/ZonesPage.h"

void TForm1::buildZonePages() {
    eventsPage = new EventsPage(TabSheet4);
    fillSheet(TabSheet4, eventsPage);
    zonesPage = new ZonesPage(ReceivedImage, TabSheet11);
    zonesPage->setZoneTypeList(&Lists.ZoneTypeList);
    fillSheet(TabSheet11, zonesPage);
    addSettingsPage(eventsPage);
    addSettingsPage(zonesPage);
    connect(zonesPage->SpeedButton13, &QAbstractButton::clicked, this, &TForm1::SpeedButton13Click);
    connect(zonesPage->SpeedButton18, &QAbstractButton::clicked, this, &TForm1::SpeedButton18Click);
    connect(eventsPage->SpeedButton10, &QAbstractButton::clicked, this, &TForm1::SpeedButton10Click);
}

void TForm1::buildZoneDialogs() {
    Form5 = new TForm5(this);
    Form6 = new TForm6(this);
    zonesPage->setDialog(Form5);
    eventsPage->setDialog(Form5);
}

void TForm1::fillZoneTypeEditor() {
    QStringList names, codes;
    for (const auto& name : ZoneTypeNames(Lists)) names << toQt(name);
    for (const auto& code : ZoneTypeCidCodes(Lists)) codes << toQt(code);
    Form5->fillZoneTypes(names, codes);
}

void TForm1::zonePagesDecoded(DecodeVariant variant) {
    // A read of the module ends the Contact ID page's pending changes; a file
    // load keeps them.
    if (variant != DecodeVariant::FileLoad) eventsPage->clearChangeFlags();
}

void TForm1::SpeedButton13Click() {
    if (!confirmPageWrite()) return;
    collectPages();
    StoreOperatingMode(Pages.zones, writeTarget());
    startWrite();
}

void TForm1::SpeedButton18Click() {
    if (!confirmPageWrite()) return;
    // The zone editor has already put its changes into ReceivedImage.
    StoreZoneTable(ReceivedImage, writeTarget());
    startWrite();
}

void TForm1::SpeedButton10Click() {
    if (!OpenModulePort()) return;
    if (!Prompts::confirm(this, QStringLiteral("Сохранить изменения ?"), QStringLiteral(" Запись"))) return;
    collectPages();
    StoreEventsPage(Pages.events, eventsPage->changes(), writeTarget());
    startWrite();
    eventsPage->clearChangeFlags();
}
