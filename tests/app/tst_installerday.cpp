// An installer's day in the window: changes are tracked and never lost
// without a question, a file that is no project is refused, progress and the
// outcome's colour show in the status bar, write-all can verify itself, the
// password dialog takes what is typed, Tab goes down every page, and text
// fields say their limits.

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

#include "app/ChangeTracker.h"
#include "app/MainWindow.h"
#include "app/PanelStatusBar.h"
#include "app/PasswordDialog.h"
#include "image/ProjectFile.h"
#include "pages/GsmNumberDialog.h"
#include "pages/ObjectPage.h"
#include "support/ImageBuilder.h"
#include "support/PromptScript.h"
#include "support/TestWindow.h"
#include "widgets/InputLimits.h"
#include "widgets/KeyValueGrid.h"

namespace {

QByteArray bytesOf(const Image& image) {
    return QByteArray(reinterpret_cast<const char*>(image.data()), int(image.size()));
}

bool isWriteFrame(const std::vector<std::uint8_t>& f) {
    static const std::string head = "IP~BLWR=";
    return f.size() > head.size() && std::equal(head.begin(), head.end(), f.begin());
}

// The window's engine runs its write, the module acknowledging every frame;
// `eachTick` sees the window after every engine tick.
void acknowledgeWrite(TestWindow& w, const std::function<void()>& eachTick = {}) {
    MainWindow& f = *w.form;
    for (int t = 0; t < 600 && !f.WriteJobList.empty(); ++t) {
        const std::size_t before = w.serial.written.size();
        f.Timer2Timer();
        for (std::size_t i = before; i < w.serial.written.size(); ++i)
            if (isWriteFrame(w.serial.written[i])) w.serial.feed("~W=\r");
        f.Timer1Timer();
        if (eachTick) eachTick();
    }
}

// A module whose read password is the empty field's.
Image openModule() { return ImageBuilder(RealisticImage()).bytes(mem::ReadPassword, {0xFF, 0xFF}).image(); }

}  // namespace

class TestInstallerDay : public QObject {
    Q_OBJECT
private slots:
    void init() { beginPromptScript(); }
    void cleanup() { endPromptScript(); }

    // A value typed is a change of its page and of the title; typed back it is none.
    void changesAreTracked() {
        TestWindow w;
        MainWindow& f = *w.form;
        QCOMPARE(f.windowTitle(), QStringLiteral("Programmer_Korvan"));
        QVERIFY(!f.pagesChanged());

        w.writeFile(QStringLiteral("site.prg"), bytesOf(RealisticImage()));
        QVERIFY(f.loadProject(w.file(QStringLiteral("site.prg"))));
        QVERIFY(!f.pagesChanged());
        QVERIFY(f.windowTitle().contains(QStringLiteral("site.prg")));
        QVERIFY(!f.isWindowModified());
        // A connecting module sets the clock on the page: no setting of the installer's.
        f.moduleConnected({2031, 5, 6, 7, 8, 9});
        QVERIFY(!f.pagesChanged());
        const QString object = f.objectPage->ValueListEditor1->value(0);
        QVERIFY(f.windowTitle().contains(QStringLiteral("объект ") + object.trimmed()));

        f.objectPage->ValueListEditor1->setValue(0, QStringLiteral("777777"));
        QVERIFY(f.pagesChanged());
        QVERIFY(f.isWindowModified());
        QVERIFY(f.windowTitle().contains(QStringLiteral("777777")));
        QCOMPARE(f.changes().changedTabs(), QSet<QString>{QStringLiteral("TabSheet1")});
        QVERIFY(f.PageControl1->tabBar()->tabTextColor(0).isValid());
        QVERIFY(!f.PageControl1->tabBar()->tabTextColor(1).isValid());

        f.objectPage->ValueListEditor1->setValue(0, object);
        QVERIFY(!f.pagesChanged());
        QVERIFY(f.changes().changedTabs().isEmpty());
        QVERIFY(!f.PageControl1->tabBar()->tabTextColor(0).isValid());

        // Saved, the changes are kept: the title names the new file.
        f.objectPage->ValueListEditor1->setValue(0, QStringLiteral("777777"));
        QVERIFY(w.saveProject(QStringLiteral("other.prg")));
        QVERIFY(!f.pagesChanged());
        QVERIFY(f.windowTitle().contains(QStringLiteral("other.prg")));
    }

