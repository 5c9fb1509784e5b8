/*
 * Lists and opens hidraw nodes by reading sysfs. Enumerate collects the node names under
 * <sysRoot>/class/hidraw, sorts them and hands each to Describe. Describe reads the parent HID
 * device's uevent and report descriptor, climbs to the USB interface and device directories for
 * the interface number and product text, and builds the interface name the hotplug notices also
 * use. Open turns a description into a HidrawChannel that owns a nonblocking descriptor. The
 * usesReportIds flag from the descriptor parse travels through the description into the channel,
 * which puts a zero id byte in front of unnumbered reports so byte 0 is always the id.
 */
#include "core/device/transport/HidrawBackend.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/device/transport/ReportDescriptor.h"
#include "core/platform/Folders.h"
#include "core/platform/Log.h"

namespace tarsel::device {

namespace {

// Value of KEY=value in a uevent file, empty when absent.
std::string UeventValue(const std::string& uevent, const std::string& key) {
    // Scans line by line. A line matches only when it starts with the key and the next character
    // is '=', so key HID_ID does not match a line HID_IDX=1. A line "HID_ID=" yields an empty
    // value, the same as an absent key.
    size_t pos = 0;
    while (pos < uevent.size()) {
        size_t end = uevent.find('\n', pos);
        if (end == std::string::npos) end = uevent.size();
        std::string line = uevent.substr(pos, end - pos);
        if (line.size() > key.size() && line.compare(0, key.size(), key) == 0 && line[key.size()] == '=')
            return line.substr(key.size() + 1);
        pos = end + 1;
    }
    return {};
}

// Strips only trailing newlines, carriage returns and spaces, which is what ends sysfs attribute
// text.
std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

// Resolves the symlinked sysfs device directory to its real location, so parent directories can be
// found by cutting path components; empty when realpath fails.
std::string RealPath(const std::string& p) {
    char buf[PATH_MAX];
    return ::realpath(p.c_str(), buf) ? std::string(buf) : std::string();
}

// Owns the file descriptor and closes it in the destructor; every method returns a byte count or a
// negated errno.
class HidrawChannel final : public HidChannel {
  public:
    HidrawChannel(int fd, bool usesIds) : m_fd(fd), m_usesIds(usesIds) {}
    ~HidrawChannel() override { ::close(m_fd); }

    int SetFeature(const uint8_t* buf, size_t len) override {
        std::vector<uint8_t> copy(buf, buf + len);  // the ioctl may write into its buffer
        int r = ::ioctl(m_fd, HIDIOCSFEATURE(len), copy.data());
        return r < 0 ? -errno : r;
    }
    int GetFeature(uint8_t* buf, size_t len) override {
        int r = ::ioctl(m_fd, HIDIOCGFEATURE(len), buf);
        if (r < 0) return -errno;
        // Without report ids the kernel gives the data alone; the library's buffer keeps byte 0 for the id.
        if (!m_usesIds && static_cast<size_t>(r) < len) {
            // Example: with len 9 and an 8-byte reply, the bytes move to positions 1..8, byte 0
            // becomes 0 and 9 is returned. A reply that already fills len is left as it is.
            std::memmove(buf + 1, buf, static_cast<size_t>(r));
            buf[0] = 0;
            ++r;
        }
        return r;
    }
    int GetInputReport(uint8_t* buf, size_t len) override {
        int r = ::ioctl(m_fd, HIDIOCGINPUT(len), buf);
        return r < 0 ? -errno : r;
    }
    int PollFd() const override { return m_fd; }
    int Read(uint8_t* buf, size_t len) override {
        if (m_usesIds) {
            ssize_t r = ::read(m_fd, buf, len);
            return r < 0 ? -errno : static_cast<int>(r);
        }
        // Returns at once when there is no room even for the id byte.
        if (len == 0) return 0;
        buf[0] = 0;  // report id 0 in front of unnumbered reports
        ssize_t r = ::read(m_fd, buf + 1, len - 1);
        // The count includes the added id byte, so a 7-byte report comes back as 8.
        return r < 0 ? -errno : static_cast<int>(r + 1);
    }

