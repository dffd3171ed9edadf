// The trace memos also feed the logging category korvan.trace: silent by
// default, one message per memo line once the rule korvan.*=true is on.

#include <QLoggingCategory>
#include <QTest>

#include "app/TraceMemo.h"

namespace {

struct Logged {
    QString category;
    QtMsgType type;
    QString text;
};
// Filled by capture; init clears it so each test sees only the messages its own code produced.
QList<Logged> logged;

// A message may come with no category, so a null pointer is turned into an empty name before the
// Latin-1 conversion.
void capture(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    logged.append({QString::fromLatin1(context.category ? context.category : ""), type, text});
}

}  // namespace

class TestTraceMemo : public QObject {
    Q_OBJECT
private slots:
    void init() {
        logged.clear();
        // The handler in place before is kept so cleanup can put it back.
        previous_ = qInstallMessageHandler(capture);
    }
    void cleanup() {
        qInstallMessageHandler(previous_);
        // Empty rules drop the korvan.*=true that ruleShowsEachLine set, so it cannot reach the
        // next test.
        QLoggingCategory::setFilterRules(QString());
    }

    void silentByDefault() {
        TraceMemo memo(QStringLiteral("Memo3"), false, nullptr);
        memo.append(QStringLiteral("write job 1"));
        QCOMPARE(memo.lineCount(), 1);
        QVERIFY(logged.isEmpty());
    }

    void ruleShowsEachLine() {
        QLoggingCategory::setFilterRules(QStringLiteral("korvan.*=true"));
        TraceMemo memo(QStringLiteral("Memo2"), true, nullptr);
        // One append with an embedded newline gives two messages, each prefixed with the memo's
        // name and ": ".
        memo.append(QStringLiteral("AT+READ\nOK"));
        QCOMPARE(logged.size(), 2);
        for (const Logged& entry : logged) {
            QCOMPARE(entry.category, QStringLiteral("korvan.trace"));
            QCOMPARE(entry.type, QtDebugMsg);
        }
        QCOMPARE(logged[0].text, QStringLiteral("Memo2: AT+READ"));
        QCOMPARE(logged[1].text, QStringLiteral("Memo2: OK"));
    }

private:
    QtMessageHandler previous_ = nullptr;
};

QTEST_GUILESS_MAIN(TestTraceMemo)
#include "tst_tracememo.moc"
