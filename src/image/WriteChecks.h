#pragma once
// What a write refuses before it asks its question: page values that the
// module must not get. Each function gives the text of the box the write shows
// instead (caption " Запись", nothing stored or queued), or nothing when the
// write may go on. A page's own write and "Записать / Настройки модуля" use the
// same function for the same fields, so both refuse alike.

#include <optional>
#include <string>

#include "image/PageValues.h"

// A device address that is not a decimal number.
std::optional<std::u16string> DevicesWriteRefusal(const DevicesPageValues& devices);
// "IP адрес" and "IP адрес 2" neither empty nor complete.
std::optional<std::u16string> ObjectWriteRefusal(const ObjectPageValues& object);
// "NTP сервер" or "Сервер программирования" neither empty nor complete.
std::optional<std::u16string> DateTimeWriteRefusal(const DateTimePageValues& dateTime);
// Every field above that the write-all command sends.
std::optional<std::u16string> WriteEverythingRefusal(const PageValues& pages);
