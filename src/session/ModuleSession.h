#pragma once
// One conversation with a module, under both front ends: the window and korvan.
//
// The session owns what talking to a module needs: ReceivedImage and
// ConfigImage, the write-job list, the serial transport and the link engine
// over it, the TCP server and the remote access engine, their three timers at
// the module's pace (receive pass every 250 ms, engine every 300 ms, remote
// access every second), the side lists, the decode context and the record of
// what the writes have sent. It offers reads (serial or remote, for the pages
// or into a scratch image), page writes and "write everything" through one
// write path, the password change, the factory reset, what write-all would
// send now, compare and verify.
//
// A front end is a SessionView: it shows the status texts and boxes the
// engines produce and learns, as LinkOutcome values, how each operation
// ended. Nothing in the session or its views decides by reading display text.
//
// Everything runs on one thread as events; nothing waits. The timers call
// receivePass(), engineTick() and remoteTick(); tests call them by hand.

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/FieldCatalogue.h"
#include "image/Decoder.h"
#include "image/DiagnosticLog.h"
#include "image/Image.h"
#include "image/PageValues.h"
#include "image/PageWrites.h"
#include "image/SideFiles.h"
#include "image/WriteJobs.h"
#include "link/LinkHost.h"
#include "link/LinkOutcome.h"
#include "link/ModuleLink.h"
#include "link/WriteRecord.h"
#include "remote/RemoteAccess.h"
#include "remote/RemoteHost.h"

class QTemporaryDir;
class QTimer;
class RemoteServer;
class SerialPort;
class SerialTransport;

// What a read is for: the pages (it fills ReceivedImage and is decoded), or a
// comparison or verification (it fills the session's scratch image; the
// images and the pages stay as they are).
enum class ReadPurpose { Pages, Compare, Verify };

// What a front end shows and hears of the session.
class SessionView : public DiagnosticLog {
public:
    // Status panel 0, 1 or 2, and what it shows now.
    virtual void showStatus(int panel, const QString& text) = 0;
    virtual QString shownStatus(int panel) const = 0;
    // The port box ("Invalid Handle Value", ...); `problem` says which device
    // failed and why, when the transport knows.
    virtual void showPortError(const QString& text, const QString& problem) = 0;
    // A box with the exclamation icon and OK.
    virtual void showWarning(const QString& text, const QString& caption) = 0;

    // The first engine tick has loaded the side files.
    virtual void sideFilesRead(const SideFilesLoad& load) { (void)load; }
    // A serial read for the pages starts.
    virtual void readStarted() {}
    // A read has ended (for Done, the image is in ReceivedImage or, for a
    // comparison or verification, in scratchImage()).
    virtual void readEnded(ReadPurpose purpose, DecodeVariant variant, const LinkOutcome& outcome) {
        (void)purpose, (void)variant, (void)outcome;
    }
    // A write has ended; the session has recorded its jobs already.
    virtual void writeEnded(const LinkOutcome& outcome) { (void)outcome; }
    virtual void passwordChangeEnded(const LinkOutcome& outcome) { (void)outcome; }
    virtual void factoryResetEnded(const LinkOutcome& outcome) { (void)outcome; }
    // A module has connected over TCP at `now` (the greeting carries it).
    virtual void moduleConnected(const LocalDateTime& now) { (void)now; }
    // The remote module's connection changed, or it reported another object.
    virtual void remoteModuleChanged() {}
    // "Ожидание" could not listen.
    virtual void listenFailed(const ListenResult& result) { (void)result; }
    // The zone offset the pages have chosen (hours); the session's own
    // starting zone when the view has no choice of its own.
    virtual std::optional<int> chosenZoneOffsetHours() const { return std::nullopt; }
};

// What a verification found: every page written since the last read.
struct VerifyReport {
    // The settings (fields and unnamed bytes) the module does not hold as written.
    CatalogueDiff missing;
    // What differs in the bytes a running module changes by itself (its
    // clock, the last code entered, the partition states, the devices on the
    // bus): information, not a fault of the write.
    CatalogueDiff changedByModule;
    // Bytes whose last job the module never acknowledged (a failed, stopped
    // or interrupted write), as address ranges.
    std::vector<mem::Field> unacknowledged;
    int unacknowledgedJobs = 0;
    // The pages the record covers, in page order.
    std::vector<std::u16string> pages;
    bool confirmed() const { return missing.same() && unacknowledged.empty(); }
};

