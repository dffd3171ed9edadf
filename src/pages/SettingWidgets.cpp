/*
 * Converts setting descriptions, looked up by key, into the Qt types that page widgets take.
 */
#include "pages/SettingWidgets.h"

#include "pages/PageText.h"

QStringList SettingItems(std::string_view key) { return SettingItems(key, -1); }

QStringList SettingItems(std::string_view key, int count) {
    QStringList items;
    for (const std::u16string& item : Setting(key).items) {
        // A negative count takes every item. With count 2 the loop stops after two items, and 0
        // gives an empty list.
        if (count >= 0 && items.size() >= count) break;
        items << toQt(item);
    }
    return items;
}

QString SettingInputMask(std::string_view key) { return toQt(Setting(key).inputMask); }

int SettingMaxLength(std::string_view key) { return Setting(key).maxLength; }

QString SettingCharset(std::string_view key) { return toQt(Setting(key).charset); }

UpDown* SettingUpDown(std::string_view key, QLineEdit* edit, int position, QWidget* parent, const char* name,
                      int increment) {
    const SettingDescription& d = Setting(key);
    // Only the range comes from the setting; the start position and step are the caller's.
    return namedUpDown(edit, d.minimum, d.maximum, position, parent, name, increment);
}
