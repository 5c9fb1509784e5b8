#pragma once
// The emulators as kernel HID devices. Each interface of an emulated device becomes one HID device of
// the kernel through /dev/uhid, as each interface of a real USB device does: the interface's report
// descriptor, the device's vendor and product ids on the USB bus, the product string as its name and
// "<something>/input<N>" as its physical path (N = the interface number). The kernel then makes its
// hidraw node, sysfs entries and udev events, and the program reaches the emulator through them
// exactly as it reaches the hardware.
//
// The kernel's report requests (a HIDIOCGFEATURE or HIDIOCSFEATURE on the hidraw node) go to the
// emulator through the hub, so the wire log, the fault injection and the state folder work as with
// the sim transport; the answer goes back as the emulator gave it (its bytes, its length, or an error
// for a refused report). The input reports the emulator sends (a button pressed with
// `tarselctl sim press`) go to the kernel as they are. A plug or unplug of the hub creates or
// destroys the kernel devices of that emulator.
//
// One thread serves everything: Run (or Poll) reads the kernel's requests, the emulators' input
// reports and the hub's plug notices. The hub's control functions may run on other threads.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/device/transport/Hotplug.h"
#include "sim/SimHub.h"

namespace tarsel::sim {

class UhidBridge {
  public:
    // Opens one kernel HID device endpoint (a fresh descriptor of /dev/uhid). Returns the descriptor,
    // or -errno.
    using Opener = std::function<int()>;
    static int OpenUhidNode();
    // The line for the user when /dev/uhid cannot be opened (errno value `err`).
    static std::string OpenErrorText(int err);

    // `ids`: the emulators of `hub` to bridge (vesk, kbsw, kb, pirn, pad).
    UhidBridge(std::shared_ptr<SimHub> hub, std::vector<std::string> ids, Opener opener = OpenUhidNode);
    ~UhidBridge();  // destroys every kernel device it made
    UhidBridge(const UhidBridge&) = delete;
    UhidBridge& operator=(const UhidBridge&) = delete;

    // Creates the kernel devices of the plugged emulators. False with a message when an id names no
    // emulator of the hub or a kernel device cannot be made.
    bool Start(std::string* err);
    // Handles whatever is waiting, after waiting at most `timeoutMs` (-1: until something happens)
    // for it. False with a message when a kernel device failed; true when `stopFd` became readable
    // or the round is done.
    bool Poll(int timeoutMs, int stopFd, std::string* err);
    // Serves until `stopFd` (an eventfd or pipe) becomes readable. False with a message on failure.
    bool Run(int stopFd, std::string* err);

    // Kernel devices present now.
    size_t DeviceCount() const;
    // One line per kernel device: "vesk interface 1 (cmd): 258a:1007 \"Vesk Gaming Mouse\"".
    std::vector<std::string> Describe() const;

  private:
    struct Node;
    bool Create(Node& n, std::string* err);
    void Destroy(Node& n);
    bool ServeKernel(Node& n, std::string* err);
    bool ForwardInput(Node& n, std::string* err);
    bool FollowHub(std::string* err);

    std::shared_ptr<SimHub> m_hub;
    std::vector<std::string> m_ids;
    Opener m_opener;
    std::unique_ptr<device::HotplugMonitor> m_monitor;
    std::vector<std::unique_ptr<Node>> m_nodes;
};

}  // namespace tarsel::sim
