#pragma once

#include <functional>
#include <string>
#include <vector>

namespace korvo::bridge {

// One attached bridge as the library lists it.
struct DeviceInfo {
    std::string node;         // device node to open, e.g. /dev/ttyUSB0
    std::string description;  // the USB device's product string
    std::string vendorId;     // idVendor as the kernel gives it, e.g. "3e9a"
    std::string productId;    // idProduct as the kernel gives it, e.g. "e00d"
};

// Produces the current list of bridges; asked again on every device count.
using DeviceSource = std::function<std::vector<DeviceInfo>()>;

// Every tty whose parent is a USB device, ordered by device node (numbers compared as numbers).
std::vector<DeviceInfo> UdevDevices();

// The order of UdevDevices, which decides which of two matching bridges is opened:
// /dev/ttyUSB2 before /dev/ttyUSB10, runs of digits compared as numbers.
bool NaturalLess(const std::string& a, const std::string& b);

}  // namespace korvo::bridge
