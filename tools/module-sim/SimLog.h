#pragma once
// One line per event on standard output, flushed at once: tests and the run
// script follow the simulator through it ("ready ..." tells them it listens).

#include <QByteArray>
#include <QString>

#include <cstdio>

inline void simLog(const QString& line) {
    const QByteArray text = line.toUtf8();
    std::fprintf(stdout, "module-sim: %s\n", text.constData());
    std::fflush(stdout);
}

inline QString hexBytes(const QByteArray& bytes, int max = 24) {
    QString s = QString::fromLatin1(bytes.left(max).toHex(' '));
    if (bytes.size() > max) s += QStringLiteral(" ...");
    return s;
}
