#pragma once
// An emulated USB HID device: the firmware side of a family, reached through the sim backend.
// Every call comes from the hub with its lock held, so a device needs no locking of its own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tarsel::sim {

struct SimInterface {
    int number = 0;                   // USB interface number (MI_nn)
    std::string label;                // short name for the wire log: "cmd", "data", "notify", "mouse"
    std::vector<uint8_t> descriptor;  // the report descriptor the host parses
};

// An input report the device sends on one of its interfaces.
struct SimInput {
    int iface = 0;
    std::vector<uint8_t> bytes;  // byte 0 is the report id
};

class SimDevice {
  public:
    virtual ~SimDevice() = default;
    // Short identifier used by the control channel and in file names ("vesk").
    virtual std::string Id() const = 0;
    virtual uint16_t Vid() const = 0;
    virtual uint16_t Pid() const = 0;
    virtual std::string Product() const = 0;
    virtual std::vector<SimInterface> Interfaces() const = 0;
    // Label of the collection a report belongs to, for the wire log (defaults to the interface label).
    virtual std::string ReportLabel(int iface, uint8_t reportId) const;

    // Host to device. Returns the bytes accepted, or -EPIPE when the device refuses the request (the
    // USB stall a real device answers to a report it does not know).
    virtual int SetFeature(int iface, const uint8_t* buf, size_t len) = 0;
    // Device to host; buf[0] holds the wanted report id. Returns the bytes answered or -EPIPE.
    virtual int GetFeature(int iface, uint8_t* buf, size_t len) = 0;

    // A physical button on the device. Changes the device state and appends the input reports it sends.
    // False with a message for an unknown button.
    virtual bool Press(const std::string& button, std::vector<SimInput>* out, std::string* err) = 0;
    virtual std::vector<std::string> Buttons() const = 0;
    // Changes one setting from outside (e.g. the identity code, to try a device the program rejects).
    virtual bool Set(const std::string& key, const std::string& value, std::string* err) {
        (void)value;
        *err = Id() + " has no setting \"" + key + "\"";
        return false;
    }
    // Several lines describing the state for "sim status".
    virtual std::string Status() const = 0;

    // The whole state (configuration and memory) as text, and back. LoadState leaves the device
    // unchanged and returns false with a message when the text is not a state of this kind.
    virtual std::string SaveState() const = 0;
    // The part of the configuration a saved state must share to be taken over (the protocol variant).
    virtual std::string Variant() const = 0;
    virtual bool LoadState(const std::string& text, std::string* err) = 0;
};

}  // namespace tarsel::sim
