#include "catalogue/FieldCatalogue.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <utility>

#include "image/DeviceTime.h"
#include "image/DottedAddress.h"
#include "image/SystemEvents.h"
#include "image/Text.h"
#include "image/ZoneRecord.h"

namespace {

using Items = std::vector<std::u16string_view>;

// The items of the pages' lists, by index, as the widgets show them.
const Items kSecondIpModes{u"Неиспользуется", u"В случае отказа IP1", u"Передавать всегда"};
const Items kCodeLengths{u"4", u"6"};
const Items kOutputModes{u"индикация по таймеру сирены", u"индикация по снятию объекта",
                         u"индикация по пожарной тревоге", u"сирена по таймеру", u"сирена по снятию объекта"};
const Items kSirenPatterns{u"Постоянный", u"Прерывистый"};
const Items kFirstZones{u"Зона 5", u"Зона 9", u"Зона 17"};
const Items kLedModes{u"по таймеру сирены", u"по снятию объекта"};
const Items kTclipKeys{u"Ключ 1", u"Ключ 2"};
const Items kSystemEvents{u"Снятие",      u"Взятие",     u"Откл. 220В",   u"Вкл. 220В",
                          u"Неиспр. АКБ", u"Восст. АКБ", u"Прибор Откр.", u"Прибор Закр."};
// The edits of the system events, in event order.
const char* const kSystemEventEdits[8] = {"Edit15", "Edit16", "Edit17", "Edit18", "Edit19", "Edit22", "Edit20", "Edit21"};

std::u16string number(long long value) { return u16(std::to_string(value)); }
std::u16string onOff(bool on) { return on ? u"вкл" : u"выкл"; }

std::u16string item(const Items& items, int index) {
    return index >= 0 && std::size_t(index) < items.size() ? std::u16string(items[std::size_t(index)]) : std::u16string();
}

// "Выкл." or "GSM номер n" (n = 1..10), as the GSM combo boxes list them;
// `none` is the first item's text.
std::u16string gsmItem(int index, std::u16string_view none = u"Выкл.") {
    if (index == 0) return std::u16string(none);
    if (index >= 1 && index <= 10) return u"GSM номер " + number(index);
    return {};
}

// The items of a mask as numbers: "1, 3".
std::u16string maskNumbers(unsigned mask, int bits) {
    std::u16string text;
    for (int i = 0; i < bits; ++i) {
        if (!(mask & (1u << i))) continue;
        if (!text.empty()) text += u", ";
        text += number(i + 1);
    }
    return text;
}

// A GsmSelection as "GSM2, GSM10".
std::u16string gsmList(unsigned mask) {
    std::u16string text;
    for (int i = 0; i < 10; ++i) {
        if (!(mask & (1u << i))) continue;
        if (!text.empty()) text += u", ";
        text += u"GSM" + number(i + 1);
    }
    return text;
}

std::u16string functionName(std::uint8_t code) {
    switch (code) {
    case 1: return u"Контроль";
    case 2: return u"Сервис";
    case 4: return u"Перепостановка";
    case 7: return u"Постановка/Снятие";
    default: return u"Нет";
    }
}

std::u16string dateTimeText(const LocalDateTime& t) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return u16(buffer);
}

std::u16string indexed(std::u16string_view prefix, int n) { return std::u16string(prefix) + number(n); }

// Collects the entries of one page.
class PageBuilder {
public:
    PageBuilder(const Image& image, std::vector<CatalogueEntry>& out, std::u16string page, std::string tab)
        : image_(image), out_(out), page_(std::move(page)), tab_(std::move(tab)) {}

    CatalogueEntry& add(std::string key, int index, std::u16string itemText, std::u16string label,
                        std::u16string value, std::vector<FieldBytes> bytes, FieldShow show, std::string widget,
                        int row = -1, int column = -1) {
        CatalogueEntry e;
        e.key = std::move(key);
        e.index = index;
        e.page = page_;
        e.item = std::move(itemText);
        e.label = std::move(label);
        e.value = std::move(value);
        for (const FieldBytes& b : bytes)
            for (std::size_t a = b.field.address; a < b.field.end() && a < kImageSize; ++a)
                e.raw.push_back(std::uint8_t(image_[a] & b.mask));
        e.bytes = std::move(bytes);
        e.tab = tab_;
        e.widget = std::move(widget);
        e.row = row;
        e.column = column;
        e.show = show;
        e.hidden = hidden_;
        out_.push_back(std::move(e));
        return out_.back();
    }

