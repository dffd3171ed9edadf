#include "app/TraceMemo.h"

#include <QLoggingCategory>

// Every memo line also goes to this category, so a running program's trace
// can be watched on stderr: QT_LOGGING_RULES="korvan.*=true". Off by default.
namespace {
Q_LOGGING_CATEGORY(lcTrace, "korvan.trace", QtWarningMsg)
}

TraceMemo::TraceMemo(const QString& name, bool limited, QObject* parent) : QObject(parent), limited_(limited) {
    setObjectName(name);
}

void TraceMemo::append(const QString& line) {
    // A memo line may carry a whole receive pass; embedded line breaks make
    // more lines, as they would in a text memo.
    const QStringList parts = line.split(QLatin1Char('\n'));
    for (const QString& part : parts) {
        lines_ << part.left(kMaxLineLength);
        qCDebug(lcTrace).noquote() << objectName() + QLatin1String(": ") + lines_.constLast();
    }
    if (limited_ && lines_.size() > kLineLimit) lines_.clear();
    if (!limited_ && lines_.size() > kLongMemoCap) lines_.remove(0, lines_.size() - kLongMemoCap / 2);
    emit changed();
}

void TraceMemo::clear() {
    lines_.clear();
    emit changed();
}
