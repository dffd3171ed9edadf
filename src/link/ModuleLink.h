#pragma once
// The module link: the serial receive pass, the engine tick (write step, then
// read step), the sends of both transports and the two maintenance commands.
//
// The module session (src/session) owns one ModuleLink over its images, its job
// list, its serial transport, itself as LinkHost and its trace, and calls:
//   the receive timer (250 ms) -> receivePass()
//   the engine timer (300 ms)  -> side files on the first tick, then engineTick()
//   a read             -> ReadPasswordFromText + state().ReadPassword, then startSerialRead()
//                         (or the remote read while the server is active)
//   a page write       -> OpenModulePort() unless the server is active, the store and
//                         queue functions of PageWrites, then startWrite()
//   a password change  -> OpenModulePort() unless the server is active, the dialog,
//                         then sendPasswordChange()
//   a factory reset    -> OpenModulePort() unless the server is active, the question,
//                         then sendFactoryReset()
//   the partition states -> queuePartitionStateReset()
// The remote side calls acknowledgeWrite(Remote) on a "W" reply, stopWrite()
// when the module's connection changes, sets
// setRemoteObjectNumber() from the module's reports and reads and writes the
// read fields of state() for the remote read.
//
// Every read, write, password change and reset ends with one LinkOutcome to
// the host (readEnded, writeEnded, ...), besides the status texts and boxes.
//
// Commands start a write with startWrite(), not by setting state().writeStep:
// startWrite() knows whether the head job is already on its way.
//
// Nothing here waits: every time-out is counted in calls of engineTick().

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "image/Image.h"
#include "image/WriteJobs.h"
#include "link/AnswerMarkers.h"
#include "link/Frames.h"
#include "link/LinkOutcome.h"
#include "link/LinkState.h"

class DiagnosticLog;
class LinkHost;
class SerialTransport;
class WriteJobList;

// The two ways a frame reaches the module.
enum class LinkTransport { Serial, Remote };

// The outcome of the password dialog's three texts.
enum class PasswordInput {
    Silent,      // the current password is not exactly five characters: nothing happens
    InputError,  // a password is not a number, or the two new ones differ
    Send,        // send `current` and `next`
};

struct PasswordChange {
    PasswordInput input = PasswordInput::Silent;
    std::uint16_t current = 0;  // set for InputError and Send (0 when not a number)
    std::uint16_t next = 0;     // set for Send
};

// current: the "Пароль на чтение" field; new1, new2: the two new-password fields.
// Numbers are taken modulo 65536, negative ones too (-1 gives 65535).
PasswordChange ParsePasswordChange(std::u16string_view current, std::u16string_view new1, std::u16string_view new2);
// The read password of a read: empty gives 65535 (matches a module whose bytes
// are still 0xFF), not a number gives 0, otherwise the value modulo 65536.
std::uint16_t ReadPasswordFromText(std::u16string_view text);

// The check after the first block of a read, serial or remote: the module's
// read password (big-endian) must be `readPassword`, and the module must be
// of the family this program knows. The block that holds the password and
// the codes is not kept for a reader who does not know the password: on a
// wrong password the first 250 bytes are set back to 0xFF. Returns how the
// read ends (with the status text that says it), or nothing when it goes on.
std::optional<LinkOutcome> CheckFirstBlock(Image& received, std::uint16_t readPassword);

class ModuleLink {
public:
    static constexpr int kBlockSize = 250;
    static constexpr int kBlockCount = 8;
    // A block ends no earlier than after its 250 data bytes and the ";".
    static constexpr int kBlockEndPos = kBlockSize + 1;
    static constexpr int kReadTimeoutTicks = 20;
    static constexpr int kReadAttempts = 5;
    static constexpr int kWriteCountdown = 30;
    static constexpr int kSerialWriteAttempts = 4;
    static constexpr int kRemoteWriteAttempts = 5;
    static constexpr std::size_t kReceiveBufferSize = 1050;

    ModuleLink(Image& received, Image& config, WriteJobList& jobs, SerialTransport& serial, LinkHost& host,
               DiagnosticLog& log);

    LinkState& state() { return state_; }
    const LinkState& state() const { return state_; }

    // The serial port number, 1..99 (values outside are clamped); 1 at start.
    int portNumber() const { return portNumber_; }
    void setPortNumber(int number);

    // The connected module's object number, as its reports give it.
    const std::u16string& remoteObjectNumber() const { return remoteObjectNumber_; }
    void setRemoteObjectNumber(std::u16string number) { remoteObjectNumber_ = std::move(number); }

    // Reopens the serial port with the line settings. Shows the port's box and
    // returns false when it cannot be opened or set up.
    bool OpenModulePort();
    // How the last OpenModulePort() ended.
    PortOpenResult lastOpenResult() const { return lastOpen_; }

    // The receive pass (every 250 ms).
    void receivePass();

    // Acknowledgement pace (korvan --fast, never the window): the next block
    // is asked for as soon as the last one arrived whole, and the next job
    // sent as soon as the module acknowledged the last, instead of on the next
    // engine tick; the receive pass runs as bytes arrive, and a block's ";"
    // and CR may then fall in two passes. The engine's tick counts stay the
    // time-outs, and what gets no answer is asked or sent again on them as at
    // the normal pace.
    void setAcknowledgementPaced(bool paced) { ackPaced_ = paced; }
    bool acknowledgementPaced() const { return ackPaced_; }