    // Entries added while this is set live in controls the window never shows.
    void setHidden(bool hidden) { hidden_ = hidden; }

private:
    const Image& image_;
    std::vector<CatalogueEntry>& out_;
    std::u16string page_;
    std::string tab_;
    bool hidden_ = false;
};

void objectPage(const Image& image, const PageValues& pages, std::vector<CatalogueEntry>& out) {
    const ObjectPageValues& v = pages.object;
    PageBuilder p(image, out, u"Объект", "TabSheet1");
    using F = FieldShow;
    p.add("object.objectNumber", 0, {}, u"Объект №", v.objectNumber, {{"ObjectNumber", mem::ObjectNumber}}, F::Cell,
          "ValueListEditor1", 0);
    p.add("object.receiverNumber", 0, {}, u"Приемник №", v.receiverNumber, {{"ReceiverNumber", mem::ReceiverNumber}},
          F::Cell, "ValueListEditor1", 1);
    p.add("object.lineNumber", 0, {}, u"Линия №", v.lineNumber, {{"LineNumber", mem::LineNumber}}, F::Cell,
          "ValueListEditor1", 2);
    p.add("object.ipAddress1", 0, {}, u"IP адрес", ShownDottedAddress(v.ipAddress1), {{"IpAddress1", mem::IpAddress1}}, F::Cell,
          "ValueListEditor2", 0);
    p.add("object.ipPort1", 0, {}, u"IP порт", v.ipPort1, {{"IpPort1", mem::IpPort1}}, F::Cell, "ValueListEditor2", 1);
    p.add("object.apn", 0, {}, u"Точка доступа (APN)", v.apn, {{"ApnName", mem::ApnName}}, F::Cell,
          "ValueListEditor2", 2);
    p.add("object.gprsUser", 0, {}, u"Пользователь", v.gprsUser, {{"GprsUser", mem::GprsUser}}, F::Cell,
          "ValueListEditor2", 3);
    p.add("object.gprsPassword", 0, {}, u"Пароль", v.gprsPassword, {{"GprsPassword", mem::GprsPassword}}, F::Cell,
          "ValueListEditor2", 4)
        .secret = true;
    p.add("object.ipAddress2", 0, {}, u"IP адрес 2", ShownDottedAddress(v.ipAddress2), {{"IpAddress2", mem::IpAddress2}}, F::Cell,
          "ValueListEditor2", 5);
    p.add("object.ipPort2", 0, {}, u"IP порт 2", v.ipPort2, {{"IpPort2", mem::IpPort2}}, F::Cell, "ValueListEditor2",
          6);
    p.add("object.pollTime", 0, {}, u"Время Опроса, мин", number(v.pollTime), {{"PollTime", mem::PollTime}}, F::Edit,
          "Edit4");
    p.add("object.ipAttempts1", 0, {}, u"Кол-во попыток IP1", number(v.ipAttempts1),
          {{"IpAttempts", mem::IpAttempts, 0x0F}}, F::Edit, "Edit9");
    p.add("object.ipAttempts2", 0, {}, u"Кол-во попыток IP2", number(v.ipAttempts2),
          {{"IpAttempts", mem::IpAttempts, 0xF0}}, F::Edit, "Edit10");
    p.add("object.ipAttemptTime", 0, {}, u"Время попытки, сек.", number(v.ipAttemptTime),
          {{"IpAttemptTime", mem::IpAttemptTime}}, F::Edit, "Edit8");
    p.add("object.gprsOff", 0, {}, u"Отключить GPRS канал", onOff(v.gprsOff),
          {{"OptionFlags", mem::OptionFlags, mem::kOptGprsOff}}, F::Check, "CheckBox2");
    p.add("object.reportProgramming", 0, {}, u"Рапорт о программирование", onOff(v.reportProgramming),
          {{"OptionFlags", mem::OptionFlags, mem::kOptReportProgramming}}, F::Check, "CheckBox4");
    p.add("object.pinOn", 0, {}, u"PIN код", onOff(v.pinOn), {{"SimPin", mem::SimPin}}, F::Check, "CheckBox1");
    p.add("object.pin", 0, {}, u"PIN код, цифры", v.pin, {{"SimPin", mem::SimPin}}, F::Edit, "Edit5").secret = true;
    p.add("object.secondIpMode", 0, {}, u"Передача на второй IP адрес", item(kSecondIpModes, v.secondIpMode),
          {{"SecondIpMode", mem::SecondIpMode}}, F::Radio, "RadioGroup2");
}

