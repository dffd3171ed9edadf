// The commissioning sheet from the window (tst_servicemenu lists the two
// "Сервис" items after the existing ones): the sheet of the pages as write-all would send them, of a
// project file and of a history entry, printed through the preview or saved as
// PDF, read back with pdftotext.

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "app/HistoryWindow.h"
#include "app/MainWindow.h"
#include "app/SiteSheetDialog.h"
#include "history/HistoryStore.h"
#include "image/ImageFingerprint.h"
#include "support/ImageBuilder.h"
#include "support/ImageBytes.h"
#include "support/PromptScript.h"
#include "support/TestWindow.h"

namespace {

// A code that appears nowhere else on the sheet.
constexpr const char* kCode = "9371";

Image site() { return ImageBuilder(RealisticImage()).code(mem::userCode(2), kCode).image(); }

QString pdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return QString();
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// The options dialog answered: `setup` sets its fields, then OK.
void scriptSheetDialog(std::function<void(SiteSheetDialog&)> setup = {}) {
    Prompts::setNextDialog([setup](QDialog* d) {
        auto* dialog = qobject_cast<SiteSheetDialog*>(d);
        if (!dialog) return int(QDialog::Rejected);
        if (setup) setup(*dialog);
        return int(QDialog::Accepted);
    });
}

}  // namespace

class TestSiteSheetWindow : public QObject {
    Q_OBJECT
private slots:
    void init() { beginPromptScript(); }
    void cleanup() { endPromptScript(); }

    // The pages as they stand, edited since the file was loaded; secrets masked
    // by default; the name offered is the object's and today's.
    void pdfOfThePages() {
        TestWindow w;
        MainWindow& f = *w.form;
        w.writeFile(QStringLiteral("site.prg"), bytesOf(site()));
        QVERIFY(f.loadProject(w.file(QStringLiteral("site.prg"))));
        auto* pollTime = f.findChild<QLineEdit*>(QStringLiteral("Edit4"));
        QVERIFY(pollTime);
        pollTime->setText(QStringLiteral("517"));

        scriptSheetDialog([](SiteSheetDialog& d) {
            QVERIFY(d.PdfRadio->isChecked());
            QVERIFY(d.PagesRadio->isChecked());
            QVERIFY(!d.ShowSecretsCheck->isChecked());
        });
        Prompts::setNextFileName(w.file(QStringLiteral("pages.pdf")));
        f.SheetPdfAction->trigger();
        const Prompts::Record save = Prompts::lastRecord();
        QCOMPARE(save.kind, Prompts::Kind::SaveFile);
        QCOMPARE(save.suggestedName, QStringLiteral("004512_%1.pdf").arg(QDate::currentDate().toString(Qt::ISODate)));
        QCOMPARE(save.defaultSuffix, QStringLiteral("pdf"));
        const QString text = pdfText(w.file(QStringLiteral("pages.pdf")));
        QVERIFY2(text.contains(QStringLiteral("Паспорт объекта № 004512")), qPrintable(text.left(200)));
        QVERIFY2(text.contains(QStringLiteral("Время Опроса, мин 517")),
                 qPrintable(text.mid(text.indexOf(QStringLiteral("Время Опроса")), 60)));
        QVERIFY(text.contains(QStringLiteral("страницы программы")));
        QVERIFY(!text.contains(QLatin1String(kCode)));
    }

    // A project file, with the codes: they are in the sheet, and the file is
    // the owner's alone.
    void pdfOfAProjectFileWithSecrets() {
        TestWindow w;
        w.writeFile(QStringLiteral("other.prg"), bytesOf(site()));
        scriptSheetDialog([](SiteSheetDialog& d) {
            d.FileRadio->setChecked(true);
            d.ShowSecretsCheck->setChecked(true);
        });
        Prompts::setNextFileName(w.file(QStringLiteral("other.prg")));
        Prompts::setNextFileName(w.file(QStringLiteral("other.pdf")));
        w.form->SheetPdfClick();
        const QString out = w.file(QStringLiteral("other.pdf"));
        const QString text = pdfText(out);
        QVERIFY(text.contains(QLatin1String(kCode)));
        QVERIFY(text.contains(QStringLiteral("файл other.prg")));
        QCOMPARE(QFile::permissions(out) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }

    // A file that cannot be read says so, and nothing is asked or saved after it.
    void unreadableProjectFile() {
        TestWindow w;
        scriptSheetDialog([](SiteSheetDialog& d) { d.FileRadio->setChecked(true); });
        Prompts::setNextFileName(w.file(QStringLiteral("missing.prg")));
        Prompts::setNextAnswer(Prompts::Answer::Ok);
        w.form->SheetPdfClick();
        QCOMPARE(Prompts::lastRecord().kind, Prompts::Kind::Message);
        QCOMPARE(Prompts::lastRecord().caption, QStringLiteral(" Паспорт объекта"));
    }

    // Printing goes through the preview; what it paints is the sheet.
    void printThroughThePreview() {
        TestWindow w;
        MainWindow& f = *w.form;
        w.writeFile(QStringLiteral("site.prg"), bytesOf(site()));
        QVERIFY(f.loadProject(w.file(QStringLiteral("site.prg"))));
        scriptSheetDialog([](SiteSheetDialog& d) { QVERIFY(d.PrintRadio->isChecked()); });
        const QString printed = w.file(QStringLiteral("printed.pdf"));
        bool previewed = false;
        Prompts::setNextDialog([&](QDialog* d) {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(d);
            if (!preview) return int(QDialog::Rejected);
            previewed = true;
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printed);
            emit preview->paintRequested(&printer);
            return int(QDialog::Rejected);
        });
        f.PrintSheetAction->trigger();
        QVERIFY(previewed);
        const QString text = pdfText(printed);
        QVERIFY(text.contains(QStringLiteral("Паспорт объекта № 004512")));
        QVERIFY(text.contains(QStringLiteral("Страница 1 из")));
    }

    // "История…": each entry's fingerprint, and its sheet from the button.
    void historyEntrySheet() {
        TestWindow w;
        MainWindow& f = *w.form;
        const Image image = site();
        QVERIFY(f.history().keep(image, HistoryKind::Read, {2026, 12, 1, 9, 12, 40}).ok);
        f.HistoryClick();
        HistoryWindow& h = *f.historyList();
        // Filled once the list is on screen.
        QTRY_COMPARE(h.List->topLevelItem(0)->text(4), QString::fromStdString(ImageFingerprint(image)));
        QVERIFY(!h.SheetButton->isEnabled());
        h.selectRows({0});
        QVERIFY(h.SheetButton->isEnabled());
        scriptSheetDialog([](SiteSheetDialog& d) {
            QVERIFY(!d.PagesRadio->isVisibleTo(&d));
            QCOMPARE(d.FixedSourceLabel->text(),
                     QStringLiteral("Запись истории: прочитано из модуля 01.12.2026 09:12:40"));
        });
        Prompts::setNextFileName(w.file(QStringLiteral("entry.pdf")));
        h.SheetButton->click();
        const QString text = pdfText(w.file(QStringLiteral("entry.pdf")));
        QVERIFY(text.contains(QStringLiteral("прочитано из модуля 01.12.2026 09:12:40")));
        QVERIFY(text.contains(QString::fromStdString(ImageFingerprint(image))));
        h.close();
    }
};

QTEST_MAIN(TestSiteSheetWindow)
#include "tst_sitesheetwindow.moc"
