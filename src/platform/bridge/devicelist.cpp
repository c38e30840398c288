/*
 * Lists serial devices through libudev and orders them by device node, with digits compared as
 * numbers. UdevDevices enumerates the tty subsystem and keeps each tty that has both a device node
 * and a USB device ancestor. It copies that ancestor's product, idVendor and idProduct attributes
 * and sorts the result with NaturalLess. Every libudev object is released by a unique_ptr with
 * UdevDeleter, on every return path.
 */
#include "platform/bridge/devicelist.h"

#include <libudev.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace korvo::bridge {
namespace {

struct UdevDeleter {
    void operator()(udev* context) const { udev_unref(context); }
    void operator()(udev_enumerate* enumerate) const { udev_enumerate_unref(enumerate); }
    void operator()(udev_device* device) const { udev_device_unref(device); }
};
using Udev = std::unique_ptr<udev, UdevDeleter>;
using UdevEnumerate = std::unique_ptr<udev_enumerate, UdevDeleter>;
using UdevDevice = std::unique_ptr<udev_device, UdevDeleter>;

// A missing sysfs attribute comes back as null and is stored as an empty string.
std::string Text(const char* value) { return value != nullptr ? value : ""; }

}  // namespace

// Walks both strings in step, comparing digit runs by value and other characters one by one. For
// example, "ttyUSB2" and "ttyUSB10" match up to index 6; the runs "2" and "10" then differ in
// length, so the first is less.
bool NaturalLess(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit(static_cast<unsigned char>(a[i])) &&
            std::isdigit(static_cast<unsigned char>(b[j]))) {
            std::size_t ei = i;
            std::size_t ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
            const std::string na = a.substr(i, ei - i);
            const std::string nb = b.substr(j, ej - j);
            const std::size_t za = na.find_first_not_of('0');
            const std::size_t zb = nb.find_first_not_of('0');
            // Leading zeros are dropped, so "007" and "7" have the same value and an all-zero run
            // becomes empty, equal to "0".
            const std::string va = za == std::string::npos ? "" : na.substr(za);
            const std::string vb = zb == std::string::npos ? "" : nb.substr(zb);
            // With no leading zeros, a shorter run is a smaller number; runs of equal length
            // compare as text.
            if (va.size() != vb.size()) return va.size() < vb.size();
            if (va != vb) return va < vb;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j]) return a[i] < b[j];
        ++i;
        ++j;
    }
    // When one string runs out, the shorter remainder is less. Equal remainders fall back to plain
    // comparison, so "a07" and "a7", whose values tie, still get a strict order ('0' < '7').
    return a.size() - i < b.size() - j || (a.size() - i == b.size() - j && a < b);
}

std::vector<DeviceInfo> UdevDevices() {
    std::vector<DeviceInfo> devices;
    Udev context(udev_new());
    if (!context) return devices;
    UdevEnumerate enumerate(udev_enumerate_new(context.get()));
    if (!enumerate || udev_enumerate_add_match_subsystem(enumerate.get(), "tty") < 0 ||
        udev_enumerate_scan_devices(enumerate.get()) < 0)
        return devices;
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get())) {
        UdevDevice tty(
            udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
        if (!tty) continue;
        const char* node = udev_device_get_devnode(tty.get());
        // The parent belongs to the tty and is released with it.
        udev_device* usb =
            udev_device_get_parent_with_subsystem_devtype(tty.get(), "usb", "usb_device");
        // A tty without a node cannot be opened, and one without a USB ancestor has no
        // identification strings.
        if (node == nullptr || usb == nullptr) continue;
        devices.push_back({node, Text(udev_device_get_sysattr_value(usb, "product")),
                           Text(udev_device_get_sysattr_value(usb, "idVendor")),
                           Text(udev_device_get_sysattr_value(usb, "idProduct"))});
    }
    std::sort(devices.begin(), devices.end(),
              [](const DeviceInfo& a, const DeviceInfo& b) { return NaturalLess(a.node, b.node); });
    return devices;
}

}  // namespace korvo::bridge
