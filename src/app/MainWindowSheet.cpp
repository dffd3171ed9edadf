// MainWindow's commissioning sheet ("Сервис"): the pages as write-all would
// send them, a project file or a history entry, printed through a preview or
// saved as PDF.

#include <QAction>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QMenu>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "FileNames.h"
#include "KorvanConfig.h"
#include "app/HistoryWindow.h"
#include "app/MainWindow.h"
#include "app/SiteSheetDialog.h"
#include "catalogue/SiteSheet.h"
#include "history/HistoryStore.h"
#include "image/ProjectFile.h"
#include "pages/PageText.h"
#include "session/ModuleSession.h"
#include "sheet/SheetDocument.h"
#include "widgets/Prompts.h"

namespace {

const QString kCaption = QStringLiteral(" Паспорт объекта");

// Prints on a high-resolution A4 portrait page with margins of 15 mm on the left and 12 mm on the
// other sides. The preview asks for its pages through paintRequested, and each request repaints
// the sheet with PaintSiteSheet. The lambda holds `sheet` by reference, which holds because the
// preview is local and goes away before this function returns.
void printSheet(const SiteSheet& sheet, QWidget* owner) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 12, 12, 12),
                                      QPageLayout::Millimeter));
    printer.setDocName(toQt(sheet.title));
    QPrintPreviewDialog preview(&printer, owner);
    preview.setObjectName(QStringLiteral("SiteSheetPreview"));
    preview.setWindowTitle(QStringLiteral("Печать паспорта объекта"));
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&sheet](QPrinter* target) { PaintSiteSheet(sheet, target); });
    Prompts::execDialog(&preview);
}

// The suggested name comes from the sheet and today's date in ISO form. An empty name from the
// save prompt means the user cancelled, and nothing is written. Empty PDF bytes give a box instead
// of an empty file.
void saveSheetPdf(const SiteSheet& sheet, bool secrets, QWidget* owner) {
    const QString suggested =
        toQt(SheetFileName(sheet, QDate::currentDate().toString(Qt::ISODate).toStdU16String(), u".pdf"));
    const QString fileName =
        Prompts::saveFileName(owner, QStringLiteral("PDF (*.pdf)|*.pdf"), QStringLiteral("pdf"), suggested);
    if (fileName.isEmpty()) return;
    const QByteArray pdf = SiteSheetPdf(sheet);
    if (pdf.isEmpty()) {
        Prompts::exclamation(owner, QStringLiteral("Не удалось составить PDF"), kCaption);
        return;
    }
    // A sheet with the codes is as private as a project file read from the module.
    SaveOptions options;
    // Without secrets the default save options apply.
    if (secrets) options.mode = kOwnerOnly;
    const ProjectFileResult saved =
        SaveFileWhole(pathOf(fileName), std::string_view(pdf.constData(), std::size_t(pdf.size())), options);
    if (!saved.ok) Prompts::exclamation(owner, toQt(saved.error), kCaption);
}

}  // namespace

// ServiceMenu must already exist. These two items go below a separator, after whatever the menu
// holds at this point.
void MainWindow::buildSheetMenu() {
    ServiceMenu->addSeparator();
    // Alt letters the menu's other items leave free.
    PrintSheetAction = named<QAction>("PrintSheetAction", QStringLiteral("Пе&чать паспорта объекта…"), this);
    SheetPdfAction = named<QAction>("SheetPdfAction", QStringLiteral("Паспорт объекта в P&DF…"), this);
    ServiceMenu->addAction(PrintSheetAction);
    ServiceMenu->addAction(SheetPdfAction);
    connect(PrintSheetAction, &QAction::triggered, this, &MainWindow::PrintSheetClick);
    connect(SheetPdfAction, &QAction::triggered, this, &MainWindow::SheetPdfClick);
}

// "Печать паспорта объекта…"
void MainWindow::PrintSheetClick() { makeSiteSheet(false, QString()); }

// "Паспорт объекта в PDF…"
void MainWindow::SheetPdfClick() { makeSiteSheet(true, QString()); }

// A history entry is always offered for PDF output, with the entry itself as the file source.
void MainWindow::historySheet(const QString& path) { makeSiteSheet(true, path); }

// When the sheet comes from a history entry, the history window owns its dialogs and boxes, so
// they show over that window.
void MainWindow::makeSiteSheet(bool pdf, const QString& historyEntry) {
    QWidget* owner = historyEntry.isEmpty() ? static_cast<QWidget*>(this) : historyList();
    SiteSheetDialog dialog(owner, pdf ? SiteSheetDialog::Output::Pdf : SiteSheetDialog::Output::Print,
                           historyEntry.isEmpty()
                               ? QString()
                               : QStringLiteral("Запись истории: ") + HistoryWindow::sourceText(historyEntry));
    if (Prompts::execDialog(&dialog) != QDialog::Accepted) return;

    // Any bytes the project load leaves untouched stay 0xFF.
    Image image{};
    image.fill(0xFF);
    SheetOptions options;
    QString file = historyEntry;
    // Choosing the pages ignores any history entry. The sheet then shows exactly what write-all
    // would send.
    if (dialog.source() == SiteSheetDialog::Source::Pages) {
        image = pagesImage();
        options.source = u"страницы программы (как их запишет «Записать все»)";
    } else {
        // Without a history entry, a file source asks for a file. Cancelling the prompt ends
        // quietly, before anything is built.
        if (file.isEmpty()) {
            file = Prompts::openFileName(owner);
            if (file.isEmpty()) return;
        }
        if (const ProjectFileResult r = LoadWholeProjectFile(pathOf(file), image); !r.ok) {
            Prompts::exclamation(owner, toQt(r.error), kCaption);
            return;
        }
        // The sheet names a file by its base name only. A history entry is described by the
        // history window's own text.
        options.source = (historyEntry.isEmpty() ? QStringLiteral("файл ") + QFileInfo(file).fileName()
                                                 : HistoryWindow::sourceText(historyEntry))
                             .toStdU16String();
    }
    options.showSecrets = dialog.showSecrets();
    options.journal = dialog.journal();
    options.madeAt = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdU16String();
    options.toolVersion = KORVAN_VERSION;
    // The sheet is always decoded as a loaded file would be, whatever its source.
    const SiteSheet sheet = BuildSiteSheet(image, session_->catalogueOptions(DecodeVariant::FileLoad), options);
    // The same showSecrets choice that puts codes on the sheet also makes the saved PDF
    // owner-only.
    if (dialog.output() == SiteSheetDialog::Output::Pdf)
        saveSheetPdf(sheet, options.showSecrets, owner);
    else
        printSheet(sheet, owner);
}
