#pragma once
// The simulated module's 4096-byte parameter memory, optionally backed by a
// project file that is rewritten (atomically) after every change, so a test can
// read what the module holds at any moment.

#include <QByteArray>
#include <QString>

class ModuleMemory {
public:
    static constexpr int kSize = 4096;

    // Loads `filePath` when it exists (it must hold exactly 4096 bytes);
    // otherwise starts from the default image and, when a path is given, creates
    // the file. An empty path keeps the memory in this process only.
    bool load(const QString& filePath, QString* error);
    // Writes the memory back to its file, if it has one; never leaves a
    // half-written file behind.
    bool save(QString* error = nullptr) const;

    const QByteArray& bytes() const { return bytes_; }
    // `count` bytes from `address`; positions past the memory read as 0xFF,
    // like an erased part that is not there.
    QByteArray read(int address, int count) const;
    // False, and nothing changed, when the range does not lie inside the memory.
    bool write(int address, const QByteArray& data);

    quint16 readPassword() const;
    void setReadPassword(quint16 value);
    // The first four characters of the object number: what the module reports
    // over GPRS and packs into every remote reply.
    QByteArray objectNumber() const;
    void factoryReset();

    // A module as it comes from an installer: a few GSM numbers, SMS texts,
    // zones, codes, a journal of recent events, devices on the bus.
    static QByteArray defaultImage();
    // What a factory reset leaves.
    static QByteArray factoryImage();

private:
    QByteArray bytes_ = defaultImage();
    QString filePath_;
};