// How far the read or write under way has come: blocks read or write jobs
// acknowledged, of all, and the time left at the pace so far.
struct WorkProgress {
    enum class Kind { Read, Write };
    Kind kind = Kind::Read;
    int done = 0;
    int total = 0;
    qint64 elapsedMs = 0;
    // Unset until the first step is done: before that there is no pace.
    std::optional<qint64> leftMs;
    int percent() const { return total > 0 ? done * 100 / total : 0; }
    // "45 %, осталось 0:07" (the time once there is a pace).
    QString text() const;
};

class ModuleSession : public QObject, public LinkHost, public RemoteHost, public DiagnosticLog {
    Q_OBJECT
public:
    struct Options {
        // The serial line; null for the computer's own ports.
        SerialTransport* serial = nullptr;
        // A serial device given by its path instead of a port number (korvan).
        QString device;
        // False in tests: the ticks are then called by hand.
        bool runTimers = true;
        // Where the side files and COMn links lie: the program's directory,
        // then the user's data folder and the shared folder. With all three
        // empty, the program's own directory and the desktop's folders.
        QString programDirectory;
        QString userDataDirectory;
        QString sharedDataDirectory;
        // The computer's time-zone bias in minutes (UTC minus local, daylight
        // saving not counted); unset to ask the system.
        std::optional<int> biasMinutes;
        // Remote access: the port and address the server listens on (port 0:
        // any free port, for tests).
        quint16 serverPort = 8099;
        QHostAddress serverAddress = QHostAddress::Any;
        // Talk only to a connection that has reported its object number
        // (korvan); the window talks to the oldest one while none has.
        bool reportedModulesOnly = false;
        // korvan --fast: the engines go on as soon as the module has answered
        // (ModuleLink::setAcknowledgementPaced), the serial line is read as its
        // bytes arrive. Never the window's pace.
        bool acknowledgementPaced = false;
    };

    ModuleSession(const Options& options, SessionView& view, QObject* parent = nullptr);
    ~ModuleSession() override;

    // --- the data ---
    Image ReceivedImage{};
    Image ConfigImage{};
    ::WriteJobList WriteJobList;
    SideLists Lists;
    // A comparison's or verification's read goes here.
    const Image& scratchImage() const { return scratch_; }

    ModuleLink& link() { return *link_; }
    const ModuleLink& link() const { return *link_; }
    RemoteAccess& remote() { return *remote_; }
    RemoteServer* server() const { return server_; }
    SerialTransport& serial() { return *serial_; }
    // The serial port a number resolves to, for messages.
    QString portDescription() const;

    // --- the timers (QTimers in the program; tests call the ticks) ---
    QTimer* receiveTimer() const { return receiveTimer_; }
    QTimer* engineTimer() const { return engineTimer_; }
    QTimer* remoteTimer() const { return remoteTimer_; }
    void startTimers();
    void stopTimers();
    void receivePass();
    // The side files on the first tick, then the write step and the read step.
    void engineTick();
    void remoteTick();

    // --- side files and the decode context ---
    QString programDirectory() const { return programDirectory_; }
    QString userDataDirectory() const { return userDataDirectory_; }
    QString sharedDataDirectory() const { return sharedDataDirectory_; }
    SideFolders sideFolders() const;
    void loadSideFiles();
    bool sideFilesPending() const { return sideFilesPending_; }
    // param2 alone: the port number it holds, if any.
    std::optional<int> reloadPortFile();
    // The time-zone item the clock page starts with, from the computer's bias.
    int startZoneIndex() const { return startZoneIndex_; }
    int zoneOffsetHours() const override;
    DecodeContext decodeContext() const;
    CatalogueOptions catalogueOptions(DecodeVariant variant) const;

    // --- reads ---
    bool serverActive() const override;
    // A read over the remote connection while the server is active, else the
    // serial line. `password` sets the read password (unset keeps the last
    // one). A comparison's or verification's read fills the scratch image,
    // which starts as `seed` (what the read does not reach then shows no
    // difference). False when a serial read could not open its port (the
    // PortError outcome has been reported).
    bool startRead(std::optional<std::uint16_t> password, ReadPurpose purpose, const Image* seed = nullptr);
    ReadPurpose readPurpose() const { return purpose_; }
    // A project file's image into ReceivedImage, decoded as a file load into
    // fresh pages (the clock page's zone is the starting one); ConfigImage
    // becomes a copy. What korvan writes of a file: these pages, through
    // writeEverything().
    PageValues loadImage(const Image& image);

