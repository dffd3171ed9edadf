/*
 * Builds test images by writing bytes at a memory-map field's address plus an offset. Every setter
 * returns the builder, so calls chain. The byte-writing setters assert that the write stays inside
 * the field, but the asserts hold only in builds without NDEBUG. `RealisticImage` uses the same
 * setters to lay out a complete, fully populated fixture.
 */
#include "support/ImageBuilder.h"

#include <cassert>

ImageBuilder& ImageBuilder::bytes(mem::Field field, std::initializer_list<std::uint8_t> values, int offset) {
    // The check is against the field's size, not the image. Five values at offset 4 need a field
    // of at least 9 bytes.
    assert(offset + int(values.size()) <= field.size);
    std::size_t at = field.address + std::size_t(offset);
    for (std::uint8_t v : values) image_[at++] = v;
    return *this;
}

ImageBuilder& ImageBuilder::bytes(mem::Field field, std::string_view raw, int offset) {
    assert(offset + int(raw.size()) <= field.size);
    std::size_t at = field.address + std::size_t(offset);
    for (char c : raw) image_[at++] = std::uint8_t(c);
    return *this;
}

ImageBuilder& ImageBuilder::byte(mem::Field field, std::uint8_t value, int offset) {
    assert(offset < field.size);
    image_[field.address + std::size_t(offset)] = value;
    return *this;
}

ImageBuilder& ImageBuilder::fill(mem::Field field, std::uint8_t value) {
    for (std::size_t i = field.address; i < field.end(); ++i) image_[i] = value;
    return *this;
}

ImageBuilder& ImageBuilder::text(mem::Field field, std::string_view raw) {
    // Zeroing the whole field first means a shorter text leaves zero bytes after it instead of
    // earlier contents.
    fill(field, 0);
    return bytes(field, raw);
}

ImageBuilder& ImageBuilder::u16le(mem::Field field, std::uint16_t value) {
    // Writes the low byte first, so 0x8001 becomes 01 80.
    return bytes(field, {std::uint8_t(value & 0xFF), std::uint8_t(value >> 8)});
}

ImageBuilder& ImageBuilder::u32le(mem::Field field, std::uint32_t value) {
    return bytes(field,
                 {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16), std::uint8_t(value >> 24)});
}

ImageBuilder& ImageBuilder::sms(int m, std::u16string_view units) {
    const mem::Field field = mem::smsText(m);
    // The 0xFF fill comes first, so unused units stay 0xFF. Each unit is then stored low byte
    // first, so 'A' (0x0041) becomes 41 00.
    fill(field, 0xFF);
    assert(units.size() <= 10);
    for (std::size_t i = 0; i < units.size(); ++i) {
        image_[field.address + 2 * i] = std::uint8_t(units[i] & 0xFF);
        image_[field.address + 2 * i + 1] = std::uint8_t(units[i] >> 8);
    }
    return *this;
}

ImageBuilder& ImageBuilder::code(mem::Field codeField, std::string_view digits) {
    // A missing digit counts as 0, and a digit character keeps only its low four bits, so '7'
    // gives 7.
    auto nibble = [&](std::size_t i) { return i < digits.size() ? unsigned(digits[i]) & 0x0F : 0u; };
    for (std::size_t k = 0; k < 3; ++k)
        image_[codeField.address + k] = std::uint8_t(nibble(2 * k + 1) << 4 | nibble(2 * k));
    return *this;
}

