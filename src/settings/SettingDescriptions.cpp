/*
 * Builds one table of SettingDescription entries for every setting on the window's pages, plus
 * hidden controls and module-only bytes. Each entry records its page, tab, label, kind, limits and
 * a read function that takes its value from a SettingSource's decoded pages or raw image. A
 * setting shown in many rows (GSM numbers, codes, zones, journal records) gets one SettingPlace
 * per row, each with an index, the widget, the grid row or column and the image bytes it covers.
 * The page builders append through PageDescriptions into a deque, so references handed out earlier
 * stay valid. describeAll runs them in a fixed order and moves the result into the static vector
 * that SettingDescriptions returns, and Setting finds an entry by key through a map built once
 * over that vector.
 */
#include "settings/SettingDescriptions.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <map>
#include <utility>

#include "image/Decoder.h"
#include "image/DeviceTime.h"
#include "image/DottedAddress.h"
#include "image/Text.h"

namespace {

using Items = std::vector<std::u16string>;
// Descriptions are filled in through references while more are added; a deque
// keeps those references valid.
using Descriptions = std::deque<SettingDescription>;
using Kind = SettingKind;
using F = FieldShow;

// Decimal text of a number; indexed joins a prefix and a number, so indexed(u"Код ", 3) gives "Код
// 3".
std::u16string number(long long value) { return u16(std::to_string(value)); }
std::u16string indexed(std::u16string_view prefix, int n) { return std::u16string(prefix) + number(n); }

// `first`, then `prefix` + 1 .. `prefix` + count.
Items numbered(std::u16string_view first, std::u16string_view prefix, int count) {
    // numbered(u"Нет", u"GSM номер ", 10) gives 11 items, with "Нет" at item 0. With an empty
    // first, item 0 is prefix 1.
    Items items;
    if (!first.empty()) items.emplace_back(first);
    for (int n = 1; n <= count; ++n) items.push_back(indexed(prefix, n));
    return items;
}

// The texts a list of GSM numbers offers: `none`, then "GSM номер 1".."GSM номер 10".
Items gsmNumbers(std::u16string_view none) { return numbered(none, u"GSM номер ", mem::kGsmNumberCount); }

// The codes of a GSM number's functions, by their item in the list.
constexpr std::uint8_t kGsmFunctionCodes[] = {0, 1, 4, 7, 2};

// A GsmSelection as "GSM2, GSM10".
std::u16string gsmList(unsigned mask) {
    // Bit i names "GSM" + (i + 1), lowest bit first. Mask 0x202 gives "GSM2, GSM10", and an empty
    // mask gives an empty text.
    std::u16string text;
    for (int i = 0; i < mem::kGsmNumberCount; ++i) {
        if (!(mask & (1u << i))) continue;
        if (!text.empty()) text += u", ";
        text += u"GSM" + number(i + 1);
    }
    return text;
}

std::u16string dateTimeText(const LocalDateTime& t) {
    // The result is zero-padded year-month-day hours:minutes:seconds; snprintf cuts at the buffer
    // size instead of overrunning it.
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return u16(buffer);
}

// SettingValue is {number, text}: text values carry number 0 and numeric ones an empty text.
SettingValue text(std::u16string value) { return {0, std::move(value)}; }
SettingValue num(long long value) { return {value, {}}; }

// Collects the descriptions of one page.
class PageDescriptions {
public:
    // Keeps a reference to the deque, so it must not outlive it.
    PageDescriptions(Descriptions& out, std::u16string page, std::string tab)
        : out_(out), page_(std::move(page)), tab_(std::move(tab)) {}

    // Stamps the page, the tab and the current hidden flag. setHidden only affects descriptions
    // added after it, and the returned reference stays usable while more are added.
    SettingDescription& add(std::string key, std::u16string label, Kind kind, FieldShow show) {
        SettingDescription d;
        d.key = std::move(key);
        d.page = page_;
        d.tab = tab_;
        d.label = std::move(label);
        d.kind = kind;
        d.show = show;
        d.hidden = hidden_;
        out_.push_back(std::move(d));
        return out_.back();
    }

    // A single field shown by `widget`.
    SettingDescription& single(std::string key, std::u16string label, Kind kind, FieldShow show,
                               std::vector<FieldBytes> bytes, std::string widget, int row = -1,
                               std::u16string item = {}) {
        // One place with index 0 and column -1. placeAt(0) finds it, and row -1 means no grid row.
        SettingDescription& d = add(std::move(key), std::move(label), kind, show);
        d.places.push_back({0, std::move(item), std::move(bytes), std::move(widget), row, -1});
        return d;
    }

