#pragma once
// korvan's view of the module session: it prints what the session reports
// (progress on standard error, traces with --trace) and runs an event loop
// until the session says how a read or write ended. The session's timers keep
// the module's pace; nothing sleeps, every time-out is a tick count (and, on
// the TCP side, --timeout counted in remote ticks).

#include <QHostAddress>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "image/Image.h"
#include "link/LinkOutcome.h"
#include "session/ModuleSession.h"

class Progress;
class QEventLoop;

class SessionRunner : public QObject, public SessionView {
    Q_OBJECT
public:
    struct Options {
        // Where the side files and the COMn links are looked for; empty: where
        // the window looks (the program's folder, the user's data folder, the
        // package's shared folder). A given folder alone is used.
        QString programDirectory;
        // A serial device given by its path instead of a port number.
        QString device;
        // The port number; 0 takes param2's, as the window does (1 without one).
        int portNumber = 0;
        // Remote access: listen for a module instead of using the serial line.
        bool remote = false;
        quint16 listenPort = 8099;
        QHostAddress listenAddress = QHostAddress::Any;
        int timeoutSeconds = 300;
        Progress* progress = nullptr;
        // Trace lines (the window's hidden memos) on standard error.
        bool trace = false;
        // --fast: the next block or job as soon as the module has answered.
        bool fast = false;
    };

    struct Result {
        Ending ending = Ending::Done;
        QString message;
        bool ok() const { return ending == Ending::Done; }
    };

    explicit SessionRunner(const Options& options);
    ~SessionRunner() override;

    // Remote: listens and waits until a module's connection has reported its
    // object number (connections that never report are not taken for it).
    Result waitForModule();
    // The object number the connected module reported ("" before one has).
    QString moduleObject() const;

    // Reads the module into ReceivedImage: the serial read (2000 bytes) or
    // the remote read (1920 bytes), exactly as the module sent them.
    Result read(std::uint16_t password);
    // Writes a project file's settings as a file load followed by "Записать →
    // Настройки модуля" does, through the session's one write path.
    // The module's clock is set to now, as "Текущее время" on the date page
    // would, unless `fileClock` sends the one the file holds.
    Result write(const Image& file, bool fileClock = false);
    // Reads the module back and checks every job written since (verify).
    Result verify(VerifyReport& report);

    ModuleSession& session() { return *session_; }
    const Image& receivedImage() const { return session_->ReceivedImage; }
    // Ticks of the engine that paced the last read or write: the engine timer
    // for the serial read and every write, the remote timer for the remote read.
    int engineTicks() const { return engineTicks_; }
    // "COM3 (/dev/ttyUSB0)", or the listening port and address for remote access.
    QString portDescription() const;
    // The object number of the module a remote read's image came from, and
    // whether the module changed during the read.
    bool moduleChangedDuringRead() const { return moduleChangedDuringRead_; }

    // Ctrl+C: the running read or write stops at once.
    void interrupt();

    // --- SessionView ---
    void showStatus(int panel, const QString& text) override;
    QString shownStatus(int panel) const override;
    void showPortError(const QString& text, const QString& problem) override;
    void showWarning(const QString& text, const QString& caption) override;
    void readEnded(ReadPurpose purpose, DecodeVariant variant, const LinkOutcome& outcome) override;
    void writeEnded(const LinkOutcome& outcome) override;
    void remoteModuleChanged() override;
    void listenFailed(const ListenResult& result) override;
    void append(Memo memo, std::string_view line) override;

private:
    // Runs the event loop until `done` holds, the user interrupts or (remote)
    // the time-out passes. `progress` is called after every tick.
    void runUntil(const std::function<bool()>& done, const std::function<void()>& progress);
    void tickDone();
    Result readInto(std::uint16_t password, ReadPurpose purpose, const Image* seed);
    QString partialWriteMessage(const LinkOutcome& outcome) const;

    Options options_;
    std::unique_ptr<ModuleSession> session_;
    QString status_[3];
    QString warning_;
    std::optional<LinkOutcome> readOutcome_;
    std::optional<LinkOutcome> writeOutcome_;
    std::optional<ListenResult> listenFailure_;
    bool interrupted_ = false;
    bool timedOut_ = false;
    bool remoteReading_ = false;
    bool moduleChangedDuringRead_ = false;
    int remoteTicks_ = 0;
    int engineTicks_ = 0;

    QEventLoop* loop_ = nullptr;
    std::function<bool()> done_;
    std::function<void()> progress_;
};