void gsmPage(const Image& image, const PageValues& pages, std::vector<CatalogueEntry>& out) {
    const GsmPageValues& v = pages.gsm;
    PageBuilder p(image, out, u"GSM номера", "TabSheet2");
    using F = FieldShow;
    for (int n = 1; n <= mem::kGsmNumberCount; ++n) {
        const std::size_t slot = std::size_t(mem::gsmSlot(n));
        const std::u16string row = indexed(u"GSM номер ", n);
        p.add("gsm.number", n, row, u"Номер", v.numbers[std::size_t(n - 1)], {{"GsmNumbers", mem::gsmNumber(n)}},
              F::Cell, "ValueListEditor3", n - 1);
        p.add("gsm.function", n, row, u"Функция", functionName(v.functions[slot]),
              {{"GsmFunctions", mem::gsmFunction(n)}}, F::KeySuffix, "ValueListEditor3", n - 1);
        p.add("gsm.partition", n, row, u"Разделы", number(v.partitions[slot]),
              {{"GsmPartitions", mem::gsmPartition(n)}}, F::Dialog, "ValueListEditor3", n - 1);
        p.add("gsm.codeNumber", n, row, u"Код", number(v.codeNumbers[slot]),
              {{"GsmCodeNumbers", mem::gsmCodeNumber(n)}}, F::Dialog, "ValueListEditor3", n - 1);
    }
    p.add("gsm.countryCode", 0, {}, u"Код Страны", v.countryCode, {{"CountryCode", mem::CountryCode}}, F::Cell,
          "ValueListEditor3", 10);

    p.setHidden(true);
    const struct {
        mem::Field gsm, key;
        const char *combo, *edit;
        int gsmIndex, keyValue;
    } inputs[] = {{mem::InputAlarmGsm1, mem::InputAlarmKey1, "ComboBox1", "Edit1", v.inputAlarmGsm1, v.inputAlarmKey1},
                  {mem::InputAlarmGsm2, mem::InputAlarmKey2, "ComboBox2", "Edit2", v.inputAlarmGsm2, v.inputAlarmKey2}};
    for (int i = 1; i <= 2; ++i) {
        const auto& in = inputs[i - 1];
        const std::u16string row = u"Вход " + number(i) + u", параметры тревоги";
        p.add("gsm.inputAlarmGsm", i, row, u"GSM номер тревоги", gsmItem(in.gsmIndex, u"Нет"),
              {{"InputAlarmSettings", in.gsm}}, F::Combo, in.combo);
        p.add("gsm.inputAlarmKey", i, row, u"Ключ тревоги", number(in.keyValue), {{"InputAlarmSettings", in.key}},
              F::Edit, in.edit);
    }
}

void codesPage(const Image& image, const PageValues& pages, std::vector<CatalogueEntry>& out) {
    const CodesPageValues& v = pages.codes;
    PageBuilder p(image, out, u"Коды и Разделы", "TabSheet3");
    using F = FieldShow;
    p.add("codes.codeLength", 0, {}, u"Кол-во знаков в кодах пользователей", item(kCodeLengths, v.codeLength),
          {{"OptionFlags", mem::OptionFlags, mem::kOptSixDigitCodes}}, F::Radio, "RadioGroup1");
    for (int n = 1; n <= mem::kUserCodeCount; ++n) {
        const std::u16string row = indexed(u"Код ", n);
        p.add("codes.code", n, row, u"Цифры", v.userCodes[std::size_t(n - 1)], {{"UserCodes", mem::userCode(n)}},
              F::Cell, "ValueListEditor9", n - 1)
            .secret = true;
        p.add("codes.partitions", n, row, u"Разделы", maskNumbers(image[mem::codePartitions(n).address], 8),
              {{"CodePartitions", mem::codePartitions(n)}}, F::Dialog, "ValueListEditor9", n - 1);
        const mem::Field bypass = mem::codeBypassByte(n);
        const std::uint8_t bit = mem::codeBypassBit(n);
        p.add("codes.bypass", n, row, u"Обход зон", onOff(image[bypass.address] & bit),
              {{n <= 16 ? "CodeBypassLow" : "CodeBypassHigh", bypass, bit}}, F::Dialog, "ValueListEditor9", n - 1);
    }
    const int code99Row = mem::kUserCodeCount;
    p.add("codes.code99Partitions", 0, u"Код 99", u"Разделы", maskNumbers(v.code99Partitions, 8),
          {{"Code99Partitions", mem::Code99Partitions}}, F::Dialog, "ValueListEditor9", code99Row);
    p.add("codes.code99Bypass", 0, u"Код 99", u"Обход зон",
          onOff(image[mem::OptionFlags.address] & mem::kOptCode99Bypass),
          {{"OptionFlags", mem::OptionFlags, mem::kOptCode99Bypass}}, F::Dialog, "ValueListEditor9", code99Row);
    for (int n = 1; n <= 16; ++n)
        p.add("codes.partitionObject", n, indexed(u"Раздел ", n), u"Номер объекта",
              v.partitionObjects[std::size_t(n - 1)], {{"PartitionObjects", mem::partitionObject(n)}}, F::Cell,
              "ValueListEditor6", n - 1);

    p.setHidden(true);
    for (int k = 1; k <= 8; ++k)
        p.add("codes.rearmCode", k, indexed(u"Код ", k), u"Перепостановочный код", v.rearmCodes[std::size_t(k - 1)],
              {{"RearmCodes", mem::rearmCode(k)}}, F::Cell, "ValueListEditor4", k - 1)
            .secret = true;
    p.add("codes.rearmCodeIndex", 0, {}, u"Номер перепостановочного кода", number(v.rearmCodeIndex),
          {{"RearmCodeIndex", mem::RearmCodeIndex}}, F::None, {});
    p.add("codes.codeDigitCount", 0, {}, u"Количество цифр кода", number(v.codeDigitCount),
          {{"CodeDigitCount", mem::CodeDigitCount}}, F::Edit, "Edit3");
}

