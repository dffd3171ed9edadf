// The remote connection: messages from several peers at once (a module, a
// module that reconnects, strays and floods), connections coming and going,
// interleaved with the remote tick and the engine tick while a remote read or
// writes run.
//
// Invariants: the job list stays within 512 jobs inside the image; every frame
// sent is a 24-byte greeting or a whole 129-byte frame ("~" . . ";" with its
// check byte), a write frame carrying ConfigImage's bytes at its address; a
// remote read completes only after every block of its area was asked for; a
// completed write lists only jobs whose frames went out.

#include <array>
#include <set>
#include <string>
#include <utility>

#include "FuzzLink.h"
#include "FuzzSupport.h"
#include "link/LinkHost.h"
#include "link/ModuleLink.h"
#include "remote/RemoteAccess.h"
#include "remote/RemoteHost.h"
#include "remote/RemoteMessages.h"
#include "support/FakeSerial.h"
#include "support/FakeSockets.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr int kConnections = 6;
constexpr std::size_t kServerLimit = 4;  // connections the fake server takes at once

class Rig : public LinkHost, public RemoteHost {
public:
    explicit Rig(FuzzInput& in) : in_(in) {
        password = in.u16();
        module = fuzzlink::moduleMemory(in, password);
        received = module;
        DecodeImage(DecodeVariant::RemoteRead, received, config, pages, {});
        received.fill(0x5A);
        sockets.active = true;
    }

    // StatusHost
    void setStatusText(int panel, std::u16string_view text) override {
        FUZZ_CHECK(panel >= 0 && panel <= 2, "status panels 0 to 2 only");
        panels[std::size_t(panel)] = std::u16string(text);
    }
    void showWarning(std::u16string_view, std::u16string_view) override {}
    // LinkHost
    void showPortError(std::u16string_view) override {}
    void readEnded(const LinkOutcome&) override { FUZZ_CHECK(false, "no serial read here"); }
    void serialReadStarted() override {}
    void writeEnded(const LinkOutcome& outcome) override {
        // Acknowledged jobs, of a completed write or a stopped one, went out.
        framesOut.completed(AcknowledgedJobs(outcome));
        FUZZ_CHECK(outcome.done() == (outcome.acknowledgedJobs() == int(outcome.jobs.size())),
                   "a write is done exactly when every job was acknowledged");
        if (outcome.done()) ++completedWrites;
    }
    bool serverActive() const override { return sockets.isActive(); }
    bool sendRemoteFrame(const Bytes& frame) override { return remote.sendToModule(frame); }
    // RemoteHost
    std::u16string panelText(int panel) const override { return panels[std::size_t(panel)]; }
    LocalDateTime setDatePickerToNow() override { return {2026, 12, 12, 23, 0, 0}; }
    int zoneOffsetHours() const override { return 3; }
    void remoteReadEnded(const LinkOutcome& outcome) override {
        if (!outcome.done()) return;
        const int last = int(mem::RemoteReadArea.end()) - int(kRemoteBlockSize);
        for (int a = 0; a <= last; a += int(kRemoteBlockSize))
            FUZZ_CHECK(requested.count(a), "every block of a completed remote read was asked for");
        ++completedReads;
    }

    bool isOpen(int c) const { return std::find(sockets.open.begin(), sockets.open.end(), c) != sockets.open.end(); }

    void connect(int c) {
        if (isOpen(c)) return;
        if (sockets.open.size() >= kServerLimit) {
            // The server is full: remote access names a connection to close.
            const int replaced = remote.connectionToReplace();
            if (replaced == 0) return;
            FUZZ_CHECK(isOpen(replaced), "the connection replaced is an open one");
            sockets.open.erase(std::find(sockets.open.begin(), sockets.open.end(), replaced));
        }
        sockets.open.push_back(c);
        remote.clientConnected(c, 40000 + c);
    }
    void disconnect(int c) {
        if (!isOpen(c)) return;
        sockets.open.erase(std::find(sockets.open.begin(), sockets.open.end(), c));
        remote.clientDisconnected(c);
    }
    void deliver(int c, std::span<const std::uint8_t> bytes) {
        if (isOpen(c)) remote.clientRead(c, bytes);
    }

    // The module answers the read requests sent since its last answer, each in
    // one or two deliveries, on the connection asked or another one.
    void answerRequests() {
        for (; answered < sockets.sent.size(); ++answered) {
            const auto& [c, f] = sockets.sent[answered];
            if (f.size() != kRemoteFrameSize || f[3] != 'R') continue;
            const std::size_t address = std::size_t(f[4]) << 8 | f[5];
            Bytes r{'~', 0x01, 0x23, 'R', f[4], f[5], 0x80, 0};
            for (std::size_t i = 0; i < kRemoteBlockSize; ++i)
                r.push_back(address + i < kImageSize ? module[address + i] : 0xEE);
            const int to = in_.flag() ? c : 1 + int(in_.pick(kConnections));
            const std::size_t cut = in_.flag() ? in_.pick(unsigned(r.size())) : r.size();
            deliver(to, std::span(r).first(cut));
            deliver(to, std::span(r).subspan(cut));
        }
    }

