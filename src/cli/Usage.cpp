/*
 * Holds the one description of korvan's command line as three static tables (commands, options and
 * exit codes) and turns it into three texts: the full help, a command's own help and the man(7)
 * page. Each table is built on its first call and lives until exit, so the references and the
 * pointers that FindUsageCommand and FindUsageOption return stay valid for the whole run. The text
 * builders share helpers that indent multi-line texts, format an option's head and lay out the
 * exit codes. The manual page passes every table text through roff escaping, while its fixed
 * markup is written already escaped.
 */
#include "cli/Usage.h"

#include <algorithm>

namespace korvan {

namespace {

// Options every command takes besides its own.
constexpr std::string_view kProgramDir = "program-dir";

}  // namespace

// A command names its options without dashes, flags first and then those that take a value;
// kProgramDir sits among the values because --program-dir takes D. CommandHelpText looks each name
// up in UsageOptions and skips any that is not there, so a name must match an option's name
// exactly.
const std::vector<UsageCommand>& UsageCommands() {
    // A function-local static is built once, on the first call, and every later call returns the
    // same vector.
    static const std::vector<UsageCommand> commands = {
        {"read",
         "read --port N|DEVICE [--password P] -o FILE.prg [--fast] [--program-dir D] [--trace]",
         "Read the module over the serial line (the window's engine and pace) and\n"
         "save the image exactly as the module sent it.\n",
         {"trace", "fast"},
         {"output", "password", "port", kProgramDir}},
        {"write",
         "write FILE.prg --port N|DEVICE [--yes] [--verify] [--file-clock] [--fast] [--show-secrets] "
         "[--program-dir D] [--trace]",
         "Write everything from a project file: the file-load decode and the 20\n"
         "jobs of \"Записать -> Настройки модуля\". Without --yes it asks on the\n"
         "terminal, and refuses when standard input is not a terminal. --verify\n"
         "reads the written ranges back and lists, field by field, what the module\n"
         "does not hold (\"written -> in the module\").\n",
         {"yes", "verify", "show-secrets", "trace", "file-clock", "fast"},
         {"port", kProgramDir}},
        {"show",
         "show FILE.prg [--page NAME] [--json] [--show-secrets] [--all] [--program-dir D]",
         "Every setting by page as the window shows it; --all adds the fields of\n"
         "hidden controls (text only; JSON always has them, marked \"hidden\").\n",
         {"json", "show-secrets", "all"},
         {"page", kProgramDir}},
        {"diff",
         "diff A.prg B.prg [--json] [--show-secrets] [--program-dir D]",
         "Only the fields that differ, and bytes outside named fields; a secret\n"
         "that differs says \"изменён\" unless --show-secrets.\n",
         {"json", "show-secrets"},
         {kProgramDir}},
        {"journal",
         "journal FILE.prg [--csv [--excel]] [--program-dir D]",
         "The 50 event-log rows, newest first, with descriptions; --csv gives\n"
         "RFC 4180 CSV with a header row, UTF-8, and --excel the CSV a Russian\n"
         "spreadsheet opens directly (a byte-order mark, \";\" separators). The CSV\n"
         "leaves out the rows that hold no record (erased or cleared, shown as\n"
         "1900-01-01 00-00-00).\n",
         {"csv", "excel"},
         {kProgramDir}},
        {"report",
         "report FILE.prg -o SHEET.pdf [--show-secrets] [--journal] [--html] [--program-dir D]",
         "The commissioning sheet of a project file: A4, every page's settings as\n"
         "the window shows them, secrets masked unless --show-secrets, the image's\n"
         "fingerprint, signature lines. A PDF with its font embedded, or with --html\n"
         "one self-contained HTML file (\"-o -\": standard output; a PDF never goes\n"
         "there).\n",
         {"show-secrets", "journal", "html"},
         {"output", kProgramDir}},
        {"remote read",
         "remote read -o FILE.prg [--password P] [--listen [HOST:]PORT] [--timeout S] [--program-dir D] [--trace]",
         "Wait for a module on TCP (port 8099 on every interface by default) and\n"
         "read it into a file. Only a connection that reports its object number is\n"
         "taken for the module; the file's module is named when the read ends.\n",
         {"trace"},
         {"output", "password", "listen", "timeout", kProgramDir}},
        {"remote write",
         "remote write FILE.prg [--listen [HOST:]PORT] [--timeout S] [--object N | --any-object] [--yes] "
         "[--verify] [--file-clock] [--fast] [--show-secrets] [--program-dir D] [--trace]",
         "Wait for a module on TCP (port 8099 on every interface by default) and\n"
         "write a project file into it, as write does over the serial line. Only a\n"
         "connection that reports its object number is taken for the module, and\n"
         "only the file's: a module reporting another object number is refused\n"
         "(exit 10) with nothing sent, unless --object names it or --any-object is\n"
         "given. The question names the module that connected.\n",
         {"yes", "verify", "show-secrets", "trace", "any-object", "file-clock", "fast"},
         {"listen", "timeout", "object", kProgramDir}},
    };
    return commands;
}

// This order is the order of every options listing: HelpText prints it as it stands,
// CommandHelpText sorts a command's subset back into it, and ManualPage follows it.
const std::vector<UsageOption>& UsageOptions() {
    // Only output passes a fourth member, its short name; the others leave it empty, so optionHead
    // gives them no "-x, " part.
    static const std::vector<UsageOption> options = {
        {"port", "N|DEVICE",
         "The serial port. A number 1..99 is the window's port number, resolved as\n"
         "the window resolves it: a COMn link in the program's folder or in\n"
         "~/.local/share/programmer-korvan/ when there is one, otherwise the n-th\n"
         "serial device found: USB and ACM adapters first, in the order of their\n"
         "/dev/serial/by-id names, then the built-in ports that exist. Anything with\n"
         "a \"/\" is a device path such as /dev/ttyUSB0. Without --port, the number\n"
         "saved in param2 (else 1).\n"},
        {"password", "P",
         "The read password, a decimal number 0..65535; without it, the empty\n"
         "password field (65535).\n"},
        {"output", "FILE",
         "Where the image read is saved, readable by its owner only.\n"
         "report: where the sheet is saved (readable by its owner only when it\n"
         "shows the secrets).\n",
         "o"},
        {"yes", "", "Write without asking.\n"},
        {"file-clock", "",
         "write: set the module's clock to the one the file holds; without it\n"
         "the clock is set to now, as \"Текущее время\" on the date page would.\n"},
        {"fast", "",
         "read, write: ask for the next block as soon as the last one arrived whole,\n"
         "send the next block of a write as soon as the module acknowledged the\n"
         "last, instead of on the next 300 ms tick. The time-outs and repeats stay\n"
         "as they are. Not the default: no real module has been measured for how\n"
         "fast it takes writes; the window always keeps the normal pace.\n"},
        {"verify", "",
         "After the write, read the written ranges back and list what the module\n"
         "does not hold.\n"},
        {"page", "NAME", "Only the page NAME (the tab's caption, in any case).\n"},
        {"json", "", "The versioned JSON schema below instead of text.\n"},
        {"all", "", "Also the fields of controls the window never shows.\n"},
        {"csv", "", "The journal as CSV.\n"},
        {"excel", "",
         "journal --csv: UTF-8 with a byte-order mark and \";\" separators, for\n"
         "Excel or LibreOffice in a Russian locale.\n"},
        {"journal", "", "report: add the journal's rows that hold a record.\n"},
        {"html", "", "report: the sheet as one HTML file instead of a PDF.\n"},
        {"show-secrets", "",
         "User codes, re-arm codes, the PIN, the GPRS password, the read password\n"
         "and the last code entered on the module in clear (masked as **** otherwise).\n"},
        {"listen", "[HOST:]PORT",
         "The TCP port (1..65535) the module connects to, on every interface or\n"
         "on HOST alone; 8099 on every interface by default.\n"},
        {"object", "N",
         "remote write: write into the module that reports object number N,\n"
         "whatever the file's object number is.\n"},
        {"any-object", "", "remote write: write into whichever module reports first.\n"},
        {"timeout", "S",
         "Seconds (1 or more) to wait for the module and for each step; 300 by\n"
         "default.\n"},
        {"program-dir", "D",
         "Look for the side files (param2, paramp, paramd, parame) and COMn\n"
         "links in D alone. By default they are looked for as the window does:\n"
         "the program's folder, then ~/.local/share/programmer-korvan, then\n"
         "(side files only) /usr/share/programmer-korvan.\n"},
        {"trace", "", "The window's trace lines on standard error.\n"},
        {"help", "", "This text; after a command, that command's part.\n"},
        {"version", "", "The version.\n"},
    };
    return options;
}

// A text may run over several lines; exitsText lines the continuations up under the first, and
// ManualPage prints each text as it stands.
const std::vector<UsageExit>& UsageExits() {
    static const std::vector<UsageExit> exits = {
        {0, "done; diff: the files are the same; write --verify: \"Запись подтверждена\"\n"},
        {1, "diff: the files differ; write --verify: the module does not hold what was written\n"},
        {2, "bad input: wrong arguments (an unknown, repeated or malformed option);\n"
            "a project file missing, unreadable or not 4096 bytes long; an output file\n"
            "that cannot be written; write: the file holds what no write may send (an\n"
            "incomplete IP or NTP address)\n"},
        {3, "the serial port: \"Invalid Handle Value\" (missing or busy), \"DCB GET ERROR\",\n"
            "\"DCB SET ERROR\"\n"},
        {4, "\"Модуль не отвечает\": no answer to a read or a write; a failed write says\n"
            "how many of its blocks the module acknowledged\n"},
        {5, "\"Пароль не совпал\": the read password is wrong\n"},
        {6, "\"Программер не совместим с данным модулем\"\n"},
        {7, "write not confirmed (no --yes and no terminal, or the answer was no)\n"},
        {8, "remote: the TCP port cannot be listened on\n"},
        {9, "remote: no module connected within --timeout\n"},
        {10, "remote write: the module that connected is not the file's object (see\n"
             "--object, --any-object); nothing was sent\n"},
        {130, "interrupted by Ctrl+C (nothing is saved; an interrupted write says which\n"
              "blocks the module acknowledged)\n"},
    };
    return exits;
}

// Linear search with an exact, case-sensitive comparison, so "remote read" must be given whole.
// The first match wins, and the pointer addresses the static table.
const UsageCommand* FindUsageCommand(std::string_view name) {
    for (const UsageCommand& c : UsageCommands())
        if (c.name == name) return &c;
    return nullptr;
}

// Same search over the options, which CommandHelpText uses to turn a command's option names into
// table entries.
const UsageOption* FindUsageOption(std::string_view name) {
    for (const UsageOption& o : UsageOptions())
        if (o.name == name) return &o;
    return nullptr;
}

namespace {

// Each line of `text` after `indent`.
std::string indented(std::string_view text, std::string_view indent) {
    std::string out;
    std::size_t start = 0;
    // A text ending in "\n" yields no empty last line, because after the final newline start
    // equals the size and the loop stops, and a last line without "\n" still gets one. For
    // example, "a\nb\n" with indent "  " gives "  a\n  b\n", and an empty text gives an empty
    // string.
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        // When no newline is left, npos takes the rest of the text as the last line.
        const std::string_view line = text.substr(start, end == std::string_view::npos ? text.npos : end - start);
        out += std::string(indent) + std::string(line) + "\n";
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

// Gives "-o, --output FILE" for output, "--port N|DEVICE" for port and "--yes" for a flag. When
// there is an argument, it always ends the head after a single space, and ManualPage cuts on
// exactly that.
std::string optionHead(const UsageOption& o) {
    std::string head = o.shortName.empty() ? std::string() : "-" + std::string(o.shortName) + ", ";
    head += "--" + std::string(o.name);
    if (!o.argument.empty()) head += " " + std::string(o.argument);
    return head;
}

std::string optionsText(const std::vector<const UsageOption*>& options) {
    std::string out;
    // Each entry is the head after two spaces, then the text indented by eight, so the
    // descriptions stand clear of the heads.
    for (const UsageOption* o : options) out += "  " + optionHead(*o) + "\n" + indented(o->text, "        ");
    return out;
}

std::string exitsText() {
    std::string out = "Exit codes:\n";
    for (const UsageExit& e : UsageExits()) {
        std::string code = std::to_string(e.code);
        // Pads the code to five columns: "0" becomes "0    " and "130" becomes "130  ". With the
        // two leading spaces, every text then starts at column seven.
        code.resize(5, ' ');
        const std::string body = indented(e.text, "       ");
        // substr(7) drops the seven-space indent of the first line only, which then follows the
        // padded code, while continuation lines keep theirs and line up under it. Exit 2 prints "
        // 2    bad input: ..." and its next lines start at that same column.
        out += "  " + code + body.substr(7);
    }
    return out;
}

// Text for man(7): a backslash, a minus, and a dot or quote opening a line are
// markup there.
std::string roff(std::string_view text) {
    std::string out;
    // Starts true because the text's first character opens a line too; it is reset after every
    // character, so only a character right after "\n" counts.
    bool lineStart = true;
    for (char c : text) {
        // The zero-width \& goes before a leading dot or quote so that roff prints it rather than
        // reading the line as a request; the character itself is still added below. ".x" becomes
        // "\&.x".
        if (lineStart && (c == '.' || c == '\'')) out += "\\&";
        // "--port" comes out as "\-\-port", and a backslash as \e; every other character is copied
        // unchanged.
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
        lineStart = c == '\n';
    }
    return out;
}

}  // namespace

std::string HelpText(std::string_view version) {
    std::string out =
        "korvan " + std::string(version) + " - the Korvan communicator's configuration on the command line\n\n";
    // Synopses follow the order of UsageCommands, each with its description indented eight spaces
    // beneath it.
    for (const UsageCommand& c : UsageCommands())
        out += "  korvan " + std::string(c.synopsis) + "\n" + indented(c.text, "        ");
    out += "\nOptions:\n";
    // The full list takes every option, help and version included, as pointers, so that
    // optionsText serves both this list and a command's subset.
    std::vector<const UsageOption*> all;
    for (const UsageOption& o : UsageOptions()) all.push_back(&o);
    out += optionsText(all);
    out += "\nResults and data go to standard output; progress and messages to standard\n"
           "error. Output files are written whole or not at all.\n\n";
    out += exitsText();
    out += "\nJSON (version 1; members are added, never renamed or removed):\n"
           "  show: {\"format\":\"korvan-show\",\"version\":1,\"file\":F,\"fingerprint\":H,\"fields\":[FIELD...]}\n"
           "        (H: the first 12 hex digits of the SHA-256 of the 4096 bytes; the text\n"
           "        ends with it as \"[Образ]\")\n"
           "  diff: {\"format\":\"korvan-diff\",\"version\":1,\"a\":A,\"b\":B,\"same\":BOOL,\n"
           "         \"differences\":[FIELD with \"a\":{\"value\",\"hex\"},\"b\":{...}],\n"
           "         \"unnamed\":[{\"address\":N,\"a\":HEX,\"b\":HEX}]}\n"
           "  FIELD: key, index (0, or 1..N in a group), page, item, label, value, hex (the\n"
           "         field's bits of its bytes), secret, masked, hidden, absent, bytes [{name (the\n"
           "         memory map's), address, size, mask}], tab, widget, show, row, column\n";
    return out;
}

std::string CommandHelpText(const UsageCommand& command) {
    std::string out = "korvan " + std::string(command.synopsis) + "\n\n" + indented(command.text, "  ");
    std::vector<const UsageOption*> options;
    // Values are gathered first, then flags. Their order does not matter: every pointer addresses
    // the same static vector, so the pointer comparison of the sort below gives table order.
    for (const std::vector<std::string_view>* names : {&command.values, &command.flags})
        for (std::string_view name : *names)
            if (const UsageOption* o = FindUsageOption(name)) options.push_back(o);
    // In the order of the full list.
    std::sort(options.begin(), options.end());
    // help is appended after the sort so that it always comes last; it is in the table, so this
    // lookup never yields nullptr.
    options.push_back(FindUsageOption("help"));
    // Unlike HelpText, a command's help leaves out the JSON schema but keeps every exit code.
    out += "\nOptions:\n" + optionsText(options) + "\n" + exitsText();
    return out;
}

std::string ManualPage(std::string_view version, std::string_view date) {
    // date and version go into the title line inside double quotes, as they are, without passing
    // through roff.
    std::string out =
        ".TH KORVAN 1 \"" + std::string(date) + "\" \"korvan " + std::string(version) + "\" \"User Commands\"\n";
    out += ".SH NAME\nkorvan \\- read, write and inspect GSM/GPRS alarm communicator settings from the command line\n";
    // .nf turns filling off so that each synopsis keeps its own line; the .fi below turns it back
    // on.
    out += ".SH SYNOPSIS\n.nf\n";
    for (const UsageCommand& c : UsageCommands()) out += roff("korvan " + std::string(c.synopsis) + "\n");
    out += roff("korvan --help\nkorvan COMMAND --help\nkorvan --version\n");
    // These lines are already markup, with their minuses escaped by hand, so only the plain
    // sentence is passed through roff.
    out += ".fi\n.SH DESCRIPTION\n.B korvan\n"
           "is the command\\-line front end of Programmer_Korvan, on the same engines,\n"
           "frames and time\\-outs as the window\n.BR programmer\\-korvan (1).\n" +
           roff("Results and data go to standard output; progress and messages to standard\n"
                "error. Output files are written whole or not at all.\n");
    out += ".SH COMMANDS\n";
    // Each command becomes a tagged paragraph: .TP, its bold name, then its escaped text, whose
    // lines already end in "\n".
    for (const UsageCommand& c : UsageCommands()) out += ".TP\n.B " + roff(c.name) + "\n" + roff(c.text);
    out += ".SH OPTIONS\n";
    for (const UsageOption& o : UsageOptions()) {
        out += ".TP\n";
        // With an argument, .BI alternates bold and italic over its two quoted words: the head cut
        // before the argument, with its trailing space kept, and the argument itself. Port gives
        // .BI "\-\-port " "N|DEVICE"; a flag gets .B \-\-yes.
        out += o.argument.empty() ? ".B " + roff(optionHead(o)) + "\n"
                                  : ".BI \"" + roff(optionHead(o).substr(0, optionHead(o).size() - o.argument.size())) +
                                        "\" \"" + roff(o.argument) + "\"\n";
        out += roff(o.text);
    }
    out += ".SH EXIT STATUS\n";
    // Each exit code becomes a tagged paragraph with the number in bold.
    for (const UsageExit& e : UsageExits()) out += ".TP\n.B " + std::to_string(e.code) + "\n" + roff(e.text);
    // .IR alternates italic and roman, so the quoted commas between the file names print in roman;
    // this markup is written by hand and skips roff.
    out += ".SH FILES\nThe side files\n.IR param2 \", \" paramp \", \" paramd \", \" parame\n"
           "are looked for as by\n.BR programmer\\-korvan (1):\nthe program's directory,\n"
           ".IR ~/.local/share/programmer\\-korvan/ ,\n.IR /usr/share/programmer\\-korvan/ .\n";
    out += ".SH SEE ALSO\n.BR programmer\\-korvan (1)\n";
    return out;
}

}  // namespace korvan
