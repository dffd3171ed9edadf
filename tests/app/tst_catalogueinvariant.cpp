// The field catalogue says of every field what the window shows after
// loading the same project file: for a set of images (a realistic site, an
// erased module, all zeros and random bytes) each catalogue value is read back
// from the widget the entry names, on the tab sheet it names.

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimeEdit>
#include <QtTest>

#include <random>

#include "app/MainWindow.h"
#include "catalogue/FieldCatalogue.h"
#include "pages/CheckListBox.h"
#include "pages/KeyValueGrid.h"
#include "pages/RadioGroup.h"
#include "pages/SettingsTabPage.h"
#include "support/ImageBuilder.h"
#include "support/PromptScript.h"
#include "support/TestWindow.h"

namespace {

// Copies the image's bytes into a QByteArray, the form that the data rows and writeFile take.
QByteArray bytesOf(const Image& image) { return QByteArray(reinterpret_cast<const char*>(image.data()), int(image.size())); }

// Seeded, so each "random" row feeds the same bytes on every run.
Image randomImage(unsigned seed) {
    std::mt19937 random(seed);
    Image image{};
    for (auto& b : image) b = std::uint8_t(random());
    return image;
}

// Bit i of the mask stands for number i+1: a mask of 5 gives "1, 3", and a mask of 0 gives the
// empty string.
QString numbersOf(unsigned mask) {
    QStringList numbers;
    for (int i = 0; i < 8; ++i)
        if (mask & (1u << i)) numbers << QString::number(i + 1);
    return numbers.join(QStringLiteral(", "));
}

// What the widget of `e` shows, in the catalogue's terms; empty optional when
// the value lives in a dialog or nowhere.
std::optional<QString> shown(const MainWindow& window, const CatalogueEntry& e) {
    const QString name = QString::fromStdString(e.widget);
    QWidget* sheet = window.findChild<QWidget*>(QString::fromStdString(e.tab));
    // A missing tab or widget returns a marker text instead of nullopt, so the comparison fails
    // with a message that names what was not found, rather than skipping the entry.
    if (!sheet) return QStringLiteral("<no tab %1>").arg(QString::fromStdString(e.tab));
    // The null pointer argument only selects the widget type that is looked up by the entry's
    // name.
    auto widget = [&]<typename W>(W*) -> W* { return sheet->findChild<W*>(name); };
    auto missing = [&] { return QStringLiteral("<no widget %1>").arg(name); };
    switch (e.show) {
    case FieldShow::Cell:
        if (auto* g = widget((KeyValueGrid*)nullptr)) return g->value(e.row);
        return missing();
    case FieldShow::KeySuffix:
        if (auto* g = widget((KeyValueGrid*)nullptr)) {
            // The text inside the key's parentheses, taken from the first "(" with the last
            // character dropped: "Key (abc)" gives "abc", and a key without "(" gives "Нет".
            const QString key = g->keyDisplayText(e.row);
            const int open = key.indexOf(QLatin1Char('('));
            return open < 0 ? QStringLiteral("Нет") : key.mid(open + 1).chopped(1);
        }
        return missing();
    case FieldShow::Edit:
        if (auto* w = widget((QLineEdit*)nullptr)) return w->text();
        return missing();
    case FieldShow::MaskEdit:
        if (auto* w = widget((QLineEdit*)nullptr)) return SettingsTabPage::maskedValue(w);
        return missing();
    case FieldShow::Check:
        if (auto* w = widget((QCheckBox*)nullptr)) return w->isChecked() ? QStringLiteral("вкл") : QStringLiteral("выкл");
        return missing();
    case FieldShow::Combo:
        // With no current item the combo reads as empty.
        if (auto* w = widget((QComboBox*)nullptr)) return w->currentIndex() < 0 ? QString() : w->currentText();
        return missing();
    case FieldShow::Radio:
        // The caption of the checked button, or empty when none is checked.
        if (auto* w = widget((RadioGroup*)nullptr)) return w->itemIndex() < 0 ? QString() : w->button(w->itemIndex())->text();
        return missing();
    case FieldShow::CheckList:
        if (auto* w = widget((CheckListBox*)nullptr)) return numbersOf(w->mask());
        return missing();
    case FieldShow::ListCell:
        if (auto* w = widget((QTableWidget*)nullptr)) {
            // A row past the end, or a cell without an item, reads as empty.
            const QTableWidgetItem* item = e.row < w->rowCount() ? w->item(e.row, e.column) : nullptr;
            return item ? item->text() : QString();
        }
        return missing();
    case FieldShow::DateTime: {
        // Both parts come from fixed widget names on the sheet, whatever e.widget says, joined as
        // "yyyy-MM-dd HH:mm:ss".
        auto* date = sheet->findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"));
        auto* time = sheet->findChild<QTimeEdit*>(QStringLiteral("DateTimePicker2"));
        if (!date || !time) return missing();
        return date->date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
               time->time().toString(QStringLiteral("HH:mm:ss"));
    }
    // Values that live in a dialog or nowhere are skipped and not counted.
    case FieldShow::Dialog:
    case FieldShow::None:
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

class TestCatalogueInvariant : public QObject {
    Q_OBJECT
private slots:
    // Each data row starts with empty prompt queues and records.
    void init() { beginPromptScript(); }
    void cleanup() { endPromptScript(); }

    void catalogueEqualsPages_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addRow("realistic site") << bytesOf(RealisticImage());
        QTest::addRow("erased module") << bytesOf(ImageBuilder(0xFF).image());
        QTest::addRow("all zeros") << bytesOf(ImageBuilder(0x00).image());
        // Address edits take digits and blanks by their mask; a dot jumps to the next group.
        QTest::addRow("short addresses") << bytesOf(ImageBuilder(RealisticImage()).text(mem::NtpServer, "1.2.3.4")
                                                        .text(mem::ProgServer, ".5..7").image());
        QTest::addRow("odd addresses") << bytesOf(ImageBuilder(RealisticImage()).text(mem::NtpServer, "12 .3x4._9")
                                                      .text(mem::ProgServer, "1234567890123456").image());
        QTest::addRow("random 1") << bytesOf(randomImage(1));
        QTest::addRow("random 2") << bytesOf(randomImage(2));
        QTest::addRow("random 3") << bytesOf(randomImage(3));
    }
    void catalogueEqualsPages() {
        QFETCH(QByteArray, file);
        // UTC+3: the clock and the journal are shown three hours ahead.
        TestWindow w(TestWindow::Setup{.biasMinutes = -180});
        MainWindow& f = *w.form;
        // Side files are written before the first timer tick, which loads them; each line holds
        // tab-separated fields.
        w.writeFile(QStringLiteral("paramp"), QByteArray("\xEF\xBB\xBF") +
                                                  QStringLiteral("Периметр\t130\t1\nВход/Выход\t134\t2\n"
                                                                 "Пожарная\t110\t8\nТревожная кнопка\t120\t16\n")
                                                      .toUtf8());
        w.writeFile(QStringLiteral("parame"),
                    QByteArray("\xEF\xBB\xBF") + QStringLiteral("1130\tТревога проникновения\n3401\tВзятие\n").toUtf8());
        f.Timer2Timer();  // the first tick loads the side files
        w.writeFile(QStringLiteral("fixture.prg"), file);
        // The next scripted file dialog answers with the fixture's path.
        Prompts::setNextFileName(w.file(QStringLiteral("fixture.prg")));
        f.N7Click();

        CatalogueOptions options;
        // The catalogue gets the lists and time offset that the window loaded, so it formats
        // values as the pages do.
        options.context.zoneTypeList = &f.Lists.ZoneTypeList;
        options.context.eventTextList = &f.Lists.EventTextList;
        options.context.zoneOffsetHours = f.zoneOffsetHours();
        // A bias of -180 minutes must come out as three hours.
        QCOMPARE(options.context.zoneOffsetHours, 3);
        Image image{};
        // The catalogue reads the same first kImageSize bytes that were written to the file.
        std::copy_n(reinterpret_cast<const std::uint8_t*>(file.constData()), kImageSize, image.begin());

        int compared = 0;
        for (const CatalogueEntry& e : BuildCatalogue(image, options)) {
            const std::optional<QString> onPage = shown(f, e);
            if (!onPage) continue;
            // Only entries with a page value count towards the minimum checked after the loop.
            ++compared;
            // Names the entry in a failure message as page / title (widget row).
            const QString where = QStringLiteral("%1 / %2 (%3 %4)")
                                      .arg(QString::fromStdU16String(e.page), QString::fromStdU16String(e.title()),
                                           QString::fromStdString(e.widget))
                                      .arg(e.row);
            // Exact text equality, with no trimming or case folding.
            QVERIFY2(*onPage == QString::fromStdU16String(e.value),
                     qPrintable(where + QStringLiteral(": page \"%1\", catalogue \"%2\"")
                                            .arg(*onPage, QString::fromStdU16String(e.value))));
        }
        // Fails a run where most entries fall into Dialog or None and the loop checks almost
        // nothing.
        QVERIFY(compared > 400);
    }
};

QTEST_MAIN(TestCatalogueInvariant)
#include "tst_catalogueinvariant.moc"
