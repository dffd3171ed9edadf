/*
 * Builds and keeps the simulator's image of the module's memory: a byte array laid out as the
 * module's memory, filled either with factory settings or with a lived-in example module. load
 * ties the image to a file, creating the file from the example image when it is missing, and save
 * writes the image back through QSaveFile. read and write give the simulator byte access, and the
 * read password and object number are decoded from their fixed places. Writes and resets change
 * only memory until save is called.
 */
#include "ModuleMemory.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>

namespace {

// The module's own layout, as far as the simulator needs it. Kept apart from the
// program's memory map on purpose: the simulator must not inherit its mistakes.
namespace at {
constexpr int ObjectNumber = 0;    // 6 text bytes
constexpr int ReceiverNumber = 6;  // 4
constexpr int LineNumber = 10;     // 4
constexpr int GsmNumbers = 14;     // 10 x 10
constexpr int CountryCode = 114;
constexpr int IpPort1 = 115;       // 4
constexpr int IpAddress1 = 119;    // 15
constexpr int ApnName = 134;       // 41, ";"-terminated
constexpr int GprsUser = 175;      // 21
constexpr int GprsPassword = 196;  // 21
constexpr int ModuleVersion = 217;
constexpr int RearmCodes = 218;  // 8 x 3 packed digits
constexpr int RearmCodeIndex = 242;
constexpr int Code99Partitions = 243;
constexpr int ReadPassword = 244;  // big-endian
constexpr int EventLog = 246;      // 50 x 9
constexpr int InputAlarmKey1 = 734;
constexpr int InputAlarmKey2 = 746;
constexpr int GsmFunctions = 750;  // slot n % 10
constexpr int CodeDigitCount = 760;
constexpr int IpAttempts = 763;
constexpr int IpAttemptTime = 765;
constexpr int IpPort2 = 768;
constexpr int IpAddress2 = 772;
constexpr int SmsTexts1 = 788;  // 10 x 20, UTF-16LE padded with 0xFF
constexpr int LedPartitions = 989;
constexpr int PartitionObjects = 990;  // 16 x 2, first digit in the high nibble
constexpr int SimPin = 1022;
constexpr int SecondIpMode = 1026;
constexpr int GsmPartitions = 1028;
constexpr int GsmCodeNumbers = 1038;
constexpr int FirstZoneNumber = 1050;
constexpr int ZoneTypes = 1050;  // zone z at 1050 + z
constexpr int OutputModes = 1083;
constexpr int OutputPartitions = 1085;
constexpr int EntryDelay = 1087;
constexpr int ExitDelay = 1088;
constexpr int ZoneEventCodes = 1087;  // zone z at 1087 + 2z
constexpr int LastCode = 1156;
constexpr int CodeBypassLow = 1159;
constexpr int PartitionStates = 1161;
constexpr int CodePartitions = 1162;  // code n at 1162 + n
constexpr int UserCodes = 1195;       // codes 1..16, 3 bytes each
constexpr int ZonePartitions = 1242;  // zone z at 1242 + z
constexpr int SmsTexts2 = 1307;
constexpr int OptionFlags = 1508;
constexpr int DeviceAddresses = 1509;
constexpr int DeviceClock = 1525;  // little-endian seconds since 1900
constexpr int NtpServer = 1529;
constexpr int NtpInterval = 1544;
constexpr int SirenTime = 1577;
constexpr int PollTime = 1579;  // little-endian minutes
constexpr int DeviceOnBusMask = 1581;
constexpr int ProgServer = 1588;
constexpr int ZoneDebounce = 1641;
constexpr int ZoneSmsMask = 1666;  // zone z at 1666 + z
constexpr int SystemSmsMask = 1699;
constexpr int FirstUnused = 1707;
}  // namespace at

// Seconds from 1900 to 1970, which is the offset between Unix time and a clock counting from 1900:
// 70 years of 365 days plus 17 leap days.
constexpr quint32 kSecondsFrom1900To1970 = 2208988800u;

void putText(QByteArray& m, int address, int size, const char* text) {
    for (int i = 0; i < size; ++i) m[address + i] = 0;
    for (int i = 0; i < size && text[i]; ++i) m[address + i] = text[i];
}

// Fills all 20 bytes with 0xFF, then writes at most 10 UTF-16 units, low byte first. "Пожар" takes
// 10 bytes and leaves the last 10 at 0xFF, and an empty text leaves the whole field at 0xFF.
void putSms(QByteArray& m, int address, const QString& text) {
    for (int i = 0; i < 20; ++i) m[address + i] = char(0xFF);
    for (int i = 0; i < text.size() && i < 10; ++i) {
        const ushort unit = text.at(i).unicode();
        m[address + 2 * i] = char(unit & 0xFF);
        m[address + 2 * i + 1] = char(unit >> 8);
    }
}

// Six code digits, first digit in the low nibble of the first byte.
void putCode(QByteArray& m, int address, const char* digits) {
    // Worked: "1234" gives 0x21, 0x43, 0x00. A missing digit counts as 0, and the high digit is
    // read only when the low one exists, so reading stops at the string's end.
    for (int b = 0; b < 3; ++b) {
        const int low = digits[2 * b] ? digits[2 * b] - '0' : 0;
        const int high = (digits[2 * b] && digits[2 * b + 1]) ? digits[2 * b + 1] - '0' : 0;
        m[address + b] = char(high << 4 | low);
    }
}

// Least significant byte first, so 0x12345678 is stored as 78 56 34 12.
void putLittle32(QByteArray& m, int address, quint32 v) {
    for (int i = 0; i < 4; ++i) m[address + i] = char((v >> (8 * i)) & 0xFF);
}

// The current Unix time shifted to a count from 1900 and cut to 32 bits.
quint32 deviceTimeNow() { return quint32(QDateTime::currentSecsSinceEpoch()) + kSecondsFrom1900To1970; }

// Settings every image starts from; the default image adds a lived-in module.
QByteArray baseImage() {
    // Bytes below FirstUnused start at zero and every byte from FirstUnused to the end starts at
    // 0xFF; the settings below then overwrite their own fields.
    QByteArray m(ModuleMemory::kSize, char(0));
    for (int i = at::FirstUnused; i < ModuleMemory::kSize; ++i) m[i] = char(0xFF);
    putText(m, at::ObjectNumber, 6, "0000");
    putText(m, at::ReceiverNumber, 4, "01");
    putText(m, at::LineNumber, 4, "1");
    putText(m, at::CountryCode, 1, "7");
    putText(m, at::IpPort1, 4, "3050");
    putText(m, at::IpAddress1, 15, "000.000.000.000");
    putText(m, at::ApnName, 41, "internet;");
    putText(m, at::GprsUser, 21, ";");
    putText(m, at::GprsPassword, 21, ";");
    m[at::ModuleVersion] = char(0x41);
    // Gives a read password of 0xFFFF, as readPassword decodes these two bytes.
    m[at::ReadPassword] = char(0xFF);
    m[at::ReadPassword + 1] = char(0xFF);
    m[at::InputAlarmKey1] = 1;
    m[at::InputAlarmKey2] = 1;
    m[at::CodeDigitCount] = 4;
    m[at::IpAttempts] = 0x22;
    m[at::IpAttemptTime] = 30;
    putText(m, at::IpPort2, 4, "3050");
    putText(m, at::IpAddress2, 15, "000.000.000.000");
    for (int sms = 0; sms < 10; ++sms) {
        putSms(m, at::SmsTexts1 + 20 * sms, {});
        putSms(m, at::SmsTexts2 + 20 * sms, {});
    }
    for (int p = 0; p < 16; ++p) {
        m[at::PartitionObjects + 2 * p] = char(0xFF);
        m[at::PartitionObjects + 2 * p + 1] = char(0xFF);
    }
    for (int i = 0; i < 4; ++i) m[at::SimPin + i] = char(0xFF);
    // Code 1 is "1234" in three packed bytes, and its partitions are in CodePartitions + 1.
    putCode(m, at::UserCodes, "1234");
    m[at::CodePartitions + 1] = 0x01;
    m[at::EntryDelay] = 30;
    m[at::ExitDelay] = 30;
    // Zones are counted from 1, so the first pair lands at ZoneEventCodes + 2; offsets 0 and 1
    // from there are EntryDelay and ExitDelay.
    for (int z = 1; z <= 32; ++z) {
        m[at::ZoneEventCodes + 2 * z] = 0x01;  // Contact ID 130, burglary
        m[at::ZoneEventCodes + 2 * z + 1] = 0x30;
    }
    for (int d = 0; d < 16; ++d) m[at::DeviceAddresses + d] = char(0xFF);
    putText(m, at::NtpServer, 15, "000.000.000.000");
    putText(m, at::ProgServer, 15, "000.000.000.000");
    m[at::SirenTime] = 60;
    m[at::PollTime] = 60;
    m[at::ZoneDebounce] = 1;
    return m;
}

}  // namespace

