// "Сервис / Найти настройку…" (Ctrl+F): a search over the field catalogue of
// what the pages hold; choosing a result brings up its tab with its control
// focused, as a double-clicked row of the comparison window does.

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "app/FindSetting.h"
#include "app/MainWindow.h"
#include "pages/GsmPage.h"
#include "pages/ObjectPage.h"
#include "support/ImageBuilder.h"
#include "support/ImageBytes.h"
#include "support/PromptScript.h"
#include "support/TestWindow.h"
#include "widgets/KeyValueGrid.h"

namespace {

QStringList resultTexts(const FindSetting& find) {
    QStringList out;
    for (int i = 0; i < find.Results->count(); ++i) out << find.Results->item(i)->text();
    return out;
}

}  // namespace

class TestFindSetting : public QObject {
    Q_OBJECT
private slots:
    void init() { beginPromptScript(); }
    void cleanup() { endPromptScript(); }

    // Typing part of a label or a value, any case, every word anywhere; Enter
    // takes the first result to its control.
    void enterGoesToTheFirstResult_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("widget");
        QTest::addColumn<int>("row");
        QTest::addRow("a grid value") << "9037654321"
                                      << "GSM номера › GSM номер 2 · Номер: 9037654321"
                                      << "TabSheet2"
                                      << "ValueListEditor3" << 1;
        QTest::addRow("part of a value") << "internet.mts"
                                         << "Объект › Точка доступа (APN): internet.mts.ru"
                                         << "TabSheet1"
                                         << "ValueListEditor2" << 2;
        QTest::addRow("a label, lower case") << "время опроса"
                                             << "Объект › Время Опроса, мин: 300"
                                             << "TabSheet1"
                                             << "Edit4" << -1;
        QTest::addRow("words of a row and its label") << "зона № 7 сирена"
                                                      << "Характеристики › Зона № 7 · Сирена: вкл"
                                                      << "TabSheet11"
                                                      << "ValueListEditor8" << 6;
    }
    void enterGoesToTheFirstResult() {
        QFETCH(QString, query);
        QFETCH(QString, first);
        QFETCH(QString, tab);
        QFETCH(QString, widget);
        QFETCH(int, row);
        TestWindow w;
        MainWindow& f = *w.form;
        w.writeFile("site.prg", bytesOf(RealisticImage()));
        QVERIFY(f.loadProject(w.file("site.prg")));
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));

        QTest::keyClick(&f, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(f.findSetting->isVisible());
        QTRY_VERIFY(f.findSetting->Edit->hasFocus());
        // Typed (QTest types Latin letters only).
        f.findSetting->Edit->insert(query);
        QVERIFY(!resultTexts(*f.findSetting).isEmpty());
        QCOMPARE(resultTexts(*f.findSetting).first(), first);
        QTest::keyClick(f.findSetting->Edit, Qt::Key_Return);

        QVERIFY(!f.findSetting->isVisible());
        QCOMPARE(f.PageControl1->currentWidget()->objectName(), tab);
        auto* control = f.PageControl1->currentWidget()->findChild<QWidget*>(widget);
        QVERIFY(control);
        QTRY_VERIFY(control->hasFocus());
        if (row >= 0) QCOMPARE(qobject_cast<QTableWidget*>(control)->currentRow(), row);
    }

    // Down picks the next result; the search sees what is typed on the pages
    // now, not what was loaded; Escape closes without going anywhere.
    void downKeyAndTypedValues() {
        TestWindow w;
        MainWindow& f = *w.form;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.objectPage->ValueListEditor1->setValue(1, QStringLiteral("R7Q5"));
        f.FindSettingAction->trigger();
        f.findSetting->Edit->setText(QStringLiteral("r7q5"));
        QCOMPARE(resultTexts(*f.findSetting), QStringList{"Объект › Приемник №: R7Q5"});

        f.findSetting->Edit->setText(QStringLiteral("GSM номер 1 ·"));
        QVERIFY(f.findSetting->Results->count() > 2);
        QTest::keyClick(f.findSetting->Edit, Qt::Key_Down);
        QCOMPARE(f.findSetting->Results->currentRow(), 1);

        QTest::keyClick(f.findSetting->Edit, Qt::Key_Escape);
        QVERIFY(!f.findSetting->isVisible());
        QCOMPARE(f.PageControl1->currentWidget(), f.TabSheet1);

        // Opened again, the last search is selected, so typing replaces it.
        f.FindSettingAction->trigger();
        QCOMPARE(f.findSetting->Edit->selectedText(), QStringLiteral("GSM номер 1 ·"));
        f.findSetting->Edit->setText(QStringLiteral("нет такой настройки"));
        QCOMPARE(resultTexts(*f.findSetting), QStringList{"Ничего не найдено"});
        QTest::keyClick(f.findSetting->Edit, Qt::Key_Return);
        QCOMPARE(f.PageControl1->currentWidget(), f.TabSheet1);
    }

    // Secrets are listed by name only: their digits find nothing; settings of
    // tabs the design hides are not offered, since nothing could show them.
    void secretsAndHiddenTabs() {
        TestWindow w;
        MainWindow& f = *w.form;
        w.writeFile("site.prg", bytesOf(RealisticImage()));
        QVERIFY(f.loadProject(w.file("site.prg")));
        const QList<FindSetting::Item> items = f.findableSettings();
        const auto titled = [&](const QString& title) {
            for (const FindSetting::Item& i : items)
                if (i.title == title) return i;
            return FindSetting::Item{};
        };
        QCOMPARE(titled("PIN код, цифры").value, QStringLiteral("****"));
        for (const FindSetting::Item& i : FindSetting::matching(items, QStringLiteral("1234")))
            QVERIFY2(i.title != QStringLiteral("PIN код, цифры"), qPrintable(i.title));
        for (const FindSetting::Item& i : items) {
            QVERIFY2(i.tab != QStringLiteral("TabSheet4"), qPrintable(i.title));
            QVERIFY2(!i.tab.isEmpty(), qPrintable(i.title));
        }
        QVERIFY(FindSetting::matching(items, QStringLiteral("   ")).isEmpty());

        // A control shown only with "Дополнительно" says so until it is checked.
        const QString advanced = QStringLiteral("Кол-во попыток IP1 (видно с «Настройки → Дополнительно»)");
        QCOMPARE(titled(advanced).widget, QStringLiteral("Edit9"));
        f.N11->trigger();
        QCOMPARE(FindSetting::matching(f.findableSettings(), QStringLiteral("попыток IP1")).first().title,
                 QStringLiteral("Кол-во попыток IP1"));
    }
};

QTEST_MAIN(TestFindSetting)
#include "tst_findsetting.moc"
