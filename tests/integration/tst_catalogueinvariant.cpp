// What `korvan show --json` prints of every field is what the window shows
// after loading the same project file: for a set of images (a realistic site,
// an erased module, all zeros, odd addresses and random bytes) each value is
// read back from the widget the field names, on the tab sheet it names. And
// every setting's description holds what its widgets offer and limit.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimeEdit>
#include <QtTest>

#include <memory>
#include <optional>
#include <random>
#include <set>

#include "KorvanRun.h"
#include "app/MainWindow.h"
#include "catalogue/FieldCatalogue.h"
#include "pages/EventLogPage.h"
#include "pages/PageText.h"
#include "pages/SettingsTabPage.h"
#include "settings/SettingDescriptions.h"
#include "support/ImageBuilder.h"
#include "support/ImageBytes.h"
#include "support/PromptScript.h"
#include "support/TestWindow.h"
#include "widgets/CheckListBox.h"
#include "widgets/KeyValueGrid.h"
#include "widgets/RadioGroup.h"
#include "widgets/UpDown.h"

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
        {"cell", FieldShow::Cell},         {"key", FieldShow::KeySuffix},       {"edit", FieldShow::Edit},
        {"maskedit", FieldShow::MaskEdit}, {"check", FieldShow::Check},         {"combo", FieldShow::Combo},
        {"radio", FieldShow::Radio},       {"checklist", FieldShow::CheckList}, {"listcell", FieldShow::ListCell},
        {"datetime", FieldShow::DateTime}, {"dialog", FieldShow::Dialog},       {"none", FieldShow::None}};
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
        if (auto* w = widget((QCheckBox*)nullptr))
            return w->isChecked() ? QStringLiteral("вкл") : QStringLiteral("выкл");
        return missing();
    case FieldShow::Combo:
        if (auto* w = widget((QComboBox*)nullptr)) return w->currentIndex() < 0 ? QString() : w->currentText();
        return missing();
    case FieldShow::Radio:
        if (auto* w = widget((RadioGroup*)nullptr))
            return w->itemIndex() < 0 ? QString() : w->button(w->itemIndex())->text();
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
    case FieldShow::None: return std::nullopt;
    }
    return std::nullopt;
}

QString qt(const std::u16string& text) { return QString::fromStdU16String(text); }

QStringList descriptionItems(const SettingDescription& d) {
    QStringList items;
    for (const std::u16string& item : d.items) items << qt(item);
    return items;
}

// The items a list control offers; nullopt for a widget that is no list.
std::optional<QStringList> itemsOf(QWidget* w) {
    QStringList items;
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
    } else if (auto* r = qobject_cast<RadioGroup*>(w)) {
        for (int i = 0; i < r->count(); ++i) items << r->button(i)->text();
    } else if (auto* l = qobject_cast<CheckListBox*>(w)) {
        for (int i = 0; i < l->count(); ++i) items << l->item(i)->text();
    } else {
        return std::nullopt;
    }
    return items;
}

// The up-down beside `edit`.
UpDown* upDownOf(QLineEdit* edit) {
    for (UpDown* u : edit->window()->findChildren<UpDown*>())
        if (u->associate() == edit) return u;
    return nullptr;
}

// What `w` (one place of `d`, at grid row `row`) does not hold of `d`, or
// nothing; `checked` counts the properties compared.
QStringList mismatches(const SettingDescription& d, QWidget* w, int row, int& checked) {
    QStringList wrong;
    if (!d.items.empty()) {
        if (const std::optional<QStringList> items = itemsOf(w)) {
            ++checked;
            if (*items != descriptionItems(d))
                wrong << QStringLiteral("items [%1], described [%2]")
                             .arg(items->join(QLatin1Char('|')), descriptionItems(d).join(QLatin1Char('|')));
        }
    }
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        if (d.hasRange()) {
            ++checked;
            UpDown* u = upDownOf(edit);
            if (!u)
                wrong << QStringLiteral("no up-down");
            else if (u->minimum() != d.minimum || u->maximum() != d.maximum)
                wrong << QStringLiteral("range %1..%2, described %3..%4")
                             .arg(u->minimum())
                             .arg(u->maximum())
                             .arg(d.minimum)
                             .arg(d.maximum);
        }
        if (d.maxLength > 0) {
            ++checked;
            const int limit = typingLimit(edit) > 0 ? typingLimit(edit) : edit->maxLength();
            if (limit != d.maxLength) wrong << QStringLiteral("length %1, described %2").arg(limit).arg(d.maxLength);
        }
        if (!d.inputMask.empty()) {
            ++checked;
            if (edit->inputMask() != qt(d.inputMask))
                wrong << QStringLiteral("mask \"%1\", described \"%2\"").arg(edit->inputMask(), qt(d.inputMask));
        }
    }
    if (auto* grid = qobject_cast<KeyValueGrid*>(w); grid && row >= 0 && !grid->rowHasEllipsis(row)) {
        if (!d.inputMask.empty()) {
            ++checked;
            if (grid->rowMask(row) != qt(d.inputMask))
                wrong << QStringLiteral("row mask \"%1\", described \"%2\"").arg(grid->rowMask(row), qt(d.inputMask));
        } else if (d.maxLength > 0) {
            ++checked;
            if (grid->rowMaxLength(row) != d.maxLength)
                wrong << QStringLiteral("row length %1, described %2").arg(grid->rowMaxLength(row)).arg(d.maxLength);
        }
    }
    return wrong;
}

}  // namespace

