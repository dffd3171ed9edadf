#pragma once
// Which serial device a port number (1..99) opens on a computer without COM
// names. Unless a COMn link exists (checked by the transport), port n is the
// n-th device found: USB and ACM adapters first, in the order of their stable
// names (the /dev/serial/by-id entries, which name the adapter's maker, model
// and serial number, so a plugged-in adapter keeps its number), then the
// built-in ports that really exist, in the order of their numbers.

#include <string>
#include <vector>

struct SerialDeviceInfo {
    std::string path;          // "/dev/ttyUSB0"
    std::string stableName;    // the /dev/serial/by-id name; empty when there is none
    bool adapter = false;      // a USB or ACM adapter rather than a built-in port
    std::string description;   // "FT232R USB UART"
    std::string manufacturer;  // "FTDI"
    std::string serialNumber;  // "A50285BI"
};

// The devices in port-number order: element 0 is port 1.
std::vector<SerialDeviceInfo> NumberSerialDevices(std::vector<SerialDeviceInfo> found);

// One line of the port dialog's list: "COM1: /dev/ttyUSB0 — FT232R USB UART
// (FTDI, № A50285BI)"; the parts the device does not report are left out.
std::string DescribeSerialDevice(int portNumber, const SerialDeviceInfo& device);

// Why a device cannot be opened, in the installer's words, from the system's
// error number (errno); empty when the number says nothing useful.
std::string SerialOpenProblem(int errorNumber);
