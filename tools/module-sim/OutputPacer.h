#pragma once
// Writes the simulated module's answers to its side of the line, in order,
// either as fast as the line takes them or paced like a 9600-baud UART (about
// 960 bytes a second in small chunks). A piece may ask for a pause before it,
// which is how an answer is split across two receive passes of the program.

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <deque>

class OutputPacer : public QObject {
    Q_OBJECT
public:
    OutputPacer(int fd, bool paced, QObject* parent = nullptr);

    void enqueue(const QByteArray& bytes, int pauseBeforeMs = 0);
    bool idle() const { return pieces_.empty(); }

signals:
    void drained();

private:
    void pump();

    struct Piece {
        QByteArray bytes;
        int pauseBeforeMs = 0;
        bool started = false;
    };

    int fd_;
    bool paced_;
    QTimer timer_;
    std::deque<Piece> pieces_;
    QElapsedTimer sincePrevious_;  // since the previous piece was fully written
    QElapsedTimer burst_;          // pacing: since this run of bytes began
    qint64 burstBytes_ = 0;
    bool bursting_ = false;
};
