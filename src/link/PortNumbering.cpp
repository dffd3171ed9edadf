/*
 * Puts found serial devices into port-number order and formats them for the port list.
 * NumberSerialDevices keeps one entry per path, then places adapters before built-in ports,
 * adapters with a stable name first in that name's order, and breaks every remaining tie by
 * naturalKey of the path. DescribeSerialDevice and SerialOpenProblem turn a device or an errno
 * into text.
 */
#include "link/PortNumbering.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <tuple>

namespace {

// "ttyS10" sorts after "ttyS9": the name without its trailing digits, then the
// digits as a number.
std::tuple<std::string, unsigned long, std::string> naturalKey(const std::string& path) {
    // For "/dev/ttyS10" the key is ("/dev/ttyS", 10, path); only the last nine digits count, so
    // the number fits, and the full path separates "ttyS01" from "ttyS1".
    std::size_t end = path.size();
    std::size_t start = end;
    while (start > 0 && path[start - 1] >= '0' && path[start - 1] <= '9') --start;
    unsigned long number = 0;
    const std::size_t digits = std::min<std::size_t>(end - start, 9);
    for (std::size_t i = end - digits; i < end; ++i) number = number * 10 + unsigned(path[i] - '0');
    return {path.substr(0, start), number, path};
}

}  // namespace

std::vector<SerialDeviceInfo> NumberSerialDevices(std::vector<SerialDeviceInfo> found) {
    // One entry per device, whichever way it was found.
    std::sort(found.begin(), found.end(),
              [](const SerialDeviceInfo& a, const SerialDeviceInfo& b) { return a.path < b.path; });
    // std::unique removes only adjacent equals, so the sort by path must come first; which of two
    // same-path entries stays is not fixed.
    found.erase(std::unique(found.begin(), found.end(),
                            [](const SerialDeviceInfo& a, const SerialDeviceInfo& b) { return a.path == b.path; }),
                found.end());
    std::stable_sort(found.begin(), found.end(), [](const SerialDeviceInfo& a, const SerialDeviceInfo& b) {
        // Returning a.adapter puts an adapter before a built-in port.
        if (a.adapter != b.adapter) return a.adapter;
        if (a.adapter) {
            // Adapters with a stable name first, by that name; then the rest
            // (a system without by-id entries) by their device names.
            if (a.stableName.empty() != b.stableName.empty()) return !a.stableName.empty();
            if (a.stableName != b.stableName) return a.stableName < b.stableName;
        }
        return naturalKey(a.path) < naturalKey(b.path);
    });
    return found;
}

std::string DescribeSerialDevice(int portNumber, const SerialDeviceInfo& device) {
    std::string line = "COM" + std::to_string(portNumber) + ": " + device.path;
    // A description of "n/a" is left out like an empty one.
    if (!device.description.empty() && device.description != "n/a") line += " — " + device.description;
    std::vector<std::string> details;
    if (!device.manufacturer.empty()) details.push_back(device.manufacturer);
    if (!device.serialNumber.empty()) details.push_back("№ " + device.serialNumber);
    if (!details.empty()) {
        line += " (";
        for (std::size_t i = 0; i < details.size(); ++i) line += (i ? ", " : "") + details[i];
        line += ")";
    }
    return line;
}

// Any errno not listed gives an empty text.
std::string SerialOpenProblem(int errorNumber) {
    switch (errorNumber) {
    case EACCES:
    case EPERM: return "нет доступа: добавьте пользователя в группу dialout";
    case EBUSY: return "порт занят другой программой";
    case ENOENT:
    case ENODEV:
    case ENXIO: return "устройство не найдено";
    default: return {};
    }
}
