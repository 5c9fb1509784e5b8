#include "sim/UhidBridge.h"

#include <fcntl.h>
#include <linux/uhid.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/device/transport/HidTypes.h"
#include "core/device/transport/ReportDescriptor.h"
#include "core/platform/Log.h"

namespace tarsel::sim {

namespace {

constexpr uint16_t kBusUsb = 0x03;
constexpr uint32_t kVersion = 0x0100;  // bcdDevice 1.00
// The answer when the emulator has no such report: the stall a USB device gives.
constexpr uint16_t kRefused = EPIPE;

// Copies `text` into a fixed field of the kernel's request, cut to the field and always terminated.
template <size_t N>
void CopyField(__u8 (&field)[N], const std::string& text) {
    size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    field[n] = 0;
}

}  // namespace

// One kernel HID device: an emulated interface, its /dev/uhid descriptor and its channel on the hub.
struct UhidBridge::Node {
    std::string id;
    SimInterface iface;
    uint16_t vid = 0, pid = 0;
    std::string product;
    device::DescriptorParseResult parsed;
    int fd = -1;
    std::unique_ptr<device::HidChannel> channel;
    bool channelDead = false;  // the hub unplugged the emulator: wait for its notice

    std::string Name() const { return device::MakeInterfaceName(vid, pid, iface.number, "sim-" + id); }
};

int UhidBridge::OpenUhidNode() {
    int fd = ::open("/dev/uhid", O_RDWR | O_CLOEXEC | O_NONBLOCK);
    return fd < 0 ? -errno : fd;
}

std::string UhidBridge::OpenErrorText(int err) {
    std::string s = std::string("cannot open /dev/uhid: ") + std::strerror(err);
    if (err == ENOENT || err == ENODEV) s += " (load the kernel module: sudo modprobe uhid)";
    if (err == EACCES || err == EPERM) s += " (run as root, or give your user write access to /dev/uhid)";
    return s;
}

UhidBridge::UhidBridge(std::shared_ptr<SimHub> hub, std::vector<std::string> ids, Opener opener)
    : m_hub(std::move(hub)), m_ids(std::move(ids)), m_opener(std::move(opener)) {}

UhidBridge::~UhidBridge() {
    for (auto& n : m_nodes) Destroy(*n);
}

bool UhidBridge::Start(std::string* err) {
    m_monitor = m_hub->CreateHotplugMonitor();
    for (const std::string& id : m_ids) {
        bool known = m_hub->WithDevice(id, [&](SimDevice* d) {
            if (!d) return false;
            for (const SimInterface& i : d->Interfaces()) {
                auto n = std::make_unique<Node>();
                n->id = id;
                n->iface = i;
                n->vid = d->Vid();
                n->pid = d->Pid();
                n->product = d->Product();
                n->parsed = device::ParseReportDescriptor(i.descriptor);
                m_nodes.push_back(std::move(n));
            }
            return true;
        });
        if (!known) return *err = "no emulated device \"" + id + "\" in this product", false;
    }
    for (auto& n : m_nodes)
        if (m_hub->IsPlugged(n->id) && !Create(*n, err)) return false;
    return true;
}

bool UhidBridge::Create(Node& n, std::string* err) {
    if (n.fd >= 0) return true;
    // The channel first: requests and input reports may come as soon as the kernel has the device.
    device::HidInterfaceDesc desc;
    desc.path = "sim:" + n.id + "/" + std::to_string(n.iface.number);
    int openErr = 0;
    n.channel = m_hub->Open(desc, &openErr);
    if (!n.channel) {
        // Unplugged meanwhile: its plug notice will bring it back.
        if (openErr == ENODEV) return true;
        return *err = n.id + ": cannot open interface " + std::to_string(n.iface.number), false;
    }
    n.channelDead = false;
    if (n.iface.descriptor.size() > HID_MAX_DESCRIPTOR_SIZE)
        return *err = n.id + ": report descriptor too long for the kernel", false;

    int fd = m_opener();
    if (fd < 0) return *err = OpenErrorText(-fd), false;
    uhid_event ev{};
    ev.type = UHID_CREATE2;
    uhid_create2_req& c = ev.u.create2;
    CopyField(c.name, n.product);
    // The physical path of a USB interface ends in "/input<interface number>"; the program takes the
    // interface number from it when no USB interface lies above the HID device, as here.
    CopyField(c.phys, "tarsel-uhid-" + n.id + "/input" + std::to_string(n.iface.number));
    CopyField(c.uniq, "");
    c.rd_size = static_cast<__u16>(n.iface.descriptor.size());
    c.bus = kBusUsb;
    c.vendor = n.vid;
    c.product = n.pid;
    c.version = kVersion;
    c.country = 0;
    std::memcpy(c.rd_data, n.iface.descriptor.data(), n.iface.descriptor.size());
    if (::write(fd, &ev, sizeof ev) != static_cast<ssize_t>(sizeof ev)) {
        int e = errno;
        ::close(fd);
        return *err = n.id + ": the kernel refused the HID device: " + std::strerror(e), false;
    }
    n.fd = fd;
    app::Log("uhid: %s interface %d (%s) created", n.id.c_str(), n.iface.number, n.iface.label.c_str());
    return true;
}

void UhidBridge::Destroy(Node& n) {
    if (n.fd >= 0) {
        uhid_event ev{};
        ev.type = UHID_DESTROY;
        [[maybe_unused]] ssize_t w = ::write(n.fd, &ev, sizeof ev);
        ::close(n.fd);
        n.fd = -1;
        app::Log("uhid: %s interface %d (%s) destroyed", n.id.c_str(), n.iface.number, n.iface.label.c_str());
    }
    n.channel.reset();
}

size_t UhidBridge::DeviceCount() const {
    return static_cast<size_t>(
        std::count_if(m_nodes.begin(), m_nodes.end(), [](const auto& n) { return n->fd >= 0; }));
}

std::vector<std::string> UhidBridge::Describe() const {
    std::vector<std::string> out;
    for (const auto& n : m_nodes) {
        char buf[200];
        std::snprintf(buf, sizeof buf, "%s interface %d (%s): %04x:%04x \"%s\"%s", n->id.c_str(),
                      n->iface.number, n->iface.label.c_str(), n->vid, n->pid, n->product.c_str(),
                      n->fd >= 0 ? "" : " (unplugged)");
        out.emplace_back(buf);
    }
    return out;
}

// Answers every request the kernel has queued for this device.
bool UhidBridge::ServeKernel(Node& n, std::string* err) {
    for (;;) {
        uhid_event ev{};
        ssize_t r = ::read(n.fd, &ev, sizeof ev);
        if (r < 0) {
            if (errno == EAGAIN || errno == EINTR) return true;
            return *err = n.id + ": reading /dev/uhid failed: " + std::strerror(errno), false;
        }
        if (r == 0) return true;
        uhid_event reply{};
        switch (ev.type) {
            case UHID_GET_REPORT: {
                const uhid_get_report_req& q = ev.u.get_report;
                reply.type = UHID_GET_REPORT_REPLY;
                uhid_get_report_reply_req& a = reply.u.get_report_reply;
                a.id = q.id;
                // The kernel does not say how many bytes its caller wants: the device answers the
                // whole report, whose length the descriptor gives, and the kernel cuts it to the
                // caller's buffer.
                const device::HidReportKind kind =
                    q.rtype == UHID_FEATURE_REPORT ? device::HidReportKind::kFeature
                    : q.rtype == UHID_INPUT_REPORT ? device::HidReportKind::kInput
                                                   : device::HidReportKind::kOutput;
                uint16_t len = device::ReportLength(n.parsed, kind, q.rnum);
                int got = -kRefused;
                if (len > 0 && len <= UHID_DATA_MAX && n.channel && kind != device::HidReportKind::kOutput) {
                    a.data[0] = q.rnum;
                    got = kind == device::HidReportKind::kFeature ? n.channel->GetFeature(a.data, len)
                                                                  : n.channel->GetInputReport(a.data, len);
                }
                if (got < 0) {
                    a.err = static_cast<__u16>(-got);
                    a.size = 0;
                } else {
                    a.size = static_cast<__u16>(std::min<int>(got, UHID_DATA_MAX));
                }
                break;
            }
            case UHID_SET_REPORT: {
                const uhid_set_report_req& q = ev.u.set_report;
                reply.type = UHID_SET_REPORT_REPLY;
                reply.u.set_report_reply.id = q.id;
                int done = -kRefused;
                // The data starts with the report id, as the host's buffer did.
                if (q.rtype == UHID_FEATURE_REPORT && n.channel && q.size > 0 && q.size <= UHID_DATA_MAX)
                    done = n.channel->SetFeature(q.data, q.size);
                reply.u.set_report_reply.err = static_cast<__u16>(done < 0 ? -done : 0);
                break;
            }
            case UHID_OUTPUT:
                // No emulator has output reports; a real device ignores what it does not know.
                app::Log("uhid: %s interface %d: output report %u ignored", n.id.c_str(), n.iface.number,
                         ev.u.output.size ? ev.u.output.data[0] : 0u);
                continue;
            default:
                continue;  // start, stop, open, close: nothing to do
        }
        if (::write(n.fd, &reply, sizeof reply) != static_cast<ssize_t>(sizeof reply))
            return *err = n.id + ": answering the kernel failed: " + std::strerror(errno), false;
    }
}

// Sends the input reports the emulator queued on this interface.
bool UhidBridge::ForwardInput(Node& n, std::string* err) {
    if (!n.channel || n.channelDead) return true;
    for (;;) {
        uhid_event ev{};
        ev.type = UHID_INPUT2;
        int r = n.channel->Read(ev.u.input2.data, UHID_DATA_MAX);
        if (r == -EAGAIN || r == -EINTR) return true;
        if (r < 0) {
            n.channelDead = true;  // unplugged: the hub's notice follows
            return true;
        }
        ev.u.input2.size = static_cast<__u16>(r);
        if (n.fd < 0) continue;
        if (::write(n.fd, &ev, sizeof ev) != static_cast<ssize_t>(sizeof ev))
            return *err = n.id + ": sending an input report failed: " + std::strerror(errno), false;
    }
}

// Follows the hub's plug and unplug notices in their order: an unplug destroys the kernel devices of
// the interfaces it names, a plug creates them again (when the emulator is still plugged by then).
bool UhidBridge::FollowHub(std::string* err) {
    for (const device::DeviceChange& c : m_monitor->Drain()) {
        for (auto& n : m_nodes) {
            if (n->Name() != c.name) continue;
            if (c.kind == device::kDbtDeviceRemoveComplete) {
                Destroy(*n);
            } else if (c.kind == device::kDbtDeviceArrival) {
                Destroy(*n);  // a channel from before an unplug is dead
                if (m_hub->IsPlugged(n->id) && !Create(*n, err)) return false;
            }
        }
    }
    return true;
}

bool UhidBridge::Poll(int timeoutMs, int stopFd, std::string* err) {
    std::vector<pollfd> fds;
    std::vector<std::pair<Node*, bool>> what;  // node, true = its kernel descriptor, false = its channel
    fds.push_back({stopFd, POLLIN, 0});
    fds.push_back({m_monitor ? m_monitor->Fd() : -1, POLLIN, 0});
    for (auto& n : m_nodes) {
        if (n->fd >= 0) {
            fds.push_back({n->fd, POLLIN, 0});
            what.emplace_back(n.get(), true);
        }
        if (n->channel && !n->channelDead) {
            fds.push_back({n->channel->PollFd(), POLLIN, 0});
            what.emplace_back(n.get(), false);
        }
    }
    int ready = ::poll(fds.data(), fds.size(), timeoutMs);
    if (ready < 0) {
        if (errno == EINTR) return true;
        return *err = std::string("poll failed: ") + std::strerror(errno), false;
    }
    if (fds[0].revents & POLLIN) return true;
    for (size_t i = 0; i < what.size(); ++i) {
        const short ev = fds[i + 2].revents;
        if (!ev) continue;
        Node& n = *what[i].first;
        if (what[i].second) {
            if ((ev & (POLLERR | POLLHUP)) && !(ev & POLLIN))
                return *err = n.id + ": the kernel closed its HID device", false;
            if (n.fd >= 0 && !ServeKernel(n, err)) return false;
        } else if (!ForwardInput(n, err)) {
            return false;
        }
    }
    if (fds[1].revents & POLLIN) return FollowHub(err);
    return true;
}

bool UhidBridge::Run(int stopFd, std::string* err) {
    for (;;) {
        pollfd stop{stopFd, POLLIN, 0};
        if (::poll(&stop, 1, 0) > 0) return true;
        if (!Poll(-1, stopFd, err)) return false;
    }
}

}  // namespace tarsel::sim