class TestCatalogueInvariant : public QObject {
    Q_OBJECT

    // The window the descriptions are checked against: a realistic site with
    // six-digit codes, so the code editor takes the longest code the image
    // holds. Built once for all rows.
    std::unique_ptr<TestWindow> described;
    MainWindow& describedSite() {
        if (!described) {
            described = std::make_unique<TestWindow>();
            // The dialogs whose controls edit a setting, built as their first
            // opening builds them.
            MainWindow& f = *described->form;
            f.gsmNumberDialog();
            f.rearmCodeDialog();
            f.zoneEventDialog();
            f.userCodeDialog();
            f.smsTextDialog();
            f.gsmSelectionDialog();
            const Image image = RealisticImage();
            const Image sixDigits =
                ImageBuilder(image)
                    .byte(mem::OptionFlags, image[mem::OptionFlags.address] | mem::kOptSixDigitCodes)
                    .image();
            described->writeFile(QStringLiteral("site.prg"), bytesOf(sixDigits));
            Prompts::setNextFileName(described->file(QStringLiteral("site.prg")));
            described->form->N7Click();
        }
        return *described->form;
    }

private slots:
    void cleanupTestCase() { described.reset(); }
    void init() { beginPromptScript(); }
    void cleanup() { endPromptScript(); }

