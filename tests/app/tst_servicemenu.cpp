// The "Сервис" menu through the main window: comparing the pages with a file
// and with the module, the comparison window itself, and the module history
// kept by reads and writes. The module is the fake serial line answering from
// an image; the simulated module's runs are in the integration tests.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "app/CompareWindow.h"
#include "app/HistoryWindow.h"
#include "app/MainWindow.h"
#include "app/PasswordDialog.h"
#include "app/TraceMemo.h"
#include "history/HistoryStore.h"
#include "pages/GsmPage.h"
#include "pages/ObjectPage.h"
#include "support/ImageBuilder.h"
#include "support/ImageBytes.h"
#include "support/LinkFixture.h"
#include "support/PromptScript.h"
#include "support/TestWindow.h"
#include "widgets/KeyValueGrid.h"

namespace {

const QString kReadDone = QStringLiteral(" Чтение данных завершено");

// The site's configuration: password 1234, object 004512.
Image site() { return RealisticImage(); }

void scriptPassword(const QString& password) {
    Prompts::setNextDialog([password](QDialog* d) {
        static_cast<PasswordDialog*>(d)->Password->setText(password);
        return int(QDialog::Accepted);
    });
}

// Every write frame acknowledged until the list is empty.
void answerWrites(TestWindow& w) {
    for (int i = 0; i < 400 && !w.form->WriteJobList.empty(); ++i) {
        const std::size_t before = w.serial.written.size();
        w.form->Timer2Timer();
        if (w.serial.written.size() > before) w.serial.feed("~W=OK\r");
        w.form->Timer1Timer();
    }
}

// "page | label" of every row the comparison window lists.
QStringList rowNames(const CompareWindow& c) {
    QStringList out;
    for (const CompareWindow::Row& r : c.rows()) out << r.page + QStringLiteral(" | ") + r.label;
    return out;
}

QTreeWidgetItem* itemOf(const CompareWindow& c, const QString& label) {
    for (int g = 0; g < c.Tree->topLevelItemCount(); ++g)
        for (int i = 0; i < c.Tree->topLevelItem(g)->childCount(); ++i)
            if (c.Tree->topLevelItem(g)->child(i)->text(1) == label) return c.Tree->topLevelItem(g)->child(i);
    return nullptr;
}

QStringList menuTitles(QMenuBar* bar) {
    QStringList out;
    for (QAction* a : bar->actions())
        if (a->isVisible()) out << a->text().remove(QLatin1Char('&'));
    return out;
}

QStringList entryNames(const std::vector<HistoryEntry>& entries) {
    QStringList out;
    for (const HistoryEntry& e : entries)
        out << QString::fromStdString(e.object) + QLatin1Char(' ') + HistoryWindow::kindText(e.kind);
    return out;
}

// One field changed on each page with settings, as a file an installer mails in.
Image siteWithOneChangePerPage() {
    return ImageBuilder(site())
        .text(mem::ReceiverNumber, "R7A2")
        .text(mem::gsmNumber(2), "9037654329")
        .code(mem::userCode(3), "7395")
        .sms(4, u"Дверь")
        .byte(mem::EntryDelay, 31)
        .text(mem::NtpServer, "192.168.001.002")
        .image();
}

const QStringList kOneChangePerPage = {
    QStringLiteral("Объект | Приемник №"),
    QStringLiteral("GSM номера | GSM номер 2 · Номер"),
    QStringLiteral("Коды и Разделы | Код 3 · Цифры"),
    QStringLiteral("SMS сообщения | СМС №4 · Текст"),
    QStringLiteral("Характеристики | Таймера, сек · Вход"),
    QStringLiteral("Настройки | NTP сервер"),
};

}  // namespace

class TestServiceMenu : public QObject {
    Q_OBJECT
private slots:
    void init() { beginPromptScript(); }
    void cleanup() { endPromptScript(); }

    void menuFollowsRemoteAccess() {
        TestWindow w;
        MainWindow& f = *w.form;
        QCOMPARE(menuTitles(f.menuBar()),
                 QStringList({"Файл", "Настройки", "Считать", "Записать", "Удалённый доступ", "Сервис"}));
        QStringList items;
        for (QAction* a : f.ServiceMenu->actions()) {
            items << (a->isSeparator() ? QStringLiteral("-") : a->text().remove(QLatin1Char('&')));
            // Ctrl+F, which the design does not take, finds a setting.
            QCOMPARE(a->shortcut(), a == f.FindSettingAction ? QKeySequence(Qt::CTRL | Qt::Key_F) : QKeySequence());
        }
        QCOMPARE(items, QStringList({"Сравнить с файлом…", "Сравнить с модулем", "Проверить запись",
                                     "Проверять сразу после «Записать → Настройки модуля»", "-", "История…", "-",
                                     "Печать паспорта объекта…", "Паспорт объекта в PDF…", "-", "Найти настройку…"}));
        QVERIFY(!f.VerifyWriteAction->isEnabled());
        QVERIFY(f.CompareFileAction->isEnabled() && f.CompareModuleAction->isEnabled() && f.HistoryAction->isEnabled());
    }

