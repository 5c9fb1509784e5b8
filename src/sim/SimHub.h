#pragma once
// The emulated USB bus: the emulators, which of them are plugged in, the faults waiting to be
// injected, the wire log and the state folder. The sim backend reaches the emulators only through
// the hub, so every report passes the fault injection and the wire log.
//
// State folder (optional; "" keeps everything in memory):
//   <id>-<vid>-<pid>.state  each emulator's configuration and memory, rewritten when it changes
//   hub.state               plugged flags and pending faults
//   wire.log                one line per report: "hh:mm:ss.mmm H>D|D>H <device>/<collection> <hex>"
//                           (also "-- " lines for plug and unplug and "!! " lines for injected faults)
//   control.sock            the control channel of a running program (SimControlServer)
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/device/transport/HidBackend.h"
#include "core/device/transport/Hotplug.h"
#include "sim/SimDevice.h"

namespace tarsel::sim {

enum class FaultKind {
    kNoAnswer,  // the next feature exchanges fail (the device does not answer)
    kShort,     // the next feature answers are cut to half their length
    kWrong,     // the next feature answers come back with every byte after the report id altered
    kUnplug,    // the device is unplugged after the next N reports (either direction)
};
const char* FaultName(FaultKind k);
bool ParseFaultKind(const std::string& text, FaultKind* out);

struct Fault {
    FaultKind kind = FaultKind::kNoAnswer;
    int count = 1;       // reports affected (or, for kUnplug, reports until the unplug)
    std::string device;  // emulator id
    int after = 0;       // reports of the device that pass untouched before the fault is live, so
                         // that a fault can strike any step of a longer exchange such as an apply
};
// "fault DEV KIND COUNT" with " after N" while reports are still to pass (status lines, hub.state).
std::string FaultLine(const Fault& f);

// Always made with std::make_shared: channels and monitors keep the hub alive while they exist.
class SimHub : public std::enable_shared_from_this<SimHub> {
  public:
    explicit SimHub(std::string stateDir = "");
    ~SimHub();
    SimHub(const SimHub&) = delete;
    SimHub& operator=(const SimHub&) = delete;

    // Adds an emulator. With a state folder, its saved state (same id, vendor and product) replaces
    // the given one's memory; a state of another variant is set aside (renamed to .bad) and logged.
    void AddDevice(std::unique_ptr<SimDevice> dev, bool plugged = true);
    // Rebuilds the emulators from the state files of the folder (for control without a running program).
    bool LoadFolder(std::string* err);

    // --- control (every function is safe from any thread) ---
    bool Plug(const std::string& id, std::string* err);
    bool Unplug(const std::string& id, std::string* err);
    bool Press(const std::string& id, const std::string& button, std::string* err);
    bool Set(const std::string& id, const std::string& key, const std::string& value, std::string* err);
    bool AddFault(const Fault& f, std::string* err);
    void ClearFaults();
    std::string Status();
    // Status with more detail, for "sim show": per device also its product string and its interfaces
    // with the collections the host sees; then the state folder and the wire log.
    std::string Show();
    // One control command as the control channel gets it: plug [DEV] | unplug [DEV] | press BUTTON [DEV] |
    // set KEY VALUE [DEV] | fault noanswer|short|wrong|unplug [N] [DEV] [after M] | fault clear | status |
    // show. Returns the reply; *ok tells success.
    std::string Control(const std::vector<std::string>& args, bool* ok);

    // Runs `fn` on the emulator with the hub's lock held (tests look at its memory this way).
    template <class Fn>
    auto WithDevice(const std::string& id, Fn fn) {
        std::lock_guard lock(m_mutex);
        return fn(FindLocked(id));
    }
    bool IsPlugged(const std::string& id);
    std::string StateDir() const { return m_dir; }
    std::string WireLogPath() const;

    // --- backend side ---
    std::vector<device::HidInterfaceDesc> Enumerate();
    std::unique_ptr<device::HidChannel> Open(const device::HidInterfaceDesc& iface, int* err);
    std::unique_ptr<device::HotplugMonitor> CreateHotplugMonitor();

    // Internal: used by the channels.
    struct Channel;
    struct Monitor;
    int ChannelSetFeature(Channel& ch, const uint8_t* buf, size_t len);
    int ChannelGetFeature(Channel& ch, uint8_t* buf, size_t len);
    int ChannelRead(Channel& ch, uint8_t* buf, size_t len);
    void ChannelClosed(Channel* ch);
    void MonitorClosed(Monitor* m);

  private:
    struct Entry {
        std::unique_ptr<SimDevice> dev;
        bool plugged = true;
        uint64_t generation = 0;  // bumped on every unplug: channels of an older one are dead
        std::string saved;        // the text its state file holds (written only when it changes)
    };
    Entry* FindEntry(const std::string& id);
    SimDevice* FindLocked(const std::string& id);
    std::string StatePath(const SimDevice& d) const;
    void SaveDevice(Entry& e);
    void SaveHub();
    void LoadHub();
    void Wire(const char* dir, const SimDevice& d, int iface, const uint8_t* buf, size_t len);
    void Note(const std::string& text);
    // Applies the pending faults before an exchange; returns 0 to go on or a negative errno.
    bool TakeFault(const std::string& id, FaultKind k);
    void CountReport(Entry& e);
    void DoUnplug(Entry& e);
    void DoPlug(Entry& e);
    void Announce(Entry& e, uint32_t kind);
    std::string DefaultId();

    std::mutex m_mutex;
    std::string m_dir;
    std::FILE* m_wire = nullptr;
    std::vector<Entry> m_entries;
    std::vector<Fault> m_faults;
    std::vector<Channel*> m_channels;
    std::vector<Monitor*> m_monitors;
    std::string m_hubSaved;  // the text hub.state holds
};

// A backend over a hub; the hub is shared with the control channel and the tests.
class SimBackend final : public device::HidBackend {
  public:
    explicit SimBackend(std::shared_ptr<SimHub> hub) : m_hub(std::move(hub)) {}
    std::vector<device::HidInterfaceDesc> Enumerate() override { return m_hub->Enumerate(); }
    std::unique_ptr<device::HidChannel> Open(const device::HidInterfaceDesc& iface, bool, int* err) override {
        return m_hub->Open(iface, err);
    }
    const char* Name() const override { return "sim"; }
    SimHub& Hub() { return *m_hub; }

  private:
    std::shared_ptr<SimHub> m_hub;
};

}  // namespace tarsel::sim
