#include "SerialModule.h"

#include "ModuleMemory.h"
#include "OutputPacer.h"
#include "SimLog.h"

#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr char kCr = 13;
constexpr int kHeader = 8;  // "IP~XXXX="
// Well over the program's 250 ms receive pass, so one runs between the halves.
constexpr int kSplitPauseMs = 600;
// A frame that stays incomplete this long is dropped byte by byte until the
// next "IP~": a lost byte must not swallow the frames that follow.
constexpr int kIncompleteMs = 1000;

bool isMarkerByte(char c) {
    // Garbage must never form an answer or start a block's data.
    return c == ',' || c == ';' || c == kCr || c == '~' || c == '=' || c == 'P' || c == 'S' || c == 'W' || c == 'K' ||
           c == 'I' || c == 'L';
}

}  // namespace

SerialModule::SerialModule(ModuleMemory& memory, const SerialOptions& options, QObject* parent)
    : QObject(parent), memory_(memory), options_(options), splitsLeft_(options.splitTerminator) {}

SerialModule::~SerialModule() {
    stop();
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
}

bool SerialModule::start(const QString& linkPath, QString* error) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        *error =
            QStringLiteral("cannot create a pseudo-terminal: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    const char* name = ::ptsname(master_);
    if (!name) {
        *error = QStringLiteral("ptsname failed");
        return false;
    }
    slavePath_ = QString::fromLocal8Bit(name);
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (slave_ < 0) {
        *error = QStringLiteral("cannot open %1: %2").arg(slavePath_, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // Raw from the start: an echoing terminal would hand the module its own answers.
    termios tio{};
    if (::tcgetattr(slave_, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::cfsetispeed(&tio, B9600);
        ::cfsetospeed(&tio, B9600);
        ::tcsetattr(slave_, TCSANOW, &tio);
    }

    // Replace the link in one step, so a program opening it never finds it missing.
    linkPath_ = QFileInfo(linkPath).absoluteFilePath();
    const QString temporary = linkPath_ + QStringLiteral(".new%1").arg(::getpid());
    QFile::remove(temporary);
    if (::symlink(name, QFile::encodeName(temporary).constData()) != 0 ||
        ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(linkPath_).constData()) != 0) {
        *error = QStringLiteral("cannot link %1 to %2: %3")
                     .arg(linkPath_, slavePath_, QString::fromLocal8Bit(std::strerror(errno)));
        QFile::remove(temporary);
        linkPath_.clear();
        return false;
    }

    out_ = new OutputPacer(master_, options_.pace, this);
    connect(out_, &OutputPacer::drained, this, [this] {
        if (options_.exitAfterWrites > 0 && writes_ >= options_.exitAfterWrites) emit finished();
    });
    notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SerialModule::onReadable);
    return true;
}

void SerialModule::stop() {
    if (linkPath_.isEmpty()) return;
    if (QFileInfo(linkPath_).symLinkTarget() == slavePath_) QFile::remove(linkPath_);
    linkPath_.clear();
}

void SerialModule::onReadable() {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0) {
            inbox_.append(buffer, int(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;  // EAGAIN: all read; EIO: no slave open (cannot happen while we hold one)
    }
    parse();
}

void SerialModule::parse() {
    for (;;) {
        const int start = int(inbox_.indexOf("IP~"));
        if (start < 0) {
            // Keep a tail that may be the beginning of "IP~".
            const int keep = inbox_.endsWith("IP") ? 2 : inbox_.endsWith('I') ? 1 : 0;
            if (inbox_.size() > keep)
                simLog(QStringLiteral("ignored %1").arg(hexBytes(inbox_.left(inbox_.size() - keep))));
            inbox_ = inbox_.right(keep);
            return;
        }
        if (start > 0) {
            simLog(QStringLiteral("ignored %1").arg(hexBytes(inbox_.left(start))));
            inbox_.remove(0, start);
        }

        int length = 0;
        if (inbox_.size() >= kHeader) {
            const QByteArray keyword = inbox_.left(kHeader);
            if (keyword == "IP~BLRD=" || keyword == "IP~PSSW=") {
                length = 13;
            } else if (keyword == "IP~KILL=") {
                length = 9;
            } else if (keyword == "IP~BLWR=") {
                if (inbox_.size() >= 12) length = 14 + quint8(inbox_[11]);
            } else {
                simLog(QStringLiteral("unknown command %1").arg(hexBytes(keyword)));
                inbox_.remove(0, 3);
                continue;
            }
        }
        if (length == 0 || inbox_.size() < length) {
            if (!incompleteSince_.isValid()) {
                incompleteSince_.start();
            } else if (incompleteSince_.elapsed() > kIncompleteMs) {
                simLog(QStringLiteral("incomplete frame dropped: %1").arg(hexBytes(inbox_)));
                inbox_.remove(0, 1);
                incompleteSince_.invalidate();
                continue;
            }
            return;
        }
        incompleteSince_.invalidate();
        const QByteArray frame = inbox_.left(length);
        inbox_.remove(0, length);
        handleFrame(frame);
    }
}

void SerialModule::handleFrame(const QByteArray& frame) {
    const QByteArray keyword = frame.left(kHeader);
    const auto byte = [&](int i) { return int(quint8(frame[i])); };
    ++frames_;
    const int seen = ++arrivals_[frame];
    // The pseudo-terminal delivers a frame at once; a 9600-baud line takes
    // its length in characters (about 960 a second) to bring it, before
    // which no answer can start.
    requestLineMs_ = options_.pace ? int(frame.size() * 1000 / 960) : 0;
    simLog(QStringLiteral("request %1 (%2 bytes, arrival %3): %4")
               .arg(QString::fromLatin1(keyword.mid(3, 4)))
               .arg(frame.size())
               .arg(seen)
               .arg(hexBytes(frame.mid(kHeader), 16)));

    if (frame.back() != kCr) {
        simLog(QStringLiteral("not answered (malformed: no CR at byte %1)").arg(frame.size() - 1));
        return;
    }
    // Every frame gets exactly one line after its "request" line, so a test can
    // tell an answer on its way from none.
    if (options_.silent) {
        simLog(QStringLiteral("not answered (silent)"));
        return;
    }
    if (frames_ < options_.wakeAfter || seen < options_.answerFrom) {
        simLog(QStringLiteral("not answered (repetition %1)").arg(seen));
        return;
    }

    if (keyword == "IP~BLRD=") {
        if (byte(10) != ',' || byte(11) == 0) {
            simLog(QStringLiteral("not answered (malformed read request)"));
            return;
        }
        answerBlock(byte(8) << 8 | byte(9), byte(11));
    } else if (keyword == "IP~BLWR=") {
        const int address = byte(8) << 8 | byte(9);
        const int count = byte(11);
        if (byte(10) != ',' || byte(12) != ',') {
            simLog(QStringLiteral("not answered (malformed write frame)"));
            return;
        }
        if (address == options_.ignoreWriteAt) {
            // A module that says yes and keeps its old bytes, for tests of a
            // write's verification.
            simLog(QStringLiteral("write at %1 acknowledged, not stored").arg(address));
            answer("BLWR~W=OK\r");
            return;
        }
        if (!memory_.write(address, frame.mid(13, count))) {
            simLog(QStringLiteral("write outside the memory refused: %1 + %2").arg(address).arg(count));
            answer("~ERR=ADDR\r");
            return;
        }
        simLog(QStringLiteral("stored %1 bytes at %2").arg(count).arg(address));
        afterWrite();
        answerShort("BLWR~W=OK\r");
    } else if (keyword == "IP~PSSW=") {
        const quint16 current = quint16(byte(8) << 8 | byte(9));
        const quint16 next = quint16(byte(10) << 8 | byte(11));
        if (current != memory_.readPassword()) {
            simLog(QStringLiteral("password change refused: %1 is not the current password").arg(current));
            answer("~ERR=PASSWORD\r");
            return;
        }
        memory_.setReadPassword(next);
        simLog(QStringLiteral("read password is now %1").arg(next));
        afterWrite();
        answerShort("PSSW=OK\r");
    } else if (keyword == "IP~KILL=") {
        memory_.factoryReset();
        simLog(QStringLiteral("factory settings restored"));
        afterWrite();
        answerShort("KILL=OK\r");
    }
}

void SerialModule::answerBlock(int address, int count) {
    const int sent = count + options_.extraBytes;
    QByteArray head = "~BLRD=" + QByteArray::number(address, 16).rightJustified(4, '0') + ',';
    head += memory_.read(address, sent);
    head += ';';
    if (splitsLeft_ != 0) {
        if (splitsLeft_ > 0) --splitsLeft_;
        simLog(QStringLiteral("answer %1 bytes from %2, terminator split").arg(sent).arg(address));
        out_->enqueue(head, requestLineMs_);
        out_->enqueue(QByteArray(1, kCr), kSplitPauseMs);
    } else {
        simLog(QStringLiteral("answer %1 bytes from %2").arg(sent).arg(address));
        answer(head + kCr);
        return;
    }
    if (options_.garbage) out_->enqueue(garbage(), 30 + int(random_.bounded(120)));
}

void SerialModule::answer(const QByteArray& bytes) {
    out_->enqueue(bytes, requestLineMs_);  // exit-after-writes quits once this has gone out
    if (options_.garbage) out_->enqueue(garbage(), 30 + int(random_.bounded(120)));
}

void SerialModule::answerShort(const QByteArray& bytes) {
    if (!options_.splitAnswers || bytes.size() < 2) {
        answer(bytes);
        return;
    }
    // Every cut position in turn, so a run of answers tries each of them.
    const int cut = 1 + shortAnswers_++ % int(bytes.size() - 1);
    simLog(QStringLiteral("answer %1 split after byte %2").arg(QString::fromLatin1(bytes.trimmed())).arg(cut));
    out_->enqueue(bytes.left(cut), requestLineMs_);
    out_->enqueue(bytes.mid(cut), kSplitPauseMs);
    if (options_.garbage) out_->enqueue(garbage(), 30 + int(random_.bounded(120)));
}

// Saved before the answer goes out: whoever sees the answer finds the file current.
void SerialModule::afterWrite() {
    QString error;
    if (!memory_.save(&error)) simLog(error);
    ++writes_;
}

QByteArray SerialModule::garbage() {
    QByteArray noise;
    const int n = 4 + int(random_.bounded(36));
    while (noise.size() < n) {
        const char c = char(random_.bounded(256));
        if (!isMarkerByte(c)) noise += c;
    }
    return noise;
}
