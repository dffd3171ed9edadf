// The one rule of the module's dotted addresses (IP 1, IP 2, the NTP server):
// which texts are complete, empty or half-typed, and the zero-padded form a
// complete one is shown and stored in; and the refusals the writes show for a
// half-typed one, naming the field.

#include <QtTest>

#include "image/DottedAddress.h"
#include "image/WriteChecks.h"

// Lets the enum be a QTest column.
Q_DECLARE_METATYPE(DottedAddressForm)

class TestDottedAddress : public QObject {
    Q_OBJECT
private slots:
    void forms_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<DottedAddressForm>("form");
        QTest::addColumn<QString>("padded");
        // Short aliases keep the rows readable.
        const auto complete = DottedAddressForm::Complete;
        const auto empty = DottedAddressForm::Empty;
        const auto incomplete = DottedAddressForm::Incomplete;
        QTest::addRow("already padded") << "192.168.001.010" << complete << "192.168.001.010";
        QTest::addRow("compact") << "10.0.0.5" << complete << "010.000.000.005";
        // Blanks inside a group are padding: "1  " reads as 1 and is widened to three zero-padded
        // digits.
        QTest::addRow("blanks where groups are short") << "192.168.1  .20 " << complete << "192.168.001.020";
        // Underscores count as blanks, the way a mask shows unfilled places.
        QTest::addRow("mask blanks") << "10_.0__.0__.5__" << complete << "010.000.000.005";
        QTest::addRow("leading blanks") << "  1. 2 .  3.4" << complete << "001.002.003.004";
        QTest::addRow("highest") << "255.255.255.255" << complete << "255.255.255.255";
        QTest::addRow("nothing") << "" << empty << "";
        // A text with no digits in any group is Empty rather than Incomplete, whether it is empty,
        // a blank mask or bare dots.
        QTest::addRow("empty mask") << "   .   .   .   " << empty << "";
        QTest::addRow("dots only") << "..." << empty << "";
        QTest::addRow("three groups") << "10 .0  .5  .   " << incomplete << "";
        QTest::addRow("compact, three groups") << "10.0.5" << incomplete << "";
        // Once any group has digits, every group must have them, so one empty group makes the text
        // Incomplete.
        QTest::addRow("first group missing") << "   .0  .0  .1  " << incomplete << "";
        QTest::addRow("group above 255") << "256.0.0.1" << incomplete << "";
        // A group holds at most three digits even when its value would fit.
        QTest::addRow("four digits in a group") << "0010.0.0.1" << incomplete << "";
        // A blank between digits breaks the group instead of being dropped.
        QTest::addRow("blank between digits") << "1 2.0.0.1" << incomplete << "";
        QTest::addRow("five groups") << "1.2.3.4.5" << incomplete << "";
        QTest::addRow("letters") << "abc.def.ghi.jkl" << incomplete << "";
        // Only ASCII 0–9 count as digits.
        QTest::addRow("digits of another script") << QString::fromUtf8("١.2.3.4") << incomplete << "";
    }
    void forms() {
        QFETCH(QString, text);
        QFETCH(DottedAddressForm, form);
        QFETCH(QString, padded);
        // padded is filled only for a Complete text and stays empty for the other forms.
        const DottedAddress a = ParseDottedAddress(text.toStdU16String());
        QCOMPARE(a.form, form);
        QCOMPARE(QString::fromStdU16String(a.padded), padded);
        // What is stored and shown: the padded form, or the text unchanged.
        QCOMPARE(QString::fromStdU16String(PaddedDottedAddress(text.toStdU16String())),
                 form == DottedAddressForm::Complete ? padded : text);
    }

    // A default PageValues, with every address empty, passes all checks.
    void refusalsNameTheField() {
        PageValues pages;
        QVERIFY(!WriteEverythingRefusal(pages));
        // IP 2 is half typed. The refusal must name the field's label and quote the text with its
        // blanks shown as underscores.
        pages.object.ipAddress2 = u"10 .0  .5  .   ";
        const auto object = ObjectWriteRefusal(pages.object);
        QVERIFY(object);
        QVERIFY(object->find(u"«IP адрес 2»") != std::u16string::npos);
        QVERIFY(object->find(u"«10_.0__.5__.___»") != std::u16string::npos);
        // When only the object page fails, WriteEverythingRefusal returns the same message.
        QCOMPARE(WriteEverythingRefusal(pages), object);

        // IP 2 is completed so that only the NTP server fails next.
        pages.object.ipAddress2 = u"010.000.000.005";
        pages.dateTime.ntpServer = u"192.168.1  .   ";
        const auto ntp = DateTimeWriteRefusal(pages.dateTime);
        QVERIFY(ntp);
        QVERIFY(ntp->find(u"«NTP сервер»") != std::u16string::npos);
        QCOMPARE(WriteEverythingRefusal(pages), ntp);

        // An all-blank mask is Empty and therefore accepted, so only the device list fails below.
        pages.dateTime.ntpServer = u"   .   .   .   ";
        // The second row's text is no number. The message counts rows from 1 and quotes the text.
        pages.devices.rows = {{u"3", u"", u"", false}, {u"FALSE", u"", u"", false}};
        const auto devices = DevicesWriteRefusal(pages.devices);
        QVERIFY(devices);
        QCOMPARE(*devices,
                 std::u16string(u"Адрес устройства № 2 («FALSE») не является числом. Адреса устройств не записаны."));
        QCOMPARE(WriteEverythingRefusal(pages), devices);
    }
};

QTEST_GUILESS_MAIN(TestDottedAddress)
#include "tst_dottedaddress.moc"
