/*
 * Drives a KeyValueGrid as a user would: the grid is shown, a real line editor is opened on row
 * 0's value, keys are typed and Return is pressed, then the test reads what the grid stored. The
 * data rows trace how masks filter typed characters and where they place them. The other tests
 * cover the read-only ellipsis row and its button, which changes emit valueChanged, and a key's
 * display text kept apart from the key.
 */
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "widgets/KeyValueGrid.h"

namespace {

// Shows the grid and opens the editor of row 0's value, as the user's click does.
QLineEdit* openValueEditor(KeyValueGrid& grid) {
    grid.show();
    // A grid that never gets on screen yields no editor, and nullptr then fails the caller's
    // QVERIFY instead of crashing.
    if (!QTest::qWaitForWindowExposed(&grid)) return nullptr;
    grid.setCurrentCell(0, 1);
    grid.editItem(grid.item(0, 1));
    // The line editor is the grid's child that editItem has just opened.
    return grid.findChild<QLineEdit*>();
}

// Types `text` at the cursor and ends the edit with Return.
void typeAndCommit(QLineEdit* edit, const QString& text) {
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    // The view commits a Return through a queued call.
    QCoreApplication::processEvents();
}

}  // namespace

// The masks as the user meets them: what typing leaves in the cell.
class TestKeyValueGrid : public QObject {
    Q_OBJECT
private slots:
    void typedEntry_data();
    void typedEntry();
    void blanksOfAnAddressSurviveAnotherEdit();
    void ellipsisRowIsReadOnlyAndEmitsItsRow();
    void userEditEmitsChangeButBlockedShowDoesNot();
    void keyDisplayLeavesTheKey();
};

void TestKeyValueGrid::typedEntry_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addRow("six digits") << "000000"
                                << "123456"
                                << "123456";
    QTest::addRow("digits refuse letters") << "0000"
                                           << "1a2b"
                                           << "12";
    QTest::addRow("partly filled keeps what was typed") << "0000"
                                                        << "12"
                                                        << "12";
    QTest::addRow("letters or digits") << "AAAA"
                                       << "A1b2"
                                       << "A1b2";
    QTest::addRow("letters or digits refuse signs") << "AAAA"
                                                    << "-+A*"
                                                    << "A";
    QTest::addRow("full address keeps its dots") << "000.000.000.000"
                                                 << "192168001010"
                                                 << "192.168.001.010";
    QTest::addRow("short groups jump on the dot, blanks keep their places") << "000.000.000.000"
                                                                            << "10.0.0.1"
                                                                            << "10 .0  .0  .1  ";
    QTest::addRow("half-typed address") << "000.000.000.000"
                                        << "10.0"
                                        << "10 .0  .   .   ";
    QTest::addRow("one digit") << "0"
                               << "78"
                               << "7";
    QTest::addRow("no mask") << ""
                             << "internet.mts.ru"
                             << "internet.mts.ru";
}

void TestKeyValueGrid::typedEntry() {
    QFETCH(QString, mask);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    KeyValueGrid grid;
    grid.setKeys({QStringLiteral("Row")});
    grid.setRowMask(0, mask);
    auto* edit = openValueEditor(grid);
    QVERIFY(edit);
    // Typing starts at the mask's first place, so each row's typed text lines up with its mask
    // from the start.
    edit->setCursorPosition(0);
    typeAndCommit(edit, typed);
    QCOMPARE(grid.value(0), stored);
}

void TestKeyValueGrid::blanksOfAnAddressSurviveAnotherEdit() {
    KeyValueGrid grid;
    grid.setKeys({QStringLiteral("Row")});
    grid.setRowMask(0, QStringLiteral("000.000.000.000"));
    grid.setValue(0, QStringLiteral("10 .0  .   .   "));
    auto* edit = openValueEditor(grid);
    QVERIFY(edit);
    // The editor shows a blank place as '_', while the stored value holds a space there.
    QCOMPARE(edit->displayText(), QStringLiteral("10_.0__.___.___"));
    // The third group typed after its dot: the first two stay where they were.
    edit->setCursorPosition(8);
    typeAndCommit(edit, QStringLiteral("7"));
    QCOMPARE(grid.value(0), QStringLiteral("10 .0  .7  .   "));
}

void TestKeyValueGrid::ellipsisRowIsReadOnlyAndEmitsItsRow() {
    KeyValueGrid grid;
    grid.setKeys({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    grid.setRowEllipsis(2, true);
    // Sized and shown so that row 2's button has a place on screen for the mouse click.
    grid.resize(300, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QVERIFY(grid.rowReadOnly(2));
    QVERIFY(!(grid.item(2, 1)->flags() & Qt::ItemIsEditable));
    QSignalSpy spy(&grid, &KeyValueGrid::editButtonClicked);
    // A click on the button emits the row and makes that row current.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.editButtonRect(2).center());
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 2);
    QCOMPARE(grid.currentRow(), 2);
    grid.clickEditButton(0);  // no button on that row
    QCOMPARE(spy.size(), 1);
    // The keyboard reaches the dialog too.
    grid.setCurrentCell(2, 1);
    // Return on the current ellipsis row emits the same signal as the click.
    QTest::keyClick(&grid, Qt::Key_Return);
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(1).at(0).toInt(), 2);
}

void TestKeyValueGrid::userEditEmitsChangeButBlockedShowDoesNot() {
    KeyValueGrid grid;
    grid.setKeys({QStringLiteral("A"), QStringLiteral("B")});
    QSignalSpy spy(&grid, &KeyValueGrid::valueChanged);
    {
        // With the grid's signals blocked, the program's own setValue stores the text but emits
        // nothing.
        const QSignalBlocker blocker(&grid);
        grid.setValue(0, QStringLiteral("shown"));
    }
    QCOMPARE(spy.size(), 0);
    // Changing the item's text, as a finished edit does, emits valueChanged with the row.
    grid.item(1, 1)->setText(QStringLiteral("typed"));
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 1);
    QCOMPARE(grid.value(0), QStringLiteral("shown"));
}

void TestKeyValueGrid::keyDisplayLeavesTheKey() {
    KeyValueGrid grid;
    grid.setKeys({QStringLiteral("GSM номер 1")});
    // The display text and colour change only what is drawn, so key() keeps the plain key.
    grid.setKeyDisplay(0, QStringLiteral("GSM номер 1(Контроль)"), QColor(255, 0, 0));
    QCOMPARE(grid.key(0), QStringLiteral("GSM номер 1"));
    QCOMPARE(grid.keyDisplayText(0), QStringLiteral("GSM номер 1(Контроль)"));
    QCOMPARE(grid.keyDisplayColour(0), QColor(255, 0, 0));
}

QTEST_MAIN(TestKeyValueGrid)
#include "tst_keyvaluegrid.moc"
