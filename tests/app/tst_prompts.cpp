/*
 * Tests the scripted mode of Prompts, where each test runs between beginScript and endScript.
 * Answers queued with setNextAnswer, setNextFileName and setNextFileCancel are used up in order by
 * prompt calls, and every prompt is kept as a record. A prompt with nothing queued warns and
 * cancels.
 */
#include <QRegularExpression>
#include <QTest>
#include <QWidget>

#include "app/Prompts.h"

class TestPrompts : public QObject {
    Q_OBJECT
private slots:
    void init() { Prompts::beginScript(); }
    void cleanup() { Prompts::endScript(); }
    void filterInQtForm();
    void scriptedAnswersAreRecorded();
    void unexpectedPromptWarnsAndCancels();
};

void TestPrompts::filterInQtForm() {
    QCOMPARE(Prompts::qtFilter(QString::fromLatin1(Prompts::ProjectFileFilter)),
             QStringLiteral("Programmer Files (*.prg);;All Files (*)"));
}

void TestPrompts::scriptedAnswersAreRecorded() {
    // Any "Unexpected prompt" warning fails this test, so each of the four prompts below needs a
    // queued answer.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^Unexpected prompt")));
    QWidget owner;
    Prompts::setNextAnswer(Prompts::Answer::Cancel);
    QVERIFY(!Prompts::confirm(&owner, QStringLiteral("Сохранить изменения ?"), QStringLiteral(" Запись")));
    Prompts::setNextAnswer(Prompts::Answer::Ok);
    // A null owner shows up later as owned being false in the record.
    Prompts::plain(nullptr, QStringLiteral("Invalid Handle Value"), QStringLiteral("Vevudor1"));
    Prompts::setNextFileName(QStringLiteral("/tmp/a.prg"));
    QCOMPARE(Prompts::saveFileName(&owner), QStringLiteral("/tmp/a.prg"));
    Prompts::setNextFileCancel();
    QCOMPARE(Prompts::openFileName(&owner), QString());
    // Zero means all four queued answers were used, none left over.
    QCOMPARE(Prompts::pendingAnswers(), 0);

    const auto r = Prompts::records();
    QCOMPARE(r.size(), 4);
    QCOMPARE(r[0].text, QStringLiteral("Сохранить изменения ?"));
    QCOMPARE(r[0].caption, QStringLiteral(" Запись"));
    QCOMPARE(r[0].icon, Prompts::Icon::Information);
    QCOMPARE(r[0].buttons, Prompts::Buttons::OkCancel);
    QVERIFY(r[0].owned);
    QCOMPARE(r[1].icon, Prompts::Icon::None);
    QVERIFY(!r[1].owned);
    QCOMPARE(r[2].kind, Prompts::Kind::SaveFile);
    QCOMPARE(r[2].defaultSuffix, QStringLiteral("prg"));
    QCOMPARE(r[3].kind, Prompts::Kind::OpenFile);
}

void TestPrompts::unexpectedPromptWarnsAndCancels() {
    // The test also fails if this warning is never emitted.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Unexpected prompt")));
    // Nothing is queued, so the prompt cancels and confirm returns false.
    QVERIFY(!Prompts::confirm(nullptr, QStringLiteral("?"), QStringLiteral("x")));
    QCOMPARE(Prompts::unexpectedCount(), 1);
    QVERIFY(!Prompts::lastRecord().expected);
}

QTEST_MAIN(TestPrompts)
#include "tst_prompts.moc"
