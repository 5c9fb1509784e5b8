#pragma once
// The HID transport: the operations the drivers call (the stand-in for the outside transport library),
// over one backend chosen at start-up (hidraw by default, the emulators with --sim).
//
// Results follow the library's contract: OpenHidDevice gives a handle or kNoHandle; SetFeature,
// GetFeature, GetInputReport and GetProductString give nonzero on success and 0 on failure, the reason
// being left in LastHidError() (an errno value, per thread, like the system's last-error code).
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/device/transport/HidBackend.h"

namespace tarsel::device {

// Outcome of ReadReport, the overlapped-read stand-in.
enum class ReadStatus {
    kData,       // a report arrived while waiting; *got holds its length
    kImmediate,  // a report was already waiting (the read completed at once); *got holds its length
    kStopped,    // the stop descriptor became readable
    kClosed,     // the handle was closed by another thread or the device went away
    kError,      // any other failure (LastHidError())
};

class HidTransport {
  public:
    virtual ~HidTransport() = default;

    // usagePage, usage: the collection wanted. search: text that the interface name must contain
    // (case-insensitive), e.g. "VID_258a&PID_1007". match: see HidMatchFn; a null callback accepts.
    // reserved5, reserved6: always 0. debug: nonzero logs every candidate. access, flags: see HidTypes.
    // outValue (optional): receives the interface number of the opened interface.
    virtual HidHandle OpenHidDevice(uint16_t usagePage, uint16_t usage, const std::string& search,
                                    const HidMatchFn& match, int reserved5, int reserved6, int debug,
                                    uint32_t access, uint32_t flags, uint32_t* outValue) = 0;
    // buf[0] = report id. Nonzero when the whole report was sent.
    virtual int SetFeature(HidHandle h, const uint8_t* buf, uint32_t len) = 0;
    // buf[0] = report id on entry. Nonzero when `len` bytes of that report were received; a shorter
    // answer counts as a failure (EMSGSIZE) so that callers never take missing bytes for zeros.
    virtual int GetFeature(HidHandle h, uint8_t* buf, uint32_t len) = 0;
    virtual int GetInputReport(HidHandle h, uint8_t* buf, uint32_t len) = 0;
    // The USB product string, at most `maxChars` - 1 characters (the library's buffer holds 260).
    virtual int GetProductString(HidHandle h, std::string& out, uint32_t maxChars = 260) = 0;

    // Waits for one input report without time-out (the overlapped ReadFile): returns when a report
    // arrives, when `stopFd` (an eventfd or pipe, -1 for none) becomes readable, or when the handle is
    // closed or its device removed. `got` receives the report length.
    virtual ReadStatus ReadReport(HidHandle h, uint8_t* buf, uint32_t len, int stopFd, uint32_t* got) = 0;
    // Closes the handle; a ReadReport waiting on it returns kClosed. Unknown handles are ignored.
    virtual void CloseHandle(HidHandle h) = 0;
};

// The udev rules file that gives the desktop user access to the product's devices, as the package
// installs it below /usr/lib/udev/rules.d.
constexpr const char* kUdevRulesFile = "70-tarsel.rules";
// The name for rules a user writes into /etc/udev/rules.d for a product the package does not name:
// a file of the package's name there would mask the package's own rules. It sorts before the rules
// that act on the uaccess tag (73-seat-late.rules).
constexpr const char* kLocalUdevRulesFile = "71-tarsel-local.rules";
// Where the package's rules are (/usr/lib/udev/rules.d, /lib/udev/rules.d on older systems).
const std::vector<std::string>& PackagedUdevRules();
// The node of the last interface that matched a search but could not be opened for lack of
// permission (process-wide; empty when none since start-up or ClearAccessDenied).
std::string LastAccessDenied();
void ClearAccessDenied();
// One line for the user about such a node. When installed rules (`packagedRules`) name the device:
// replug it or let udev apply them. Otherwise: write rules of its own under kLocalUdevRulesFile and
// reload udev.
std::string AccessDeniedMessage(const std::string& node,
                                const std::vector<std::string>& packagedRules = PackagedUdevRules());

// Thread-local error of the last failed transport call (errno value; 0 after success).
int LastHidError();
void SetLastHidError(int err);

// The transport over a backend: matching, handle table and the close/read interplay.
class BackendTransport final : public HidTransport {
  public:
    explicit BackendTransport(std::unique_ptr<HidBackend> backend);
    ~BackendTransport() override;

    HidHandle OpenHidDevice(uint16_t usagePage, uint16_t usage, const std::string& search,
                            const HidMatchFn& match, int reserved5, int reserved6, int debug, uint32_t access,
                            uint32_t flags, uint32_t* outValue) override;
    int SetFeature(HidHandle h, const uint8_t* buf, uint32_t len) override;
    int GetFeature(HidHandle h, uint8_t* buf, uint32_t len) override;
    int GetInputReport(HidHandle h, uint8_t* buf, uint32_t len) override;
    int GetProductString(HidHandle h, std::string& out, uint32_t maxChars = 260) override;
    ReadStatus ReadReport(HidHandle h, uint8_t* buf, uint32_t len, int stopFd, uint32_t* got) override;
    void CloseHandle(HidHandle h) override;

    HidBackend& Backend() { return *m_backend; }
    size_t OpenHandleCount() const;

  private:
    struct Open;
    std::shared_ptr<Open> Find(HidHandle h) const;

    std::unique_ptr<HidBackend> m_backend;
    mutable std::mutex m_mutex;
    std::map<HidHandle, std::shared_ptr<Open>> m_open;
    HidHandle m_next = 1;
};

// The process-wide transport that drivers load (the library of LoadDll). Null until the front end
// selects one; then LoadDll fails with "load dll failed." and every open yields no handle.
HidTransport* GetTransport();
// Installs the transport (ownership passes); null removes it. Call before any driver is created.
void SetTransport(std::unique_ptr<HidTransport> transport);
// Swaps the process transport for the lifetime of the object, for tests. Ownership stays with the caller.
class ScopedTransport {
  public:
    explicit ScopedTransport(HidTransport* t);
    ~ScopedTransport();
    ScopedTransport(const ScopedTransport&) = delete;
    ScopedTransport& operator=(const ScopedTransport&) = delete;

  private:
    HidTransport* m_previous;
};

}  // namespace tarsel::device