    // Closing, opening a project and reading the pages ask first when
    // changes would be lost; the answer decides.
    void changesAreNotLostWithoutAQuestion_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("goesOn");
        for (const char* action : {"close", "open", "read"}) {
            QTest::addRow("%s, cancel", action) << action << int(Prompts::Answer::Cancel) << false;
            QTest::addRow("%s, discard", action) << action << int(Prompts::Answer::Discard) << true;
            QTest::addRow("%s, save", action) << action << int(Prompts::Answer::Ok) << true;
        }
    }
    void changesAreNotLostWithoutAQuestion() {
        QFETCH(QString, action);
        QFETCH(int, answer);
        QFETCH(bool, goesOn);
        TestWindow w;
        MainWindow& f = *w.form;
        w.writeFile(QStringLiteral("next.prg"), bytesOf(RealisticImage()));
        f.objectPage->ValueListEditor1->setValue(0, QStringLiteral("424242"));

        Prompts::setNextAnswer(Prompts::Answer(answer));
        if (Prompts::Answer(answer) == Prompts::Answer::Ok)
            Prompts::setNextFileName(w.file(QStringLiteral("kept.prg")));
        bool went = false;
        if (action == QLatin1String("close")) {
            f.show();
            went = f.close();
        } else if (action == QLatin1String("open")) {
            went = f.loadProject(w.file(QStringLiteral("next.prg")));
        } else {
            if (goesOn)
                Prompts::setNextDialog([](QDialog* d) {
                    static_cast<PasswordDialog*>(d)->Password->clear();
                    return int(QDialog::Accepted);
                });
            f.N8Click();
            went = f.link().state().readActive;
        }
        const QList<Prompts::Record> records = Prompts::records();
        const auto question = std::find_if(records.begin(), records.end(), [](const Prompts::Record& r) {
            return r.buttons == Prompts::Buttons::SaveDiscardCancel;
        });
        QVERIFY(question != records.end());
        QVERIFY(question->text.contains(QStringLiteral("не сохранены")));
        QCOMPARE(went, goesOn);
        if (Prompts::Answer(answer) == Prompts::Answer::Ok) {
            QFile kept(w.file(QStringLiteral("kept.prg")));
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll().left(6), QByteArray("424242"));
        }
        if (!goesOn) QCOMPARE(f.objectPage->ValueListEditor1->value(0), QStringLiteral("424242"));
    }

    // Nothing to lose, nothing asked.
    void unchangedPagesAskNothing() {
        TestWindow w;
        MainWindow& f = *w.form;
        w.writeFile(QStringLiteral("site.prg"), bytesOf(RealisticImage()));
        QVERIFY(f.loadProject(w.file(QStringLiteral("site.prg"))));
        QVERIFY(f.loadProject(w.file(QStringLiteral("site.prg"))));
        f.show();
        QVERIFY(f.close());
        QVERIFY(Prompts::records().isEmpty());
    }

    // A file that is not exactly a project's 4096 bytes is refused: the
    // pages, both images and the title stay as they were, and nothing is asked.
    void aFileThatIsNoProjectIsRefused_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addRow("text notes") << QByteArray("call the client 9am");
        QTest::addRow("empty") << QByteArray();
        QTest::addRow("one byte short") << QByteArray(4095, 'x');
        QTest::addRow("one byte long") << QByteArray(4097, 'x');
    }
    void aFileThatIsNoProjectIsRefused() {
        QFETCH(QByteArray, content);
        TestWindow w;
        MainWindow& f = *w.form;
        w.writeFile(QStringLiteral("site.prg"), bytesOf(RealisticImage()));
        QVERIFY(f.loadProject(w.file(QStringLiteral("site.prg"))));
        f.objectPage->ValueListEditor1->setValue(0, QStringLiteral("123456"));
        const Image received = f.ReceivedImage, config = f.ConfigImage;
        const QString title = f.windowTitle();

        w.writeFile(QStringLiteral("notes.prg"), content);
        Prompts::setNextAnswer(Prompts::Answer::Ok);
        QVERIFY(!f.loadProject(w.file(QStringLiteral("notes.prg"))));
        const Prompts::Record box = Prompts::lastRecord();
        QCOMPARE(box.icon, Prompts::Icon::Exclamation);
        QVERIFY2(box.text.contains(QStringLiteral("не файл проекта")) &&
                     box.text.contains(QStringLiteral("%1 байт").arg(content.size())) &&
                     box.text.contains(QStringLiteral("4096")),
                 qPrintable(box.text));
        QCOMPARE(Prompts::records().size(), 1);
        QCOMPARE(f.ReceivedImage, received);
        QCOMPARE(f.ConfigImage, config);
        QCOMPARE(f.objectPage->ValueListEditor1->value(0), QStringLiteral("123456"));
        QVERIFY(!f.statusText(1).contains(QStringLiteral("notes.prg")));

        // Compared with the pages, the same file is refused alike.
        Prompts::setNextFileName(w.file(QStringLiteral("notes.prg")));
        Prompts::setNextAnswer(Prompts::Answer::Ok);
        f.CompareFileClick();
        QVERIFY(Prompts::lastRecord().text.contains(QStringLiteral("не файл проекта")));
    }

    // A write shows its progress in panel 1 beside the design's text, and a
    // completed write's text is green, then fades; the bar goes when it ends.
    void progressAndOutcomeShowInTheStatusBar() {
        TestWindow w({.writesEnabled = true});
        MainWindow& f = *w.form;
        QProgressBar* bar = f.StatusBar1->progressBar();
        QVERIFY(bar->isHidden());

        Prompts::setNextAnswer(Prompts::Answer::Ok);
        f.N15Click();
        QVERIFY(!f.WriteJobList.empty());
        QVERIFY(!bar->isHidden());
        QCOMPARE(bar->value(), 0);
        QList<int> seen;
        QString textSeen;
        acknowledgeWrite(w, [&] {
            if (bar->isHidden()) return;
            if (seen.isEmpty() || seen.last() != bar->value()) seen << bar->value();
            textSeen = bar->format();
            QVERIFY(f.statusText(1).startsWith(QStringLiteral(" Запись данных")));
        });
        QVERIFY(seen.size() > 5);
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
        QVERIFY2(textSeen.contains(QStringLiteral("осталось")), qPrintable(textSeen));
        QVERIFY(bar->isHidden());
        QCOMPARE(f.statusText(1), QStringLiteral(" Запись данных завершена"));
        QCOMPARE(f.StatusBar1->panelTone(1), PanelStatusBar::Tone::Success);
        QVERIFY(f.StatusBar1->shownColour(1) != PanelStatusBar::panelColour(1));

        // Another page shown: the finished text fades.
        f.PageControl1->setCurrentIndex(1);
        QCOMPARE(f.StatusBar1->panelTone(1), PanelStatusBar::Tone::Stale);
        // A new text is drawn in the panel's own colour again.
        f.setStatus(1, QStringLiteral(" Чтение данных "));
        QCOMPARE(f.StatusBar1->shownColour(1), PanelStatusBar::panelColour(1));
    }

    // A read's progress counts blocks; a wrong password's text is an error's red.
    void readProgressAndAFailedRead() {
        TestWindow w;
        MainWindow& f = *w.form;
        Prompts::setNextDialog([](QDialog* d) {
            static_cast<PasswordDialog*>(d)->Password->setText(QStringLiteral("00001"));
            return int(QDialog::Accepted);
        });
        f.N8Click();
        QList<int> seen;
        for (int block = 0; block < 8; ++block) {
            f.Timer2Timer();
            w.serial.feed(LinkFixture::blockAnswer(openModule(), block));
            f.Timer1Timer();
            if (!f.StatusBar1->progressBar()->isHidden()) seen << f.StatusBar1->progressBar()->value();
        }
        f.Timer2Timer();
        QVERIFY(!seen.isEmpty());
        QVERIFY(f.StatusBar1->progressBar()->isHidden());
        QVERIFY(f.statusText(1).contains(QStringLiteral("Пароль не совпал")));
        QCOMPARE(f.StatusBar1->panelTone(1), PanelStatusBar::Tone::Error);
        f.StatusBar1->fadeOutcome();
        QCOMPARE(f.StatusBar1->panelTone(1), PanelStatusBar::Tone::Stale);
    }

    // Waiting for a remote module, panel 0 names the TCP port, not the COM port.
    void remoteWorkSaysTcpInPanelZero() {
        TestWindow w;
        MainWindow& f = *w.form;
        f.N18Click();
        QVERIFY(f.serverActive());
        QVERIFY(f.statusText(0).startsWith(QStringLiteral("TCP ")));
        f.N19Click();
        QVERIFY(f.statusText(0).startsWith(QStringLiteral("COM")));
    }

    // With "Проверять сразу…" checked, a completed write-all starts the
    // verification read at once, with the written read password; unchecked,
    // nothing follows the write.
    void writeAllVerifiesWhenAsked_data() {
        QTest::addColumn<bool>("checked");
        QTest::addRow("checked") << true;
        QTest::addRow("unchecked") << false;
    }
    void writeAllVerifiesWhenAsked() {
        QFETCH(bool, checked);
        TestWindow w;
        MainWindow& f = *w.form;
        w.serialRead(openModule());
        f.VerifyAfterWriteAllAction->setChecked(checked);
        Prompts::setNextAnswer(Prompts::Answer::Ok);
        f.N15Click();
        acknowledgeWrite(w);
        QCOMPARE(f.statusText(1), QStringLiteral(" Запись данных завершена"));
        QCOMPARE(f.link().state().readActive, checked);
        if (!checked) return;
        QCOMPARE(f.session().readPurpose(), ReadPurpose::Verify);
        QCOMPARE(f.link().state().ReadPassword, f.session().writtenReadPassword());
        // The module answers with what was written: confirmed.
        w.answerRead(f.ConfigImage);
        QCOMPARE(f.statusText(1), QStringLiteral("Запись подтверждена"));
    }

    // The password dialog takes what is typed: focused, its old text selected.
    void passwordDialogReplacesTheOldText() {
        TestWindow w;
        MainWindow& f = *w.form;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        PasswordDialog& d = *f.passwordDialog();
        d.Password->setText(QStringLiteral("12345"));
        d.setNewPasswordVisible(false);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.Password->selectedText(), QStringLiteral("12345"));
        QApplication::setActiveWindow(&d);
        QTRY_VERIFY(d.Password->hasFocus());
        QTest::keyClicks(d.Password, QStringLiteral("00123"));
        QCOMPARE(d.Password->text(), QStringLiteral("00123"));
        QVERIFY(d.Password->toolTip().contains(QStringLiteral("5 цифр, например 00123")));
        d.reject();
    }

    // Tab goes through every shown page from top to bottom and reaches every
    // control: on "Объект" from the first grid to the IP grid, the poll
    // time, the PIN and "Записать".
    void tabGoesDownEveryPage() {
        TestWindow w({.writesEnabled = true});
        MainWindow& f = *w.form;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        for (int i = 0; i < f.PageControl1->count(); ++i) {
            if (!f.PageControl1->isTabVisible(i)) continue;
            f.PageControl1->setCurrentIndex(i);
            QWidget* sheet = f.PageControl1->widget(i);
            QTRY_VERIFY(sheet->isVisible());
            QCoreApplication::processEvents();
            f.orderTabs();
            QList<QWidget*> stops;
            for (QWidget* c : sheet->findChildren<QWidget*>())
                if ((c->focusPolicy() & Qt::TabFocus) && c->isVisibleTo(sheet) && c->isEnabled() &&
                    !qobject_cast<QAbstractItemView*>(c->parentWidget()) &&
                    !c->parentWidget()->inherits("QAbstractSpinBox") && !c->parentWidget()->inherits("QComboBox") &&
                    !c->parentWidget()->inherits("QAbstractScrollArea"))
                    stops << c;
            if (stops.isEmpty()) continue;
            // Walk the chain from the top-most stop.
            QWidget* first = *std::min_element(stops.begin(), stops.end(), [sheet](QWidget* a, QWidget* b) {
                const QPoint pa = a->mapTo(sheet, QPoint()), pb = b->mapTo(sheet, QPoint());
                return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
            });
            QList<QWidget*> reached;
            QWidget* c = first;
            int lastTop = -1000;
            for (int n = 0; n < 500 && reached.size() < stops.size(); ++n) {
                if (stops.contains(c) && !reached.contains(c)) {
                    const int top = c->mapTo(sheet, QPoint()).y();
                    QVERIFY2(top >= lastTop - 8, qPrintable(QStringLiteral("%1: %2 comes after a lower control")
                                                                .arg(f.PageControl1->tabText(i), c->objectName())));
                    lastTop = std::max(lastTop, top);
                    reached << c;
                }
                c = c->nextInFocusChain();
            }
            QCOMPARE(reached.size(), stops.size());
        }
        const QList<QWidget*> chain = [&] {
            QList<QWidget*> out;
            QWidget* c = f.objectPage->ValueListEditor1;
            for (int n = 0; n < 200; ++n, c = c->nextInFocusChain()) out << c;
            return out;
        }();
        const auto at = [&](QWidget* x) { return chain.indexOf(x); };
        QVERIFY(at(f.objectPage->ValueListEditor2) > 0);
        QVERIFY(at(f.objectPage->Edit5) > at(f.objectPage->ValueListEditor2));
        QVERIFY(at(f.objectPage->SpeedButton9) > at(f.objectPage->ValueListEditor2));
        QVERIFY(!f.objectPage->ValueListEditor1->tabKeyNavigation());
    }

    // A text field stops at what the module keeps and says so, before and
    // when it cuts: the GSM number dialog's field with 10 characters.
    void textFieldsSayTheirLimits() {
        TestWindow w;
        MainWindow& f = *w.form;
        QLineEdit* number = f.gsmNumberDialog()->Edit1;
        QCOMPARE(number->maxLength(), 10);
        QCOMPARE(number->toolTip(), QStringLiteral("Не более 10 символов: цифры, в начале может быть +"));
        f.Form2->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.Form2));
        number->clear();
        QTest::keyClicks(number, QStringLiteral("+79165554433"));
        QCOMPARE(number->text(), QStringLiteral("+791655544"));
        QTRY_COMPARE(QToolTip::text(), number->toolTip());
        f.Form2->hide();

        // Every limited field of the pages and dialogs has its tooltip, the
        // dialogs' once they are built.
        f.rearmCodeDialog();
        f.portDialog();
        f.zoneEventDialog();
        f.userCodeDialog();
        f.passwordDialog();
        f.smsTextDialog();
        f.gsmSelectionDialog();
        for (QLineEdit* e : f.findChildren<QLineEdit*>())
            if (e->maxLength() < 32767 && e->inputMask().isEmpty())
                QVERIFY2(e->toolTip().contains(QString::number(e->maxLength())), qPrintable(e->objectName()));
        QCOMPARE(InputLimitText(21), QStringLiteral("Не более 21 символа"));
        QCOMPARE(InputLimitText(11), QStringLiteral("Не более 11 символов"));
    }
};

QTEST_MAIN(TestInstallerDay)
#include "tst_installerday.moc"
