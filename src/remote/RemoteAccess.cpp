/*
 * Serves the remote-access connections: each connection is tracked by arrival order, whether it
 * has reported an object number, whether it was dropped for flooding, and any bytes of a message
 * not yet complete, and one of them is chosen as the module's. The sockets call clientConnected,
 * clientRead and clientDisconnected; clientRead cuts the bytes into messages and handleMessage
 * acts on them by their fourth byte, storing data replies, confirming writes and password changes,
 * and taking object numbers. module_ is derived from connections_, so followModule runs after
 * every change to that map. startRemoteRead only arms a read; tick, called periodically, sends
 * each block request and ends the read.
 */
#include "remote/RemoteAccess.h"

#include <algorithm>

#include "image/DiagnosticLog.h"
#include "image/MemoryMap.h"
#include "image/Text.h"
#include "link/ModuleLink.h"
#include "remote/RemoteHost.h"
#include "remote/RemoteMessages.h"
#include "remote/RemoteSockets.h"

namespace {

const std::u16string kWaiting = u"Удалённый доступ -Ожидание-";
const std::u16string kConnected = u"Удалённый доступ -Соединено-";
const std::u16string kDisconnected = u"Удалённый доступ. Разъеденён";
const std::u16string kObject = u"Удалённый доступ. Объект ";

// The remote read brings in RemoteReadArea block by block; it is complete once
// the address has passed the start of the last block.
constexpr int kLastBlock = int(mem::RemoteReadArea.end()) - int(kRemoteBlockSize);

// A view over the same bytes, valid only while they are.
std::string_view asText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

// The chooser captures this, so the sockets may call it only while this object lives.
RemoteAccess::RemoteAccess(Image& received, ModuleLink& link, RemoteHost& host, RemoteSockets& sockets,
                           DiagnosticLog& log)
    : received_(received), link_(link), host_(host), sockets_(sockets), log_(log) {
    sockets_.setReplacementChooser([this] { return connectionToReplace(); });
}

// operator[] creates an entry for an unknown id; order 0 marks a fresh entry, which then takes the
// next order, so earlier connections keep smaller orders.
RemoteAccess::Connection& RemoteAccess::connectionOf(int connection) {
    Connection& c = connections_[connection];
    if (c.order == 0) c.order = nextOrder_++;
    return c;
}

// Skips dropped connections, and unreported ones when reportedOnly_ is set; of the rest a reported
// one beats an unreported one, then the smaller order wins. With 5 (order 1, unreported) and 7
// (order 2, reported) the module is 7; with none left it is 0.
void RemoteAccess::followModule() {
    int now = 0;
    const Connection* best = nullptr;
    for (const auto& [id, c] : connections_) {
        if (c.dropped || (reportedOnly_ && !c.reported)) continue;
        const bool better =
            !best || (c.reported && !best->reported) || (c.reported == best->reported && c.order < best->order);
        if (better) {
            best = &c;
            now = id;
        }
    }
    if (now == module_) return;
    const int before = module_;
    module_ = now;
    // Picking a first module from 0 is silent; any switch from a module, including to 0, runs
    // moduleChanged.
    if (before != 0) moduleChanged("module connection " + std::to_string(before) + " -> " + std::to_string(now));
}

// A read in progress restarts from block 0 with its timer at 0, so the next tick asks block 0 of
// the new module, and any write to the link is stopped.
void RemoteAccess::moduleChanged(const std::string& why) {
    log_.append(Memo::Memo1, "Module^ " + why);
    host_.remoteModuleChanged();
    if (RemoteReadActive) {
        // Blocks of one module must not be completed with another's.
        if (RemoteReadAddress > 0 || requestOut_) log_.append(Memo::Memo1, "Read^ restarts from block 0");
        RemoteReadAddress = 0;
        RemoteReplyTimer = 0;
        requestOut_ = false;
    }
    link_.stopWrite();
}

// Gives up the earliest unreported, undropped connection to make room, erasing it and choosing the
// module again; returns its id, or 0 when every remaining connection has reported.
int RemoteAccess::connectionToReplace() {
    int oldest = 0;
    std::uint64_t oldestOrder = 0;
    for (const auto& [id, c] : connections_) {
        // A flooding peer being dropped is already gone from the server.
        if (c.reported || c.dropped) continue;
        if (oldest == 0 || c.order < oldestOrder) {
            oldest = id;
            oldestOrder = c.order;
        }
    }
    if (oldest == 0) {
        log_.append(Memo::Memo1, "Connect^ refused: every connection is a module's");
        return 0;
    }
    log_.append(Memo::Memo1, "Connect^ connection " + std::to_string(oldest) + " never reported: closed for a new one");
    connections_.erase(oldest);
    followModule();
    return oldest;
}

bool RemoteAccess::moduleReported() const {
    const auto it = connections_.find(module_);
    return it != connections_.end() && it->second.reported;
}

// False with no module; otherwise whatever the sockets report.
bool RemoteAccess::sendToModule(const std::vector<std::uint8_t>& frame) {
    return module_ != 0 && sockets_.sendTo(module_, frame);
}

void RemoteAccess::startListening() {
    host_.setStatusText(2, u"");
    host_.setStatusText(1, u"");
    WaitingBlink = true;
    sockets_.stopListening();
    // Emptying the map makes followModule set the module to 0 before new connections come.
    connections_.clear();
    followModule();
    const ListenResult result = sockets_.startListening();
    if (result.ok) return;

    WaitingBlink = false;
    const std::u16string port = u16(std::to_string(result.port));
    std::u16string text;
    if (result.addressInUse) {
        text = u"Порт " + port +
               u" уже занят другой программой.\n"
               u"Удалённый доступ не включён: команды работают через COM-порт.";
    } else {
        text = u"Не удалось открыть порт " + port + u" для удалённого доступа.\n" + result.detail +
               u"\nУдалённый доступ не включён: команды работают через COM-порт.";
    }
    log_.append(Memo::Memo1, "Listen^ failed on port " + std::to_string(result.port));
    host_.showWarning(text, u" Удалённый доступ");
    host_.listenFailed(result);
}

void RemoteAccess::stopListening() {
    sockets_.stopListening();
    connections_.clear();
    followModule();
    host_.setStatusText(2, kDisconnected);
}

void RemoteAccess::clientConnected(int connection, int remotePort) {
    // Erasing first gives a reused id a fresh entry: a new order, not reported, nothing pending.
    connections_.erase(connection);
    connectionOf(connection);
    followModule();
    const LocalDateTime now = host_.setDatePickerToNow();
    const DeviceTime time = DeviceTimeFromLocal(now, now, host_.zoneOffsetHours());
    sockets_.sendTo(connection, Greeting(time));
    log_.append(Memo::Memo1, "Connect^ " + std::to_string(remotePort));
    host_.setStatusText(2, kConnected);
    WaitingBlink = false;
}

void RemoteAccess::clientDisconnected(int connection) {
    // Only the module's own connection closing disconnects it; an idle or
    // stray connection closing leaves the module connected.
    const bool module = connection == module_;
    const auto it = connections_.find(connection);
    if (it != connections_.end()) {
        // What came of a cut data reply is the module's own data: keep it.
        const std::vector<std::uint8_t> pending = std::move(it->second.pending);
        // A moved-from vector is left in a valid but unspecified state; clear makes it surely
        // empty.
        it->second.pending.clear();
        if (!pending.empty() && !it->second.dropped) handleMessage(connection, pending);
        connections_.erase(connection);
        followModule();
    }
    if (module) host_.setStatusText(2, kDisconnected);
}

// Bytes are counted per tick, and tick sets the count back to 0; over kFloodBytes in one tick the
// connection is dropped and nothing more it sends is read.
void RemoteAccess::clientRead(int connection, std::span<const std::uint8_t> bytes) {
    Connection& c = connectionOf(connection);
    if (c.dropped || bytes.empty()) return;
    c.bytesThisTick += bytes.size();
    if (c.bytesThisTick > kFloodBytes) {
        // A module sends a few hundred bytes a second; this is no module, and
        // reading on would only fill the memos.
        c.dropped = true;
        c.pending.clear();
        log_.append(Memo::Memo1,
                    "Flood^ connection dropped after " + std::to_string(c.bytesThisTick) + " bytes within one second");
        sockets_.dropConnection(connection);
        followModule();
        return;
    }
    // A new entry may become the module here, before its messages are handled.
    followModule();
    cutMessages(connection, bytes, c);
}

// Bytes left over from the last read are joined before the new ones. A message starting with '~'
// but shorter than 4 bytes, or a data reply ('R' as byte 3) shorter than kDataReplySize, is kept
// as pending; each complete data reply is cut off at kDataReplySize, and whatever else remains is
// handled whole as one message. Two full data replies followed by "~..W" give three calls to
// handleMessage.
void RemoteAccess::cutMessages(int connection, std::span<const std::uint8_t> bytes, Connection& c) {
    std::vector<std::uint8_t> joined;
    std::span<const std::uint8_t> rest = bytes;
    if (!c.pending.empty()) {
        joined = std::move(c.pending);
        c.pending.clear();
        joined.insert(joined.end(), bytes.begin(), bytes.end());
        rest = joined;
    }
    while (!rest.empty()) {
        if (rest[0] == '~') {
            const bool codeUnknown = rest.size() < 4;
            const bool dataReply = !codeUnknown && rest[3] == 'R';
            if (codeUnknown || (dataReply && rest.size() < kDataReplySize)) {
                // The copy is made before returning, because rest may point into joined; the
                // time-out count starts again.
                c.pending.assign(rest.begin(), rest.end());
                c.pendingTicks = 0;
                return;
            }
            if (dataReply) {
                handleMessage(connection, rest.first(kDataReplySize));
                rest = rest.subspan(kDataReplySize);
                continue;
            }
        }
        handleMessage(connection, rest);
        return;
    }
}

// Logs the message, cut to kTraceBytes, then acts on byte 3 when the message starts with '~'. R,
// W, P and 0xE0 count only from the module's connection, while K is taken from any connection. The
// first kDumpBytes bytes go to Memo6 as hex.
void RemoteAccess::handleMessage(int connection, std::span<const std::uint8_t> message) {
    const std::size_t n = message.size();
    const std::string_view text = asText(message);
    const std::string length = "  L " + std::to_string(n);

    std::string line = "Read^ ";
    if (n > kTraceBytes) {
        line += text.substr(0, kTraceBytes);
        line += " ...";
    } else {
        line += text;
    }
    log_.append(Memo::Memo1, line + length);
    log_.append(Memo::Memo1, length);

    bool dataReply = false;
    if (n >= 4 && message[0] == '~') {
        switch (message[3]) {
        case 'R':
            dataReply = true;
            if (connection == module_)
                storeDataReply(message);
            else
                log_.append(Memo::Memo1,
                            "Drop^ data reply from connection " + std::to_string(connection) + ": not the module's");
            break;
        case 'W':
            if (connection == module_)
                link_.acknowledgeWrite(LinkTransport::Remote);
            else
                log_.append(Memo::Memo1,
                            "Ack^ ignored: from connection " + std::to_string(connection) + ", not the module's");
            break;
        // A password reply counts only from the module's connection: a stray
        // "P" would put a password the module never took into both images, a
        // stray 0xE0 would cancel the change the module is about to confirm.
        case 'P':
            if (connection != module_) {
                log_.append(Memo::Memo1,
                            "Pass^ ignored: from connection " + std::to_string(connection) + ", not the module's");
                break;
            }
            host_.setStatusText(1, u" Пароль на чтение изменён");
            link_.passwordChangeConfirmed();
            break;
        case 0xE0:
            if (connection != module_) {
                log_.append(Memo::Memo1, "Pass^ refusal ignored: from connection " + std::to_string(connection) +
                                             ", not the module's");
                break;
            }
            host_.setStatusText(1, u" !!!ОШИБКА изменения пароля");
            link_.passwordChangeRefused();
            break;
        case 'K':
            host_.setStatusText(1, u" Настройки модуля приведены к заводским");
            link_.factoryResetConfirmed();
            break;
        default: break;
        }
    }
    // A data reply carries configuration bytes, which may spell "SR" or "ADM"
    // by chance; only the module's other messages are reports.
    if (!dataReply) {
        // Both forms are tried, so one message can report twice; takeReport is called for each.
        if (const auto number = ObjectNumberFromSr(text)) takeReport(connection, *number);
        if (const auto number = ObjectNumberFromAdm(text)) takeReport(connection, *number);
    }

    const std::size_t dumped = std::min(n, kDumpBytes);
    for (std::size_t i = 0; i < dumped; ++i) log_.append(Memo::Memo6, std::to_string(i) + " : " + hex2(message[i]));
    if (dumped < n) log_.append(Memo::Memo6, "... " + std::to_string(n - dumped) + " bytes more");
}

void RemoteAccess::storeDataReply(std::span<const std::uint8_t> message) {
    const std::size_t n = message.size();
    // Only the block the read asked for is taken: a reply nobody asked for (a
    // late answer to an earlier request, another block, no read at all) would
    // put bytes into the image that no read check has seen.
    const long address = n >= 6 ? long(message[4]) * 256 + message[5] : -1;
    if (!RemoteReadActive || !requestOut_ || address != RemoteReadAddress) {
        log_.append(Memo::Memo1, "Drop^ data reply for " + (address < 0 ? std::string("?") : std::to_string(address)) +
                                     ": not requested");
        return;
    }
    // Bytes after the header, at most one block, and the copy is further cut so it ends at
    // kImageSize.
    const std::size_t count = n > kDataReplyHeader ? std::min(n - kDataReplyHeader, kRemoteBlockSize) : 0;
    const std::size_t stored = std::min(count, kImageSize - std::size_t(address));
    std::copy_n(message.begin() + long(kDataReplyHeader), stored, readImage_->begin() + address);
    requestOut_ = false;
    // A reply cut short has not brought its block: the block is asked again at
    // once rather than counted, so no part of the image is left unread.
    if (count == kRemoteBlockSize) RemoteReadAddress += int(kRemoteBlockSize);
    if (count < kRemoteBlockSize)
        log_.append(Memo::Memo1, "Read^ short data reply, " + std::to_string(count) + " bytes");
    RemoteReplyTimer = 0;
}

void RemoteAccess::takeReport(int connection, const std::u16string& number) {
    const auto it = connections_.find(connection);
    // Reporting can make this connection the module before the check below, when the current
    // module has not reported.
    if (it != connections_.end() && !it->second.reported) {
        it->second.reported = true;
        followModule();
    }
    if (connection != module_) {
        log_.append(Memo::Memo1, "ObjGet^ " + toCp1251(number) + " from connection " + std::to_string(connection) +
                                     ", not the module's: ignored");
        return;
    }
    const std::u16string before = link_.remoteObjectNumber();
    link_.setRemoteObjectNumber(number);
    log_.append(Memo::Memo1, "ObjGet^ " + toCp1251(number));
    host_.setStatusText(2, kObject + number);
    // Only a change from a known number to a different one counts as another module; the first
    // number does not.
    if (!before.empty() && before != number) moduleChanged("object " + toCp1251(before) + " -> " + toCp1251(number));
}

// Each tick clears the flood counts and hands a partial message waiting kPartialReplyTicks ticks
// to handleMessage as it is. With sockets active, the waiting text blinks on and off one tick at a
// time. A read then waits for its reply timer to reach 0 before it ends, checks the first block,
// or asks the next block.
void RemoteAccess::tick() {
    for (auto& [id, c] : connections_) {
        c.bytesThisTick = 0;
        if (!c.pending.empty() && ++c.pendingTicks >= kPartialReplyTicks) {
            const std::vector<std::uint8_t> pending = std::move(c.pending);
            c.pending.clear();
            handleMessage(id, pending);
        }
    }

    if (!sockets_.isActive()) return;
    if (WaitingBlink) host_.setStatusText(2, host_.panelText(2).empty() ? kWaiting : std::u16string());
    if (module_ == 0) return;
    if (!RemoteReadActive) return;
    if (--RemoteReplyTimer > 0) return;

    // For an area ending at 1024 with 64-byte blocks the last block starts at 960; the read ends
    // once the address has moved on to 1024 after that block is stored.
    if (RemoteReadAddress > kLastBlock) {
        RemoteReadActive = false;
        host_.setStatusText(1, u" Чтение данных завершено");
        host_.remoteReadEnded({Ending::Done, PortOpenResult::Ok, {}, u" Чтение данных завершено"});
        return;
    }
    // Once the password's bytes have been read, each tick that would send a request first checks
    // the first block, and a refusal ends the read.
    if (RemoteReadAddress >= int(mem::ReadPassword.end())) {
        if (const auto refusal = CheckFirstBlock(*readImage_, link_.state().ReadPassword)) {
            host_.setStatusText(1, refusal->text);
            RemoteReadActive = false;
            host_.remoteReadEnded(*refusal);
            return;
        }
    }
    sendReadRequest();
}

// The timer is set even when nothing was sent, so the same address is asked again after
// kReplyTicks ticks. The status shows one star per block done: address 192 with 64-byte blocks
// shows three.
void RemoteAccess::sendReadRequest() {
    const std::uint16_t address = std::uint16_t(RemoteReadAddress);
    requestOut_ = sendToModule(RemoteReadRequest(link_.remoteObjectNumber(), address));
    if (!requestOut_) log_.append(Memo::Memo1, "NoConnect^ request not sent");
    RemoteReplyTimer = kReplyTicks;
    log_.append(Memo::Memo1, "SendREAD " + std::to_string(address));
    host_.setStatusText(1, u" Чтение данных " + std::u16string(std::size_t(address / kRemoteBlockSize), u'*'));
}

void RemoteAccess::startRemoteRead() {
    RemoteReadActive = true;
    RemoteReadAddress = 0;
    requestOut_ = false;
    // A request of an earlier read may still be waiting for its time-out; the
    // new read asks at once.
    RemoteReplyTimer = 0;
}
