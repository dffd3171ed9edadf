#pragma once
// One conversation with a module for the command-line tool: the window's
// engines (ModuleLink for the serial line and the write jobs, RemoteAccess for
// the TCP side) over the same transports, driven by the same three timers at
// the same pace (Timer1 250 ms, Timer2 300 ms, Timer4 1 s). The session stands
// where the main window stands for the engines: it is their LinkHost,
// RemoteHost and DiagnosticLog, and it turns what they report (status texts,
// warning boxes, a completed read) into an outcome.
//
// read() and write() run an event loop until the engines are done; nothing
// sleeps, every time-out is the engines' own tick count (and, on the TCP side,
// --timeout counted in Timer4 ticks).

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

#include "catalogue/FieldCatalogue.h"
#include "image/DiagnosticLog.h"
#include "image/Image.h"
#include "image/SideFiles.h"
#include "image/WriteJobs.h"
#include "link/LinkHost.h"
#include "link/ModuleLink.h"
#include "remote/RemoteHost.h"

class Progress;
class QEventLoop;
class QTemporaryDir;
class RemoteAccess;
class RemoteServer;
class SerialPort;

class ModuleSession : public QObject, public LinkHost, public RemoteHost, public DiagnosticLog {
    Q_OBJECT
public:
    enum class Outcome {
        Done,
        PortError,      // "Invalid Handle Value", "DCB GET ERROR", "DCB SET ERROR"
        NoAnswer,       // " Модуль не отвечает. ..."
        WrongPassword,  // "!!! ОШИБКА чтение данных - Пароль не совпал!"
        Incompatible,   // "!!! ОШИБКА Программер не совместим с данным модулем!"
        ListenError,    // the TCP port cannot be listened on
        NoConnection,   // no module connected within the time-out
        Interrupted,    // Ctrl+C
        BadSettings,    // the file holds what no write may send (an incomplete address, ...)
    };
    struct Result {
        Outcome outcome = Outcome::Done;
        QString message;
        bool ok() const { return outcome == Outcome::Done; }
    };

    struct Options {
        // Where the side files and the COMn links are looked for, as the window
        // looks: the program's folder, the user's data folder and (side files
        // only) the package's shared folder. A given program folder alone is
        // used when the other two are empty.
        QString programDirectory;
        QString userDataDirectory;
        QString sharedDataDirectory;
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
    };

    explicit ModuleSession(const Options& options);
    ~ModuleSession() override;

    // Reads the module: the serial read (2000 bytes) or the remote read (1920
    // bytes) into receivedImage(), exactly as the module sent them.
    Result read(std::uint16_t password);
    // Writes a project file's settings as "Записать → Настройки модуля" does:
    // the file-load decode, the module encoder, the twenty jobs.
    Result write(const Image& file);

    const Image& receivedImage() const { return received_; }
    const Image& configImage() const { return config_; }
    // The address ranges the last write queued.
    const std::vector<mem::Field>& writtenRanges() const { return ranges_; }
    // Ticks of the engine that paced the last read or write: Timer2 for the
    // serial read and every write, Timer4 for the remote read.
    int engineTicks() const { return engineTicks_; }
    // "COM3 (/dev/ttyUSB0)", or the listening port for remote access.
    QString portDescription() const;
    const SideLists& lists() const { return lists_; }
    int zoneOffsetHours() const override;
    CatalogueOptions catalogueOptions(DecodeVariant variant) const;

    // Ctrl+C: the running read or write stops at once.
    void interrupt();

    // --- LinkHost ---
    void setStatusText(int panel, std::u16string_view text) override;
    void showPortError(std::u16string_view text) override;
    void showWarning(std::u16string_view text, std::u16string_view caption) override;
    void serialReadCompleted() override;
    void serialReadStarted() override {}
    bool serverActive() const override;
    bool sendRemoteFrame(const std::vector<std::uint8_t>& frame) override;
    // --- RemoteHost ---
    std::u16string panelText(int panel) const override;
    LocalDateTime setDatePickerToNow() override;
    void remoteReadCompleted() override;
    // --- DiagnosticLog ---
    void append(Memo memo, std::string_view line) override;

private:
    void resetReport();
    // Runs the timers until `done` holds, the user interrupts or (remote) the
    // time-out passes. `progress` is called after every tick.
    void runUntil(const std::function<bool()>& done, const std::function<void()>& progress);
    void onTimer1();
    void onTimer2();
    void onTimer4();
    void tickDone();
    Result ensureConnected();
    Result readOutcome(bool remote);
    QString partialWriteMessage() const;

    Options options_;
    Image received_{};
    Image config_{};
    WriteJobList jobs_;
    SideLists lists_;
    int zoneIndex_ = -1;
    std::unique_ptr<QTemporaryDir> deviceDir_;
    std::unique_ptr<SerialPort> serial_;
    std::unique_ptr<ModuleLink> link_;
    RemoteServer* server_ = nullptr;
    std::unique_ptr<RemoteAccess> remote_;
    QTimer timer1_, timer2_, timer4_;

    // What the engines reported during the current operation.
    std::u16string status_[3];
    QString portError_;
    QString warning_;
    QString warningCaption_;
    bool readCompleted_ = false;
    bool writeCompleted_ = false;
    bool connected_ = false;
    bool interrupted_ = false;
    bool timedOut_ = false;
    bool remoteReading_ = false;
    int remoteTicks_ = 0;
    int engineTicks_ = 0;
    int totalJobs_ = 0;
    int jobsLeft_ = 0;  // jobs not yet acknowledged, as last seen
    std::vector<mem::Field> ranges_;

    QEventLoop* loop_ = nullptr;
    std::function<bool()> done_;
    std::function<void()> progress_;
};
