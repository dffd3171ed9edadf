// What `korvan show --json` prints of every field is what the window shows
// after loading the same project file: for a set of images (a realistic site,
// an erased module, all zeros, odd addresses and random bytes) each value is
// read back from the widget the field names, on the tab sheet it names.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRadioButton>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimeEdit>
#include <QtTest>

#include <random>

#include "app/MainWindow.h"
#include "KorvanRun.h"
#include "catalogue/FieldCatalogue.h"
#include "widgets/CheckListBox.h"
#include "pages/EventLogPage.h"
#include "widgets/KeyValueGrid.h"
#include "widgets/RadioGroup.h"
#include "pages/SettingsTabPage.h"
#include "support/ImageBuilder.h"
#include "support/ImageBytes.h"
#include "support/PromptScript.h"
#include "support/TestWindow.h"

namespace {


Image randomImage(unsigned seed) {
    std::mt19937 random(seed);
    Image image{};
    for (auto& b : image) b = std::uint8_t(random());
    return image;
}

QString numbersOf(unsigned mask) {
    QStringList numbers;
    for (int i = 0; i < 8; ++i)
        if (mask & (1u << i)) numbers << QString::number(i + 1);
    return numbers.join(QStringLiteral(", "));
}

// A field as `show --json` prints it.
struct Field {
    QString tab, widget, show, value, title;
    int row = -1, column = -1;
};

FieldShow showOf(const QString& name) {
    static const QMap<QString, FieldShow> kinds{
        {"cell", FieldShow::Cell},         {"key", FieldShow::KeySuffix},     {"edit", FieldShow::Edit},
        {"maskedit", FieldShow::MaskEdit}, {"check", FieldShow::Check},       {"combo", FieldShow::Combo},
        {"radio", FieldShow::Radio},       {"checklist", FieldShow::CheckList}, {"listcell", FieldShow::ListCell},
        {"datetime", FieldShow::DateTime}, {"dialog", FieldShow::Dialog},     {"none", FieldShow::None}};
    return kinds.value(name, FieldShow::None);
}

// What the widget of `e` shows, in the catalogue's terms; empty optional when
// the value lives in a dialog or nowhere.
std::optional<QString> shown(const MainWindow& window, const Field& f) {
    struct {
        FieldShow show;
        int row, column;
    } e{showOf(f.show), f.row, f.column};
    const QString name = f.widget;
    if (e.show == FieldShow::Dialog || e.show == FieldShow::None) return std::nullopt;
    QWidget* sheet = window.findChild<QWidget*>(f.tab);
    if (!sheet) return QStringLiteral("<no tab %1>").arg(f.tab);
    auto widget = [&]<typename W>(W*) -> W* { return sheet->findChild<W*>(name); };
    auto missing = [&] { return QStringLiteral("<no widget %1>").arg(name); };
    switch (e.show) {
    case FieldShow::Cell:
        if (auto* g = widget((KeyValueGrid*)nullptr)) return g->value(e.row);
        return missing();
    case FieldShow::KeySuffix:
        if (auto* g = widget((KeyValueGrid*)nullptr)) {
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
        if (auto* w = widget((QComboBox*)nullptr)) return w->currentIndex() < 0 ? QString() : w->currentText();
        return missing();
    case FieldShow::Radio:
        if (auto* w = widget((RadioGroup*)nullptr)) return w->itemIndex() < 0 ? QString() : w->button(w->itemIndex())->text();
        return missing();
    case FieldShow::CheckList:
        if (auto* w = widget((CheckListBox*)nullptr)) return numbersOf(w->mask());
        return missing();
    case FieldShow::ListCell:
        if (auto* w = widget((QTableWidget*)nullptr)) {
            const QTableWidgetItem* item = e.row < w->rowCount() ? w->item(e.row, e.column) : nullptr;
            return item ? item->text() : QString();
        }
        return missing();
    case FieldShow::DateTime: {
        auto* date = sheet->findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"));
        auto* time = sheet->findChild<QTimeEdit*>(QStringLiteral("DateTimePicker2"));
        if (!date || !time) return missing();
        return date->date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
               time->time().toString(QStringLiteral("HH:mm:ss"));
    }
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
        w.writeFile(QStringLiteral("paramp"), QByteArray("\xEF\xBB\xBF") +
                                                  QStringLiteral("Периметр\t130\t1\nВход/Выход\t134\t2\n"
                                                                 "Пожарная\t110\t8\nТревожная кнопка\t120\t16\n")
                                                      .toUtf8());
        w.writeFile(QStringLiteral("parame"),
                    QByteArray("\xEF\xBB\xBF") + QStringLiteral("1130\tТревога проникновения\n3401\tВзятие\n").toUtf8());
        f.Timer2Timer();  // the first tick loads the side files
        QCOMPARE(f.zoneOffsetHours(), 3);
        w.writeFile(QStringLiteral("fixture.prg"), file);
        Prompts::setNextFileName(w.file(QStringLiteral("fixture.prg")));
        f.N7Click();

        // The same file, side files and zone for the command-line tool.
        const KorvanRun run = korvan({"show", w.file(QStringLiteral("fixture.prg")), "--json", "--show-secrets",
                                      "--program-dir", w.dir.path()},
                                     {QStringLiteral("TZ=Etc/GMT-3")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.errText()));
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(run.out, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);

        int compared = 0;
        for (const QJsonValue& v : doc["fields"].toArray()) {
            const Field field{v["tab"].toString(),   v["widget"].toString(),
                              v["show"].toString(),  v["value"].toString(),
                              v["page"].toString() + QStringLiteral(" / ") + v["item"].toString() +
                                  QStringLiteral(" ") + v["label"].toString(),
                              v["row"].toInt(),      v["column"].toInt()};
            const std::optional<QString> onPage = shown(f, field);
            if (!onPage) continue;
            ++compared;
            QVERIFY2(*onPage == field.value, qPrintable(field.title + QStringLiteral(" (%1 %2): page \"%3\", korvan \"%4\"")
                                                            .arg(field.widget)
                                                            .arg(field.row)
                                                            .arg(*onPage, field.value)));
        }
        QVERIFY(compared > 400);
    }

    // The event log's "save as CSV" and `korvan journal --csv` write the same bytes.
    void journalCsvFromWindowAndTool() {
        TestWindow w(TestWindow::Setup{.biasMinutes = -180});
        MainWindow& f = *w.form;
        w.writeFile(QStringLiteral("parame"), QByteArray("\xEF\xBB\xBF") +
                                                  QStringLiteral("1130\tТревога, проникновение\n").toUtf8());
        f.Timer2Timer();
        w.writeFile(QStringLiteral("site.prg"), bytesOf(RealisticImage()));
        Prompts::setNextFileName(w.file(QStringLiteral("site.prg")));
        f.N7Click();
        Prompts::setNextFileName(w.file(QStringLiteral("journal.csv")));
        f.eventLogPage->SaveJournalCsv->trigger();
        QFile saved(w.file(QStringLiteral("journal.csv")));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray csv = saved.readAll();
        QVERIFY(csv.contains("\"Тревога, проникновение\""));

        const KorvanRun run = korvan({"journal", w.file(QStringLiteral("site.prg")), "--csv", "--program-dir", w.dir.path()},
                                     {QStringLiteral("TZ=Etc/GMT-3")});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, csv);
    }
};

QTEST_MAIN(TestCatalogueInvariant)
#include "tst_catalogueinvariant.moc"