// The base image with the device clock set to the moment of the call, so two calls can differ in
// those four bytes.
QByteArray ModuleMemory::factoryImage() {
    QByteArray m = baseImage();
    putLittle32(m, at::DeviceClock, deviceTimeNow());
    return m;
}

// Starts from the base image and overwrites only the fields of an example module, so every other
// field keeps its base value.
QByteArray ModuleMemory::defaultImage() {
    QByteArray m = baseImage();
    putText(m, at::ObjectNumber, 6, "1234");
    putText(m, at::ReceiverNumber, 4, "07");
    putText(m, at::LineNumber, 4, "2");
    const char* gsm[] = {"9161234567", "9267654321", "9031112233"};
    // The three GSM numbers fill the first three 10-byte slots, and the other seven slots keep
    // their zeros.
    for (int n = 0; n < 3; ++n) putText(m, at::GsmNumbers + 10 * n, 10, gsm[n]);
    putText(m, at::IpPort1, 4, "8099");
    putText(m, at::IpAddress1, 15, "192.168.001.010");
    putText(m, at::IpPort2, 4, "8099");
    putText(m, at::IpAddress2, 15, "192.168.001.011");
    putText(m, at::ApnName, 41, "internet.mts.ru;");
    putText(m, at::GprsUser, 21, "mts;");
    putText(m, at::GprsPassword, 21, "mts;");
    m[at::ModuleVersion] = char(0x43);
    // Two rearm codes go into the first two of the eight 3-byte slots.
    putCode(m, at::RearmCodes, "123456");
    putCode(m, at::RearmCodes + 3, "654321");
    m[at::RearmCodeIndex] = 1;
    m[at::Code99Partitions] = 0x03;

    // GSM 1 arms and disarms partition 1 with code 1; GSM 2 gets control SMS.
    m[at::GsmFunctions + 1] = 7;
    m[at::GsmFunctions + 2] = 1;
    m[at::GsmPartitions + 1] = 1;
    m[at::GsmCodeNumbers + 1] = 1;
    m[at::SecondIpMode] = 1;

    const QString sms[] = {QStringLiteral("Тревога"), QStringLiteral("Пожар"),    QStringLiteral("Снят"),
                           QStringLiteral("Взят"),    QStringLiteral("Нет 220В"), QStringLiteral("Есть 220В")};
    // The six texts fill the first six slots of the first SMS group; its other four slots, and
    // every slot of the second group but the first, stay blank at 0xFF.
    for (int i = 0; i < 6; ++i) putSms(m, at::SmsTexts1 + 20 * i, sms[i]);
    putSms(m, at::SmsTexts2, QStringLiteral("Дверь"));

    m[at::LedPartitions] = 0x01;
    m[at::PartitionObjects] = 0x12;  // partition 1: object 1234
    m[at::PartitionObjects + 1] = 0x34;
    m[at::PartitionObjects + 2] = 0x12;  // partition 2: object 1235
    m[at::PartitionObjects + 3] = 0x35;
    putText(m, at::SimPin, 4, "1111");

    // Zones 1-4: entry/exit, volume, perimeter, fire; restore reported.
    const quint8 zoneTypes[] = {0x01 | 0x04 | 0x08, 0x02 | 0x04 | 0x08, 0x03 | 0x04 | 0x08, 0x10 | 0x04};
    const quint8 zoneCodes[][2] = {{0x01, 0x34}, {0x01, 0x32}, {0x01, 0x31}, {0x01, 0x10}};
    for (int z = 1; z <= 4; ++z) {
        m[at::ZoneTypes + z] = char(zoneTypes[z - 1]);
        m[at::ZoneEventCodes + 2 * z] = char(zoneCodes[z - 1][0]);
        m[at::ZoneEventCodes + 2 * z + 1] = char(zoneCodes[z - 1][1]);
        m[at::ZoneSmsMask + z] = 0x01;
    }
    m[at::ZonePartitions + 4] = 1;  // the fire zone belongs to partition 2
    m[at::FirstZoneNumber] = 0;
    m[at::OutputModes] = 0x13;  // output 1: intermittent siren on the siren timer
    m[at::OutputModes + 1] = 0x01;
    m[at::OutputPartitions] = 0x01;
    m[at::OutputPartitions + 1] = 0x03;
    m[at::EntryDelay] = 20;
    m[at::ExitDelay] = 45;

    putCode(m, at::UserCodes + 3, "5678");
    putCode(m, at::UserCodes + 6, "2468");
    m[at::CodePartitions + 2] = 0x03;
    m[at::CodePartitions + 3] = 0x02;
    m[at::CodeBypassLow] = 0x01;
    putCode(m, at::LastCode, "567800");
    m[at::PartitionStates] = 0x01;

    m[at::DeviceAddresses] = 1;
    m[at::DeviceAddresses + 1] = 2;
    m[at::DeviceAddresses + 2] = 5;
    m[at::DeviceOnBusMask] = 0x03;  // the third device does not answer
    // One clock reading serves both the device clock and every journal entry, so each event time
    // is a whole number of hours before the clock.
    const quint32 now = deviceTimeNow();
    putLittle32(m, at::DeviceClock, now);
    putText(m, at::NtpServer, 15, "194.190.168.001");
    m[at::NtpInterval] = 24;
    putText(m, at::ProgServer, 15, "192.168.001.010");
    m[at::SirenTime] = 120;
    m[at::PollTime] = 0x2C;  // 300 minutes, little-endian
    m[at::PollTime + 1] = 0x01;
    m[at::SystemSmsMask] = 0x01;
    m[at::SystemSmsMask + 1] = 0x01;
    m[at::SystemSmsMask + 2] = 0x03;

    // Journal, newest first: Contact ID qualifier and code, partition, zone or user.
    struct Event {
        int hoursAgo;
        quint8 code4, code5, partition, zone;
    };
    const Event events[] = {
        {1, 0x34, 0x01, 1, 2},    // 3401 armed by user 2
        {3, 0x14, 0x01, 1, 2},    // 1401 disarmed by user 2
        {4, 0x11, 0x34, 1, 1},    // 1134 entry/exit alarm, zone 1
        {9, 0x34, 0x01, 1, 1},    // 3401 armed by user 1
        {20, 0x13, 0x01, 0, 0},   // 1301 mains lost
        {21, 0x33, 0x01, 0, 0},   // 3301 mains back
        {30, 0x11, 0x30, 1, 3},   // 1130 burglary, zone 3
        {31, 0x31, 0x30, 1, 3},   // 3130 restore, zone 3
        {50, 0x13, 0x02, 0, 0},   // 1302 low battery
        {75, 0x33, 0x02, 0, 0},   // 3302 battery restored
        {100, 0x11, 0x37, 0, 0},  // 1137 tamper
        {101, 0x31, 0x37, 0, 0},  // 3137 tamper restored
    };
    // Twelve of the 50 nine-byte records are filled, newest in record 0. Each record holds 4 bytes
    // of time, codes at 4 and 5, the partition at 7 and the zone at 8, while byte 6 keeps its base
    // zero. Worked: the 3-hour event goes to record 1 at EventLog + 9, with time now - 10800.
    int record = 0;
    for (const Event& e : events) {
        const int r = at::EventLog + 9 * record++;
        putLittle32(m, r, now - quint32(e.hoursAgo) * 3600u);
        m[r + 4] = char(e.code4);
        m[r + 5] = char(e.code5);
        m[r + 7] = char(e.partition);
        m[r + 8] = char(e.zone);
    }
    return m;
}