    void compareWithFileListsOneRowPerChangedPage() {
        TestWindow w;
        MainWindow& f = *w.form;
        w.writeFile(QStringLiteral("site.prg"), bytesOf(site()));
        QVERIFY(f.loadProject(w.file(QStringLiteral("site.prg"))));
        w.writeFile(QStringLiteral("mailed.prg"), bytesOf(siteWithOneChangePerPage()));
        const Image received = f.ReceivedImage, config = f.ConfigImage;

        Prompts::setNextFileName(w.file(QStringLiteral("mailed.prg")));
        f.CompareFileClick();
        CompareWindow& c = *f.comparison();
        QVERIFY(c.isVisible());
        QCOMPARE(rowNames(c), kOneChangePerPage);
        QCOMPARE(c.CountLabel->text(), QStringLiteral("Найдено: 6 различий"));
        QCOMPARE(c.Tree->headerItem()->text(2), QStringLiteral("Сейчас"));
        QCOMPARE(c.Tree->headerItem()->text(3), QStringLiteral("В файле"));
        QCOMPARE(c.Tree->topLevelItemCount(), 6);
        QCOMPARE(c.rows().at(0).now, QStringLiteral("R7A1"));
        QCOMPARE(c.rows().at(0).other, QStringLiteral("R7A2"));

        // The user code is a secret: masked until asked for, and the row says
        // it changed rather than showing the mask twice.
        QTreeWidgetItem* code = itemOf(c, QStringLiteral("Код 3 · Цифры"));
        QVERIFY(code);
        QCOMPARE(code->text(2), QString::fromLatin1(CompareWindow::kMask));
        QCOMPARE(code->text(3), QStringLiteral("изменён"));
        c.ShowSecrets->setChecked(true);
        code = itemOf(c, QStringLiteral("Код 3 · Цифры"));
        QCOMPARE(code->text(2), QStringLiteral("1111"));
        QCOMPARE(code->text(3), QStringLiteral("7395"));

        // Nothing the compare read changed anything.
        QCOMPARE(f.ReceivedImage, received);
        QCOMPARE(f.ConfigImage, config);
        QCOMPARE(f.objectPage->ValueListEditor1->value(1), QStringLiteral("R7A1"));

        // The same file again: nothing differs.
        Prompts::setNextFileName(w.file(QStringLiteral("site.prg")));
        f.CompareFileClick();
        QVERIFY(c.rows().isEmpty());
        QCOMPARE(c.CountLabel->text(), QStringLiteral("Нет различий"));
        QVERIFY(!c.SaveButton->isEnabled());

        // A file that cannot be read: a box, and the window keeps what it showed.
        Prompts::setNextFileName(w.file(QStringLiteral("missing.prg")));
        Prompts::setNextAnswer(Prompts::Answer::Ok);
        f.CompareFileClick();
        QCOMPARE(Prompts::lastRecord().icon, Prompts::Icon::Exclamation);
    }

    void doubleClickBringsUpTheField() {
        TestWindow w;
        MainWindow& f = *w.form;
        w.writeFile(QStringLiteral("site.prg"), bytesOf(site()));
        QVERIFY(f.loadProject(w.file(QStringLiteral("site.prg"))));
        w.writeFile(QStringLiteral("mailed.prg"), bytesOf(siteWithOneChangePerPage()));
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        Prompts::setNextFileName(w.file(QStringLiteral("mailed.prg")));
        f.CompareFileClick();

        QTreeWidgetItem* gsm = itemOf(*f.comparison(), QStringLiteral("GSM номер 2 · Номер"));
        QVERIFY(gsm);
        emit f.comparison()->Tree->itemDoubleClicked(gsm, 1);
        QCOMPARE(f.PageControl1->currentWidget(), f.TabSheet2);
        QCOMPARE(f.gsmPage->ValueListEditor3->currentRow(), 1);
        QTRY_VERIFY(f.gsmPage->ValueListEditor3->hasFocus());

        // A page group's own row leads nowhere.
        emit f.comparison()->Tree->itemDoubleClicked(f.comparison()->Tree->topLevelItem(0), 0);
        QCOMPARE(f.PageControl1->currentWidget(), f.TabSheet2);
    }

