#pragma once
// Remote access: the module connects to the tool's TCP server over GPRS and is
// read and written through that connection. This is the state and the logic of
// it; the socket layer (RemoteSockets) and the window (RemoteHost) are behind
// interfaces, so tests drive it with plain calls.
//
// The module session owns one RemoteAccess over ReceivedImage, its ModuleLink,
// itself as RemoteHost, the server adapter as RemoteSockets and its trace, and
// calls:
//   "Ожидание"     -> startListening()    "Разъединить" -> stopListening()
//   the remote timer (1 s) -> tick()
//   a read while the server is active -> state().ReadPassword, then startRemoteRead()
// The server adapter calls the three client events.
//
// How module messages are cut: a delivery of the socket is one message, as the
// module sends no length, with one exception: a data reply ("~" . . "R") is
// 136 bytes long, so it is completed from the following deliveries before it
// is handled, and what follows it in the same delivery is a message of its own.
// A data reply that stays short for two ticks is handled as it stands.
//
// The module's connection: several peers may be connected (a module that
// reconnects before its old connection has timed out, a stray client). The
// tool talks to the oldest connection that has sent a report, or to the oldest
// one while none has; requests, write frames and acknowledgements count only on
// that connection. When it changes (closed, replaced, another one reported
// first) or reports another object number, a remote read starts again from
// block 0, so the first-block checks apply to the module that answers, and a
// write stops: one module's settings are never mixed with another's.
// Data replies are stored only while a read runs and only for the block it
// asked for; anything else is traced and dropped.

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "image/Image.h"

class DiagnosticLog;
class ModuleLink;
class RemoteHost;
class RemoteSockets;

class RemoteAccess {
public:
    static constexpr int kReplyTicks = 15;                 // a request unanswered this long is sent again
    static constexpr int kPartialReplyTicks = 2;           // a cut data reply is handled after this many ticks
    static constexpr std::size_t kFloodBytes = 16 * 1024;  // per connection between two ticks
    static constexpr std::size_t kTraceBytes = 2048;       // message bytes in one "Read^ " line
    static constexpr std::size_t kDumpBytes = 512;         // bytes of one message dumped to Memo6

    RemoteAccess(Image& received, ModuleLink& link, RemoteHost& host, RemoteSockets& sockets, DiagnosticLog& log);

    // "Ожидание": panels 2 and 1 emptied, the waiting text blinks, the server
    // listens again (its connections closed). A port that cannot be opened is
    // reported in a box (and to the host as listenFailed) and leaves the
    // server inactive.
    void startListening();
    // "Разъединить": the server stops, its connections are closed.
    void stopListening();

    // Socket events. `connection` is the layer's number for the connection.
    void clientConnected(int connection, int remotePort);
    void clientRead(int connection, std::span<const std::uint8_t> bytes);
    void clientDisconnected(int connection);

    // The remote access tick (every second).
    void tick();

    // The read command while the server is active. The link's ReadPassword must
    // be set before. The first request goes out on the next tick.
    void startRemoteRead();
    // The image data replies fill: ReceivedImage (null), or a scratch image
    // for a read that only compares. Set before startRemoteRead().
    void setReadTarget(Image* image) { readImage_ = image ? image : &received_; }

    // Sends a frame to the module's connection; false when there is none or it
    // could not be sent (the link's remote frames go this way).
    bool sendToModule(const std::vector<std::uint8_t>& frame);
    // The module's connection (0: none).
    int moduleConnection() const { return module_; }
    // Only a connection that has reported is the module's; while none has,
    // there is no module (nothing is asked or written). Off by default: the
    // oldest connection is then the module's until one reports.
    void setReportedModulesOnly(bool on) { reportedOnly_ = on; }
    // The module's connection has sent a report with its object number: a
    // connection that never reports may be anything (a scanner, a stray client).
    bool moduleReported() const;
    // A new connection arrives at the server's limit: the oldest connection that
    // has never sent a report makes room (forgotten here, closed by the layer);
    // 0 when every connection has reported.
    int connectionToReplace();

    // The state of the remote read, as the tick and the replies keep it.
    bool WaitingBlink = false;
    bool RemoteReadActive = false;
    int RemoteReadAddress = 0;  // next block to request
    int RemoteReplyTimer = 0;   // ticks left before the request is sent again

private:
    struct Connection {
        std::uint64_t order = 0;            // when it was accepted: lower is older
        std::vector<std::uint8_t> pending;  // the start of a data reply still to be completed
        int pendingTicks = 0;
        std::size_t bytesThisTick = 0;
        bool dropped = false;   // flooded: its bytes are no longer read
        bool reported = false;  // it has sent a report with an object number
    };

    Connection& connectionOf(int connection);
    void cutMessages(int connection, std::span<const std::uint8_t> bytes, Connection& c);
    void handleMessage(int connection, std::span<const std::uint8_t> message);
    void storeDataReply(std::span<const std::uint8_t> message);
    void takeReport(int connection, const std::u16string& number);
    void sendReadRequest();
    // Works out the module's connection again after any change of the
    // connections; a change away from a connection runs moduleChanged().
    void followModule();
    void moduleChanged(const std::string& why);

    Image& received_;
    Image* readImage_ = &received_;  // what data replies fill
    ModuleLink& link_;
    RemoteHost& host_;
    RemoteSockets& sockets_;
    DiagnosticLog& log_;
    std::map<int, Connection> connections_;
    std::uint64_t nextOrder_ = 1;
    int module_ = 0;
    bool requestOut_ = false;
    bool reportedOnly_ = false;  // the request for RemoteReadAddress went out and is unanswered
};
