/*
 * Checks the scripted prompt layer. Queued answers are taken in order, and each prompt is recorded
 * with its text, caption, icon, buttons, kind and owner. A prompt with nothing queued warns
 * "Unexpected prompt" and cancels. With the script ended, a real box answers Enter with its
 * default button. init and cleanup open and close a script around each test.
 */
#include <QApplication>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "widgets/Prompts.h"

class TestPrompts : public QObject {
    Q_OBJECT
private slots:
    void init() { Prompts::beginScript(); }
    void cleanup() { Prompts::endScript(); }
    void filterInQtForm();
    void scriptedAnswersAreRecorded();
    void unexpectedPromptWarnsAndCancels();
    void enterPressesTheDefaultButton_data();
    void enterPressesTheDefaultButton();
};

// Lets Prompts::Answer be a column of the data table and a QFETCH target.
Q_DECLARE_METATYPE(Prompts::Answer)

void TestPrompts::filterInQtForm() {
    QCOMPARE(Prompts::qtFilter(QString::fromLatin1(Prompts::ProjectFileFilter)),
             QStringLiteral("Programmer Files (*.prg);;All Files (*)"));
}

void TestPrompts::scriptedAnswersAreRecorded() {
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^Unexpected prompt")));
    QWidget owner;
    // Cancel makes confirm return false, and each queued answer is used by the next prompt only.
    Prompts::setNextAnswer(Prompts::Answer::Cancel);
    QVERIFY(!Prompts::confirm(&owner, QStringLiteral("Сохранить изменения ?"), QStringLiteral(" Запись")));
    Prompts::setNextAnswer(Prompts::Answer::Ok);
    Prompts::plain(nullptr, QStringLiteral("Invalid Handle Value"), QStringLiteral("Vevudor1"));
    Prompts::setNextFileName(QStringLiteral("/tmp/a.prg"));
    QCOMPARE(Prompts::saveFileName(&owner), QStringLiteral("/tmp/a.prg"));
    Prompts::setNextFileCancel();
    QCOMPARE(Prompts::openFileName(&owner), QString());
    // Four prompts took the four queued answers, so nothing is left over.
    QCOMPARE(Prompts::pendingAnswers(), 0);

    const auto r = Prompts::records();
    QCOMPARE(r.size(), 4);
    QCOMPARE(r[0].text, QStringLiteral("Сохранить изменения ?"));
    QCOMPARE(r[0].caption, QStringLiteral(" Запись"));
    QCOMPARE(r[0].icon, Prompts::Icon::Information);
    QCOMPARE(r[0].buttons, Prompts::Buttons::OkCancel);
    QVERIFY(r[0].owned);
    // No owner widget was passed, so the record is not owned.
    QCOMPARE(r[1].icon, Prompts::Icon::None);
    QVERIFY(!r[1].owned);
    QCOMPARE(r[2].kind, Prompts::Kind::SaveFile);
    QCOMPARE(r[2].defaultSuffix, QStringLiteral("prg"));
    QCOMPARE(r[3].kind, Prompts::Kind::OpenFile);
}

void TestPrompts::unexpectedPromptWarnsAndCancels() {
    // Nothing is queued, so the prompt warns; ignoreMessage both expects that warning and keeps it
    // from failing the test.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Unexpected prompt")));
    QVERIFY(!Prompts::confirm(nullptr, QStringLiteral("?"), QStringLiteral("x")));
    QCOMPARE(Prompts::unexpectedCount(), 1);
    QVERIFY(!Prompts::lastRecord().expected);
}

void TestPrompts::enterPressesTheDefaultButton_data() {
    QTest::addColumn<Prompts::Answer>("defaultAnswer");
    QTest::addRow("OK, the usual question") << Prompts::Answer::Ok;
    QTest::addRow("Cancel, a destructive question") << Prompts::Answer::Cancel;
}

// A real box, not a scripted one: Enter answers with the default button.
void TestPrompts::enterPressesTheDefaultButton() {
    QFETCH(Prompts::Answer, defaultAnswer);
    // Ends the script that init opened, so message shows a real box.
    Prompts::endScript();
    auto boxes = [] {
        QList<QMessageBox*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) out << box;
        return out;
    };
    // A zero-delay timer runs only once events are processed, which here happens while the box
    // waits for its answer.
    QTimer::singleShot(0, [&] {
        for (QMessageBox* box : boxes()) QTest::keyClick(box, Qt::Key_Return);
    });
    // Should Enter not close it, the box is closed without an answer, which
    // fails the comparison below instead of hanging the test.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [&] {
        for (QMessageBox* box : boxes()) box->done(-1);
    });
    // The guard waits five seconds before closing whatever box is still visible.
    guard.start(5000);
    const Prompts::Answer answer =
        Prompts::message(nullptr, QStringLiteral("Сброс настроек модуля"), QStringLiteral(" Настройки"),
                         Prompts::Icon::Exclamation, Prompts::Buttons::OkCancel, defaultAnswer);
    // A guard that is still active means Enter closed the box before the guard fired.
    QVERIFY(guard.isActive());
    QCOMPARE(answer, defaultAnswer);
}

QTEST_MAIN(TestPrompts)
#include "tst_prompts.moc"