void smsPage(const Image& image, const PageValues& pages, std::vector<CatalogueEntry>& out) {
    const SmsPageValues& v = pages.sms;
    PageBuilder p(image, out, u"SMS сообщения", "TabSheet6");
    using F = FieldShow;
    for (int m = 1; m <= mem::kSmsTextCount; ++m)
        p.add("sms.text", m, indexed(u"СМС №", m), u"Текст", v.texts[std::size_t(m - 1)],
              {{"SmsTexts", mem::smsText(m)}}, F::Cell, "ValueListEditor5", m - 1);
    for (int k = 0; k < mem::kSystemEventCount; ++k) {
        const std::u16string row(kSystemEvents[std::size_t(k)]);
        // Bits 8..9 of the selection: the low two bits of this event's nibble.
        const std::uint8_t highBits = k % 2 == 0 ? 0x03 : 0x30;
        p.add("sms.recipients", k + 1, row, u"Получатели", v.systemEventRecipients[std::size_t(k)],
              {{"SystemSmsMask", mem::systemSmsMask(k)}, {"SystemSmsHigh", mem::systemSmsHigh(k), highBits}}, F::Edit,
              kSystemEventEdits[k]);
        p.add("sms.reserve", k + 1, row, u"Резерв", onOff(v.reserveFlags & (1u << k)),
              {{"ReserveFlags", mem::ReserveFlags, std::uint8_t(1u << k)}}, F::Check, "CheckBox" + std::to_string(6 + k));
    }
    p.add("sms.backupNumber", 0, {}, u"SMS резервирование", gsmItem(v.smsBackupNumber),
          {{"SmsBackupNumber", mem::SmsBackupNumber}}, F::Combo, "ComboBox19");
}

