// The serial line: whatever the module (or a noisy cable) sends, split into
// passes of the receive timer and interleaved with engine ticks, while reads,
// writes, password changes and resets run.
//
// Invariants: the job list stays within 512 jobs inside the image; every frame
// on the line is one of the four commands, whole (a write frame is 14 + n
// bytes and carries ConfigImage's bytes at its address); a read completes only
// after all eight blocks were asked for and ended; a completed write lists
// only jobs whose frames went out.

#include <array>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "FuzzLink.h"
#include "FuzzSupport.h"
#include "link/LinkHost.h"
#include "link/ModuleLink.h"
#include "support/FakeSerial.h"

namespace {

bool startsWith(const std::vector<std::uint8_t>& f, std::string_view prefix) {
    return f.size() >= prefix.size() && std::memcmp(f.data(), prefix.data(), prefix.size()) == 0;
}

class Rig : public LinkHost {
public:
    explicit Rig(FuzzInput& in) : in_(in) {
        received.fill(0);
        password = in.u16();
        module = fuzzlink::moduleMemory(in, password);
        // The pages as a read of this module leaves them.
        received = module;
        DecodeImage(DecodeVariant::SerialRead, received, config, pages, {});
    }

    // LinkHost
    void setStatusText(int panel, std::u16string_view) override {
        FUZZ_CHECK(panel >= 0 && panel <= 2, "status panels 0 to 2 only");
    }
    void showWarning(std::u16string_view, std::u16string_view) override {}
    void showPortError(std::u16string_view) override {}
    void serialReadStarted() override { requestedBlocks.clear(); }
    void readEnded(const LinkOutcome& outcome) override {
        if (!outcome.done()) return;
        FUZZ_CHECK(link.state().blockIndex == ModuleLink::kBlockCount, "a read completes after its last block");
        for (int b = 0; b < ModuleLink::kBlockCount; ++b)
            FUZZ_CHECK(requestedBlocks.count(b * ModuleLink::kBlockSize),
                       "every block of a completed read was asked for");
        ++completedReads;
    }
    void writeEnded(const LinkOutcome& outcome) override {
        // Acknowledged jobs, of a completed write or a failed one, went out.
        framesOut.completed(AcknowledgedJobs(outcome));
        FUZZ_CHECK(outcome.done() == (outcome.acknowledgedJobs() == int(outcome.jobs.size())),
                   "a write is done exactly when every job was acknowledged");
        if (outcome.done()) ++completedWrites;
    }
    bool serverActive() const override { return false; }
    bool sendRemoteFrame(const std::vector<std::uint8_t>&) override {
        FUZZ_CHECK(false, "no remote frame while the server is inactive");
        return false;
    }

    // The frames written since the last look, checked one by one.
    void checkLine() {
        for (; seenFrames < serial.written.size(); ++seenFrames) {
            const std::vector<std::uint8_t>& f = serial.written[seenFrames];
            FUZZ_CHECK(!f.empty() && f.back() == '\r', "every frame ends with CR");
            if (startsWith(f, "IP~BLWR=")) {
                FUZZ_CHECK(f.size() >= 14 && f.size() == 14 + std::size_t(f[11]), "a write frame is 14 + n bytes");
                FUZZ_CHECK(f[10] == ',' && f[12] == ',', "a write frame's commas");
                const std::size_t address = std::size_t(f[8]) << 8 | f[9];
                const std::size_t n = f[11];
                FUZZ_CHECK(n >= 1 && address + n <= kImageSize, "a write frame's bytes lie inside the image");
                FUZZ_CHECK(std::equal(f.begin() + 13, f.end() - 1, config.begin() + long(address)),
                           "a write frame carries ConfigImage's bytes");
                framesOut.sent(address, n);
            } else if (startsWith(f, "IP~BLRD=")) {
                FUZZ_CHECK(f.size() == 13 && f[10] == ',', "a read request is 13 bytes");
                const std::size_t address = std::size_t(f[8]) << 8 | f[9];
                FUZZ_CHECK(address + f[11] <= kImageSize, "a read request asks inside the image");
                requestedBlocks.insert(int(address));
            } else if (startsWith(f, "IP~PSSW=")) {
                FUZZ_CHECK(f.size() == 13, "a password frame is 13 bytes");
            } else {
                FUZZ_CHECK(startsWith(f, "IP~KILL=") && f.size() == 9, "a frame is one of the four commands");
            }
        }
        fuzzlink::checkJobs(jobs);
        framesOut.idle(jobs);
    }