    // Descriptions added while this is set live in controls the window never shows.
    void setHidden(bool hidden) { hidden_ = hidden; }

private:
    Descriptions& out_;
    std::u16string page_;
    std::string tab_;
    bool hidden_ = false;
};

// Appends one row's place. Its index is what read functions and placeAt receive, 1-based in every
// multi-row page here.
void place(SettingDescription& d, int index, std::u16string item, std::vector<FieldBytes> bytes, std::string widget,
           int row = -1, int column = -1) {
    d.places.push_back({index, std::move(item), std::move(bytes), std::move(widget), row, column});
}

// The room of a text ended by ";" in the image.
constexpr int terminatedRoom(mem::Field f) { return f.size - 1; }

// Readers of a page value: (pages.*Page).*Member as a text or a number.
template <auto Page, auto Member>
SettingValue pageText(const SettingSource& s, const SettingPlace&) {
    // Reads (pages.*Page).*Member, for example pages.object.apn for objectText<&O::apn>.
    return text((s.pages.*Page).*Member);
}
template <auto Page, auto Member>
SettingValue pageNumber(const SettingSource& s, const SettingPlace&) {
    return num((s.pages.*Page).*Member);
}
// These aliases fix the page to object or zones, so each entry names only its member.
template <auto Member>
constexpr auto objectText = pageText<&PageValues::object, Member>;
template <auto Member>
constexpr auto objectNumber = pageNumber<&PageValues::object, Member>;
template <auto Member>
constexpr auto zonesNumber = pageNumber<&PageValues::zones, Member>;

// An IP address as the grid shows it: every group three digits when complete.
template <std::u16string ObjectPageValues::*Member>
SettingValue shownAddress(const SettingSource& s, const SettingPlace&) {
    // The address is rebuilt through ShownDottedAddress on every read, not stored.
    return text(ShownDottedAddress(s.pages.object.*Member));
}

// A text's limits: its entry mask ("" none) and its length.
SettingDescription& limited(SettingDescription& d, std::u16string inputMask, int maxLength) {
    // limited and ranged return the same description, so calls chain onto p.single(...).
    d.inputMask = std::move(inputMask);
    d.maxLength = maxLength;
    return d;
}

SettingDescription& ranged(SettingDescription& d, int minimum, int maximum) {
    d.minimum = minimum;
    d.maximum = maximum;
    return d;
}
SettingDescription& ranged(SettingDescription& d, ValueRange range) { return ranged(d, range.minimum, range.maximum); }

void objectPage(Descriptions& out) {
    PageDescriptions p(out, u"Объект", "TabSheet1");
    using O = ObjectPageValues;
    // A text cell in a grid row with an entry mask and a length limit. This page's address and
    // number cells all go through it.
    const auto cell = [&](std::string key, std::u16string label, FieldBytes bytes, const char* grid, int row,
                          std::u16string mask, int maxLength) -> SettingDescription& {
        return limited(p.single(std::move(key), std::move(label), Kind::Text, F::Cell, {bytes}, grid, row),
                       std::move(mask), maxLength);
    };
    cell("object.objectNumber", u"Объект №", {"ObjectNumber", mem::ObjectNumber}, "ValueListEditor1", 0, u"000000",
         mem::ObjectNumber.size)
        .read = objectText<&O::objectNumber>;
    cell("object.receiverNumber", u"Приемник №", {"ReceiverNumber", mem::ReceiverNumber}, "ValueListEditor1", 1,
         u"AAAA", mem::ReceiverNumber.size)
        .read = objectText<&O::receiverNumber>;
    cell("object.lineNumber", u"Линия №", {"LineNumber", mem::LineNumber}, "ValueListEditor1", 2, u"AAAA",
         mem::LineNumber.size)
        .read = objectText<&O::lineNumber>;
    cell("object.ipAddress1", u"IP адрес", {"IpAddress1", mem::IpAddress1}, "ValueListEditor2", 0, u"000.000.000.000",
         mem::IpAddress1.size)
        .read = shownAddress<&O::ipAddress1>;
    cell("object.ipPort1", u"IP порт", {"IpPort1", mem::IpPort1}, "ValueListEditor2", 1, u"0000", mem::IpPort1.size)
        .read = objectText<&O::ipPort1>;
    // The texts ended by ";" keep one byte for it.
    cell("object.apn", u"Точка доступа (APN)", {"ApnName", mem::ApnName}, "ValueListEditor2", 2, {},
         terminatedRoom(mem::ApnName))
        .read = objectText<&O::apn>;
    cell("object.gprsUser", u"Пользователь", {"GprsUser", mem::GprsUser}, "ValueListEditor2", 3, {},
         terminatedRoom(mem::GprsUser))
        .read = objectText<&O::gprsUser>;
    {
        auto& d = cell("object.gprsPassword", u"Пароль", {"GprsPassword", mem::GprsPassword}, "ValueListEditor2", 4, {},
                       terminatedRoom(mem::GprsPassword));
        d.secret = true;
        d.read = objectText<&O::gprsPassword>;
    }
    cell("object.ipAddress2", u"IP адрес 2", {"IpAddress2", mem::IpAddress2}, "ValueListEditor2", 5, u"000.000.000.000",
         mem::IpAddress2.size)
        .read = shownAddress<&O::ipAddress2>;
    cell("object.ipPort2", u"IP порт 2", {"IpPort2", mem::IpPort2}, "ValueListEditor2", 6, u"0000", mem::IpPort2.size)
        .read = objectText<&O::ipPort2>;
    const auto number = [&](std::string key, std::u16string label, FieldBytes bytes, const char* edit,
                            ValueRange range) -> SettingDescription& {
        return ranged(p.single(std::move(key), std::move(label), Kind::Number, F::Edit, {bytes}, edit), range);
    };
    number("object.pollTime", u"Время Опроса, мин", {"PollTime", mem::PollTime}, "Edit4", kPollTimeRange).read =
        objectNumber<&O::pollTime>;
    // Both attempt counts live in one IpAttempts byte: IP1 in the low nibble (0x0F) and IP2 in the
    // high nibble (0xF0).
    number("object.ipAttempts1", u"Кол-во попыток IP1", {"IpAttempts", mem::IpAttempts, 0x0F}, "Edit9",
           kIpAttemptsRange)
        .read = objectNumber<&O::ipAttempts1>;
    number("object.ipAttempts2", u"Кол-во попыток IP2", {"IpAttempts", mem::IpAttempts, 0xF0}, "Edit10",
           kIpAttemptsRange)
        .read = objectNumber<&O::ipAttempts2>;
    number("object.ipAttemptTime", u"Время попытки, сек.", {"IpAttemptTime", mem::IpAttemptTime}, "Edit8",
           kIpAttemptTimeRange)
        .read = objectNumber<&O::ipAttemptTime>;
    // Without a read function, valueAt masks the OptionFlags byte, and a nonzero result shows as
    // on.
    p.single("object.gprsOff", u"Отключить GPRS канал", Kind::Switch, F::Check,
             {{"OptionFlags", mem::OptionFlags, mem::kOptGprsOff}}, "CheckBox2");
    p.single("object.reportProgramming", u"Рапорт о программирование", Kind::Switch, F::Check,
             {{"OptionFlags", mem::OptionFlags, mem::kOptReportProgramming}}, "CheckBox4");
    // The PIN switch and the PIN digits cover the same SimPin bytes but read different page
    // values.
    p.single("object.pinOn", u"PIN код", Kind::Switch, F::Check, {{"SimPin", mem::SimPin}}, "CheckBox1").read =
        objectNumber<&O::pinOn>;
    {
        auto& d = p.single("object.pin", u"PIN код, цифры", Kind::Text, F::Edit, {{"SimPin", mem::SimPin}}, "Edit5");
        d.maxLength = mem::SimPin.size;
        d.charset = u"цифры";
        d.secret = true;
        d.read = objectText<&O::pin>;
    }
    {
        auto& d = p.single("object.secondIpMode", u"Передача на второй IP адрес", Kind::Choice, F::Radio,
                           {{"SecondIpMode", mem::SecondIpMode}}, "RadioGroup2");
        // secondIpMode is the item index into these three texts.
        d.items = {u"Неиспользуется", u"В случае отказа IP1", u"Передавать всегда"};
        d.read = objectNumber<&O::secondIpMode>;
    }
}

void gsmPage(Descriptions& out) {
    PageDescriptions p(out, u"GSM номера", "TabSheet2");
    // The GSM columns are built bare and get their ten rows in the loop below. Each has a dialog
    // editor on TForm2.
    auto& number = p.add("gsm.number", u"Номер", Kind::Text, F::Cell);
    number.maxLength = mem::gsmNumber(1).size;
    number.charset = u"цифры, в начале может быть +";
    number.editor = "TForm2/Edit1";
    number.read = [](const SettingSource& s, const SettingPlace& at) {
        // GSM numbers are indexed at.index - 1; the other three columns use
        // mem::gsmSlot(at.index).
        return text(s.pages.gsm.numbers[std::size_t(at.index - 1)]);
    };
    auto& function = p.add("gsm.function", u"Функция", Kind::Text, F::KeySuffix);
    function.items = {u"Нет", u"Контроль", u"Перепостановка", u"Постановка/Снятие", u"Сервис"};
    function.editor = "TForm2/ComboBox1";
    // The final kind is Choice, so shownText picks the text from items through GsmFunctionItem's
    // result.
    function.kind = Kind::Choice;
    function.read = [](const SettingSource& s, const SettingPlace& at) {
        return num(GsmFunctionItem(s.pages.gsm.functions[std::size_t(mem::gsmSlot(at.index))]));
    };
    auto& partition = p.add("gsm.partition", u"Разделы", Kind::Number, F::Dialog);
    ranged(partition, 1, 8);
    partition.editor = "TForm2/Edit2";
    partition.read = [](const SettingSource& s, const SettingPlace& at) {
        return num(s.pages.gsm.partitions[std::size_t(mem::gsmSlot(at.index))]);
    };
    auto& code = p.add("gsm.codeNumber", u"Код", Kind::Number, F::Dialog);
    ranged(code, 1, mem::kUserCodeCount);
    code.editor = "TForm2/Edit3";
    code.read = [](const SettingSource& s, const SettingPlace& at) {
        return num(s.pages.gsm.codeNumbers[std::size_t(mem::gsmSlot(at.index))]);
    };
    // Each GSM number n fills grid row n - 1 of ValueListEditor3 in all four columns.
    for (int n = 1; n <= mem::kGsmNumberCount; ++n) {
        const std::u16string row = indexed(u"GSM номер ", n);
        place(number, n, row, {{"GsmNumbers", mem::gsmNumber(n)}}, "ValueListEditor3", n - 1);
        place(function, n, row, {{"GsmFunctions", mem::gsmFunction(n)}}, "ValueListEditor3", n - 1);
        place(partition, n, row, {{"GsmPartitions", mem::gsmPartition(n)}}, "ValueListEditor3", n - 1);
        place(code, n, row, {{"GsmCodeNumbers", mem::gsmCodeNumber(n)}}, "ValueListEditor3", n - 1);
    }
    // The shared rowGroup ties the four columns of one row together.
    for (SettingDescription* d : {&number, &function, &partition, &code}) d->rowGroup = "gsm";
    {
        auto& d = p.single("gsm.countryCode", u"Код Страны", Kind::Text, F::Cell, {{"CountryCode", mem::CountryCode}},
                           "ValueListEditor3", mem::kGsmNumberCount);
        d.inputMask = u"0";
        d.maxLength = mem::CountryCode.size;
        d.read = [](const SettingSource& s, const SettingPlace&) { return text(s.pages.gsm.countryCode); };
    }

    // From here on, the page's descriptions live in controls the window never shows.
    p.setHidden(true);
    auto& gsm = p.add("gsm.inputAlarmGsm", u"GSM номер тревоги", Kind::Choice, F::Combo);
    gsm.items = gsmNumbers(u"Нет");
    gsm.read = [](const SettingSource& s, const SettingPlace& at) {
        // Index 1 reads the first input, and any other index reads the second.
        return num(at.index == 1 ? s.pages.gsm.inputAlarmGsm1 : s.pages.gsm.inputAlarmGsm2);
    };
    auto& key = p.add("gsm.inputAlarmKey", u"Ключ тревоги", Kind::Number, F::Edit);
    ranged(key, kInputAlarmKeyRange);
    key.maxLength = 2;
    key.read = [](const SettingSource& s, const SettingPlace& at) {
        return num(at.index == 1 ? s.pages.gsm.inputAlarmKey1 : s.pages.gsm.inputAlarmKey2);
    };
    const struct {
        mem::Field gsm, key;
        const char *combo, *edit;
    } inputs[] = {{mem::InputAlarmGsm1, mem::InputAlarmKey1, "ComboBox1", "Edit1"},
                  {mem::InputAlarmGsm2, mem::InputAlarmKey2, "ComboBox2", "Edit2"}};
    for (int i = 1; i <= 2; ++i) {
        const auto& in = inputs[i - 1];
        // indexed with an empty prefix is just the number, so the row reads "Вход 1, параметры
        // тревоги".
        const std::u16string row = u"Вход " + indexed(u"", i) + u", параметры тревоги";
        place(gsm, i, row, {{"InputAlarmSettings", in.gsm}}, in.combo);
        place(key, i, row, {{"InputAlarmSettings", in.key}}, in.edit);
    }
    gsm.rowGroup = key.rowGroup = "inputAlarm";
}

void codesPage(Descriptions& out) {
    PageDescriptions p(out, u"Коды и Разделы", "TabSheet3");
    {
        auto& d = p.single("codes.codeLength", u"Кол-во знаков в кодах пользователей", Kind::Choice, F::Radio,
                           {{"OptionFlags", mem::OptionFlags, mem::kOptSixDigitCodes}}, "RadioGroup1");
        // codeLength is the item index: 0 shows "4" and 1 shows "6".
        d.items = {u"4", u"6"};
        d.read = [](const SettingSource& s, const SettingPlace&) { return num(s.pages.codes.codeLength); };
    }
    auto& code = p.add("codes.code", u"Цифры", Kind::Text, F::Cell);
    // Six packed digits; the code length decides whether four or six are shown.
    code.maxLength = 2 * mem::userCode(1).size;
    code.charset = u"цифры";
    code.secret = true;
    code.editor = "TForm7/Edit1";
    code.read = [](const SettingSource& s, const SettingPlace& at) {
        return text(s.pages.codes.userCodes[std::size_t(at.index - 1)]);
    };
    auto& partitions = p.add("codes.partitions", u"Разделы", Kind::Partitions, F::Dialog);
    partitions.items = numbered({}, u"Раздел ", 8);
    partitions.editor = "TForm7/CheckListBox1";
    auto& bypass = p.add("codes.bypass", u"Обход зон", Kind::Switch, F::Dialog);
    for (int n = 1; n <= mem::kUserCodeCount; ++n) {
        const std::u16string row = indexed(u"Код ", n);
        place(code, n, row, {{"UserCodes", mem::userCode(n)}}, "ValueListEditor9", n - 1);
        place(partitions, n, row, {{"CodePartitions", mem::codePartitions(n)}}, "ValueListEditor9", n - 1);
        // Codes 1..16 are named after the low bypass bytes and the rest after the high ones. The
        // byte and bit come from mem::codeBypassByte and codeBypassBit.
        place(bypass, n, row,
              {{n <= 16 ? "CodeBypassLow" : "CodeBypassHigh", mem::codeBypassByte(n), mem::codeBypassBit(n)}},
              "ValueListEditor9", n - 1);
    }
    code.rowGroup = partitions.rowGroup = bypass.rowGroup = "codes";
    // Code 99 uses the row after the last user code, so it shares the grid with the numbered
    // codes.
    const int code99Row = mem::kUserCodeCount;
    {
        auto& d = p.single("codes.code99Partitions", u"Разделы", Kind::Partitions, F::Dialog,
                           {{"Code99Partitions", mem::Code99Partitions}}, "ValueListEditor9", code99Row, u"Код 99");
        d.items = numbered({}, u"Раздел ", 8);
        d.editor = "TForm7/CheckListBox1";
    }
    // Code 99's bypass is an OptionFlags bit, not part of the per-code bypass bytes.
    p.single("codes.code99Bypass", u"Обход зон", Kind::Switch, F::Dialog,
             {{"OptionFlags", mem::OptionFlags, mem::kOptCode99Bypass}}, "ValueListEditor9", code99Row, u"Код 99");
    auto& object = p.add("codes.partitionObject", u"Номер объекта", Kind::Text, F::Cell);
    object.inputMask = u"0000";
    object.maxLength = 2 * mem::partitionObject(1).size;
    object.read = [](const SettingSource& s, const SettingPlace& at) {
        return text(s.pages.codes.partitionObjects[std::size_t(at.index - 1)]);
    };
    // Partition numbers have 16 rows, not 8 like the partition lists.
    for (int n = 1; n <= 16; ++n)
        place(object, n, indexed(u"Раздел ", n), {{"PartitionObjects", mem::partitionObject(n)}}, "ValueListEditor6",
              n - 1);

    p.setHidden(true);
    auto& rearm = p.add("codes.rearmCode", u"Перепостановочный код", Kind::Text, F::Cell);
    rearm.maxLength = 2 * mem::rearmCode(1).size;
    rearm.secret = true;
    rearm.editor = "TForm3/Edit1";
    rearm.read = [](const SettingSource& s, const SettingPlace& at) {
        return text(s.pages.codes.rearmCodes[std::size_t(at.index - 1)]);
    };
    for (int k = 1; k <= 8; ++k)
        place(rearm, k, indexed(u"Код ", k), {{"RearmCodes", mem::rearmCode(k)}}, "ValueListEditor4", k - 1);
    // F::None with an empty widget name: the setting is described and readable but placed in no
    // control.
    p.single("codes.rearmCodeIndex", u"Номер перепостановочного кода", Kind::Number, F::None,
             {{"RearmCodeIndex", mem::RearmCodeIndex}}, {})
        .read = [](const SettingSource& s, const SettingPlace&) { return num(s.pages.codes.rearmCodeIndex); };
    {
        auto& d = p.single("codes.codeDigitCount", u"Количество цифр кода", Kind::Number, F::Edit,
                           {{"CodeDigitCount", mem::CodeDigitCount}}, "Edit3");
        d.minimum = 0;
        // The full range of one byte.
        d.maximum = 255;
        d.read = [](const SettingSource& s, const SettingPlace&) { return num(s.pages.codes.codeDigitCount); };
    }
}

// The system events as the SMS page names them, in event order, and the edits
// that show their recipients.
const char16_t* const kSystemEvents[mem::kSystemEventCount] = {
    u"Снятие", u"Взятие", u"Откл. 220В", u"Вкл. 220В", u"Неиспр. АКБ", u"Восст. АКБ", u"Прибор Откр.", u"Прибор Закр."};
// Position k pairs event k with its edit, so the edit names do not follow the event order.
const char* const kSystemEventEdits[mem::kSystemEventCount] = {"Edit15", "Edit16", "Edit17", "Edit18",
                                                               "Edit19", "Edit22", "Edit20", "Edit21"};

void smsPage(Descriptions& out) {
    PageDescriptions p(out, u"SMS сообщения", "TabSheet6");
    auto& texts = p.add("sms.text", u"Текст", Kind::Text, F::Cell);
    texts.maxLength = mem::kSmsTextUnits;
    texts.editor = "TForm9/Edit1";
    texts.read = [](const SettingSource& s, const SettingPlace& at) {
        return text(s.pages.sms.texts[std::size_t(at.index - 1)]);
    };
    for (int m = 1; m <= mem::kSmsTextCount; ++m)
        place(texts, m, indexed(u"СМС №", m), {{"SmsTexts", mem::smsText(m)}}, "ValueListEditor5", m - 1);
    auto& recipients = p.add("sms.recipients", u"Получатели", Kind::Text, F::Edit);
    recipients.read = [](const SettingSource& s, const SettingPlace& at) {
        return text(s.pages.sms.systemEventRecipients[std::size_t(at.index - 1)]);
    };
    auto& reserve = p.add("sms.reserve", u"Резерв", Kind::Switch, F::Check);
    for (int k = 0; k < mem::kSystemEventCount; ++k) {
        const std::u16string row(kSystemEvents[k]);
        // Bits 8..9 of the selection: the low two bits of this event's nibble.
        const std::uint8_t highBits = k % 2 == 0 ? 0x03 : 0x30;
        // Each recipient place covers two fields: the event's whole mask byte and two bits of a
        // high byte shared by a pair of events. Even events use 0x03 and odd events 0x30.
        place(recipients, k + 1, row,
              {{"SystemSmsMask", mem::systemSmsMask(k)}, {"SystemSmsHigh", mem::systemSmsHigh(k), highBits}},
              kSystemEventEdits[k]);
        // Reserve switch k is bit k of ReserveFlags, shown by CheckBox6 to CheckBox13.
        place(reserve, k + 1, row, {{"ReserveFlags", mem::ReserveFlags, std::uint8_t(1u << k)}},
              "CheckBox" + std::to_string(6 + k));
    }
    recipients.rowGroup = reserve.rowGroup = "systemEvents";
    auto& backup = p.single("sms.backupNumber", u"SMS резервирование", Kind::Choice, F::Combo,
                            {{"SmsBackupNumber", mem::SmsBackupNumber}}, "ComboBox19");
    backup.items = gsmNumbers(u"Выкл.");
    backup.read = [](const SettingSource& s, const SettingPlace&) { return num(s.pages.sms.smsBackupNumber); };
}

const ZoneEditorState& zoneOf(const SettingSource& s, const SettingPlace& at) {
    // Zones are numbered from 1 and indexed at.index - 1.
    return s.zones[std::size_t(at.index - 1)];
}

void zonesPage(Descriptions& out) {
    PageDescriptions p(out, u"Характеристики", "TabSheet11");
    using Z = std::vector<FieldBytes> (*)(int z);
    // Pairs a description with a function giving one zone's bytes, so one loop can place every
    // column for every zone.
    struct Column {
        SettingDescription* d;
        Z bytes;
    };
    // Every zone column shares rowGroup "zones".
    auto column = [&](std::string key, std::u16string label, Kind kind, FieldShow show, Z bytes) {
        SettingDescription& d = p.add(std::move(key), std::move(label), kind, show);
        d.rowGroup = "zones";
        return Column{&d, bytes};
    };
    Column type = column("zone.type", u"Тип Зоны", Kind::Text, F::Cell, [](int z) -> std::vector<FieldBytes> {
        // Type, siren and restore are three masks of the same ZoneTypes byte.
        return {{"ZoneTypes", mem::zoneType(z), mem::kZoneTypeCodeMask}};
    });
    type.d->read = [](const SettingSource& s, const SettingPlace& at) {
        return text(s.pages.zones.zoneTypeNames[std::size_t(at.index - 1)]);
    };
    Column siren = column("zone.siren", u"Сирена", Kind::Switch, F::Dialog, [](int z) -> std::vector<FieldBytes> {
        return {{"ZoneTypes", mem::zoneType(z), mem::kZoneSirenBit}};
    });
    siren.d->read = [](const SettingSource& s, const SettingPlace& at) { return num(zoneOf(s, at).siren); };
    Column restore = column("zone.restore", u"Передавать Восстановление", Kind::Switch, F::Dialog,
                            [](int z) -> std::vector<FieldBytes> {
                                return {{"ZoneTypes", mem::zoneType(z), mem::kZoneRestoreBit}};
                            });
    restore.d->read = [](const SettingSource& s, const SettingPlace& at) { return num(zoneOf(s, at).sendRestore); };
    Column cid = column("zone.cidCode", u"Код CID", Kind::Text, F::Dialog, [](int z) -> std::vector<FieldBytes> {
        return {{"ZoneEventCodes", mem::zoneEventCode(z)}};
    });
    cid.d->maxLength = kEventCodeLength;
    cid.d->editor = "TForm5/Edit3";
    cid.d->read = [](const SettingSource& s, const SettingPlace& at) { return text(zoneOf(s, at).cidCode); };
    Column partition =
        column("zone.partition", u"Раздел", Kind::Number, F::Dialog, [](int z) -> std::vector<FieldBytes> {
            return {{"ZonePartitions", mem::zonePartition(z)}};
        });
    ranged(*partition.d, 1, kZonePartitions);
    partition.d->editor = "TForm5/Edit2";
    partition.d->read = [](const SettingSource& s, const SettingPlace& at) { return num(zoneOf(s, at).partition); };
    Column tclipGsm =
        column("zone.tclipGsm", u"TCLIP: GSM номер", Kind::Choice, F::Dialog, [](int z) -> std::vector<FieldBytes> {
            // The TCLIP byte is shared: low nibble for the GSM number, 0x30 for the key, and 0xC0
            // going to the SMS message below.
            return {{"ZoneTclip", mem::zoneTclip(z), 0x0F}};
        });
    tclipGsm.d->items = gsmNumbers(u"Выкл.");
    tclipGsm.d->editor = "TForm5/ComboBox1";
    tclipGsm.d->read = [](const SettingSource& s, const SettingPlace& at) { return num(zoneOf(s, at).tclipGsm); };
    Column tclipKey =
        column("zone.tclipKey", u"TCLIP: Ключ", Kind::Choice, F::Dialog, [](int z) -> std::vector<FieldBytes> {
            return {{"ZoneTclip", mem::zoneTclip(z), 0x30}};
        });
    tclipKey.d->items = {u"Ключ 1", u"Ключ 2"};
    tclipKey.d->editor = "TForm5/ComboBox2";
    tclipKey.d->read = [](const SettingSource& s, const SettingPlace& at) { return num(zoneOf(s, at).tclipKey); };
    Column smsGsm =
        column("zone.smsGsm", u"SMS: GSM номера", Kind::Text, F::Dialog, [](int z) -> std::vector<FieldBytes> {
            // The numbers' mask is a whole byte plus the low two bits of the zone's SmsHigh byte.
            return {{"ZoneSmsMask", mem::zoneSmsMask(z)}, {"ZoneSmsHigh", mem::zoneSmsHigh(z), 0x03}};
        });
    smsGsm.d->items = numbered({}, u"GSM ", kZoneSmsGsmCount);
    smsGsm.d->editor = "TForm5/CheckListBox1";
    smsGsm.d->read = [](const SettingSource& s, const SettingPlace& at) {
        // Shown as a list of GSM names built by gsmList from the mask.
        return text(gsmList(zoneOf(s, at).smsMask));
    };
    Column smsMessage =
        column("zone.smsMessage", u"SMS: Сообщение", Kind::Choice, F::Dialog, [](int z) -> std::vector<FieldBytes> {
            // The message number is spread over the high nibble of SmsHigh and the top two TCLIP
            // bits.
            return {{"ZoneSmsHigh", mem::zoneSmsHigh(z), 0xF0}, {"ZoneTclip", mem::zoneTclip(z), 0xC0}};
        });
    smsMessage.d->items = numbered({}, u"Сообщение №", kZoneSmsMessages);
    smsMessage.d->editor = "TForm5/ComboBox7";
    smsMessage.d->read = [](const SettingSource& s, const SettingPlace& at) { return num(zoneOf(s, at).smsMessage); };
    // The expander's check box exists for the zones an expander can hold.
    Column expander = column("zone.expander", u"Зона внешнего расширителя", Kind::Switch, F::Dialog,
                             [](int z) -> std::vector<FieldBytes> {
                                 // Zone z is bit z - 1 of the single ExpanderZoneMask byte.
                                 return {{"ExpanderZoneMask", mem::ExpanderZoneMask, std::uint8_t(1u << (z - 1))}};
                             });
    Column backupSms = column("zone.backupSms", u"Вкл. Резервный SMS канал", Kind::Switch, F::Dialog,
                              [](int z) -> std::vector<FieldBytes> {
                                  return {{"ZoneSmsFlags", mem::zoneSmsFlags(z), 0x01}};
                              });
    Column smsOnRestore = column("zone.smsOnRestore", u"Передавать Восст.", Kind::Switch, F::Dialog,
                                 [](int z) -> std::vector<FieldBytes> {
                                     return {{"ZoneSmsFlags", mem::zoneSmsFlags(z), 0x02}};
                                 });
    for (int z = 1; z <= mem::kZoneCount; ++z) {
        const std::u16string row = indexed(u"Зона № ", z);
        for (const Column& c : {type, siren, restore, cid, partition, tclipGsm, tclipKey, smsGsm, smsMessage, expander,
                                backupSms, smsOnRestore}) {
            // Zones outside 1..6 get no expander place, so placeAt returns null for them.
            if (c.d == expander.d && !(z >= 1 && z <= 6)) continue;
            // Every column is in row z - 1 of ValueListEditor8.
            place(*c.d, z, row, c.bytes(z), "ValueListEditor8", z - 1);
        }
    }

    auto& mode = p.add("output.mode", u"Режим", Kind::Choice, F::Combo);
    mode.items = {u"индикация по таймеру сирены", u"индикация по снятию объекта", u"индикация по пожарной тревоге",
                  u"сирена по таймеру", u"сирена по снятию объекта"};
    mode.read = [](const SettingSource& s, const SettingPlace& at) {
        return num(s.pages.zones.outputs[std::size_t(at.index - 1)].mode);
    };
    auto& pattern = p.add("output.sirenPattern", u"Режим сирены", Kind::Choice, F::Radio);
    pattern.items = {u"Постоянный", u"Прерывистый"};
    pattern.read = [](const SettingSource& s, const SettingPlace& at) {
        return num(s.pages.zones.outputs[std::size_t(at.index - 1)].sirenPattern);
    };
    auto& outputPartitions = p.add("output.partitions", u"Разделы", Kind::Partitions, F::CheckList);
    outputPartitions.items = numbered({}, u"Раздел ", 8);
    outputPartitions.read = [](const SettingSource& s, const SettingPlace& at) {
        return num(s.pages.zones.outputs[std::size_t(at.index - 1)].partitions);
    };
    const char* const modeBoxes[2] = {"ComboBox6", "ComboBox8"};
    const char* const sirenGroups[2] = {"RadioGroup3", "RadioGroup4"};
    // Output 1 uses CheckListBox5 and output 2 CheckListBox4, in this order.
    const char* const partitionLists[2] = {"CheckListBox5", "CheckListBox4"};
    for (int o = 1; o <= 2; ++o) {
        const std::u16string row = indexed(u"Режим выход ", o);
        // The mode covers every bit of the output's byte except the intermittent bit, and the
        // pattern covers only that bit.
        place(mode, o, row, {{"OutputModes", mem::outputMode(o), std::uint8_t(~mem::kOutputSirenIntermittent)}},
              modeBoxes[o - 1]);
        place(pattern, o, row, {{"OutputModes", mem::outputMode(o), mem::kOutputSirenIntermittent}},
              sirenGroups[o - 1]);
        place(outputPartitions, o, row, {{"OutputPartitions", mem::outputPartitions(o)}}, partitionLists[o - 1]);
    }
    mode.rowGroup = pattern.rowGroup = outputPartitions.rowGroup = "outputs";

    const std::u16string timers = u"Таймера, сек";
    using ZP = ZonesPageValues;
    // The three timers are one byte each (0..255) and share the item text "Таймера, сек".
    ranged(p.single("zones.entryDelay", u"Вход", Kind::Number, F::Edit, {{"EntryDelay", mem::EntryDelay}}, "Edit6", -1,
                    timers),
           0, 255)
        .read = zonesNumber<&ZP::entryDelay>;
    ranged(p.single("zones.exitDelay", u"Выход", Kind::Number, F::Edit, {{"ExitDelay", mem::ExitDelay}}, "Edit7", -1,
                    timers),
           0, 255)
        .read = zonesNumber<&ZP::exitDelay>;
    ranged(p.single("zones.sirenTime", u"Сирена", Kind::Number, F::Edit, {{"SirenTime", mem::SirenTime}}, "Edit13", -1,
                    timers),
           0, 255)
        .read = zonesNumber<&ZP::sirenTime>;
    p.single("zones.buzzerOff", u"Отключить зуммер", Kind::Switch, F::Check,
             {{"OptionFlags", mem::OptionFlags, mem::kOptBuzzerOff}}, "CheckBox5");
    ranged(p.single("zones.debounce", u"Количество сработок по зоне (антидребезг)", Kind::Number, F::Edit,
                    {{"ZoneDebounce", mem::ZoneDebounce}}, "Edit14"),
           kZoneDebounceRange)
        .read = zonesNumber<&ZP::debounce>;
    p.setHidden(true);
    // The first zone number is hidden, like everything added after setHidden.
    auto& first = p.single("zones.firstZoneNumber", u"Начальный № зоны", Kind::Choice, F::Combo,
                           {{"FirstZoneNumber", mem::FirstZoneNumber}}, "ComboBox5");
    first.items = {u"Зона 5", u"Зона 9", u"Зона 17"};
    first.read = [](const SettingSource& s, const SettingPlace&) { return num(s.pages.zones.firstZoneNumber); };
}

void eventsPage(Descriptions& out) {
    PageDescriptions p(out, u"События", "TabSheet4");
    // The whole events page is hidden.
    p.setHidden(true);
    auto& led = p.single("events.ledMode", u"Охранный индикатор (LED)", Kind::Choice, F::Combo,
                         {{"LedMode", mem::LedMode}}, "ComboBox3", -1, u"Индикация");
    led.items = {u"по таймеру сирены", u"по снятию объекта"};
    led.read = [](const SettingSource& s, const SettingPlace&) { return num(s.pages.events.ledMode); };
    auto& partitions = p.single("events.ledPartitions", u"Разделы", Kind::Partitions, F::CheckList,
                                {{"LedPartitions", mem::LedPartitions}}, "CheckListBox2", -1, u"Индикация");
    partitions.items = numbered({}, u"Раздел ", 8);
    partitions.editor = "TForm7/CheckListBox1";
    partitions.read = [](const SettingSource& s, const SettingPlace&) { return num(s.pages.events.ledPartitions); };
}

void settingsPage(Descriptions& out) {
    PageDescriptions p(out, u"Настройки ", "TabSheet8");
    auto& address = p.add("device.address", u"Адрес", Kind::Text, F::ListCell);
    address.read = [](const SettingSource& s, const SettingPlace& at) {
        const std::vector<DeviceRow>& rows = s.pages.devices.rows;
        SettingValue v;
        // absent when the index is past the decoded rows: with 3 rows, index 5 is absent and index
        // 2 reads rows[1].
        v.absent = std::size_t(at.index) > rows.size();
        if (!v.absent) v.text = rows[std::size_t(at.index - 1)].address;
        return v;
    };
    // ListView2's columns: "№", "Адрес", "Устройство", "На шине".
    for (int d = 1; d <= mem::kMaxDevices; ++d)
        place(address, d, indexed(u"Устройство ", d), {{"DeviceAddresses", mem::deviceAddress(d)}}, "ListView2", d - 1,
              1);
    p.single("clock", u"Дата / Время", Kind::Text, F::DateTime, {{"DeviceClock", mem::DeviceClock}}, "DateTimePicker1")
        .read = [](const SettingSource& s, const SettingPlace&) { return text(dateTimeText(s.pages.dateTime.clock)); };
    // The NTP switch and the interval both cover the NtpInterval byte.
    p.single("ntp.on", u"Использовать NTP", Kind::Switch, F::Check, {{"NtpInterval", mem::NtpInterval}}, "CheckBox3")
        .read = [](const SettingSource& s, const SettingPlace&) { return num(s.pages.dateTime.ntpOn); };
    {
        auto& d = p.single("ntp.server", u"NTP сервер", Kind::Text, F::MaskEdit, {{"NtpServer", mem::NtpServer}},
                           "MaskEdit1");
        d.inputMask = u"000.000.000.000;_";
        d.maxLength = mem::NtpServer.size;
        d.read = [](const SettingSource& s, const SettingPlace&) {
            // The server address is padded, then turned into the mask edit's text.
            return text(AddressEditText(PaddedDottedAddress(s.pages.dateTime.ntpServer)));
        };
    }
    {
        auto& d = p.single("ntp.interval", u"Интервал синхронизации, часы", Kind::Number, F::Edit,
                           {{"NtpInterval", mem::NtpInterval}}, "Edit12");
        d.minimum = 1;
        d.maximum = 255;
        d.read = [](const SettingSource& s, const SettingPlace&) { return num(s.pages.dateTime.ntpInterval); };
    }
    {
        auto& d = p.single("progServer", u"Сервер программирования", Kind::Text, F::MaskEdit,
                           {{"ProgServer", mem::ProgServer}}, "MaskEdit2");
        d.inputMask = u"000.000.000.000;_";
        d.maxLength = mem::ProgServer.size;
        d.read = [](const SettingSource& s, const SettingPlace&) {
            return text(AddressEditText(PaddedDottedAddress(s.pages.dateTime.progServer)));
        };
    }
}

// The row of the event log that shows record `index` - 1, or nullptr.
const EventLogRow* journalRow(const SettingSource& s, const SettingPlace& at, int& listRow) {
    // Linear search for the list row that shows record index - 1. listRow is set only on a match.
    for (std::size_t i = 0; i < s.pages.eventLog.size(); ++i)
        if (s.pages.eventLog[i].record == at.index - 1) {
            listRow = int(i);
            return &s.pages.eventLog[i];
        }
    return nullptr;
}

// One column of a journal record: the record's text in that column, at the
// list row (newest first) that shows the record.
template <std::u16string EventLogRow::*Column>
SettingValue journalCell(const SettingSource& s, const SettingPlace& at) {
    SettingValue v;
    const EventLogRow* row = journalRow(s, at, v.row);
    // No row for the record gives missing, with v.row left as its default.
    if (row)
        v.text = row->*Column;
    else
        v.missing = true;
    return v;
}

void journalPage(Descriptions& out) {
    // Indexed by record, so one new event does not shift every row of a
    // comparison; the list row is where the window shows it.
    PageDescriptions p(out, u"Журнал событий", "TabSheet9");
    // ListView3's columns: "Время", "Код", "Событие", "Раздел/Прибор", "Зона/Код".
    const struct {
        const char* key;
        const char16_t* label;
        mem::Field (*field)(int r);
        SettingValue (*read)(const SettingSource&, const SettingPlace&);
    } columns[] = {
        {"journal.time", u"Время", mem::eventLogTime, journalCell<&EventLogRow::time>},
        {"journal.code", u"Код", mem::eventLogCode, journalCell<&EventLogRow::code>},
        {"journal.event", u"Событие", mem::eventLogCode, journalCell<&EventLogRow::description>},
        {"journal.partition", u"Раздел/Прибор", mem::eventLogPartition, journalCell<&EventLogRow::partition>},
        {"journal.zone", u"Зона/Код", mem::eventLogZone, journalCell<&EventLogRow::zone>}};
    for (int c = 0; c < int(std::size(columns)); ++c) {
        SettingDescription& d = p.add(columns[c].key, columns[c].label, Kind::Text, F::ListCell);
        d.rowGroup = "journal";
        d.read = columns[c].read;
        // Each column gets one place per record, with index r + 1, no fixed row (the read supplies
        // it) and column c.
        for (int r = 0; r < mem::kEventLogRecords; ++r)
            place(d, r + 1, indexed(u"Запись ", r + 1), {{"EventLog", columns[c].field(r)}}, "ListView3", -1, c);
    }
}

void moduleFields(Descriptions& out) {
    // Kept in the image but shown on no page: the read password is what the
    // password dialog must be given, the version what the status panel shows.
    PageDescriptions p(out, u"Модуль", {});
    auto& password = p.single("module.readPassword", u"Пароль на чтение", Kind::Number, F::None,
                              {{"ReadPassword", mem::ReadPassword}}, {});
    password.secret = true;
    password.read = [](const SettingSource& s, const SettingPlace&) {
        // Two bytes, high first: 0x01 then 0x02 give 258.
        return num(s.image[mem::ReadPassword.address] * 256u + s.image[mem::ReadPassword.address + 1]);
    };
    p.single("module.version", u"Версия", Kind::Text, F::None, {{"ModuleVersion", mem::ModuleVersion}}, {}).read =
        [](const SettingSource& s, const SettingPlace&) {
            // The version byte is shown as two hex digits.
            return text(u16(hex2(s.image[mem::ModuleVersion.address])));
        };
    // The module keeps the code last entered on its keypad; the status panel
    // shows it after a read. It is someone's user code.
    auto& last = p.single("module.lastCode", u"Последний код", Kind::Text, F::None, {{"LastCode", mem::LastCode}}, {});
    last.secret = true;
    last.read = [](const SettingSource& s, const SettingPlace&) {
        // The digits are unpacked straight from the image, not from the decoded pages.
        return text(UnpackCodeDigits(s.image.data() + mem::LastCode.address));
    };
}

std::vector<SettingDescription> describeAll() {
    Descriptions all;
    objectPage(all);
    gsmPage(all);
    codesPage(all);
    smsPage(all);
    zonesPage(all);
    eventsPage(all);
    settingsPage(all);
    journalPage(all);
    moduleFields(all);
    // The builders' order is the table's order. The entries are moved out of the deque into the
    // vector that becomes the static table.
    return {std::make_move_iterator(all.begin()), std::make_move_iterator(all.end())};
}

}  // namespace

