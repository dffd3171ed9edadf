#include "remote/RemoteAccess.h"

#include <algorithm>
#include <cstdio>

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

std::string hex2(unsigned value) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X", value & 0xFFu);
    return buf;
}

std::string_view asText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

RemoteAccess::RemoteAccess(Image& received, ModuleLink& link, RemoteHost& host, RemoteSockets& sockets,
                           DiagnosticLog& log)
    : received_(received), link_(link), host_(host), sockets_(sockets), log_(log) {}

void RemoteAccess::N18Click() {
    host_.setStatusText(2, u"");
    host_.setStatusText(1, u"");
    WaitingBlink = true;
    sockets_.stopListening();
    connections_.clear();
    const ListenResult result = sockets_.startListening();
    if (result.ok) return;

    WaitingBlink = false;
    const std::u16string port = u16(std::to_string(result.port));
    std::u16string text;
    if (result.addressInUse) {
        text = u"Порт " + port + u" уже занят другой программой.\n"
               u"Удалённый доступ не включён: команды работают через COM-порт.";
    } else {
        text = u"Не удалось открыть порт " + port + u" для удалённого доступа.\n" + result.detail +
               u"\nУдалённый доступ не включён: команды работают через COM-порт.";
    }
    log_.append(Memo::Memo1, "Listen^ failed on port " + std::to_string(result.port));
    host_.showWarning(text, u" Удалённый доступ");
}

void RemoteAccess::N19Click() {
    sockets_.stopListening();
    connections_.clear();
    host_.setStatusText(2, kDisconnected);
}

void RemoteAccess::ServerSocket1ClientConnect(int connection, int remotePort) {
    connections_[connection] = Connection{};
    const LocalDateTime now = host_.setDatePickerToNow();
    const DeviceTime time = DeviceTimeFromLocal(now, now, host_.zoneOffsetHours());
    sockets_.sendTo(connection, Greeting(time));
    log_.append(Memo::Memo1, "Connect^ " + std::to_string(remotePort));
    host_.setStatusText(2, kConnected);
    WaitingBlink = false;
}

void RemoteAccess::ServerSocket1ClientDisconnect(int connection) {
    const auto it = connections_.find(connection);
    if (it != connections_.end()) {
        // What came of a cut data reply is the module's own data: keep it.
        const std::vector<std::uint8_t> pending = std::move(it->second.pending);
        const bool dropped = it->second.dropped;
        connections_.erase(it);
        if (!pending.empty() && !dropped) handleMessage(pending);
    }
    host_.setStatusText(2, kDisconnected);
}

void RemoteAccess::ServerSocket1ClientRead(int connection, std::span<const std::uint8_t> bytes) {
    Connection& c = connections_[connection];
    if (c.dropped || bytes.empty()) return;
    c.bytesThisTick += bytes.size();
    if (c.bytesThisTick > kFloodBytes) {
        // A module sends a few hundred bytes a second; this is no module, and
        // reading on would only fill the memos.
        c.dropped = true;
        c.pending.clear();
        log_.append(Memo::Memo1, "Flood^ connection dropped after " + std::to_string(c.bytesThisTick) +
                                     " bytes within one second");
        sockets_.dropConnection(connection);
        return;
    }
    cutMessages(bytes, c);
}

void RemoteAccess::cutMessages(std::span<const std::uint8_t> bytes, Connection& c) {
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
                c.pending.assign(rest.begin(), rest.end());
                c.pendingTicks = 0;
                return;
            }
            if (dataReply) {
                handleMessage(rest.first(kDataReplySize));
                rest = rest.subspan(kDataReplySize);
                continue;
            }
        }
        handleMessage(rest);
        return;
    }
}

void RemoteAccess::handleMessage(std::span<const std::uint8_t> message) {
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
            storeDataReply(message);
            break;
        case 'W':
            link_.acknowledgeWrite();
            break;
        case 'P':
            host_.setStatusText(1, u" Пароль на чтение изменён");
            break;
        case 0xE0:
            host_.setStatusText(1, u" !!!ОШИБКА изменения пароля");
            break;
        case 'K':
            host_.setStatusText(1, u" Настройки модуля приведены к заводским");
            break;
        default:
            break;
        }
    }
    // A data reply carries configuration bytes, which may spell "SR" or "ADM"
    // by chance; only the module's other messages are reports.
    if (!dataReply) {
        if (const auto number = ObjectNumberFromSr(text)) takeObjectNumber(*number);
        if (const auto number = ObjectNumberFromAdm(text)) takeObjectNumber(*number);
    }

    const std::size_t dumped = std::min(n, kDumpBytes);
    for (std::size_t i = 0; i < dumped; ++i) log_.append(Memo::Memo6, std::to_string(i) + " : " + hex2(message[i]));
    if (dumped < n) log_.append(Memo::Memo6, "... " + std::to_string(n - dumped) + " bytes more");
}