void zonesPage(const Image& image, const PageValues& pages, const CatalogueOptions& options,
               std::vector<CatalogueEntry>& out) {
    const ZonesPageValues& v = pages.zones;
    PageBuilder p(image, out, u"Характеристики", "TabSheet11");
    using F = FieldShow;
    static const std::vector<std::u16string> kNoZoneTypes;
    const std::vector<std::u16string>& types =
        options.context.zoneTypeList ? *options.context.zoneTypeList : kNoZoneTypes;
    for (int z = 1; z <= mem::kZoneCount; ++z) {
        const std::u16string& typeName = v.zoneTypeNames[std::size_t(z - 1)];
        // What the zone editor shows when it opens on this row.
        const ZoneEditorState s = ReadZoneEditor(image, z, types, typeName);
        const std::u16string row = indexed(u"Зона № ", z);
        const int r = z - 1;
        const char* grid = "ValueListEditor8";
        p.add("zone.type", z, row, u"Тип Зоны", typeName, {{"ZoneTypes", mem::zoneType(z), mem::kZoneTypeCodeMask}},
              F::Cell, grid, r);
        p.add("zone.siren", z, row, u"Сирена", onOff(s.siren), {{"ZoneTypes", mem::zoneType(z), mem::kZoneSirenBit}},
              F::Dialog, grid, r);
        p.add("zone.restore", z, row, u"Передавать Восстановление", onOff(s.sendRestore),
              {{"ZoneTypes", mem::zoneType(z), mem::kZoneRestoreBit}}, F::Dialog, grid, r);
        p.add("zone.cidCode", z, row, u"Код CID", s.cidCode, {{"ZoneEventCodes", mem::zoneEventCode(z)}}, F::Dialog,
              grid, r);
        p.add("zone.partition", z, row, u"Раздел", number(s.partition), {{"ZonePartitions", mem::zonePartition(z)}},
              F::Dialog, grid, r);
        p.add("zone.tclipGsm", z, row, u"TCLIP: GSM номер", gsmItem(s.tclipGsm),
              {{"ZoneTclip", mem::zoneTclip(z), 0x0F}}, F::Dialog, grid, r);
        p.add("zone.tclipKey", z, row, u"TCLIP: Ключ", item(kTclipKeys, s.tclipKey),
              {{"ZoneTclip", mem::zoneTclip(z), 0x30}}, F::Dialog, grid, r);
        p.add("zone.smsGsm", z, row, u"SMS: GSM номера", gsmList(s.smsMask),
              {{"ZoneSmsMask", mem::zoneSmsMask(z)}, {"ZoneSmsHigh", mem::zoneSmsHigh(z), 0x03}}, F::Dialog, grid, r);
        p.add("zone.smsMessage", z, row, u"SMS: Сообщение",
              s.smsMessage >= 0 ? indexed(u"Сообщение №", s.smsMessage + 1) : std::u16string(),
              {{"ZoneSmsHigh", mem::zoneSmsHigh(z), 0xF0}, {"ZoneTclip", mem::zoneTclip(z), 0xC0}}, F::Dialog, grid, r);
        if (s.expanderShown)
            p.add("zone.expander", z, row, u"Зона внешнего расширителя", onOff(s.expander),
                  {{"ExpanderZoneMask", mem::ExpanderZoneMask, std::uint8_t(1u << (z - 1))}}, F::Dialog, grid, r);
        p.add("zone.backupSms", z, row, u"Вкл. Резервный SMS канал", onOff(s.backupSms),
              {{"ZoneSmsFlags", mem::zoneSmsFlags(z), 0x01}}, F::Dialog, grid, r);
        p.add("zone.smsOnRestore", z, row, u"Передавать Восст.", onOff(s.smsOnRestore),
              {{"ZoneSmsFlags", mem::zoneSmsFlags(z), 0x02}}, F::Dialog, grid, r);
    }
    const char* const modeBoxes[2] = {"ComboBox6", "ComboBox8"};
    const char* const sirenGroups[2] = {"RadioGroup3", "RadioGroup4"};
    const char* const partitionLists[2] = {"CheckListBox5", "CheckListBox4"};
    for (int o = 1; o <= 2; ++o) {
        const OutputValues& out1 = v.outputs[std::size_t(o - 1)];
        const std::u16string row = indexed(u"Режим выход ", o);
        p.add("output.mode", o, row, u"Режим", item(kOutputModes, out1.mode),
              {{"OutputModes", mem::outputMode(o), std::uint8_t(~mem::kOutputSirenIntermittent)}}, F::Combo,
              modeBoxes[o - 1]);
        p.add("output.sirenPattern", o, row, u"Режим сирены", item(kSirenPatterns, out1.sirenPattern),
              {{"OutputModes", mem::outputMode(o), mem::kOutputSirenIntermittent}}, F::Radio, sirenGroups[o - 1]);
        p.add("output.partitions", o, row, u"Разделы", maskNumbers(out1.partitions, 8),
              {{"OutputPartitions", mem::outputPartitions(o)}}, F::CheckList, partitionLists[o - 1]);
    }
    p.add("zones.entryDelay", 0, u"Таймера, сек", u"Вход", number(v.entryDelay), {{"EntryDelay", mem::EntryDelay}},
          F::Edit, "Edit6");
    p.add("zones.exitDelay", 0, u"Таймера, сек", u"Выход", number(v.exitDelay), {{"ExitDelay", mem::ExitDelay}},
          F::Edit, "Edit7");
    p.add("zones.sirenTime", 0, u"Таймера, сек", u"Сирена", number(v.sirenTime), {{"SirenTime", mem::SirenTime}},
          F::Edit, "Edit13");
    p.add("zones.buzzerOff", 0, {}, u"Отключить зуммер", onOff(v.buzzerOff),
          {{"OptionFlags", mem::OptionFlags, mem::kOptBuzzerOff}}, F::Check, "CheckBox5");
    p.add("zones.debounce", 0, {}, u"Количество сработок по зоне (антидребезг)", number(v.debounce),
          {{"ZoneDebounce", mem::ZoneDebounce}}, F::Edit, "Edit14");
    p.setHidden(true);
    p.add("zones.firstZoneNumber", 0, {}, u"Начальный № зоны", item(kFirstZones, v.firstZoneNumber),
          {{"FirstZoneNumber", mem::FirstZoneNumber}}, F::Combo, "ComboBox5");
}

