/*
 * Runs the HID operations over one backend: OpenHidDevice enumerates the backend's interfaces,
 * picks the first collection that passes the name, usage and callback tests, and files an Open
 * entry under a new handle. Every later call finds that entry by handle and holds its shared
 * pointer for the whole call, so a concurrent CloseHandle only removes the table's reference. Each
 * entry's eventfd is written on close to wake a ReadReport waiting in poll. Results go to a
 * per-thread error code; the last permission failure is kept process-wide for AccessDeniedMessage,
 * and a global atomic pointer selects the transport drivers use.
 */
#include "core/device/transport/HidTransport.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/platform/Folders.h"
#include "core/platform/Log.h"

namespace tarsel::device {

namespace {
// Per thread, so a failure on the listener thread never overwrites the code the UI thread is about
// to read.
thread_local int t_lastError = 0;
}

int LastHidError() { return t_lastError; }
void SetLastHidError(int err) { t_lastError = err; }

namespace {
// Shared by all threads under g_deniedMutex; the ids are only meaningful together with the node
// they were recorded for.
std::mutex g_deniedMutex;
std::string g_denied;
uint16_t g_deniedVid = 0, g_deniedPid = 0;
void RecordAccessDenied(const std::string& node, uint16_t vid, uint16_t pid) {
    std::lock_guard lock(g_deniedMutex);
    g_denied = node;
    g_deniedVid = vid;
    g_deniedPid = pid;
}

// Whether a rules file gives the device access: its rule line for the HID device (bus 0003).
bool RulesNameDevice(const std::string& path, uint16_t vid, uint16_t pid) {
    std::string why;
    const std::optional<std::string> text = platform::ReadFile(path, &why);
    if (!text) return false;
    char id[32];
    // Upper-case hex in quotes, e.g. vid 0x258a, pid 0x1007 gives "0003:258A:1007.*"; any plain
    // occurrence of that text in the file counts, and an unreadable file counts as no match.
    std::snprintf(id, sizeof id, "\"0003:%04X:%04X.*\"", vid, pid);
    return text->find(id) != std::string::npos;
}
}  // namespace

std::string LastAccessDenied() {
    std::lock_guard lock(g_deniedMutex);
    return g_denied;
}

// An empty node with zero ids: a later message for an empty node skips the installed-rules check.
void ClearAccessDenied() { RecordAccessDenied("", 0, 0); }

const std::vector<std::string>& PackagedUdevRules() {
    // Built once; /usr/lib is tried before /lib.
    static const std::vector<std::string> paths = {std::string("/usr/lib/udev/rules.d/") + kUdevRulesFile,
                                                   std::string("/lib/udev/rules.d/") + kUdevRulesFile};
    return paths;
}

std::string AccessDeniedMessage(const std::string& node, const std::vector<std::string>& packagedRules) {
    uint16_t vid = 0, pid = 0;
    {
        std::lock_guard lock(g_deniedMutex);
        // Ids are taken only when asked about the recorded node; otherwise both stay 0 and the
        // advice falls through to local rules.
        if (node == g_denied) vid = g_deniedVid, pid = g_deniedPid;
    }
    const std::string head = node + " was found but cannot be opened (permission denied): ";
    // The package's rules give access but only to devices udev has seen since they were installed:
    // a device plugged in before is reached by replugging it or by letting udev apply them again.
    // A file of the same name in /etc would mask the package's (and say less): never suggested then.
    for (const std::string& rules : packagedRules)
        if ((vid || pid) && RulesNameDevice(rules, vid, pid))
            return head + "the installed udev rules " + rules +
                   " give access once udev has applied them: plug the device in again, or run "
                   "'sudo udevadm trigger --subsystem-match=hidraw'";
    return head +
           "give it access with udev rules of its own (tarselctl udev-rules | sudo tee /etc/udev/rules.d/" +
           kLocalUdevRulesFile +
           "), then run 'sudo udevadm control --reload && sudo udevadm trigger --subsystem-match=hidraw'";
}

// Lower-case hex, e.g. (0x258a, 0x1007, 1) gives "USB#VID_258a&PID_1007&MI_01#" then `instance`; a
// negative interface number drops the MI part, and the 0xFF mask keeps it to two digits.
std::string MakeInterfaceName(uint16_t vid, uint16_t pid, int interfaceNumber, const std::string& instance) {
    char buf[64];
    if (interfaceNumber >= 0)
        std::snprintf(buf, sizeof buf, "USB#VID_%04x&PID_%04x&MI_%02x#", vid, pid, interfaceNumber & 0xFF);
    else
        std::snprintf(buf, sizeof buf, "USB#VID_%04x&PID_%04x#", vid, pid);
    return buf + instance;
}

// Folds ASCII letters only; an empty needle matches every name, so an empty search accepts every
// interface.
bool ContainsNoCase(const std::string& haystack, const std::string& needle) {
    if (needle.empty()) return true;
    if (needle.size() > haystack.size()) return false;
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (size_t i = 0; i + needle.size() <= haystack.size(); ++i) {
        size_t k = 0;
        while (k < needle.size() && lower(haystack[i + k]) == lower(needle[k])) ++k;
        if (k == needle.size()) return true;
    }
    return false;
}

// One open handle. The close event wakes a reader waiting in ReadReport; the channel itself lives
// until the last user (the table or a running read) lets go of it.
struct BackendTransport::Open {
    std::unique_ptr<HidChannel> channel;
    HidInterfaceDesc desc;
    HidCaps caps;
    int closeFd = -1;
    std::mutex ioMutex;  // one feature exchange at a time per handle
    // Runs when the last shared pointer goes, which may be a ReadReport finishing after
    // CloseHandle.
    ~Open() {
        if (closeFd >= 0) ::close(closeFd);
    }
};

BackendTransport::BackendTransport(std::unique_ptr<HidBackend> backend) : m_backend(std::move(backend)) {}

// Wakes every waiting reader before dropping the table's references; a reader still inside
// ReadReport keeps its entry alive until it returns.
BackendTransport::~BackendTransport() {
    std::lock_guard lock(m_mutex);
    for (auto& [h, o] : m_open) {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(o->closeFd, &one, sizeof one);
    }
    m_open.clear();
}

size_t BackendTransport::OpenHandleCount() const {
    std::lock_guard lock(m_mutex);
    return m_open.size();
}

std::shared_ptr<BackendTransport::Open> BackendTransport::Find(HidHandle h) const {
    std::lock_guard lock(m_mutex);
    auto it = m_open.find(h);
    return it == m_open.end() ? nullptr : it->second;
}

HidHandle BackendTransport::OpenHidDevice(uint16_t usagePage, uint16_t usage, const std::string& search,
                                          const HidMatchFn& match, int /*reserved5*/, int /*reserved6*/,
                                          int debug, uint32_t access, uint32_t /*flags*/,
                                          uint32_t* outValue) {
    // Read-only access when the caller asks for reading alone; every other request (including the
    // default 0) opens for reading and writing, as feature reports need it.
    bool write = access == kAccessDefault || (access & (kGenericWrite | 0x2u)) != 0;
    int lastErr = ENODEV;
    // Failures do not stop the search: the next collection or interface is tried, and the errno of
    // the last failure is reported, ENODEV when nothing matched at all.
    for (const HidInterfaceDesc& iface : m_backend->Enumerate()) {
        if (!ContainsNoCase(iface.name, search)) continue;
        for (const HidCaps& c : iface.collections) {
            if (debug)
                app::Log("OpenHidDevice: %s page=%04x usage=%x in=%d out=%d feature=%d", iface.name.c_str(),
                         c.usagePage, c.usage, c.inputLen, c.outputLen, c.featureLen);
            if (c.usagePage != usagePage || c.usage != usage) continue;
            if (match && !match(c.usagePage, c.inputLen, c.outputLen, c.featureLen)) continue;
            int err = 0;
            std::unique_ptr<HidChannel> ch = m_backend->Open(iface, write, &err);
            if (!ch) {
                // A backend that fails without setting *err is reported as EIO.
                lastErr = err ? err : EIO;
                app::Log("OpenHidDevice: cannot open %s, err=%d", iface.path.c_str(), lastErr);
                if (lastErr == EACCES || lastErr == EPERM)
                    RecordAccessDenied(iface.path, iface.vid, iface.pid);
                continue;
            }
            auto o = std::make_shared<Open>();
            o->channel = std::move(ch);
            o->desc = iface;
            o->caps = c;
            o->closeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
            // The channel is released with `o` here, and the search goes on.
            if (o->closeFd < 0) {
                lastErr = errno;
                continue;
            }
            if (outValue) *outValue = static_cast<uint32_t>(iface.interfaceNumber);
            std::lock_guard lock(m_mutex);
            // Handles count up from 1 and are never reused, so a stale handle can only miss in the
            // table.
            HidHandle h = m_next++;
            m_open[h] = std::move(o);
            SetLastHidError(0);
            return h;
        }
    }
    SetLastHidError(lastErr);
    return kNoHandle;
}

int BackendTransport::SetFeature(HidHandle h, const uint8_t* buf, uint32_t len) {
    auto o = Find(h);
    // A null or empty buffer fails with EBADF, like an unknown handle; the comma expression
    // returns 0 after setting the error.
    if (!o || !buf || len == 0) return SetLastHidError(EBADF), 0;
    std::lock_guard io(o->ioMutex);
    int r = o->channel->SetFeature(buf, len);
    if (r < 0) return SetLastHidError(-r), 0;
    // A partial send counts as failure, e.g. 64 bytes asked and 33 sent gives EMSGSIZE.
    if (static_cast<uint32_t>(r) != len) return SetLastHidError(EMSGSIZE), 0;
    SetLastHidError(0);
    return 1;
}

int BackendTransport::GetFeature(HidHandle h, uint8_t* buf, uint32_t len) {
    auto o = Find(h);
    if (!o || !buf || len == 0) return SetLastHidError(EBADF), 0;
    std::lock_guard io(o->ioMutex);
    int r = o->channel->GetFeature(buf, len);
    if (r < 0) return SetLastHidError(-r), 0;
    if (static_cast<uint32_t>(r) < len) return SetLastHidError(EMSGSIZE), 0;
    SetLastHidError(0);
    return 1;
}

int BackendTransport::GetInputReport(HidHandle h, uint8_t* buf, uint32_t len) {
    auto o = Find(h);
    if (!o || !buf || len == 0) return SetLastHidError(EBADF), 0;
    std::lock_guard io(o->ioMutex);
    // Any length counts as success here; the byte count is not passed on.
    int r = o->channel->GetInputReport(buf, len);
    if (r < 0) return SetLastHidError(-r), 0;
    SetLastHidError(0);
    return 1;
}

int BackendTransport::GetProductString(HidHandle h, std::string& out, uint32_t maxChars) {
    auto o = Find(h);
    if (!o) return SetLastHidError(EBADF), 0;
    out = o->desc.product;
    if (maxChars == 0) {
        out.clear();
    } else if (out.size() > maxChars - 1) {
        // A byte limit, not a character limit: cut steps back over UTF-8 continuation bytes, e.g.
        // "ab€" (61 62 E2 82 AC) with maxChars 4 cuts at 3, steps back to the lead byte E2 at 2
        // and keeps "ab".
        size_t cut = maxChars - 1;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;  // keep UTF-8 whole
        out.resize(cut);
    }
    SetLastHidError(0);
    return 1;
}

ReadStatus BackendTransport::ReadReport(HidHandle h, uint8_t* buf, uint32_t len, int stopFd, uint32_t* got) {
    if (got) *got = 0;
    auto o = Find(h);
    if (!o) return SetLastHidError(EBADF), ReadStatus::kClosed;
    // The first look does not wait: a report already queued completes the read at once.
    for (int timeout = 0;; timeout = -1) {
        pollfd fds[3] = {{o->channel->PollFd(), POLLIN, 0}, {o->closeFd, POLLIN, 0}, {stopFd, POLLIN, 0}};
        // With no stop descriptor only the first two entries are polled.
        int n = ::poll(fds, stopFd >= 0 ? 3 : 2, timeout);
        if (n < 0) {
            if (errno == EINTR) continue;
            SetLastHidError(errno);
            return ReadStatus::kError;
        }
        if (n == 0) continue;
        // Stop is checked before close and close before data, so a waiting report never delays a
        // stop or close request.
        if (stopFd >= 0 && (fds[2].revents & POLLIN)) return ReadStatus::kStopped;
        if (fds[1].revents & POLLIN) return SetLastHidError(EBADF), ReadStatus::kClosed;
        if (fds[0].revents & POLLIN) {
            int r = o->channel->Read(buf, len);
            // The readiness was spurious or the report was already taken; the loop waits again.
            if (r == -EAGAIN || r == -EINTR) continue;
            if (r < 0) {
                SetLastHidError(-r);
                // These two mean the device is gone, which callers treat like a close.
                return (r == -ENODEV || r == -EIO) ? ReadStatus::kClosed : ReadStatus::kError;
            }
            if (got) *got = static_cast<uint32_t>(r);
            SetLastHidError(0);
            return timeout == 0 ? ReadStatus::kImmediate : ReadStatus::kData;
        }
        // Checked only when nothing was readable, so reports still queued are read before the
        // hang-up is reported.
        if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))
            return SetLastHidError(ENODEV), ReadStatus::kClosed;
    }
}

