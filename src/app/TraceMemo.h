#pragma once
// One hidden trace memo (Memo1, Memo2, Memo3, Memo6): lines the link and the
// window append for diagnosis. Nothing shows them; tests read lines(). Each
// line also goes to the logging category korvan.trace (off by default), so
// QT_LOGGING_RULES="korvan.*=true" prints the trace on stderr.

#include <QObject>
#include <QStringList>

class TraceMemo : public QObject {
    Q_OBJECT
public:
    // A single line longer than this is cut, so no memo grows by one huge line.
    static constexpr int kMaxLineLength = 4096;
    // A limited memo is emptied when a change leaves it with more lines.
    static constexpr int kLineLimit = 500;
    // The unlimited memo (Memo3) keeps growing while writes run, but a program
    // left running for weeks must not grow without bound: past this many lines
    // the oldest half goes.
    static constexpr int kLongMemoCap = 100000;

    TraceMemo(const QString& name, bool limited, QObject* parent);

    void append(const QString& line);
    void clear();
    const QStringList& lines() const { return lines_; }
    int lineCount() const { return int(lines_.size()); }
    bool limited() const { return limited_; }

signals:
    void changed();

private:
    QStringList lines_;
    bool limited_;
};