void eventsPage(const Image& image, const PageValues& pages, std::vector<CatalogueEntry>& out) {
    const EventsPageValues& v = pages.events;
    PageBuilder p(image, out, u"События", "TabSheet4");
    p.setHidden(true);
    p.add("events.ledMode", 0, u"Индикация", u"Охранный индикатор (LED)", item(kLedModes, v.ledMode),
          {{"LedMode", mem::LedMode}}, FieldShow::Combo, "ComboBox3");
    p.add("events.ledPartitions", 0, u"Индикация", u"Разделы", maskNumbers(v.ledPartitions, 8),
          {{"LedPartitions", mem::LedPartitions}}, FieldShow::CheckList, "CheckListBox2");
}

void settingsPage(const Image& image, const PageValues& pages, std::vector<CatalogueEntry>& out) {
    PageBuilder p(image, out, u"Настройки ", "TabSheet8");
    using F = FieldShow;
    const std::vector<DeviceRow>& rows = pages.devices.rows;
    for (int d = 1; d <= mem::kMaxDevices; ++d) {
        const std::u16string address = std::size_t(d) <= rows.size() ? rows[std::size_t(d - 1)].address : u"";
        // ListView2's columns: "№", "Адрес", "Устройство", "На шине".
        p.add("device.address", d, indexed(u"Устройство ", d), u"Адрес", address,
              {{"DeviceAddresses", mem::deviceAddress(d)}}, F::ListCell, "ListView2", d - 1, 1)
            .absent = std::size_t(d) > rows.size();
    }
    const DateTimePageValues& t = pages.dateTime;
    p.add("clock", 0, {}, u"Дата / Время", dateTimeText(t.clock), {{"DeviceClock", mem::DeviceClock}}, F::DateTime,
          "DateTimePicker1");
    p.add("ntp.on", 0, {}, u"Использовать NTP", onOff(t.ntpOn), {{"NtpInterval", mem::NtpInterval}}, F::Check,
          "CheckBox3");
    p.add("ntp.server", 0, {}, u"NTP сервер", AddressEditText(PaddedDottedAddress(t.ntpServer)), {{"NtpServer", mem::NtpServer}}, F::MaskEdit, "MaskEdit1");
    p.add("ntp.interval", 0, {}, u"Интервал синхронизации, часы", number(t.ntpInterval),
          {{"NtpInterval", mem::NtpInterval}}, F::Edit, "Edit12");
    p.add("progServer", 0, {}, u"Сервер программирования", AddressEditText(PaddedDottedAddress(t.progServer)), {{"ProgServer", mem::ProgServer}},
          F::MaskEdit, "MaskEdit2");
}

void journalPage(const Image& image, const PageValues& pages, std::vector<CatalogueEntry>& out) {
    PageBuilder p(image, out, u"Журнал событий", "TabSheet9");
    // Indexed by record, so one new event does not shift every row of a
    // comparison; the list row (newest first) is where the window shows it.
    std::vector<std::pair<int, const EventLogRow*>> byRecord;
    for (std::size_t i = 0; i < pages.eventLog.size(); ++i)
        if (pages.eventLog[i].record >= 0) byRecord.emplace_back(int(i), &pages.eventLog[i]);
    std::sort(byRecord.begin(), byRecord.end(),
              [](const auto& a, const auto& b) { return a.second->record < b.second->record; });
    for (const auto& [listRow, row] : byRecord) {
        const int r = row->record;
        const std::u16string name = indexed(u"Запись ", r + 1);
        // ListView3's columns: "Время", "Код", "Событие", "Раздел/Прибор", "Зона/Код".
        p.add("journal.time", r + 1, name, u"Время", row->time, {{"EventLog", mem::eventLogTime(r)}},
              FieldShow::ListCell, "ListView3", listRow, 0);
        p.add("journal.code", r + 1, name, u"Код", row->code, {{"EventLog", mem::eventLogCode(r)}},
              FieldShow::ListCell, "ListView3", listRow, 1);
        p.add("journal.event", r + 1, name, u"Событие", row->description, {{"EventLog", mem::eventLogCode(r)}},
              FieldShow::ListCell, "ListView3", listRow, 2);
        p.add("journal.partition", r + 1, name, u"Раздел/Прибор", row->partition,
              {{"EventLog", mem::eventLogPartition(r)}}, FieldShow::ListCell, "ListView3", listRow, 3);
        p.add("journal.zone", r + 1, name, u"Зона/Код", row->zone, {{"EventLog", mem::eventLogZone(r)}},
              FieldShow::ListCell, "ListView3", listRow, 4);
    }
}

