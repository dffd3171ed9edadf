// Every setting's description against the widget that shows it and the dialog
// control that edits it, after a project file is loaded into the window: the
// list items, the up-down's range, the text's length and entry mask are the
// description's. A text changed on one side only, or a limit the page sets by
// itself, fails here.

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>
#include <set>

#include "widgets/CheckListBox.h"
#include "widgets/KeyValueGrid.h"
#include "pages/PageText.h"
#include "widgets/RadioGroup.h"
#include "widgets/UpDown.h"
#include "settings/SettingDescriptions.h"
#include "support/ImageBuilder.h"
#include "support/ImageBytes.h"
#include "support/PromptScript.h"
#include "support/TestWindow.h"

namespace {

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
                             .arg(u->minimum()).arg(u->maximum()).arg(d.minimum).arg(d.maximum);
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

class TestSettingDescriptions : public QObject {
    Q_OBJECT
    std::unique_ptr<TestWindow> w;

private slots:
    void initTestCase() {
        beginPromptScript();
        w = std::make_unique<TestWindow>();
        // Six-digit codes: the code editor then takes the longest code the
        // image holds.
        const Image image = RealisticImage();
        const Image sixDigits = ImageBuilder(image)
                                    .byte(mem::OptionFlags, image[mem::OptionFlags.address] | mem::kOptSixDigitCodes)
                                    .image();
        w->writeFile(QStringLiteral("site.prg"), bytesOf(sixDigits));
        Prompts::setNextFileName(w->file(QStringLiteral("site.prg")));
        w->form->N7Click();
        endPromptScript();
    }
    void cleanupTestCase() { w.reset(); }

    void descriptionMatchesWidgets_data() {
        QTest::addColumn<QString>("key");
        for (const SettingDescription& d : SettingDescriptions())
            QTest::addRow("%s", d.key.c_str()) << QString::fromStdString(d.key);
    }
    void descriptionMatchesWidgets() {
        QFETCH(QString, key);
        const SettingDescription& d = Setting(key.toStdString());
        MainWindow& f = *w->form;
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
                for (const FieldBytes& b : at.bytes) QVERIFY2(b.field.end() <= kImageSize && b.mask != 0, d.key.c_str());
            if (d.kind == SettingKind::Choice) QVERIFY2(!d.items.empty(), d.key.c_str());
        }
    }
};

QTEST_MAIN(TestSettingDescriptions)
#include "tst_settingdescriptions.moc"
