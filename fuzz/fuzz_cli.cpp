// The command-line tool's arguments and files: any command line, with project
// files of any size and content, for show, diff and journal, and for read,
// write and remote as far as their arguments and files go (the port is one
// that does not exist, and remote commands are not started: they would listen
// and wait; the serial and remote targets cover what follows).
//
// Invariants: nothing outside the images (the sanitizers); every run ends with
// one of the documented exit codes; a well-formed show of a 4096-byte project
// succeeds.

#include <QCoreApplication>
#include <QStringList>

#include <array>
#include <fcntl.h>
#include <set>
#include <unistd.h>

#include "FuzzFiles.h"
#include "FuzzSupport.h"
#include "cli/Commands.h"

namespace {

const std::array<const char*, 24> kWords = {
    "--json",   "--show-secrets", "--all",       "--page",           "--csv",       "--yes",     "--verify", "-o",
    "--output", "--password",     "--port",      "--program-dir",    "--listen",    "--timeout", "--help",   "--",
    "Объект",   "GSM номера",     "--page=Зоны", "--password=12345", "--timeout=0", "--port=1",  "-",        ""};
const std::array<const char*, 9> kCommands = {"show",   "diff", "journal",   "read", "write",
                                              "remote", "help", "--version", "shwo"};

QString path(const char* name) { return QString::fromStdString((fuzzfiles::folder() / name).string()); }

// A project file's bytes: often exactly 4096, so the commands get past the size check.
std::string projectBytes(FuzzInput& in) {
    std::string bytes(in.chunk(8192));
    if (in.flag()) bytes.resize(4096, char(0xFF));
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The tool's results go to standard output; a fuzz run has no use for them.
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDIN_FILENO);  // a write's question sees no terminal and is refused
    }
    // Side files and port links from the run's own folder only.
    ::setenv("XDG_DATA_HOME", fuzzfiles::folder().c_str(), 1);
    ::setenv("HOME", fuzzfiles::folder().c_str(), 1);
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    fuzzfiles::write("a.prg", projectBytes(in));
    fuzzfiles::write("b.prg", projectBytes(in));

    const QString command = QString::fromUtf8(kCommands[in.pick(unsigned(kCommands.size()))]);
    QStringList args{command};
    for (unsigned n = in.pick(9); n > 0; --n) {
        switch (in.pick(6)) {
        case 0: args << path("a.prg"); break;
        case 1: args << path("b.prg"); break;
        case 2: args << path("out.prg"); break;
        case 3: args << path("side"); break;
        case 4: args << QString::fromStdU16String(in.text16(24)); break;
        default: args << QString::fromUtf8(kWords[in.pick(unsigned(kWords.size()))]); break;
        }
    }
    if (command == QLatin1String("read") || command == QLatin1String("write")) {
        // Whatever port was asked for, the one used does not exist.
        QStringList kept;
        for (int i = 0; i < args.size(); ++i) {
            if (args[i] == QLatin1String("--port")) {
                ++i;
                continue;
            }
            if (!args[i].startsWith(QLatin1String("--port="))) kept << args[i];
        }
        args = kept << QStringLiteral("--port") << QStringLiteral("/nonexistent/korvan-fuzz");
    }
    if (command == QLatin1String("remote") && args.size() > 1) args[1] = QStringLiteral("listen");

    const int code = korvan::run(args, nullptr);
    if (args == QStringList{QStringLiteral("show"), path("a.prg")} &&
        fuzzfiles::read(fuzzfiles::folder() / "a.prg").size() == 4096)
        FUZZ_CHECK(code == 0, "showing a 4096-byte project succeeds");
    static const std::set<int> kCodes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 130};
    FUZZ_CHECK(kCodes.count(code), "an exit code the help lists");
    return 0;
}
