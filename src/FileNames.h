#pragma once
// File names between the Qt front ends and the core: the user's QString file
// name as the std::filesystem::path the core opens (in the local 8-bit
// encoding, as QFile would open it), and a core path as the user sees it.

#include <QFile>
#include <QString>

#include <filesystem>

inline std::filesystem::path pathOf(const QString& fileName) {
    return std::filesystem::path(QFile::encodeName(fileName).toStdString());
}

inline QString pathText(const std::filesystem::path& path) { return QFile::decodeName(path.string().c_str()); }
