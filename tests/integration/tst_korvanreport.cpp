// `korvan report`: the commissioning sheet of the simulated module's image as
// a PDF, read back with poppler's pdftotext and pdffonts, as an installer's
// PDF viewer would show it; the secrets; odd images; refused outputs.

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "KorvanRun.h"
#include "SimProcess.h"
#include "support/ImageBuilder.h"
#include "support/ImageBytes.h"

namespace {

// A poppler tool's standard output; a failed run fails the test.
QString poppler(const QString& tool, const QStringList& arguments) {
    QProcess p;
    p.start(tool, arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(tool), p.readAllStandardError().constData());
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// pdftotext without layout joins a table's cells by line; blanks are squeezed
// so a value split over a cell's padding still reads as one.
QString textOf(const QString& pdf) {
    return poppler(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).simplified();
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The pdffonts line of a font that is not embedded, or of the first line when
// there is no font at all (the text would be drawn as paths); empty when every
// font is embedded.
QString fontNotEmbedded(const QString& pdf) {
    const QStringList fonts =
        poppler(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    if (fonts.isEmpty()) return QStringLiteral("no fonts");
    for (const QString& font : fonts) {
        // name type [type...] encoding emb sub uni object ID
        const QStringList columns = font.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (columns.size() < 7 || columns[columns.size() - 5] != QStringLiteral("yes")) return font;
    }
    return QString();
}

// Secrets that appear nowhere else in the image's sheet.
constexpr const char* kPin = "8642";
constexpr const char* kUserCode = "9371";
constexpr const char* kGprsPassword = "Zq7secret";

}  // namespace

class TestKorvanReport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // The simulated module's own memory, with secrets no other field holds.
        SimProcess sim;
        QVERIFY(sim.start(47));
        const QByteArray memory = sim.memory();
        sim.stop();
        QCOMPARE(memory.size(), int(kImageSize));
        Image image{};
        std::copy(memory.begin(), memory.end(), image.begin());
        image = ImageBuilder(image)
                    .text(mem::SimPin, kPin)
                    .code(mem::userCode(2), kUserCode)
                    .text(mem::GprsPassword, kGprsPassword)
                    .image();
        site_ = write(QStringLiteral("site.prg"), bytesOf(image));
        for (const char* side : {"paramp", "parame", "paramd"})
            QFile::copy(QStringLiteral(SIDE_FILES_DIR "/%1").arg(QLatin1String(side)),
                        dir_.filePath(QLatin1String(side)));
    }

    // Every page's heading, the object number, the fingerprint `show` prints,
    // and from each page a value as `show` gives it.
    void sheetShowsEveryPage() {
        const QString pdf = dir_.filePath(QStringLiteral("sheet.pdf"));
        const KorvanRun run = korvan({"report", site_, "-o", pdf, "--journal", "--program-dir", dir_.path()});
        QVERIFY2(run.exitCode == 0, qPrintable(run.errText()));
        QVERIFY(readAll(pdf).startsWith("%PDF-"));
        const QString text = textOf(pdf);
        QVERIFY(text.contains(QStringLiteral("Паспорт объекта № 1234")));

        const KorvanRun show = korvan({"show", site_, "--program-dir", dir_.path()});
        QCOMPARE(show.exitCode, 0);
        const QString fingerprint = QRegularExpression(QStringLiteral("Отпечаток \\(SHA-256\\) = ([0-9a-f]{12})\n"))
                                        .match(show.outText())
                                        .captured(1);
        QVERIFY(!fingerprint.isEmpty());
        QVERIFY2(text.contains(fingerprint), qPrintable(fingerprint));
        const KorvanRun json = korvan({"show", site_, "--json", "--program-dir", dir_.path()});
        QCOMPARE(QJsonDocument::fromJson(json.out)["fingerprint"].toString(), fingerprint);
        QVERIFY2(run.err.isEmpty(), run.err.constData());

        // From `show`: per page, its heading and values of some length (short
        // ones such as "1" or "вкл" would be found anywhere).
        QString page;
        QMap<QString, QStringList> values;
        for (const QString& line : show.outText().split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1Char('['))) {
                page = line.mid(1, line.size() - 2);
                values[page];
            } else if (const int eq = int(line.indexOf(QStringLiteral(" = "))); eq > 0) {
                const QString value = line.mid(eq + 3).simplified();
                if (value.size() >= 4 && value != QStringLiteral("****") && values[page].size() < 3)
                    values[page] << value;
            }
        }
        values.remove(QStringLiteral("Образ"));
        QVERIFY(values.size() >= 7);
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            QVERIFY2(text.contains(it.key()), qPrintable(it.key()));
            // The module's own fields are secrets or too short to look for.
            QVERIFY2(!it.value().isEmpty() || it.key() == QStringLiteral("Модуль"), qPrintable(it.key()));
            for (const QString& value : it.value())
                QVERIFY2(text.contains(value), qPrintable(it.key() + QStringLiteral(": ") + value));
        }
        QVERIFY(text.contains(QStringLiteral("Страница 1 из ")));
        QVERIFY(text.contains(QStringLiteral("Монтажник")) && text.contains(QStringLiteral("Клиент")));

        const QString notEmbedded = fontNotEmbedded(pdf);
        QVERIFY2(notEmbedded.isEmpty(), qPrintable(notEmbedded));
    }

    void secrets_data() {
        QTest::addColumn<bool>("shown");
        QTest::addRow("masked by default") << false;
        QTest::addRow("--show-secrets") << true;
    }
    void secrets() {
        QFETCH(bool, shown);
        for (const bool html : {false, true}) {
            const QString out = dir_.filePath(html ? QStringLiteral("secrets.html") : QStringLiteral("secrets.pdf"));
            QStringList args{"report", site_, "-o", out, "--program-dir", dir_.path()};
            if (shown) args << QStringLiteral("--show-secrets");
            if (html) args << QStringLiteral("--html");
            const KorvanRun run = korvan(args);
            QVERIFY2(run.exitCode == 0, qPrintable(run.errText()));
            const QString text = html ? QString::fromUtf8(readAll(out)) : textOf(out);
            for (const char* secret : {kPin, kUserCode, kGprsPassword})
                QVERIFY2(text.contains(QLatin1String(secret)) == shown, secret);
            QCOMPARE(text.contains(QStringLiteral("****")), !shown);
            // A sheet with the codes is as private as the project file.
            if (shown) QCOMPARE(QFile::permissions(out) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        }
    }

    // Images no module set up: erased, zeroed, random bytes.
    void oddImages_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addRow("erased") << QByteArray(int(kImageSize), char(0xFF));
        QTest::addRow("zeroed") << QByteArray(int(kImageSize), char(0x00));
        QByteArray random(int(kImageSize), 0);
        QRandomGenerator generator(23);
        for (char& c : random) c = char(generator.bounded(256));
        QTest::addRow("random") << random;
    }
    void oddImages() {
        QFETCH(QByteArray, bytes);
        const QString prg = write(QStringLiteral("odd.prg"), bytes);
        const QString pdf = dir_.filePath(QStringLiteral("odd.pdf"));
        const KorvanRun run =
            korvan({"report", prg, "-o", pdf, "--journal", "--show-secrets", "--program-dir", dir_.path()});
        QVERIFY2(run.exitCode == 0, qPrintable(run.errText()));
        const QString text = textOf(pdf);
        QVERIFY(text.contains(QStringLiteral("Паспорт объекта")));
        QVERIFY(text.contains(QStringLiteral("Характеристики")));
        // A garbled image's texts may need fallback fonts: embedded too.
        const QString notEmbedded = fontNotEmbedded(pdf);
        QVERIFY2(notEmbedded.isEmpty(), qPrintable(notEmbedded));
        QVERIFY2(run.err.isEmpty(), run.err.constData());
        const KorvanRun html = korvan({"report", prg, "-o", "-", "--html", "--program-dir", dir_.path()});
        QCOMPARE(html.exitCode, 0);
        QVERIFY(html.outText().startsWith(QStringLiteral("<!DOCTYPE html>")));
        QVERIFY(html.outText().endsWith(QStringLiteral("</html>\n")));
    }

    // Refused before anything is written; a sheet already there stays whole.
    void refusals_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::addRow("PDF to standard output")
            << QStringList{"SITE", "-o", "-"} << QStringLiteral("стандартный вывод");
        QTest::addRow("no output") << QStringList{"SITE"} << QStringLiteral("-o");
        QTest::addRow("missing project") << QStringList{"nowhere.prg", "-o", "OLD"} << QStringLiteral("не найден");
        QTest::addRow("folder missing") << QStringList{"SITE", "-o", "/nonexistent/dir/x.pdf"}
                                        << QStringLiteral("нельзя записать");
        QTest::addRow("two files") << QStringList{"SITE", "SITE", "-o", "OLD"} << QStringLiteral("один файл");
    }
    void refusals() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const QString old = write(QStringLiteral("old.pdf"), "%PDF-old");
        arguments.replaceInStrings(QStringLiteral("SITE"), site_).replaceInStrings(QStringLiteral("OLD"), old);
        const KorvanRun run = korvan(QStringList{"report"} + arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.errText().contains(message), qPrintable(run.errText()));
        QVERIFY(run.out.isEmpty());
        QCOMPARE(readAll(old), QByteArray("%PDF-old"));
    }

private:
    QString write(const QString& name, const QByteArray& bytes) {
        QFile f(dir_.filePath(name));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return QString();
        f.write(bytes);
        return f.fileName();
    }

    QTemporaryDir dir_;
    QString site_;
};

QTEST_GUILESS_MAIN(TestKorvanReport)
#include "tst_korvanreport.moc"