    void catalogueEqualsPages_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addRow("realistic site") << bytesOf(RealisticImage());
        QTest::addRow("erased module") << bytesOf(ImageBuilder(0xFF).image());
        QTest::addRow("all zeros") << bytesOf(ImageBuilder(0x00).image());
        // Address edits take digits and blanks by their mask; a dot jumps to the next group.
        QTest::addRow("short addresses") << bytesOf(
            ImageBuilder(RealisticImage()).text(mem::NtpServer, "1.2.3.4").text(mem::ProgServer, ".5..7").image());
        QTest::addRow("odd addresses") << bytesOf(ImageBuilder(RealisticImage())
                                                      .text(mem::NtpServer, "12 .3x4._9")
                                                      .text(mem::ProgServer, "1234567890123456")
                                                      .image());
        QTest::addRow("random 1") << bytesOf(randomImage(1));
        QTest::addRow("random 2") << bytesOf(randomImage(2));
        QTest::addRow("random 3") << bytesOf(randomImage(3));
    }
    void catalogueEqualsPages() {
        QFETCH(QByteArray, file);
        // UTC+3: the clock and the journal are shown three hours ahead.
        TestWindow w(TestWindow::Setup{.biasMinutes = -180});
        MainWindow& f = *w.form;
        w.writeFile(QStringLiteral("paramp"),
                    QByteArray("\xEF\xBB\xBF") + QStringLiteral("Периметр\t130\t1\nВход/Выход\t134\t2\n"
                                                                "Пожарная\t110\t8\nТревожная кнопка\t120\t16\n")
                                                     .toUtf8());
        w.writeFile(QStringLiteral("parame"),
                    QByteArray("\xEF\xBB\xBF") +
                        QStringLiteral("1130\tТревога проникновения\n3401\tВзятие\n").toUtf8());
        f.Timer2Timer();  // the first tick loads the side files
        QCOMPARE(f.zoneOffsetHours(), 3);
        w.writeFile(QStringLiteral("fixture.prg"), file);
        Prompts::setNextFileName(w.file(QStringLiteral("fixture.prg")));
        f.N7Click();

        // The same file, side files and zone for the command-line tool.
        const KorvanRun run = korvan(
            {"show", w.file(QStringLiteral("fixture.prg")), "--json", "--show-secrets", "--program-dir", w.dir.path()},
            {QStringLiteral("TZ=Etc/GMT-3")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.errText()));
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(run.out, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);

        int compared = 0;
        for (const QJsonValue& v : doc["fields"].toArray()) {
            const Field field{v["tab"].toString(),
                              v["widget"].toString(),
                              v["show"].toString(),
                              v["value"].toString(),
                              v["page"].toString() + QStringLiteral(" / ") + v["item"].toString() +
                                  QStringLiteral(" ") + v["label"].toString(),
                              v["row"].toInt(),
                              v["column"].toInt()};
            const std::optional<QString> onPage = shown(f, field);
            if (!onPage) continue;
            ++compared;
            QVERIFY2(*onPage == field.value,
                     qPrintable(field.title + QStringLiteral(" (%1 %2): page \"%3\", korvan \"%4\"")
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
        w.writeFile(QStringLiteral("parame"),
                    QByteArray("\xEF\xBB\xBF") + QStringLiteral("1130\tТревога, проникновение\n").toUtf8());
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

        const KorvanRun run =
            korvan({"journal", w.file(QStringLiteral("site.prg")), "--csv", "--program-dir", w.dir.path()},
                   {QStringLiteral("TZ=Etc/GMT-3")});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, csv);
    }

    // Every setting's description against the widget that shows it and the
    // dialog control that edits it, after a project file is loaded: the list
    // items, the up-down's range, the text's length and entry mask are the
    // description's. A text changed on one side only, or a limit the page sets
    // by itself, fails here.
    void descriptionMatchesWidgets_data() {
        QTest::addColumn<QString>("key");
        for (const SettingDescription& d : SettingDescriptions())
            QTest::addRow("%s", d.key.c_str()) << QString::fromStdString(d.key);
    }
    void descriptionMatchesWidgets() {
        QFETCH(QString, key);
        const SettingDescription& d = Setting(key.toStdString());
        MainWindow& f = describedSite();
        int checked = 0;
        QStringList wrong;
        if (d.show != FieldShow::None && d.show != FieldShow::Dialog) {
            QWidget* sheet = f.findChild<QWidget*>(QString::fromStdString(d.tab));
            QVERIFY2(sheet, qPrintable(QString::fromStdString(d.tab)));
            for (const SettingPlace& at : d.places) {
                QWidget* widget = sheet->findChild<QWidget*>(QString::fromStdString(at.widget));
                QVERIFY2(widget, qPrintable(QString::fromStdString(at.widget)));
                for (const QString& m : mismatches(d, widget, at.row, checked))
                    wrong << QString::fromStdString(at.widget) + QStringLiteral(": ") + m;
            }
        }
        if (!d.editor.empty()) {
            const QStringList path = QString::fromStdString(d.editor).split(QLatin1Char('/'));
            QDialog* dialog = f.findChild<QDialog*>(path.value(0));
            QVERIFY2(dialog, qPrintable(path.value(0)));
            QWidget* widget = dialog->findChild<QWidget*>(path.value(1));
            QVERIFY2(widget, qPrintable(QString::fromStdString(d.editor)));
            for (const QString& m : mismatches(d, widget, -1, checked))
                wrong << QString::fromStdString(d.editor) + QStringLiteral(": ") + m;
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
        // A limit or a list that no widget was found to hold is described in vain.
        const bool limited = !d.items.empty() || d.hasRange() || d.maxLength > 0 || !d.inputMask.empty();
        if (limited) QVERIFY2(checked > 0, "no widget shows what it describes");
    }

    // Each key once, each place inside the image, and a list's value within its items.
    void descriptionsAreConsistent() {
        std::set<std::string> keys;
        for (const SettingDescription& d : SettingDescriptions()) {
            QVERIFY2(keys.insert(d.key).second, d.key.c_str());
            QVERIFY2(!d.places.empty(), d.key.c_str());
            for (const SettingPlace& at : d.places)
                for (const FieldBytes& b : at.bytes)
                    QVERIFY2(b.field.end() <= kImageSize && b.mask != 0, d.key.c_str());
            if (d.kind == SettingKind::Choice) QVERIFY2(!d.items.empty(), d.key.c_str());
        }
    }
};

QTEST_MAIN(TestCatalogueInvariant)
#include "tst_catalogueinvariant.moc"