    // The module's answer to the block being read, in one or two passes.
    void answerBlock() {
        const int block = link.state().blockIndex;
        if (!link.state().readActive || block >= ModuleLink::kBlockCount) return;
        std::string a = "IP~BLRD=,";
        a.append(reinterpret_cast<const char*>(module.data()) + block * ModuleLink::kBlockSize, ModuleLink::kBlockSize);
        a += ";\r\n";
        const std::size_t cut = in_.flag() ? in_.pick(unsigned(a.size())) : a.size();
        serial.feed(std::string_view(a).substr(0, cut));
        link.receivePass();
        serial.feed(std::string_view(a).substr(cut));
        link.receivePass();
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
    ModuleLink link{received, config, jobs, serial, *this, log};
    std::size_t seenFrames = 0;
    fuzzlink::FramesOut framesOut;
    std::set<int> requestedBlocks;  // of the read running now
    int completedReads = 0;
    int completedWrites = 0;

    // What the input reached, for whoever writes seeds (FUZZ_VERBOSE=1).
    ~Rig() {
        if (std::getenv("FUZZ_VERBOSE"))
            std::fprintf(stderr, "serial: %d reads completed, %d writes completed, %zu frames sent\n", completedReads,
                         completedWrites, serial.written.size());
    }
};

std::u16string passwordText(FuzzInput& in) {
    // Mostly five digits (what the dialog takes), sometimes anything.
    if (in.flag()) return in.text16(8);
    std::u16string t;
    for (int i = 0; i < 5; ++i) t.push_back(char16_t(u'0' + in.pick(10)));
    return t;
}

const std::array<std::string_view, 9> kTokens = {"~W=", "IP~W=OK\r\n", "PSSW", "OK PSSW=1\r\n", "KILL",
                                                 ";\r", ",",           "\r",   "IP~BLRD="};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    Rig rig(in);
    ModuleLink& link = rig.link;
    int steps = 0;
    while (!in.empty() && ++steps < 4000) {
        switch (in.pick(13)) {
        case 0: rig.serial.feed(in.chunk(ModuleLink::kReceiveBufferSize + 100)); break;
        case 1: link.receivePass(); break;
        case 2:
            for (unsigned n = 1 + in.pick(40); n > 0; --n) link.engineTick();
            break;
        case 3:
            link.state().ReadPassword = in.flag() ? rig.password : in.u16();
            link.setReadTarget(in.flag() ? &rig.scratch : nullptr);
            link.startSerialRead();
            break;
        case 4: rig.answerBlock(); break;
        case 5:
            fuzzlink::queueWrite(in, rig.pages, rig.received, WriteTarget{rig.config, rig.jobs, &rig.log});
            link.startWrite();
            break;
        case 6: rig.serial.feed(kTokens[in.pick(unsigned(kTokens.size()))]); break;
        case 7: {
            const std::u16string current = passwordText(in), next = passwordText(in);
            link.sendPasswordChange(current, next, in.flag() ? next : passwordText(in));
            break;
        }
        case 8: link.sendFactoryReset(); break;
        case 9: link.queuePartitionStateReset(); break;
        case 10:
            rig.serial.failQuery = in.flag();
            rig.serial.openResult = PortOpenResult(in.pick(4));
            break;
        case 11:
            // A remote acknowledgement or a change of remote module reaching the
            // link while it talks on the serial line.
            if (in.flag())
                link.acknowledgeWrite(in.flag() ? LinkTransport::Remote : LinkTransport::Serial);
            else
                link.stopWrite();
            break;
        default: link.setPortNumber(int(in.pick(120)) - 10); break;
        }
        rig.checkLine();
    }
    return 0;
}
