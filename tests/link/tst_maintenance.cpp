/*
 * Tests the maintenance commands: parsing the password-change and read-password entries, sending a
 * password change, a factory reset and a partition-state reset over the serial line or the remote
 * link, and what each leaves in the link state, both images and the host's status. Each slot
 * builds a fresh LinkFixture, whose fake serial port, host, job list and log record what the link
 * sends, so the checks read those records. Serial answers are fed as text and take effect only on
 * the next receivePass.
 */
#include <QtTest>

#include "image/MemoryMap.h"
#include "link/Frames.h"
#include "support/LinkFixture.h"

// Registered so that PasswordInput can be a QTest data column.
Q_DECLARE_METATYPE(PasswordInput)

class TestMaintenance : public QObject {
    Q_OBJECT
private slots:
    void passwordChangeInput_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("new1");
        QTest::addColumn<QString>("new2");
        QTest::addColumn<PasswordInput>("input");
        QTest::addColumn<int>("currentValue");
        QTest::addColumn<int>("newValue");
        // Five-character entries are sent, and values wrap modulo 65536: 99999 gives 34463, 70000
        // gives 4464, "-0001" gives 65535 and "-2" gives 65534.
        QTest::addRow("leading zeros") << "00123"
                                       << "65535"
                                       << "65535" << PasswordInput::Send << 123 << 65535;
        // Four-, six- and zero-character current entries are refused silently, with both values
        // left at 0.
        QTest::addRow("four characters: silent") << "0123"
                                                 << "1"
                                                 << "1" << PasswordInput::Silent << 0 << 0;
        QTest::addRow("six characters: silent") << "012345"
                                                << "1"
                                                << "1" << PasswordInput::Silent << 0 << 0;
        QTest::addRow("empty: silent") << ""
                                       << "1"
                                       << "1" << PasswordInput::Silent << 0 << 0;
        QTest::addRow("current above 65535") << "99999"
                                             << "0"
                                             << "0" << PasswordInput::Send << 34463 << 0;
        QTest::addRow("new above 65535") << "12345"
                                         << "70000"
                                         << "70000" << PasswordInput::Send << 12345 << 4464;
        QTest::addRow("negative") << "-0001"
                                  << "-2"
                                  << "-2" << PasswordInput::Send << 65535 << 65534;
        // A current entry that is not a number leaves both values 0; when only a new entry is bad,
        // the current one is still parsed, so 12345 comes back.
        QTest::addRow("current not a number") << "12a45"
                                              << "1"
                                              << "1" << PasswordInput::InputError << 0 << 0;
        QTest::addRow("new not a number") << "12345"
                                          << "x1"
                                          << "x1" << PasswordInput::InputError << 12345 << 0;
        QTest::addRow("new empty") << "12345"
                                   << ""
                                   << "" << PasswordInput::InputError << 12345 << 0;
        // "1" and "01" are refused as different, although they are the same number.
        QTest::addRow("new ones differ") << "12345"
                                         << "1"
                                         << "01" << PasswordInput::InputError << 12345 << 0;
        // A blank inside the current entry is an input error rather than a silent refusal.
        QTest::addRow("blank inside") << "1 345"
                                      << "1"
                                      << "1" << PasswordInput::InputError << 0 << 0;
    }
    void passwordChangeInput() {
        QFETCH(QString, current);
        QFETCH(QString, new1);
        QFETCH(QString, new2);
        QFETCH(PasswordInput, input);
        QFETCH(int, currentValue);
        QFETCH(int, newValue);
        const PasswordChange c =
            ParsePasswordChange(current.toStdU16String(), new1.toStdU16String(), new2.toStdU16String());
        QCOMPARE(c.input, input);
        QCOMPARE(int(c.current), currentValue);
        QCOMPARE(int(c.next), newValue);
    }

    // Empty text reads as 65535; numbers wrap modulo 65536 as in the change entries (70000 gives
    // 4464, -1 gives 65535); text that is not a number, or a lone blank, reads as 0.
    void readPassword_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::addRow("empty: all bits set") << "" << 65535;
        QTest::addRow("zero") << "00000" << 0;
        QTest::addRow("plain") << "1234" << 1234;
        QTest::addRow("above 65535") << "70000" << 4464;
        QTest::addRow("negative") << "-1" << 65535;
        QTest::addRow("not a number") << "12x" << 0;
        QTest::addRow("blank") << " " << 0;
    }
    void readPassword() {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(int(ReadPasswordFromText(text.toStdU16String())), value);
    }

    void passwordChangeOnTheSerialLine() {
        LinkFixture f;
        f.host.status[1] = u"old";
        QCOMPARE(f.link.sendPasswordChange(u"00123", u"65535", u"65535"), PasswordInput::Send);
        QCOMPARE(f.serial.written, (std::vector<Frame>{PasswordFrame(123, 65535)}));
        // ReadPassword already holds the current password as sent, 123 from "00123", before the
        // module answers; the progress text stays empty until then.
        QCOMPARE(f.link.state().ReadPassword, std::uint16_t(123));
        QVERIFY(f.host.progress().empty());
        // The module's answer, with other text around it.
        f.serial.feed("IP~PSSW=OK\r\n");
        f.link.receivePass();
        // The OK is found inside the surrounding text, and only after receivePass.
        QCOMPARE(f.host.progress(), std::u16string(u" Пароль на чтение изменён"));
    }

    // After the module's answer to a change from 123 to 456: bytes 244-245 of
    // both images and ReadPassword, so that the next write-all sends 456 and a
    // project save holds it. A "PSSW" that comes late still confirms the
    // change; once it has, or with no change sent, "PSSW" changes nothing.
    void passwordChangeGoesIntoBothImages_data() {
        // A confirmation moves everything to 456; a refusal or no answer yet leaves 123.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("password");
        QTest::addRow("confirmed") << QByteArray("IP~PSSW=OK\r\n") << 456;
        QTest::addRow("refused") << QByteArray("~ERR=PASSWORD\r") << 123;
        QTest::addRow("no answer yet") << QByteArray() << 123;
    }
    void passwordChangeGoesIntoBothImages() {
        QFETCH(QByteArray, answer);
        QFETCH(int, password);
        LinkFixture f;
        // Writes the value high byte first into the two ReadPassword bytes of both the received
        // and the config image.
        auto setImages = [&](int value) {
            for (Image* image : {&f.received, &f.config}) {
                (*image)[mem::ReadPassword.address] = std::uint8_t(value >> 8);
                (*image)[mem::ReadPassword.address + 1] = std::uint8_t(value & 0xFF);
            }
        };
        // Reads those two bytes back as high * 256 + low in each image and compares ReadPassword
        // as well.
        auto check = [&](int value) {
            for (const Image* image : {&f.received, &f.config})
                QCOMPARE((*image)[mem::ReadPassword.address] * 256 + (*image)[mem::ReadPassword.address + 1], value);
            QCOMPARE(int(f.link.state().ReadPassword), value);
        };
        setImages(123);
        f.link.state().ReadPassword = 123;
        QCOMPARE(f.link.sendPasswordChange(u"00123", u"456", u"456"), PasswordInput::Send);
        f.serial.feed(answer.toStdString());
        f.link.receivePass();
        check(password);

        // A late OK after a refusal or no answer still confirms, giving 456; in the confirmed row
        // it changes nothing.
        f.serial.feed("IP~PSSW=OK\r");
        f.link.receivePass();
        check(456);
        // Nothing is waiting for an answer any more.
        setImages(777);
        f.link.state().ReadPassword = 777;
        // With images and ReadPassword set to 777, this stray OK must leave all three at 777.
        f.serial.feed("IP~PSSW=OK\r");
        f.link.receivePass();
        check(777);
    }

    void passwordChangeRefused_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("new2");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("readPassword");
        // Three characters make the change silent: no status text and ReadPassword stays 777.
        QTest::addRow("silent") << "123"
                                << "5"
                                << "" << 777;
        // New entries "5" and "6" differ: an input error shows its text, yet ReadPassword takes
        // the current value, 42 from "00042".
        QTest::addRow("input error") << "00042"
                                     << "6"
                                     << "!!! Ошибка ввода данных" << 42;
    }
    void passwordChangeRefused() {
        QFETCH(QString, current);
        QFETCH(QString, new2);
        QFETCH(QString, status);
        QFETCH(int, readPassword);
        // Each row runs on the serial line and on the remote link; neither gets a frame.
        for (const bool remote : {false, true}) {
            LinkFixture f;
            f.host.active = remote;
            f.host.status[1] = u"old";
            f.link.state().ReadPassword = 777;
            f.link.sendPasswordChange(current.toStdU16String(), u"5", new2.toStdU16String());
            QCOMPARE(QString::fromStdU16String(f.host.progress()), status);
            QCOMPARE(int(f.link.state().ReadPassword), readPassword);
            QVERIFY(f.serial.written.empty());
            QVERIFY(f.host.remoteFrames.empty());
        }
    }

    void passwordChangeOverTheRemoteLink() {
        LinkFixture f;
        f.host.active = true;
        f.link.setRemoteObjectNumber(u"1234");
        // 12345 is 0x3039 and 70000 wraps to 4464, 0x1170, so the 'P' payload is 30 39 11 70; byte
        // 1 is 0x12 from the object number set before.
        QCOMPARE(f.link.sendPasswordChange(u"12345", u"70000", u"70000"), PasswordInput::Send);
        QVERIFY(f.serial.written.empty());
        QCOMPARE(f.host.remoteFrames.size(), std::size_t(1));
        const Frame& fr = f.host.remoteFrames[0];
        const std::uint8_t payload[] = {0x30, 0x39, 0x11, 0x70};
        QCOMPARE(fr, RemoteFrame(u"1234", 'P', 0, 0, payload));
        // Byte 7 is the XOR of the four payload bytes.
        QCOMPARE(fr[7], std::uint8_t(fr[8] ^ fr[9] ^ fr[10] ^ fr[11]));
        QCOMPARE(fr[1], std::uint8_t(0x12));
        char crc[16];
        // Memo1 logs the send, then the checksum as two upper-case hex digits.
        std::snprintf(crc, sizeof crc, "SendCrc %02X", fr[7]);
        QCOMPARE(f.log.of(Memo::Memo1), (std::vector<std::string>{"SendPSW ", crc}));
    }

    void factoryReset_data() {
        QTest::addColumn<bool>("remote");
        QTest::addRow("serial") << false;
        QTest::addRow("remote") << true;
    }
    void factoryReset() {
        QFETCH(bool, remote);
        LinkFixture f;
        f.host.active = remote;
        f.link.setRemoteObjectNumber(u"0007");
        // Remote: a 'K' frame with no payload, whose checksum logs as 00; serial: "IP~KILL=" and
        // CR, confirmed by the module's OK. Either way the write step ends at Send with no read
        // active.
        f.link.sendFactoryReset();
        QCOMPARE(f.host.progress(), std::u16string(u" Сброс настроек ожидание "));
        if (remote) {
            QVERIFY(f.serial.written.empty());
            QCOMPARE(f.host.remoteFrames, (std::vector<Frame>{RemoteFrame(u"0007", 'K', 0, 0, {})}));
            QCOMPARE(f.log.of(Memo::Memo1), (std::vector<std::string>{"SendPSW ", "SendCrc 00"}));
        } else {
            QCOMPARE(f.serial.written, (std::vector<Frame>{bytesOf("IP~KILL=\r")}));
            f.serial.feed("IP~KILL=OK\r\n");
            f.link.receivePass();
            QCOMPARE(f.host.progress(), std::u16string(u" Настройки модуля приведены к заводским"));
        }
        QCOMPARE(f.link.state().writeStep, WriteStep::Send);
        QVERIFY(!f.link.state().readActive);
    }

    // One zero byte at the partition states, sent by the write engine on the
    // link in use; nothing else of ConfigImage changes.
    void partitionStateReset_data() {
        QTest::addColumn<bool>("remote");
        QTest::addRow("serial") << false;
        QTest::addRow("remote") << true;
    }
    void partitionStateReset() {
        QFETCH(bool, remote);
        LinkFixture f;
        f.host.active = remote;
        // Filling the config image with 0xA5 lets the final loop catch any other byte the reset
        // touches.
        f.config.fill(0xA5);
        f.link.state().writeStep = WriteStep::Acknowledged;  // left so by an earlier write
        // Queuing adds exactly one write job and opens no port; the frame goes out only on the
        // next engineTick.
        f.link.queuePartitionStateReset();
        QVERIFY(f.serial.openedPorts.empty());
        QCOMPARE(f.jobs.count(), 1);
        f.link.engineTick();
        const std::uint8_t zero[] = {0};
        // The serial frame writes one zero byte at 1161 (0x0489), the same layout the frames test
        // checks; the remote frame carries the empty object number.
        if (remote)
            QCOMPARE(f.host.remoteFrames,
                     (std::vector<Frame>{RemoteFrame(u"", 'W', mem::PartitionStates.address, 1, zero)}));
        else
            QCOMPARE(f.serial.written, (std::vector<Frame>{bytesOf(std::string("IP~BLWR=\x04\x89,\x01,\0\r", 15))}));
        // Only the partition-state byte may differ from 0xA5.
        for (std::size_t a = 0; a < kImageSize; ++a)
            if (a != mem::PartitionStates.address) QCOMPARE(f.config[a], std::uint8_t(0xA5));
    }

    // The server is listening but no module is connected: nothing goes out, a
    // trace says so, and the command's waiting text stays as for a silent module.
    void maintenanceWithoutAConnection() {
        // The host is active but not connected, so both commands are dropped, each leaving one
        // NoConnect trace in Memo1: two in all.
        LinkFixture f;
        f.host.active = true;
        f.host.connected = false;
        f.link.sendFactoryReset();
        f.link.sendPasswordChange(u"00001", u"2", u"2");
        QVERIFY(f.host.remoteFrames.empty());
        QVERIFY(f.serial.written.empty());
        const auto memo1 = f.log.of(Memo::Memo1);
        QCOMPARE(std::count(memo1.begin(), memo1.end(), std::string("NoConnect^ frame not sent")), 2L);
    }
};

QTEST_GUILESS_MAIN(TestMaintenance)
#include "tst_maintenance.moc"