    void savesTheListAsTextOrCsv_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("firstLines");
        QTest::addRow("csv") << "diff.csv"
                             << "Страница,Параметр,Сейчас,В файле\r\nОбъект,Приемник №,R7A1,R7A2\r\n";
        QTest::addRow("text") << "diff.txt"
                              << "Страницы и файл «mailed.prg»\nНайдено: 6 различий\n\nОбъект\n";
    }
    void savesTheListAsTextOrCsv() {
        QFETCH(QString, name);
        QFETCH(QString, firstLines);
        TestWindow w;
        MainWindow& f = *w.form;
        w.writeFile(QStringLiteral("site.prg"), bytesOf(site()));
        QVERIFY(f.loadProject(w.file(QStringLiteral("site.prg"))));
        w.writeFile(QStringLiteral("mailed.prg"), bytesOf(siteWithOneChangePerPage()));
        Prompts::setNextFileName(w.file(QStringLiteral("mailed.prg")));
        f.CompareFileClick();

        Prompts::setNextFileName(w.file(name));
        f.comparison()->SaveButton->click();
        QCOMPARE(Prompts::lastRecord().kind, Prompts::Kind::SaveFile);
        QFile saved(w.file(name));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(saved.readAll());
        QVERIFY2(text.startsWith(firstLines), qPrintable(text));
        // Secrets stay masked in the file unless shown.
        QVERIFY(!text.contains(QStringLiteral("7395")));
        QVERIFY(text.contains(QString::fromLatin1(CompareWindow::kMask)));
    }

    // A read that compares: the same dialog and engine as a read, into its own
    // image; the pages, both images and the write commands stay as they were.
    void compareWithModuleTouchesNothing() {
        TestWindow w;
        MainWindow& f = *w.form;
        const Image received = f.ReceivedImage, config = f.ConfigImage;
        const QString objectShown = f.objectPage->ValueListEditor1->value(0);

        scriptPassword(QStringLiteral("1234"));
        f.CompareModuleClick();
        QCOMPARE(w.serial.openedPorts.size(), std::size_t(1));
        w.answerRead(site());

        QCOMPARE(f.statusText(1), kReadDone);
        QCOMPARE(f.ReceivedImage, received);
        QCOMPARE(f.ConfigImage, config);
        QCOMPARE(f.objectPage->ValueListEditor1->value(0), objectShown);
        QVERIFY(!f.N14->menuAction()->isEnabled());
        QVERIFY(!f.objectPage->SpeedButton9->isEnabled());
        QVERIFY(f.comparison()->isVisible());
        QCOMPARE(f.comparison()->Tree->headerItem()->text(3), QStringLiteral("В модуле"));
        QVERIFY(rowNames(*f.comparison()).contains(QStringLiteral("Объект | Объект №")));
        // The module's image is in the history all the same, marked as a comparison's read.
        QCOMPARE(entryNames(f.history().list()), QStringList({"004512 Чтение для сравнения"}));

        // The next read is for the pages again.
        scriptPassword(QStringLiteral("1234"));
        f.N8Click();
        w.answerRead(site());
        QCOMPARE(f.objectPage->ValueListEditor1->value(0), QStringLiteral("004512"));
    }

    void compareWithModuleListsWhatDiffers() {
        TestWindow w;
        MainWindow& f = *w.form;
        w.writeFile(QStringLiteral("site.prg"), bytesOf(site()));
        QVERIFY(f.loadProject(w.file(QStringLiteral("site.prg"))));
        scriptPassword(QStringLiteral("1234"));
        f.CompareModuleClick();
        w.answerRead(ImageBuilder(site()).byte(mem::SirenTime, 60).image());
        QCOMPARE(rowNames(*f.comparison()), QStringList({"Характеристики | Таймера, сек · Сирена"}));
        QCOMPARE(f.comparison()->rows().at(0).now, QStringLiteral("120"));
        QCOMPARE(f.comparison()->rows().at(0).other, QStringLiteral("60"));

        // A wrong password ends the compare as it ends a read, with no window.
        f.comparison()->hide();
        scriptPassword(QStringLiteral("1"));
        f.CompareModuleClick();
        w.answerRead(site());
        QCOMPARE(f.statusText(1), QStringLiteral("!!! ОШИБКА чтение данных - Пароль не совпал!"));
        QVERIFY(!f.comparison()->isVisible());
    }

    void verifyNeedsACompletedWrite() {
        TestWindow w;
        Prompts::setNextAnswer(Prompts::Answer::Ok);
        w.form->VerifyWriteClick();
        QCOMPARE(Prompts::lastRecord().icon, Prompts::Icon::Exclamation);
        QVERIFY(w.serial.openedPorts.empty());
    }

    void historyKeepsReadsAndWrites() {
        TestWindow w;
        MainWindow& f = *w.form;
        scriptPassword(QStringLiteral("1234"));
        f.N8Click();
        w.answerRead(site());
        QCOMPARE(entryNames(f.history().list()), QStringList({"004512 Чтение"}));

        // One change on the object page, written.
        f.objectPage->ValueListEditor1->setValue(1, QStringLiteral("R7A2"));
        Prompts::setNextAnswer(Prompts::Answer::Ok);
        f.SpeedButton9Click();
        answerWrites(w);
        QCOMPARE(f.statusText(1), QStringLiteral(" Запись данных завершена"));
        QVERIFY(f.VerifyWriteAction->isEnabled());
        QVERIFY(!f.session().record().empty());
        QCOMPARE(entryNames(f.history().list()), QStringList({"004512 Запись", "004512 Чтение"}));
        QFile written(QString::fromStdString(f.history().list().front().path.string()));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), bytesOf(f.ConfigImage));

        // Another object's read, kept directly, with a clock set back: it is
        // still the newest, as entries go in the order they were kept.
        QVERIFY(f.history()
                    .keep(ImageBuilder(site()).text(mem::ObjectNumber, "0777").image(), HistoryKind::Read,
                          {2000, 1, 1, 0, 0, 0})
                    .ok);

        f.HistoryClick();
        HistoryWindow& h = *f.historyList();
        QVERIFY(h.isVisible());
        QCOMPARE(h.List->topLevelItemCount(), 3);
        QCOMPARE(h.List->topLevelItem(0)->text(0), QStringLiteral("0777"));
        QCOMPARE(h.List->topLevelItem(1)->text(2), QStringLiteral("Запись"));
        QCOMPARE(h.changesText(1), QStringLiteral("1"));
        QCOMPARE(h.changesText(2), QString());
        h.ObjectFilter->setCurrentIndex(h.ObjectFilter->findText(QStringLiteral("004512")));
        QCOMPARE(h.List->topLevelItemCount(), 2);

        // The two entries against each other.
        h.selectRows({0, 1});
        QVERIFY(h.CompareEntriesButton->isEnabled());
        QVERIFY(!h.OpenButton->isEnabled());
        h.CompareEntriesButton->click();
        QCOMPARE(rowNames(*f.comparison()), QStringList({"Объект | Приемник №"}));
        QCOMPARE(f.comparison()->rows().at(0).now, QStringLiteral("R7A1"));
        QCOMPARE(f.comparison()->rows().at(0).other, QStringLiteral("R7A2"));

        // The read against the pages, then opened as a project.
        h.selectRows({1});
        h.ComparePagesButton->click();
        // Output 1 is in a siren mode, whose partition checks a serial read
        // clears on the page: the pages would write them cleared.
        QCOMPARE(rowNames(*f.comparison()),
                 QStringList({"Объект | Приемник №", "Характеристики | Режим выход 1 · Разделы"}));
        QCOMPARE(f.comparison()->Tree->headerItem()->text(3), QStringLiteral("В записи"));
        h.OpenButton->click();
        QCOMPARE(f.objectPage->ValueListEditor1->value(1), QStringLiteral("R7A1"));
        QVERIFY(
            std::equal(f.ReceivedImage.begin(), f.ReceivedImage.begin() + mem::SerialReadArea.size, site().begin()));
    }

    void unwritableHistoryDoesNotStopARead() {
        QTemporaryDir dir;
        QFile plain(dir.filePath(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        TestWindow w(TestWindow::Setup{.historyDirectory = dir.filePath(QStringLiteral("plain/history"))});
        MainWindow& f = *w.form;
        scriptPassword(QStringLiteral("1234"));
        f.N8Click();
        w.answerRead(site());
        QCOMPARE(f.statusText(1), kReadDone + QStringLiteral(" (копия в историю не сохранена)"));
        QCOMPARE(f.objectPage->ValueListEditor1->value(0), QStringLiteral("004512"));
        QVERIFY(f.N14->menuAction()->isEnabled());
        QVERIFY(f.Memo1->lines().join(QLatin1Char('\n')).contains(QStringLiteral("History^ ")));

        // Said once per session.
        scriptPassword(QStringLiteral("1234"));
        f.N8Click();
        w.answerRead(site());
        QCOMPARE(f.statusText(1), kReadDone);
    }
};

QTEST_MAIN(TestServiceMenu)
#include "tst_servicemenu.moc"