    void checkSent() {
        for (; checked < sockets.sent.size(); ++checked) {
            const Bytes& f = sockets.sent[checked].second;
            if (f.size() == kGreetingSize) continue;
            FUZZ_CHECK(f.size() == kRemoteFrameSize, "a remote frame is 129 bytes");
            FUZZ_CHECK(f[0] == '~' && f.back() == ';', "a remote frame starts with ~ and ends with ;");
            const std::span<const std::uint8_t> payload(f.data() + kRemotePayloadOffset, kRemotePayloadMax);
            FUZZ_CHECK(f[7] == RemoteChecksum(payload), "a remote frame's check byte covers its payload");
            const std::size_t address = std::size_t(f[4]) << 8 | f[5];
            if (f[3] == 'W') {
                const std::size_t n = f[6];
                FUZZ_CHECK(n >= 1 && n <= kRemotePayloadMax && address + n <= kImageSize,
                           "a remote write frame lies inside the image");
                FUZZ_CHECK(std::equal(payload.begin(), payload.begin() + long(n), config.begin() + long(address)),
                           "a remote write frame carries ConfigImage's bytes");
                framesOut.sent(address, n);
            } else if (f[3] == 'R') {
                FUZZ_CHECK(address + kRemoteBlockSize <= kImageSize, "a remote read request asks inside the image");
                requested.insert(int(address));
            }
        }
        fuzzlink::checkJobs(jobs);
        framesOut.idle(jobs);
    }

    FuzzInput& in_;
    std::uint16_t password = 0;
    Image module{};
    Image received{};
    Image config{};
    Image scratch{};
    PageValues pages;
    WriteJobList jobs;
    FakeSerial serial;
    NullLog log;
    FakeSockets sockets;
    std::array<std::u16string, 3> panels;
    ModuleLink link{received, config, jobs, serial, *this, log};
    RemoteAccess remote{received, link, *this, sockets, log};
    std::size_t answered = 0, checked = 0;
    fuzzlink::FramesOut framesOut;
    std::set<int> requested;  // of the remote read running now
    int completedReads = 0;
    int completedWrites = 0;

    // What the input reached, for whoever writes seeds (FUZZ_VERBOSE=1).
    ~Rig() {
        if (std::getenv("FUZZ_VERBOSE"))
            std::fprintf(stderr, "remote: %d reads completed, %d writes completed, %zu frames sent\n", completedReads,
                         completedWrites, sockets.sent.size());
    }
};

Bytes bytesOf(std::string_view s) { return Bytes(s.begin(), s.end()); }

// A report carrying an object number: "SR" with the number at characters 18-21,
// or "ADM" with it in the second "#" field.
Bytes report(FuzzInput& in) {
    std::string number;
    for (int i = 0; i < 4; ++i) number.push_back(char('0' + in.pick(10)));
    if (in.flag()) return bytesOf("SR0000000000000000" + number + "0000\r\n");
    return bytesOf("ADM#00" + number + "#1\r\n");
}

const std::array<std::string_view, 8> kTokens = {"~",          "~\x01\x23W", "~\x01\x23P", "~\x01\x23\xE0",
                                                 "~\x01\x23K", "SR",         "ADM#",       "~\x01\x23R"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    Rig rig(in);
    RemoteAccess& remote = rig.remote;
    rig.connect(1);
    int steps = 0;
    while (!in.empty() && ++steps < 4000) {
        const int c = 1 + int(in.pick(kConnections));
        switch (in.pick(14)) {
        case 0: rig.connect(c); break;
        case 1: rig.disconnect(c); break;
        case 2: {
            const Bytes bytes = in.chunkBytes(2 * kDataReplySize);
            rig.deliver(c, bytes);
            break;
        }
        case 3: {
            // A flood: more than a module sends between two ticks.
            const Bytes bytes(RemoteAccess::kFloodBytes / 4 + in.pick(64), std::uint8_t(in.byte()));
            for (int i = 0; i < 5; ++i) rig.deliver(c, bytes);
            break;
        }
        case 4:
            for (unsigned n = 1 + in.pick(20); n > 0; --n) remote.tick();
            break;
        case 5:
            for (unsigned n = 1 + in.pick(40); n > 0; --n) rig.link.engineTick();
            break;
        case 6:
            rig.link.state().ReadPassword = in.flag() ? rig.password : in.u16();
            remote.setReadTarget(in.flag() ? &rig.scratch : nullptr);
            rig.requested.clear();
            remote.startRemoteRead();
            break;
        case 7: rig.answerRequests(); break;
        case 8: {
            const Bytes token = bytesOf(kTokens[in.pick(unsigned(kTokens.size()))]);
            rig.deliver(c, token);
            break;
        }
        case 9: {
            const Bytes r = report(in);
            rig.deliver(c, r);
            break;
        }
        case 10:
            fuzzlink::queueWrite(in, rig.pages, rig.received, WriteTarget{rig.config, rig.jobs, &rig.log});
            rig.link.startWrite();
            break;
        case 11:
            if (in.flag())
                rig.link.sendPasswordChange(u"12345", u"54321", u"54321");
            else
                rig.link.sendFactoryReset();
            break;
        case 12:
            rig.sockets.failure = in.flag();
            rig.sockets.inUse = in.flag();
            remote.startListening();
            break;
        default: remote.stopListening(); break;
        }
        rig.checkSent();
    }
    return 0;
}