// The path is kept even when loading fails, so a later save writes there. An empty path leaves the
// image as it is and makes save do nothing, which keeps the module in memory only. A missing file
// is created from the example image, and the result is save's result.
bool ModuleMemory::load(const QString& filePath, QString* error) {
    filePath_ = filePath;
    if (filePath.isEmpty()) return true;
    QFile file(filePath);
    if (!file.exists()) {
        bytes_ = defaultImage();
        return save(error);
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("cannot open %1: %2").arg(filePath, file.errorString());
        return false;
    }
    // Asking for one byte more than kSize tells a longer file from an exact one. Both a short file
    // and a long file fail, and the image is left unchanged.
    const QByteArray data = file.read(kSize + 1);
    if (data.size() != kSize) {
        if (error) *error = QStringLiteral("%1 holds %2 bytes, not 4096").arg(filePath).arg(data.size());
        return false;
    }
    bytes_ = data;
    return true;
}

bool ModuleMemory::save(QString* error) const {
    if (filePath_.isEmpty()) return true;
    // QSaveFile writes a temporary file and replaces the target only on commit, so a failed save
    // leaves the old file whole. A write that does not return kSize bytes counts as a failure.
    QSaveFile file(filePath_);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes_) != kSize || !file.commit()) {
        if (error) *error = QStringLiteral("cannot save %1: %2").arg(filePath_, file.errorString());
        return false;
    }
    return true;
}