int GsmFunctionItem(std::uint8_t code) {
    // A code not in the table gives item 0.
    for (int item = 0; item < int(std::size(kGsmFunctionCodes)); ++item)
        if (kGsmFunctionCodes[item] == code) return item;
    return 0;
}

std::uint8_t GsmFunctionCode(int item) {
    // An item outside the table gives code 0.
    return item >= 0 && item < int(std::size(kGsmFunctionCodes)) ? kGsmFunctionCodes[item] : 0;
}

std::u16string OnOffText(bool on) { return on ? u"вкл" : u"выкл"; }

// Numbers the set bits from 1, lowest first: mask 0b101 with 8 bits gives "1, 3". Bits at or above
// `bits` are ignored.
std::u16string MaskNumbersText(unsigned mask, int bits) {
    std::u16string text;
    for (int i = 0; i < bits; ++i) {
        if (!(mask & (1u << i))) continue;
        if (!text.empty()) text += u", ";
        text += number(i + 1);
    }
    return text;
}

SettingValue SettingDescription::valueAt(const SettingSource& source, const SettingPlace& at) const {
    // A read function always wins over the raw bytes.
    if (read) return read(source, at);
    // A bit field read straight from the memory map.
    SettingValue v;
    // Only the first FieldBytes is consulted, and the value is masked but not shifted: mask 0x30
    // on byte 0x20 gives 32. With no bytes, the number is SettingValue's default.
    if (!at.bytes.empty()) v.number = source.image[at.bytes.front().field.address] & at.bytes.front().mask;
    return v;
}