void RemoteAccess::storeDataReply(std::span<const std::uint8_t> message) {
    const std::size_t n = message.size();
    const std::size_t count = n > kDataReplyHeader ? std::min(n - kDataReplyHeader, kRemoteBlockSize) : 0;
    if (n >= 6) {
        // The reply's own address, not the one requested; the image ends where
        // the module's memory ends, whatever the address says.
        const std::size_t address = std::size_t(message[4]) * 256u + message[5];
        if (address < kImageSize) {
            const std::size_t stored = std::min(count, kImageSize - address);
            std::copy_n(message.begin() + long(kDataReplyHeader), stored, readImage_->begin() + long(address));
        }
    }
    // A reply cut short has not brought its block: the block is asked again at
    // once rather than counted, so no part of the image is left unread.
    if (count == kRemoteBlockSize && RemoteReadActive) RemoteReadAddress += int(kRemoteBlockSize);
    if (count < kRemoteBlockSize) log_.append(Memo::Memo1, "Read^ short data reply, " + std::to_string(count) + " bytes");
    RemoteReplyTimer = 0;
}

void RemoteAccess::takeObjectNumber(const std::u16string& number) {
    link_.setRemoteObjectNumber(number);
    log_.append(Memo::Memo1, "ObjGet^ " + toCp1251(number));
    host_.setStatusText(2, kObject + number);
}

void RemoteAccess::Timer4Timer() {
    for (auto& [id, c] : connections_) {
        c.bytesThisTick = 0;
        if (!c.pending.empty() && ++c.pendingTicks >= kPartialReplyTicks) {
            const std::vector<std::uint8_t> pending = std::move(c.pending);
            c.pending.clear();
            handleMessage(pending);
        }
    }

    if (!sockets_.isActive()) return;
    if (WaitingBlink) host_.setStatusText(2, host_.statusText(2).empty() ? kWaiting : std::u16string());
    if (!sockets_.hasConnection()) return;
    if (!RemoteReadActive) return;
    if (--RemoteReplyTimer > 0) return;

    if (RemoteReadAddress > kLastBlock) {
        RemoteReadActive = false;
        host_.setStatusText(1, u" Чтение данных завершено");
        host_.remoteReadCompleted();
        return;
    }
    if (RemoteReadAddress >= int(mem::ReadPassword.end())) {
        Image& received = *readImage_;
        const auto& pw = mem::ReadPassword;
        const unsigned modulePassword = received[pw.address] * 256u + received[pw.address + 1];
        if (modulePassword != link_.state().ReadPassword) {
            // The bytes holding the password and the codes are not kept for a
            // reader who does not know the password (the same bytes as the
            // serial read's first block).
            std::fill_n(received.begin(), ModuleLink::kBlockSize, std::uint8_t(0xFF));
            host_.setStatusText(1, u"!!! ОШИБКА чтение данных - Пароль не совпал!");
            RemoteReadActive = false;
            return;
        }
        if ((received[mem::ModuleVersion.address] & mem::kModuleFamilyMask) != mem::kModuleFamily) {
            host_.setStatusText(1, u"!!! ОШИБКА Программер не совместим с данным модулем!");
            RemoteReadActive = false;
            return;
        }
    }
    sendReadRequest();
}

void RemoteAccess::sendReadRequest() {
    const std::uint16_t address = std::uint16_t(RemoteReadAddress);
    if (!sockets_.sendToFirst(RemoteReadRequest(link_.remoteObjectNumber(), address)))
        log_.append(Memo::Memo1, "NoConnect^ request not sent");
    RemoteReplyTimer = kReplyTicks;
    log_.append(Memo::Memo1, "SendREAD " + std::to_string(address));
    host_.setStatusText(1, u" Чтение данных " + std::u16string(std::size_t(address / kRemoteBlockSize), u'*'));
}

void RemoteAccess::startRemoteRead() {
    RemoteReadActive = true;
    RemoteReadAddress = 0;
    // A request of an earlier read may still be waiting for its time-out; the
    // new read asks at once.
    RemoteReplyTimer = 0;
}