void BackendTransport::CloseHandle(HidHandle h) {
    std::shared_ptr<Open> o;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_open.find(h);
        if (it == m_open.end()) return;
        // The entry leaves the table under the lock; the eventfd is written outside it, and its
        // descriptor stays open until a running reader lets go.
        o = std::move(it->second);
        m_open.erase(it);
    }
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(o->closeFd, &one, sizeof one);
}

namespace {
std::mutex g_transportMutex;
std::unique_ptr<HidTransport> g_owned;
// Atomic so GetTransport needs no lock; g_owned holds ownership of what SetTransport installed.
std::atomic<HidTransport*> g_active{nullptr};
}  // namespace

HidTransport* GetTransport() { return g_active.load(); }

void SetTransport(std::unique_ptr<HidTransport> transport) {
    std::lock_guard lock(g_transportMutex);
    // The new pointer is published before the old transport is destroyed by the assignment below.
    g_active.store(transport.get());
    g_owned = std::move(transport);
}

// Only the active pointer is swapped, ownership in g_owned is untouched, and nested scopes restore
// in reverse order.
ScopedTransport::ScopedTransport(HidTransport* t) : m_previous(g_active.exchange(t)) {}
ScopedTransport::~ScopedTransport() { g_active.store(m_previous); }

}  // namespace tarsel::device
