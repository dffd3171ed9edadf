#pragma once
// What `korvan` takes and says about itself, written once: the commands with
// the options each accepts, what every option means and every exit code. The
// argument parser takes each command's options from here, `--help` and a
// command's own `--help` print from here, and the manual page korvan(1) is
// made from here when the package is built, so the three cannot drift apart.
// Standard C++ only: the manual page's generator links nothing else. UTF-8.

#include <string>
#include <string_view>
#include <vector>

namespace korvan {

struct UsageCommand {
    std::string_view name;                 // "read", "remote read"
    std::string_view synopsis;             // after "korvan ": "read --port N|DEVICE ..."
    std::string_view text;                 // what it does; lines end in "\n"
    std::vector<std::string_view> flags;   // options without a value, without "--"
    std::vector<std::string_view> values;  // options that take a value
};

struct UsageOption {
    std::string_view name;            // "port"
    std::string_view argument;        // "N|DEVICE", or empty
    std::string_view text;            // lines end in "\n"
    std::string_view shortName = {};  // "o" for "output"; mostly empty
};

struct UsageExit {
    int code;
    std::string_view text;  // lines end in "\n"
};

const std::vector<UsageCommand>& UsageCommands();
const std::vector<UsageOption>& UsageOptions();
const std::vector<UsageExit>& UsageExits();

// The command named `name` ("read", "remote read"); nullptr when there is none.
const UsageCommand* FindUsageCommand(std::string_view name);
// The option `name` ("port", without "--"); nullptr when there is none.
const UsageOption* FindUsageOption(std::string_view name);

// `korvan --help`: every command, every option, the exit codes and the JSON schema.
std::string HelpText(std::string_view version);
// `korvan COMMAND --help`: its synopsis, what it does, its options and the exit codes.
std::string CommandHelpText(const UsageCommand& command);
// korvan(1) in man(7) markup; `date` goes in its title line.
std::string ManualPage(std::string_view version, std::string_view date);

}  // namespace korvan