  private:
    int m_fd;
    bool m_usesIds;
};

}  // namespace

bool ParseHidId(const std::string& text, uint16_t* bus, uint16_t* vid, uint16_t* pid) {
    unsigned b = 0, v = 0, p = 0;
    char tail = 0;
    // Accepts exactly three hex fields and nothing after them: a trailing character fills tail,
    // sscanf returns 4 and the text is rejected. "0003:0000258A:00001007" gives bus 3, vendor
    // 0x258A, product 0x1007.
    if (std::sscanf(text.c_str(), "%x:%x:%x%c", &b, &v, &p, &tail) != 3) return false;
    // Values wider than 16 bits are rejected rather than truncated.
    if (b > 0xFFFF || v > 0xFFFF || p > 0xFFFF) return false;
    *bus = static_cast<uint16_t>(b);
    *vid = static_cast<uint16_t>(v);
    *pid = static_cast<uint16_t>(p);
    return true;
}

int InterfaceFromPhys(const std::string& phys) {
    size_t at = phys.rfind("/input");
    if (at == std::string::npos) return -1;
    // 6 is the length of "/input". The digits must run to the end of the string and lie in 0..255,
    // so "/input1" gives 1 while "/input1a" or a bare "/input" gives -1.
    const char* digits = phys.c_str() + at + 6;
    char* end = nullptr;
    long n = std::strtol(digits, &end, 10);
    if (end == digits || *end != 0 || n < 0 || n > 255) return -1;
    return static_cast<int>(n);
}

HidrawBackend::HidrawBackend(std::string sysRoot, std::string devRoot)
    : m_sysRoot(std::move(sysRoot)), m_devRoot(std::move(devRoot)) {}

bool HidrawBackend::Describe(const std::string& node, HidInterfaceDesc* out) const {
    std::string devDir = m_sysRoot + "/class/hidraw/" + node + "/device";
    auto uevent = platform::ReadFile(devDir + "/uevent");
    if (!uevent) return false;
    uint16_t bus = 0;
    HidInterfaceDesc d;
    if (!ParseHidId(UeventValue(*uevent, "HID_ID"), &bus, &d.vid, &d.pid)) return false;
    auto desc = platform::ReadFile(devDir + "/report_descriptor");
    if (!desc) {
        app::Log("hidraw: %s has no readable report descriptor", node.c_str());
        return false;
    }
    DescriptorParseResult parsed =
        ParseReportDescriptor(reinterpret_cast<const uint8_t*>(desc->data()), desc->size());
    if (!parsed.error.empty())
        app::Log("hidraw: %s report descriptor: %s", node.c_str(), parsed.error.c_str());
    d.collections = std::move(parsed.collections);
    d.usesReportIds = parsed.usesReportIds;

    // The HID device sits below its USB interface, which sits below the USB device.
    std::string real = RealPath(devDir);
    // With the real path, one component up is the USB interface directory and one more is the USB
    // device directory.
    std::string ifaceDir = real.empty() ? devDir + "/.." : real.substr(0, real.rfind('/'));
    std::string usbDir = ifaceDir.substr(0, ifaceDir.rfind('/'));
    if (auto n = platform::ReadFile(ifaceDir + "/bInterfaceNumber")) {
        // bInterfaceNumber is read as hex, so "01" gives 1 and "0a" gives 10.
        d.interfaceNumber = static_cast<int>(std::strtol(Trim(*n).c_str(), nullptr, 16));
    } else {
        d.interfaceNumber = InterfaceFromPhys(UeventValue(*uevent, "HID_PHYS"));
    }
    if (auto p = platform::ReadFile(usbDir + "/product"))
        d.product = Trim(*p);
    else
        d.product = UeventValue(*uevent, "HID_NAME");
    // The name ends in the node itself ("hidraw3"), the same sysname the udev monitor passes to
    // MakeInterfaceName, so notices and enumerated interfaces carry equal names.
    d.path = m_devRoot + "/" + node;
    d.name = MakeInterfaceName(d.vid, d.pid, d.interfaceNumber, node);
    *out = std::move(d);
    return true;
}

std::vector<HidInterfaceDesc> HidrawBackend::Enumerate() {
    std::vector<std::string> nodes;
    if (DIR* dir = ::opendir((m_sysRoot + "/class/hidraw").c_str())) {
        while (dirent* e = ::readdir(dir))
            if (std::strncmp(e->d_name, "hidraw", 6) == 0) nodes.emplace_back(e->d_name);
        ::closedir(dir);
    }
    // Numeric order: hidraw2 before hidraw10.
    std::sort(nodes.begin(), nodes.end(), [](const std::string& a, const std::string& b) {
        // Orders by length first, then by text. Because all names share the "hidraw" prefix, a
        // shorter digit string means a smaller number.
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    std::vector<HidInterfaceDesc> out;
    for (const std::string& n : nodes) {
        HidInterfaceDesc d;
        // Nodes that Describe rejects are left out; the sorted order of the rest is kept.
        if (Describe(n, &d)) out.push_back(std::move(d));
    }
    return out;
}

std::unique_ptr<HidChannel> HidrawBackend::Open(const HidInterfaceDesc& iface, bool write, int* err) {
    // Opened nonblocking, so a read with nothing waiting returns -EAGAIN and the caller waits by
    // polling PollFd(). A read-only open is used when write is false.
    int fd = ::open(iface.path.c_str(), (write ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // err receives the plain errno, not negated as in the channel methods.
        if (err) *err = errno;
        return nullptr;
    }
    return std::make_unique<HidrawChannel>(fd, iface.usesReportIds);
}

}  // namespace tarsel::device
