// korvan's description of itself: the options the parser takes, --help and
// the manual page korvan(1) come from one table; these check that the table
// leaves nothing out.

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include "cli/Commands.h"
#include "cli/Usage.h"

using namespace korvan;

namespace {

// Builds a QString from a string_view with its explicit length, so no terminating null is needed.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
// Drops backticks and collapses whitespace, so README markup and help text that wrap differently
// still compare equal.
QString simplified(QString text) { return text.remove(QLatin1Char('`')).simplified(); }

}  // namespace

class TestUsage : public QObject {
    Q_OBJECT
private slots:
    // Every option a command accepts is explained in --help, in the command's
    // own help and in the manual page.
    void everyAcceptedOptionIsDocumented() {
        const QString help = q(HelpText("1.0"));
        const QString manual = q(ManualPage("1.0", "Dec 2026"));
        for (const UsageCommand& c : UsageCommands()) {
            const QString own = q(CommandHelpText(c));
            // Each synopsis must appear as its own line of --help, after two spaces and the
            // program name.
            QVERIFY(help.contains(QStringLiteral("  korvan ") + q(c.synopsis) + QLatin1Char('\n')));
            // Flags and value options are checked alike.
            for (const auto* list : {&c.flags, &c.values})
                for (std::string_view name : *list) {
                    const QString option = QStringLiteral("--") + q(name);
                    const QString what = q(c.name) + QLatin1Char(' ') + option;
                    // output may be written as -o in the synopsis and as -o, --output in --help.
                    QVERIFY2(q(c.synopsis).contains(option) || (name == "output" && q(c.synopsis).contains("-o ")),
                             qPrintable(what));
                    QVERIFY2(help.contains(QStringLiteral("\n  ") + option) ||
                                 help.contains(QStringLiteral("\n  -o, ") + option),
                             qPrintable(what));
                    QVERIFY2(own.contains(option), qPrintable(what));
                    // roff writes each '-' as '\-', so the option is escaped before searching. The
                    // manual may set it after .B, after .BI " or, for output, as .BI "\-o,
                    // --output.
                    QVERIFY2(manual.contains(QStringLiteral(".B") + (name == "output" ? "I \"\\-o, " : "") +
                                             QString(option).replace(QLatin1Char('-'), QStringLiteral("\\-"))) ||
                                 manual.contains(QStringLiteral(".BI \"") +
                                                 QString(option).replace(QLatin1Char('-'), QStringLiteral("\\-"))) ||
                                 manual.contains(QStringLiteral(".B ") +
                                                 QString(option).replace(QLatin1Char('-'), QStringLiteral("\\-"))),
                             qPrintable(what));
                }
        }
    }

    // Every exit code korvan returns is listed, in --help and in the manual page.
    void everyExitCodeIsDocumented() {
        const QString help = q(HelpText("1.0"));
        const QString manual = q(ManualPage("1.0", "Dec 2026"));
        // Every exit constant the program returns, in one list.
        const int codes[] = {kOk,           kDifferent, kBadInput,    kPortError,    kNoAnswer,    kWrongPassword,
                             kIncompatible, kRefused,   kListenError, kNoConnection, kOtherModule, kInterrupted};
        for (int code : codes) {
            // Help lists a code as two spaces, the number, spaces and then text.
            QVERIFY2(help.contains(QRegularExpression(QStringLiteral("\n  %1 +\\S").arg(code))),
                     qPrintable(QString::number(code)));
            // The manual gives each code its own .TP paragraph with the number in bold.
            QVERIFY2(manual.contains(QStringLiteral(".TP\n.B %1\n").arg(code)), qPrintable(QString::number(code)));
        }
        // Equal counts mean UsageExits holds no code this list leaves untested.
        QCOMPARE(int(UsageExits().size()), int(std::size(codes)));
    }

    // The port's resolution reads as the README tells it.
    void portResolutionAsTheReadmeSays() {
        // README_PATH comes from the build, so the test reads the project's own README.
        QFile readme(QStringLiteral(README_PATH));
        QVERIFY(readme.open(QIODevice::ReadOnly));
        const QString told = simplified(QString::fromUtf8(readme.readAll()));
        const QString help = simplified(q(HelpText("1.0")));
        for (const QString& part :
             {QStringLiteral(
                  "a COMn link in the program's folder or in ~/.local/share/programmer-korvan/ when there is one"),
              QStringLiteral(
                  "otherwise the n-th serial device found: USB and ACM adapters first, in the order of their "
                  "/dev/serial/by-id names, then the built-in ports that exist.")}) {
            QVERIFY2(told.contains(part), qPrintable(part));
            QVERIFY2(help.contains(part), qPrintable(part));
        }
        // Help must not name built-in serial devices by their ttyS names.
        QVERIFY(!q(HelpText("1.0")).contains(QStringLiteral("ttyS")));
    }

    // Text the manual page's markup would take for its own is escaped.
    void manualPageMarkupIsEscaped() {
        const QString manual = q(ManualPage("1.0", "Dec 2026"));
        QVERIFY(manual.startsWith(QStringLiteral(".TH KORVAN 1 \"Dec 2026\" \"korvan 1.0\" \"User Commands\"\n")));
        for (const QString& line : manual.split(QLatin1Char('\n'))) {
            // Lines starting with '.' are requests; only text lines are checked.
            if (line.startsWith(QLatin1Char('.'))) continue;
            // A hyphen at the start of a line or after any character other than a backslash is
            // unescaped.
            QVERIFY2(!line.contains(QRegularExpression(QStringLiteral("(^|[^\\\\])-"))), qPrintable(line));
            // roff also reads a line beginning with an apostrophe as a control line.
            QVERIFY2(!line.startsWith(QLatin1Char('\'')), qPrintable(line));
        }
    }
};

// Runs without a GUI; the .moc include supplies the Q_OBJECT code.
QTEST_GUILESS_MAIN(TestUsage)
#include "tst_usage.moc"