// Places outside the image read as 0xFF: read(kSize - 2, 4) gives two stored bytes and then two
// 0xFF.
QByteArray ModuleMemory::read(int address, int count) const {
    QByteArray out(count, char(0xFF));
    for (int i = 0; i < count; ++i) {
        const int a = address + i;
        if (a >= 0 && a < kSize) out[i] = bytes_[a];
    }
    return out;
}

bool ModuleMemory::write(int address, const QByteArray& data) {
    // All or nothing: a block that starts below 0 or would run past the end changes no byte and
    // returns false.
    if (address < 0 || address + data.size() > kSize) return false;
    for (int i = 0; i < data.size(); ++i) bytes_[address + i] = data[i];
    return true;
}

quint16 ModuleMemory::readPassword() const {
    // Big-endian, so the bytes 0x12, 0x34 give 0x1234.
    return quint16(quint8(bytes_[at::ReadPassword]) << 8 | quint8(bytes_[at::ReadPassword + 1]));
}

void ModuleMemory::setReadPassword(quint16 value) {
    bytes_[at::ReadPassword] = char(value >> 8);
    bytes_[at::ReadPassword + 1] = char(value & 0xFF);
}

// Takes the first four digit characters of the six-byte field, skipping any other byte, and pads
// them on the left with '0'. "12" followed by zeros gives "0012", and a field with no digits gives
// "0000".
QByteArray ModuleMemory::objectNumber() const {
    QByteArray digits;
    for (int i = 0; i < 6 && digits.size() < 4; ++i) {
        const char c = bytes_[at::ObjectNumber + i];
        if (c >= '0' && c <= '9') digits += c;
    }
    return digits.rightJustified(4, '0');
}

// Replaces the whole image, with the clock set to now; the file keeps its old content until save.
void ModuleMemory::factoryReset() { bytes_ = factoryImage(); }
