#pragma once
// Remote access: the module connects to the tool's TCP server over GPRS and is
// read and written through that connection. This is the state and the logic of
// it; the socket layer (RemoteSockets) and the window (RemoteHost) are behind
// interfaces, so tests drive it with plain calls.
//
// The window owns one RemoteAccess over ReceivedImage, its ModuleLink, itself
// as RemoteHost, the server adapter as RemoteSockets and its trace memos, and
// calls:
//   "Ожидание"     -> N18Click()        "Разъединить" -> N19Click()
//   Timer4 (1 s)   -> Timer4Timer()
//   "Считать" while the server is active -> state().ReadPassword, then startRemoteRead()
// The server adapter calls the three ServerSocket1Client* events.
//
// How module messages are cut: a delivery of the socket is one message, as the
// module sends no length, with one exception: a data reply ("~" . . "R") is
// 136 bytes long, so it is completed from the following deliveries before it
// is handled, and what follows it in the same delivery is a message of its own.
// A data reply that stays short for two ticks is handled as it stands.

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
    static constexpr int kReplyTicks = 15;         // a request unanswered this long is sent again
    static constexpr int kPartialReplyTicks = 2;   // a cut data reply is handled after this many ticks
    static constexpr std::size_t kFloodBytes = 16 * 1024;  // per connection between two ticks
    static constexpr std::size_t kTraceBytes = 2048;       // message bytes in one "Read^ " line
    static constexpr std::size_t kDumpBytes = 512;         // bytes of one message dumped to Memo6

    RemoteAccess(Image& received, ModuleLink& link, RemoteHost& host, RemoteSockets& sockets,
                 DiagnosticLog& log);

    // "Ожидание": panels 2 and 1 emptied, the waiting text blinks, the server
    // listens again (its connections closed). A port that cannot be opened is
    // reported in a box and leaves the server inactive.
    void N18Click();
    // "Разъединить": the server stops, its connections are closed.
    void N19Click();

    // Socket events. `connection` is the layer's number for the connection.
    void ServerSocket1ClientConnect(int connection, int remotePort);
    void ServerSocket1ClientRead(int connection, std::span<const std::uint8_t> bytes);
    void ServerSocket1ClientDisconnect(int connection);

    // The remote access tick (Timer4, 1 s).
    void Timer4Timer();

    // The read command while the server is active. The link's ReadPassword must
    // be set before. The first request goes out on the next tick.
    void startRemoteRead();
    // The image data replies fill: ReceivedImage (null), or a scratch image
    // for a read that only compares. Set before startRemoteRead().
    void setReadTarget(Image* image) { readImage_ = image ? image : &received_; }

    // The state of the remote read, as the tick and the replies keep it.
    bool WaitingBlink = false;
    bool RemoteReadActive = false;
    int RemoteReadAddress = 0;   // next block to request
    int RemoteReplyTimer = 0;    // ticks left before the request is sent again

private:
    struct Connection {
        std::vector<std::uint8_t> pending;  // the start of a data reply still to be completed
        int pendingTicks = 0;
        std::size_t bytesThisTick = 0;
        bool dropped = false;               // flooded: its bytes are no longer read
    };

    void cutMessages(std::span<const std::uint8_t> bytes, Connection& c);
    void handleMessage(std::span<const std::uint8_t> message);
    void storeDataReply(std::span<const std::uint8_t> message);
    void takeObjectNumber(const std::u16string& number);
    void sendReadRequest();

    Image& received_;
    Image* readImage_ = &received_;  // what data replies fill
    ModuleLink& link_;
    RemoteHost& host_;
    RemoteSockets& sockets_;
    DiagnosticLog& log_;
    std::map<int, Connection> connections_;
};
