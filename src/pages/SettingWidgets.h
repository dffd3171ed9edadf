#pragma once
// The settings' descriptions (settings/SettingDescriptions.h) as the page
// widgets take them: list items as a QStringList, entry masks as QString, and
// an up-down bounded by its setting's range.

#include <QString>
#include <QStringList>
#include <string_view>

#include "settings/SettingDescriptions.h"

class QLineEdit;
class QWidget;
class UpDown;

// The items of `key`'s list, as its widget shows them.
QStringList SettingItems(std::string_view key);
// The first `count` of them.
QStringList SettingItems(std::string_view key, int count);
QString SettingInputMask(std::string_view key);
int SettingMaxLength(std::string_view key);
// What the characters of `key`'s text may be, in the user's words ("" any).
QString SettingCharset(std::string_view key);

// An up-down for `edit` over the range of `key`, named and stepped as the
// caller says (namedUpDown with the setting's bounds).
UpDown* SettingUpDown(std::string_view key, QLineEdit* edit, int position, QWidget* parent, const char* name,
                      int increment = 1);