std::u16string SettingDescription::shownText(const SettingValue& v) const {
    switch (kind) {
    case SettingKind::Text: return v.text;
    case SettingKind::Number: return number(v.number);
    case SettingKind::Choice:
        // A number outside the items gives an empty text.
        return v.number >= 0 && std::size_t(v.number) < items.size() ? items[std::size_t(v.number)] : std::u16string();
    case SettingKind::Switch: return OnOffText(v.number != 0);
    case SettingKind::Partitions: return MaskNumbersText(unsigned(v.number), 8);
    }
    // Reached only for a kind value outside the enum.
    return v.text;
}

const SettingPlace* SettingDescription::placeAt(int index) const {
    // The first place with that index, or nullptr when there is none, such as an expander for zone
    // 7.
    for (const SettingPlace& p : places)
        if (p.index == index) return &p;
    return nullptr;
}

const std::vector<SettingDescription>& SettingDescriptions() {
    // Built on the first call; C++ guarantees that a function-local static is initialized once.
    static const std::vector<SettingDescription> all = describeAll();
    return all;
}

const SettingDescription& Setting(std::string_view key) {
    // The map holds string_views of the keys and pointers into the static vector, which is never
    // changed. A duplicate key keeps the first entry.
    static const std::map<std::string_view, const SettingDescription*> byKey = [] {
        std::map<std::string_view, const SettingDescription*> m;
        for (const SettingDescription& d : SettingDescriptions()) m.emplace(d.key, &d);
        return m;
    }();
    const auto it = byKey.find(key);
    // An unknown key ends the program.
    if (it == byKey.end()) std::abort();
    return *it->second;
}
