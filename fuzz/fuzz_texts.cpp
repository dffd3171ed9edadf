// The small texts that come from outside: the password dialog's three fields
// and the read password, the module's reports with their object numbers, the
// journal records of an image as the event log shows and exports them, the
// device status lines, and the text conversions under all of them.
//
// Invariants: a password change is sent only for a five-character current
// password and two equal new ones; an object number taken from a report is
// four characters; conversions that can be exact are (Windows-1251 and UTF-8
// round trips); the event log has its 50 rows; nothing reads outside its bytes
// (the sanitizers).

#include <string>

#include "FuzzSupport.h"
#include "eventlog/EventLog.h"
#include "eventlog/JournalCsv.h"
#include "image/DeviceStatus.h"
#include "image/MemoryMap.h"
#include "image/Text.h"
#include "link/Frames.h"
#include "link/ModuleLink.h"
#include "remote/RemoteMessages.h"

namespace {

bool hasLoneSurrogate(std::u16string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] >= 0xD800 && s[i] <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            ++i;
            continue;
        }
        if (s[i] >= 0xD800 && s[i] <= 0xDFFF) return true;
    }
    return false;
}

void passwords(FuzzInput& in) {
    const std::u16string current = in.text16(8), new1 = in.text16(8);
    const std::u16string new2 = in.flag() ? new1 : in.text16(8);
    const PasswordChange change = ParsePasswordChange(current, new1, new2);
    if (current.size() != 5) FUZZ_CHECK(change.input == PasswordInput::Silent, "no five characters: nothing happens");
    if (change.input == PasswordInput::Send) {
        FUZZ_CHECK(new1 == new2, "a change is sent only with two equal new passwords");
        FUZZ_CHECK(parseDecimal(current) && parseDecimal(new1), "a change is sent only with numbers");
    }
    const std::u16string read = in.text16(8);
    const std::uint16_t value = ReadPasswordFromText(read);
    if (read.empty()) FUZZ_CHECK(value == 0xFFFF, "an empty read password matches an erased module");
}

void reports(FuzzInput& in) {
    const std::string_view message = in.chunk(300);
    if (const auto n = ObjectNumberFromSr(message)) {
        FUZZ_CHECK(n->size() == 4, "an SR report's object number has four characters");
        (void)RemoteObjectByte(*n, 0);
        (void)RemoteObjectByte(*n, 2);
        (void)RemoteReadRequest(*n, in.u16());
    }
    if (const auto n = ObjectNumberFromAdm(message)) {
        FUZZ_CHECK(n->size() == 4, "an ADM report's object number has four characters");
        const Frame f = RemoteFrame(*n, 'W', in.u16(), in.byte(), {});
        FUZZ_CHECK(f.size() == kRemoteFrameSize, "a remote frame is 129 bytes");
    }
}

void conversions(FuzzInput& in) {
    const std::string_view bytes = in.chunk(200);
    const std::u16string fromAnsi = fromCp1251(bytes);
    FUZZ_CHECK(fromAnsi.size() == bytes.size(), "one character per Windows-1251 byte");
    const std::string back = toCp1251(fromAnsi);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        FUZZ_CHECK(back[i] == bytes[i] || std::uint8_t(bytes[i]) == 0x98, "Windows-1251 round trip");
    const std::u16string fromUtf = fromUtf8(bytes);
    const std::u16string text = in.text16(100);
    if (!hasLoneSurrogate(text)) FUZZ_CHECK(fromUtf8(toUtf8(text)) == text, "UTF-8 round trip");
    (void)toUtf8(fromUtf);
    (void)trimmed(text);
    (void)parseDecimal(text);
    (void)CsvField(text);
}

void journal(FuzzInput& in) {
    Image image;
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = std::uint8_t(i * 11 + 5);
    const std::string_view records = in.chunk(mem::EventLog.size);
    std::copy(records.begin(), records.end(), image.begin() + mem::EventLog.address);
    const std::string_view status = in.chunk(256);
    std::copy_n(status.begin(), std::min<std::size_t>(status.size(), 256),
                image.begin() + long(in.u16() % (kImageSize - 256)));
    std::vector<std::u16string> texts;
    for (unsigned n = in.pick(6); n > 0; --n) texts.push_back(in.text16(24));
    const int zone = int(in.pick(27)) - 12;
    const std::vector<EventLogRow> rows = BuildEventLog(image, zone, texts);
    FUZZ_CHECK(rows.size() == std::size_t(mem::kEventLogRecords), "the event log has a row per record");
    (void)JournalCsv(rows);
    (void)DeviceStatusLines(image);
    (void)EventDescription(texts, in.text16(6));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    while (!in.empty()) {
        switch (in.pick(4)) {
        case 0: passwords(in); break;
        case 1: reports(in); break;
        case 2: conversions(in); break;
        default: journal(in); break;
        }
    }
    return 0;
}
