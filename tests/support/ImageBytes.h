#pragma once
// An image's bytes as a QByteArray, to compare with files, the simulated
// module's memory and expected byte strings.

#include <QByteArray>
#include <QString>

#include "image/Image.h"
#include "image/MemoryMap.h"

inline QByteArray bytesOf(const Image& image, int from, int count) {
    return QByteArray(reinterpret_cast<const char*>(image.data()) + from, count);
}
inline QByteArray bytesOf(const Image& image) { return bytesOf(image, 0, int(image.size())); }
inline QByteArray bytesOf(const Image& image, mem::Field field) {
    return bytesOf(image, int(field.address), int(field.size));
}

// A text as the module keeps an SMS: UTF-16, low byte first ("01" is 30 00 31 00).
inline QByteArray utf16Bytes(const QString& text) {
    QByteArray bytes;
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}