Image RealisticImage() {
    ImageBuilder b(0x00);
    // Reserved bytes and the unused tail carry odd values, to show they travel unchanged.
    for (std::size_t i = 1707; i < kImageSize; ++i) b.byte(mem::Field{std::uint16_t(i), 1}, std::uint8_t(i * 7));
    // Each call writes only the first byte of its field. From byte 1707 onward, every byte holds
    // i*7 truncated to eight bits; for example, 1707 gives 0xAD.
    b.byte(mem::Field{1153, 3}, 0xA5).byte(mem::Field{1507, 1}, 0x5A).byte(mem::Field{761, 2}, 0x33);

    b.text(mem::ObjectNumber, "004512").text(mem::ReceiverNumber, "R7A1").text(mem::LineNumber, "0002");
    b.text(mem::gsmNumber(1), "9161234567").text(mem::gsmNumber(2), "9037654321").text(mem::gsmNumber(10), "+7495");
    b.text(mem::CountryCode, "7").text(mem::IpPort1, "8099").text(mem::IpAddress1, "192.168.001.020");
    b.text(mem::ApnName, "internet.mts.ru;").text(mem::GprsUser, "mts;").text(mem::GprsPassword, ";");
    b.byte(mem::ModuleVersion, 0x4A);
    b.code(mem::rearmCode(1), "123456").code(mem::rearmCode(2), "000000");
    // The password is stored high byte first, the same order `LinkFixture::moduleMemory` uses, so
    // 04 D2 means 1234.
    b.byte(mem::RearmCodeIndex, 2).byte(mem::Code99Partitions, 0x04).bytes(mem::ReadPassword, {0x04, 0xD2});
    // Journal records overlaying the routing table.
    for (int r = 0; r < mem::kEventLogRecords; ++r) {
        const mem::Field rec = mem::eventLogRecord(r);
        // Record r starts with a little-endian timestamp of 3,900,000,000 + 3600r, followed by
        // five bytes at offset 4. For r = 9 this gives 3,900,032,400, with byte 7 equal to 2 and
        // byte 8 equal to 9.
        b.u32le(rec, 3'900'000'000u + std::uint32_t(r) * 3600)
            .bytes(rec, {0x11, 0x30, 0x00, std::uint8_t(r % 8 + 1), std::uint8_t(r)}, 4);
    }
    b.bytes(mem::Field{696, 37}, "reserved").byte(mem::InputAlarmGsm1, 3).byte(mem::InputAlarmKey1, 2);
    b.byte(mem::InputAlarmGsm2, 0).byte(mem::InputAlarmKey2, 1);
    b.bytes(mem::GsmFunctions, {7, 1, 7, 0, 2, 4, 0, 0, 0, 0});
    b.byte(mem::CodeDigitCount, 4).byte(mem::IpAttempts, 0x21).byte(mem::IpAttemptTime, 30).byte(mem::LedMode, 1);
    b.text(mem::IpPort2, "8100").text(mem::IpAddress2, "010.000.000.001");
    // Every message is reset to all 0xFF, and then only four of them receive text.
    for (int m = 1; m <= mem::kSmsTextCount; ++m) b.sms(m, u"");
    b.sms(1, u"Тревога").sms(2, u"Alarm zone").sms(11, u"Пожар 1").sms(20, u"220V off");
    b.byte(mem::LedPartitions, 0x03);
    // The fill comes before the two entries, so every partition except 1 and 3 stays 0xFF.
    b.fill(mem::PartitionObjects, 0xFF)
        .bytes(mem::partitionObject(1), {0x01, 0x23})
        .bytes(mem::partitionObject(3), {0x45, 0x67});
    b.bytes(mem::SimPin, "1234").byte(mem::SecondIpMode, 1);
    b.bytes(mem::GsmPartitions, {2, 1, 3, 0, 0, 0, 0, 0, 0, 0})
        .bytes(mem::GsmCodeNumbers, {5, 1, 12, 0, 0, 0, 0, 0, 0, 0});
    b.byte(mem::ExpanderFaultMask, 0x05).byte(mem::FirstZoneNumber, 1);
    for (int z = 1; z <= mem::kZoneCount; ++z) {
        // Zones that are multiples of three get type 0x2F, and all others get 0x0D. The partition
        // is z % 8, so zone 8 lands in partition 0.
        b.byte(mem::zoneType(z), std::uint8_t(z % 3 == 0 ? 0x2F : 0x0D)).bytes(mem::zoneEventCode(z), {0x01, 0x30});
        b.byte(mem::zonePartition(z), std::uint8_t(z % 8)).byte(mem::zoneTclip(z), 0x52);
        b.byte(mem::zoneSmsHigh(z), 0x12).byte(mem::zoneSmsFlags(z), 0x03).byte(mem::zoneSmsMask(z), 0x01);
    }
    b.byte(mem::outputMode(1), 0x13).byte(mem::outputMode(2), 0x01);
    b.byte(mem::outputPartitions(1), 0x09).byte(mem::outputPartitions(2), 0x06);
    b.byte(mem::EntryDelay, 30).byte(mem::ExitDelay, 45);
    b.bytes(mem::LastCode, {0x21, 0x43, 0x65}).u16le(mem::CodeBypassLow, 0x8001).byte(mem::PartitionStates, 0x05);
    b.byte(mem::CodeBypassHigh, 0x01);
    // Code n gets the bit 1 << (n % 8), so code 3 gets 0x08 and code 8 gets 0x01.
    for (int n = 1; n <= mem::kUserCodeCount; ++n) b.byte(mem::codePartitions(n), std::uint8_t(1u << (n % 8)));
    b.bytes(mem::CodePartitionsReserved, {1, 2, 3, 4, 5, 6, 7, 8});
    for (int n = 1; n <= mem::kUserCodeCount; ++n) {
        // Code n is the four-digit number 1000 + 37n, for example "1037" for n = 1 and "1888" for
        // n = 24.
        const std::string digits = std::to_string(1000 + 37 * n);
        b.code(mem::userCode(n), digits);
    }
    b.byte(mem::OptionFlags, 0x1D);  // GPRS off, programming report, buzzer off, code 99 bypass; 4 digits
    // The fill comes before the three addresses, so only the first three bytes are 3, 10 and 17,
    // and the rest stay 0xFF.
    b.fill(mem::DeviceAddresses, 0xFF).bytes(mem::DeviceAddresses, {3, 10, 17});
    b.u32le(mem::DeviceClock, 0xD3312348u).text(mem::NtpServer, "192.168.001.001").byte(mem::NtpInterval, 12);
    b.byte(mem::SirenTime, 120).byte(mem::ExpanderZoneMask, 0x03).u16le(mem::PollTime, 300);
    b.u16le(mem::DeviceOnBusMask, 0x0002).bytes(mem::SystemSmsHigh, {0x20, 0x01, 0x00, 0x03});
    b.text(mem::ProgServer, "212.000.000.001").byte(mem::SmsBackupNumber, 2).byte(mem::ReserveFlags, 0x81);
    b.byte(mem::ZoneDebounce, 3);
    b.bytes(mem::SystemSmsMask, {0x01, 0x02, 0x00, 0x05, 0xFF, 0x00, 0x80, 0x00});
    return b.image();
}