void moduleFields(const Image& image, std::vector<CatalogueEntry>& out) {
    // Kept in the image but shown on no page: the read password is what the
    // password dialog must be given, the version what the status panel shows.
    PageBuilder p(image, out, u"Модуль", {});
    const unsigned password = image[mem::ReadPassword.address] * 256u + image[mem::ReadPassword.address + 1];
    p.add("module.readPassword", 0, {}, u"Пароль на чтение", number(password), {{"ReadPassword", mem::ReadPassword}},
          FieldShow::None, {})
        .secret = true;
    p.add("module.version", 0, {}, u"Версия", u16(hex2(image[mem::ModuleVersion.address])),
          {{"ModuleVersion", mem::ModuleVersion}}, FieldShow::None, {});
    // The module keeps the code last entered on its keypad; the status panel
    // shows it after a read. It is someone's user code.
    p.add("module.lastCode", 0, {}, u"Последний код", UnpackCodeDigits(image.data() + mem::LastCode.address),
          {{"LastCode", mem::LastCode}}, FieldShow::None, {})
        .secret = true;
}

bool shareBits(const CatalogueEntry& x, const CatalogueEntry& y) {
    for (const FieldBytes& p : x.bytes)
        for (const FieldBytes& q : y.bytes)
            if (p.field.address < q.field.end() && q.field.address < p.field.end() && (p.mask & q.mask)) return true;
    return false;
}

// An entry that reads a secret's bits would print them as its raw hex.
void markSharedSecrets(std::vector<CatalogueEntry>& entries) {
    for (CatalogueEntry& e : entries) {
        if (e.secret) continue;
        e.sharesSecret = std::any_of(entries.begin(), entries.end(),
                                     [&](const CatalogueEntry& s) { return s.secret && shareBits(e, s); });
    }
}

using Coverage = std::array<std::uint8_t, kImageSize>;

Coverage coverageOf(const std::vector<CatalogueEntry>& entries) {
    Coverage covered{};
    for (const CatalogueEntry& e : entries)
        for (const FieldBytes& b : e.bytes)
            for (std::size_t a = b.field.address; a < b.field.end() && a < kImageSize; ++a) covered[a] |= b.mask;
    return covered;
}

std::vector<UnnamedDifference> unnamedDifferences(const Image& a, const Image& b, const Coverage& covered,
                                                  std::size_t end) {
    std::vector<UnnamedDifference> runs;
    for (std::size_t i = 0; i < end && i < kImageSize; ++i) {
        if (((a[i] ^ b[i]) & ~covered[i]) == 0) continue;
        if (runs.empty() || runs.back().address + runs.back().a.size() != i) runs.push_back({std::uint16_t(i), {}, {}});
        runs.back().a.push_back(a[i]);
        runs.back().b.push_back(b[i]);
    }
    return runs;
}

}  // namespace

std::u16string CatalogueEntry::title() const { return item.empty() ? label : item + u" · " + label; }

std::vector<CatalogueEntry> BuildCatalogue(const Image& image, const CatalogueOptions& options) {
    PageValues pages;
    Image scratch{};
    DecodeImage(options.variant, image, scratch, pages, options.context);

    std::vector<CatalogueEntry> entries;
    entries.reserve(640);
    objectPage(image, pages, entries);
    gsmPage(image, pages, entries);
    codesPage(image, pages, entries);
    smsPage(image, pages, entries);
    zonesPage(image, pages, options, entries);
    eventsPage(image, pages, entries);
    settingsPage(image, pages, entries);
    journalPage(image, pages, entries);
    moduleFields(image, entries);
    markSharedSecrets(entries);
    return entries;
}

CatalogueEntry Masked(CatalogueEntry entry) {
    if (!entry.secret && !entry.sharesSecret) return entry;
    entry.masked = true;
    if (entry.secret) entry.value = std::u16string(kMaskedValue);
    entry.raw.clear();
    return entry;
}

