// MainWindow's part for the tabs "SMS сообщения", "Настройки " and "Журнал
// событий": building the three pages into their sheets, their write buttons
// and the journal's clear command.

#include <QAbstractButton>
#include <QAction>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "FileNames.h"
#include "app/MainWindow.h"
#include "eventlog/JournalCsv.h"
#include "image/ProjectFile.h"
#include "image/Text.h"
#include "image/WriteChecks.h"
#include "pages/EventLogPage.h"
#include "pages/ObjectPage.h"
#include "pages/PageText.h"
#include "pages/SettingsTabPage.h"
#include "pages/SmsPage.h"
#include "widgets/Prompts.h"

void MainWindow::buildSmsSettingsAndLogPages() {
    smsPage = new SmsPage(ReceivedImage, TabSheet6);
    fillSheet(TabSheet6, smsPage);
    settingsTabPage = new SettingsTabPage(TabSheet8);
    fillSheet(TabSheet8, settingsTabPage);
    eventLogPage = new EventLogPage(TabSheet9);
    fillSheet(TabSheet9, eventLogPage);

    addSettingsPage(smsPage);
    addSettingsPage(settingsTabPage);
    addSettingsPage(eventLogPage);

    connect(smsPage->SpeedButton11, &QAbstractButton::clicked, this, &MainWindow::SpeedButton11Click);
    connect(settingsTabPage->SpeedButton16, &QAbstractButton::clicked, this, &MainWindow::SpeedButton16Click);
    connect(settingsTabPage->SpeedButton17, &QAbstractButton::clicked, this, &MainWindow::SpeedButton17Click);
    connect(eventLogPage->N13, &QAction::triggered, this, &MainWindow::N13Click);
    connect(eventLogPage->SaveJournalCsv, &QAction::triggered, this, &MainWindow::saveJournalCsv);
}

void MainWindow::SpeedButton11Click() {
    if (!confirmPageWrite()) return;
    collectPages();
    // The recipients come from ReceivedImage, where the recipient dialog put them.
    StoreSmsPage(Pages.sms, ReceivedImage, writeTarget());
    startWrite();
}

void MainWindow::SpeedButton16Click() {
    // An address the module cannot take stops the write before the question,
    // so the user is not asked to save what will not be saved.
    if (!confirmPageWrite([](const PageValues& pages) { return DevicesWriteRefusal(pages.devices); })) return;
    StoreDevicesPage(Pages.devices, writeTarget());
    startWrite();
}

void MainWindow::SpeedButton17Click() {
    // The date and time page writes without asking.
    if (!session_->openPortUnlessRemote()) return;
    collectPages();
    if (refusedWrite(DateTimeWriteRefusal(Pages.dateTime))) return;
    StoreDateTimePage(Pages.dateTime, zoneOffsetHours(), writeTarget());
    startWrite();
}

void MainWindow::N13Click() {
    if (!session_->openPortUnlessRemote()) return;
    if (!Prompts::confirm(this, QStringLiteral("Очистить журнал ?"), QStringLiteral(" Журнал событий"))) return;
    // The list keeps showing the old journal until the next read.
    ClearEventLog(writeTarget());
    startWrite();
}

void MainWindow::saveJournalCsv() {
    // The object on the first page names the file; the format is the filter chosen.
    PageValues shown = Pages;
    objectPage->collectValues(shown);
    const QString suggested = toQt(
        JournalCsvFileName(shown.object.objectNumber, QDate::currentDate().toString(Qt::ISODate).toStdU16String()));
    int format = 0;
    const QString fileName = Prompts::saveFileName(
        this,
        QStringLiteral("CSV, запятые (RFC 4180) (*.csv)|*.csv|"
                       "CSV для Excel и LibreOffice, точка с запятой (*.csv)|*.csv|All Files (*.*)|*.*"),
        QStringLiteral("csv"), suggested, &format);
    if (fileName.isEmpty()) return;
    const CsvDialect dialect = format == 1 ? CsvDialect::Spreadsheet : CsvDialect::Rfc4180;
    // The rows as the list shows them, newest first, as `korvan journal --csv` writes them.
    eventLogPage->collectValues(Pages);
    const ProjectFileResult result = SaveFileWhole(pathOf(fileName), JournalCsv(Pages.eventLog, dialect));
    if (!result.ok) {
        Prompts::exclamation(this, toQt(result.error), QStringLiteral(" Журнал событий"));
        return;
    }
    const auto held =
        std::count_if(Pages.eventLog.begin(), Pages.eventLog.end(), [](const EventLogRow& row) { return row.held; });
    setStatus(1, QStringLiteral(" Журнал сохранён: %1, записей: %2").arg(QFileInfo(fileName).fileName()).arg(held));
}