    // One engine tick (every 300 ms) after the first-tick side files:
    // the write step, then - unless the write step ended the tick - the read step.
    void engineTick();

    // Starts a serial read; false (nothing started, the PortError outcome
    // reported) when the port cannot be opened. state().ReadPassword must be set before.
    bool startSerialRead();
    // The image the serial read fills: ReceivedImage (null), or a scratch image
    // for a read that only compares. Set before startSerialRead().
    void setReadTarget(Image* image) { readImage_ = image ? image : &received_; }

    // After a command has queued its jobs: the engine sends the head job next
    // tick. A job already on its way is left to its answer: sending it again
    // would bring a second "~W=" that the job after it would take for its own.
    void startWrite();
    // "Сброс / Состояние разделов": partition states to 0 in ConfigImage, one
    // one-byte job queued, startWrite(). Opens no port, asks nothing.
    void queuePartitionStateReset();

    // An acknowledgement of the job in flight ("~W=" on the serial line, a "W"
    // reply from the module's remote connection). Taken only while the head
    // job's frame has actually gone out on that same transport: otherwise it
    // cannot be for that job, and taking it would drop the job unsent (or sent
    // elsewhere) while reporting it written. An ignored one is traced.
    void acknowledgeWrite(LinkTransport via);
    // The remote connection the write talks to has changed: the write stops as
    // one that gets no answer does, and nothing more goes to the new module.
    // Nothing happens when no job is queued.
    void stopWrite();
    // The user stops the write: the list is emptied and the Interrupted
    // outcome reported, without a box. Nothing happens when no job is queued.
    void cancelWrite();

    // Frames of the engines.
    void SendReadRequest(std::uint16_t address, std::uint8_t count);
    // Sends `length` bytes of ConfigImage at `address`: a "W" remote frame while
    // the server is active, otherwise a write frame on the serial line. A remote
    // frame that cannot go out (no connection, or a job over 120 bytes) is not
    // sent and traced; the engine's time-outs then end the write.
    // Returns the transport the frame went out on, or nothing when it did not.
    std::optional<LinkTransport> SendWriteJob(std::uint16_t address, std::uint8_t length);
    void CompleteWriteJob();
    void HandleWriteTimeout();
    void FailRead();

    // The password change once the port is open and the dialog's OK given:
    // clears status panel 1, sets ReadPassword, shows the input error or sends
    // the "P" frame / password frame. Returns what the input gave.
    PasswordInput sendPasswordChange(std::u16string_view current, std::u16string_view new1, std::u16string_view new2);
    // After the port and the question: sends the "K" frame / reset frame and
    // shows the waiting text.
    void sendFactoryReset();

    // The module has taken the new password ("PSSW" on the serial line, a "P"
    // reply): it goes into bytes 244-245 of ReceivedImage and ConfigImage and
    // becomes ReadPassword, so a later write-all (whose jobs cover those bytes)
    // and a project save carry it instead of the old one. Nothing without a
    // change sent and still unanswered.
    void passwordChangeConfirmed();
    // The module refused the change (an 0xE0 reply): the images keep the old
    // password.
    void passwordChangeRefused();
    // The module has reset its settings ("KILL" on the serial line, a "K" reply).
    void factoryResetConfirmed();

private:
    // True when the tick ends after the write step.
    bool runWriteStep();
    void runReadStep();
    // Asks for the next block, or checks the first block, or ends the read.
    void askNextBlock();
    void completeRead();
    // Sends the head job and notes on which transport it went out.
    void sendHeadJob();
    // Sends a remote frame and traces it: `trace`, its check byte, and
    // whether it could not go out.
    bool sendRemote(const Frame& frame, const std::string& trace);
    // The end of a write whose job gets no answer: list emptied, status and box.
    void failWrite(Ending ending);
    // Empties the list and gives the write's jobs: the acknowledged ones, then
    // the head (with what it carried, if it went out) and the ones never sent.
    LinkOutcome endWrite(Ending ending);
    std::vector<std::uint8_t> bytesOf(const WriteJob& job) const;

    Image& received_;
    Image* readImage_ = &received_;  // what the serial read fills
    Image& config_;
    WriteJobList& jobs_;
    SerialTransport& serial_;
    LinkHost& host_;
    DiagnosticLog& log_;
    LinkState state_;
    int portNumber_ = 1;
    std::u16string remoteObjectNumber_;
    // The head job's frame has gone out, on this transport, and waits for its answer.
    std::optional<LinkTransport> headSentVia_;
    AnswerMarkers markers_;
    std::optional<std::uint16_t> pendingPassword_;        // the new password of a change awaiting its answer
    bool resetPending_ = false;                           // a factory reset awaits its answer
    std::vector<WrittenJob> acknowledgedJobs_;            // of the write running now
    std::optional<std::vector<std::uint8_t>> headBytes_;  // what the head job's frame carried
    PortOpenResult lastOpen_ = PortOpenResult::Ok;
    bool ackPaced_ = false;
    bool passEndedInSemicolon_ = false;  // the last receive pass's last byte was ";"
};
