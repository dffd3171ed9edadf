#pragma once
// The subcommands of `korvan` and their exit codes.

#include <QStringList>

class SessionRunner;

namespace korvan {

enum ExitCode {
    kOk = 0,             // done; diff: the files are the same
    kDifferent = 1,      // diff: they differ; write --verify: the module does not hold what was written
    kBadInput = 2,       // wrong arguments; a project file missing, unreadable, not 4096 bytes; output not writable;
                         // write: the file holds settings no write may send (an incomplete address)
    kPortError = 3,      // the serial port cannot be opened or set up
    kNoAnswer = 4,       // the module does not answer (read or write)
    kWrongPassword = 5,  // the read password does not match
    kIncompatible = 6,   // a module of another family
    kRefused = 7,        // write without --yes: not confirmed, or standard input is no terminal
    kListenError = 8,    // remote: the TCP port cannot be listened on
    kNoConnection = 9,   // remote: no module connected within --timeout
    kOtherModule = 10,   // remote write: the module that connected is not the file's object
    kInterrupted = 130,  // Ctrl+C
};

// Runs the command line (arguments without the program name). The session
// of a read or write is announced through `sessionStarted` so Ctrl+C can
// reach it.
int run(const QStringList& arguments, void (*sessionStarted)(SessionRunner*));

QString helpText();

}  // namespace korvan
