#pragma once
// An image's bytes as a QByteArray, to compare with files, the simulated
// module's memory and expected byte strings.

#include <QByteArray>

#include "image/Image.h"
#include "image/MemoryMap.h"

inline QByteArray bytesOf(const Image& image, int from, int count) {
    return QByteArray(reinterpret_cast<const char*>(image.data()) + from, count);
}
inline QByteArray bytesOf(const Image& image) { return bytesOf(image, 0, int(image.size())); }
inline QByteArray bytesOf(const Image& image, mem::Field field) {
    return bytesOf(image, int(field.address), int(field.size));
}