    // --- writes ---
    // Every write command starts here: unless the server is active, the
    // serial port is opened (false, with its box, when it cannot be).
    bool openPortUnlessRemote();
    WriteTarget writeTarget();
    // After a command has queued its jobs: the engine sends the head job next tick.
    void startWrite();
    // What "write everything" refuses of these pages (the box's text), after
    // the normalisation the pages' widgets apply.
    static std::optional<std::u16string> writeEverythingRefusal(const PageValues& pages);
    // The one write path of "write everything", for the window and korvan: the
    // widgets' normalisation, the refusal checks, the module encoder into
    // ConfigImage, the twenty jobs, and the start. Returns the refusal (nothing
    // stored or queued) or nothing.
    std::optional<std::u16string> writeEverything(const PageValues& pages);
    // The image write-all would send now, built on a copy of ConfigImage.
    Image writeEverythingImage(const PageValues& pages) const;
    // The project file of these pages, encoded into a copy: ConfigImage keeps
    // what the module holds (the last read or write), which the page writes
    // take their other bits from, so the switches a save records do not reach
    // the module with another page's write.
    Image projectImage(const PageValues& pages) const;
    // The user stops a write (korvan's Ctrl+C): its jobs are recorded as far
    // as they went.
    void cancelWrite();
    // Every job written since the last read.
    const WriteRecord& record() const { return record_; }
    // The read password a module holds after write-all sent ConfigImage: the
    // one to verify that write with.
    std::uint16_t writtenReadPassword() const;
    // The record against what the module holds now; seals the record.
    VerifyReport verify(const Image& module, DecodeVariant variant);
    // The bytes a running module changes by itself.
    static const std::vector<mem::Field>& moduleOwnFields();
    // Two images field by field, with this session's lists and zone.
    CatalogueDiff compare(const Image& a, const Image& b, DecodeVariant variant) const;

    // The read or write under way, if any.
    std::optional<WorkProgress> progress() const;

    // --- maintenance ---
    PasswordInput changePassword(std::u16string_view current, std::u16string_view new1, std::u16string_view new2);
    void factoryReset();
    void resetPartitionStates();

    // --- remote access ---
    void startListening();
    void stopListening();

    // --- LinkHost / RemoteHost (the engines' calls) ---
    void setStatusText(int panel, std::u16string_view text) override;
    void showWarning(std::u16string_view text, std::u16string_view caption) override;
    void showPortError(std::u16string_view text) override;
    void readEnded(const LinkOutcome& outcome) override;
    void serialReadStarted() override;
    void writeEnded(const LinkOutcome& outcome) override;
    void passwordChangeEnded(const LinkOutcome& outcome) override;
    void factoryResetEnded(const LinkOutcome& outcome) override;
    bool sendRemoteFrame(const std::vector<std::uint8_t>& frame) override;
    std::u16string panelText(int panel) const override;
    LocalDateTime setDatePickerToNow() override;
    void remoteReadEnded(const LinkOutcome& outcome) override;
    void remoteModuleChanged() override;
    void listenFailed(const ListenResult& result) override;
    // --- DiagnosticLog ---
    void append(Memo memo, std::string_view line) override;
    void clear(Memo memo) override;

signals:
    // A read or write has started, moved on or ended (progress() tells).
    void progressChanged();

private:
    // Compares the work under way with what was last reported.
    void noteProgress();
    std::optional<WorkProgress> measureProgress() const;
    void setReadTarget(ReadPurpose purpose);
    void readFinished(DecodeVariant variant, const LinkOutcome& outcome);

    SessionView& view_;
    QString programDirectory_;
    QString userDataDirectory_;
    QString sharedDataDirectory_;
    QString device_;
    std::unique_ptr<QTemporaryDir> deviceDir_;
    std::unique_ptr<SerialPort> ownSerial_;
    SerialTransport* serial_ = nullptr;
    std::unique_ptr<ModuleLink> link_;
    RemoteServer* server_ = nullptr;
    std::unique_ptr<RemoteAccess> remote_;
    QTimer* receiveTimer_ = nullptr;
    QTimer* engineTimer_ = nullptr;
    QTimer* remoteTimer_ = nullptr;
    bool sideFilesPending_ = true;
    int startZoneIndex_ = -1;
    ReadPurpose purpose_ = ReadPurpose::Pages;
    Image scratch_{};
    WriteRecord record_;
    // Progress: the jobs of the write under way (acknowledged ones too), the
    // last state reported and when the work began.
    int writeTotal_ = 0;
    std::optional<WorkProgress> lastProgress_;
    QElapsedTimer workClock_;
};