std::vector<FieldDifference> DiffCatalogues(const std::vector<CatalogueEntry>& a,
                                            const std::vector<CatalogueEntry>& b) {
    std::map<std::pair<std::string_view, int>, const CatalogueEntry*> other;
    for (const CatalogueEntry& e : b) other.emplace(std::pair<std::string_view, int>(e.key, e.index), &e);
    std::vector<FieldDifference> differences;
    for (const CatalogueEntry& e : a) {
        const auto it = other.find({e.key, e.index});
        if (it == other.end()) {
            CatalogueEntry missing = e;
            missing.value.clear();
            missing.raw.clear();
            differences.push_back({e, missing});
            continue;
        }
        const CatalogueEntry& f = *it->second;
        other.erase(it);
        if (e.value != f.value || e.raw != f.raw) differences.push_back({e, f});
    }
    for (const CatalogueEntry& f : b) {
        if (!other.count({f.key, f.index})) continue;
        CatalogueEntry missing = f;
        missing.value.clear();
        missing.raw.clear();
        differences.push_back({missing, f});
    }
    // An entry that shows the same on both sides differs only in bytes it
    // shares with another entry (the PIN switch and the PIN digits). When an
    // entry over those bytes shows the change, listing both would put a row
    // "вкл / вкл" before the installer; it is left out.
    const auto looksSame = [](const FieldDifference& d) { return d.a.value == d.b.value; };
    std::vector<FieldDifference> shown;
    for (const FieldDifference& d : differences) {
        const bool explained = looksSame(d) && std::any_of(differences.begin(), differences.end(), [&](const FieldDifference& o) {
                                   return &o != &d && !looksSame(o) && shareBits(d.a.bytes.empty() ? d.b : d.a, o.a.bytes.empty() ? o.b : o.a);
                               });
        if (explained) continue;
        shown.push_back(d);
        // The texts cannot show this change (a partition mask a siren output
        // hides, a message list that names only the first): the bytes do.
        if (looksSame(d)) {
            for (CatalogueEntry* e : {&shown.back().a, &shown.back().b}) {
                std::u16string bytes = u"байты";
                for (std::uint8_t byte : e->raw) bytes += u" " + u16(hex2(byte));
                e->value = bytes;
            }
        }
    }
    return shown;
}

namespace {

CatalogueDiff diffUpTo(const Image& a, const Image& b, const CatalogueOptions& options, std::size_t end) {
    const std::vector<CatalogueEntry> ea = BuildCatalogue(a, options);
    const std::vector<CatalogueEntry> eb = BuildCatalogue(b, options);
    CatalogueDiff diff;
    diff.fields = DiffCatalogues(ea, eb);
    diff.unnamed = unnamedDifferences(a, b, coverageOf(ea), end);
    return diff;
}

}  // namespace

CatalogueDiff DiffImages(const Image& a, const Image& b, const CatalogueOptions& options) {
    // A write of everything sends bytes past the last field of the map too;
    // beyond what it sends the memory is not the program's.
    return diffUpTo(a, b, options, std::max(mem::SystemSmsMask.end(), mem::WriteEverythingTail.end()));
}

CatalogueDiff DiffInRanges(const Image& expected, const Image& actual, const std::vector<mem::Field>& ranges,
                           const CatalogueOptions& options) {
    // The module's image with the written ranges as they should have landed:
    // every difference left lies inside the ranges.
    Image wanted = actual;
    for (const mem::Field& r : ranges)
        for (std::size_t i = r.address; i < r.end() && i < kImageSize; ++i) wanted[i] = expected[i];
    return diffUpTo(wanted, actual, options, kImageSize);
}

std::vector<std::u16string> PagesInRanges(const std::vector<CatalogueEntry>& entries,
                                          const std::vector<mem::Field>& ranges) {
    std::vector<std::u16string> pages;
    for (const CatalogueEntry& e : entries) {
        const bool inside = std::any_of(e.bytes.begin(), e.bytes.end(), [&](const FieldBytes& b) {
            return std::any_of(ranges.begin(), ranges.end(), [&](const mem::Field& r) {
                return b.field.address < r.end() && r.address < b.field.end();
            });
        });
        // A field no control shows is on no page the installer sees.
        if (e.hidden) continue;
        const std::u16string page = trimmed(e.page);
        if (inside && std::find(pages.begin(), pages.end(), page) == pages.end()) pages.push_back(page);
    }
    return pages;
}
