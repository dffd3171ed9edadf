#include "OutputPacer.h"

#include <cerrno>
#include <unistd.h>

namespace {
constexpr double kBytesPerMs = 0.96;  // 9600 baud, 10 bits a character
constexpr int kChunk = 16;            // a UART FIFO's worth at a time
constexpr int kTickMs = 5;
}  // namespace

OutputPacer::OutputPacer(int fd, bool paced, QObject* parent) : QObject(parent), fd_(fd), paced_(paced) {
    timer_.setInterval(kTickMs);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &OutputPacer::pump);
    sincePrevious_.start();
}

void OutputPacer::enqueue(const QByteArray& bytes, int pauseBeforeMs) {
    if (bytes.isEmpty()) return;
    if (pieces_.empty()) sincePrevious_.restart();
    pieces_.push_back({bytes, pauseBeforeMs, false});
    if (!timer_.isActive()) timer_.start();
    pump();
}

void OutputPacer::pump() {
    while (!pieces_.empty()) {
        Piece& piece = pieces_.front();
        if (!piece.started) {
            if (sincePrevious_.elapsed() < piece.pauseBeforeMs) return;
            piece.started = true;
            if (piece.pauseBeforeMs > 0) bursting_ = false;
        }
        qint64 allowed = piece.bytes.size();
        if (paced_) {
            if (!bursting_) {
                burst_.start();
                burstBytes_ = 0;
                bursting_ = true;
            }
            // At least one character as soon as a run begins, then the line rate.
            const qint64 due = 1 + qint64(double(burst_.elapsed()) * kBytesPerMs) - burstBytes_;
            allowed = qMin<qint64>(qMin<qint64>(due, kChunk), piece.bytes.size());
            if (allowed <= 0) return;
        }
        const ssize_t n = ::write(fd_, piece.bytes.constData(), size_t(allowed));
        if (n < 0) {
            if (errno == EINTR) continue;
            return;  // the line is full (EAGAIN) or gone: try again on the next tick
        }
        burstBytes_ += n;
        piece.bytes.remove(0, int(n));
        if (!piece.bytes.isEmpty()) {
            if (paced_) return;
            continue;
        }
        pieces_.pop_front();
        sincePrevious_.restart();
    }
    bursting_ = false;
    timer_.stop();
    emit drained();
}
