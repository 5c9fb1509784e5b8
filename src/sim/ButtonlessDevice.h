#pragma once
// What the emulated keyboards' vendor interfaces and the pad share: no buttons of their own to press
// from outside, no protocol variants, and a state text that starts with the kind and the USB
// identifiers.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sim/SimDevice.h"

namespace tarsel::sim {

class ButtonlessDevice : public SimDevice {
  public:
    // `noun` names the device in messages ("keyboard", "pad").
    explicit ButtonlessDevice(const char* noun) : m_noun(noun) {}
    bool Press(const std::string& button, std::vector<SimInput>* out, std::string* err) override;
    std::vector<std::string> Buttons() const override { return {}; }
    std::string Variant() const override { return ""; }

  protected:
    // "kind=KIND\nvid=VVVV\npid=PPPP\n" with this device's identifiers.
    std::string StateHead(const char* kind) const;
    // The identifiers of a parsed state text; false when either is missing or malformed.
    static bool StateIds(const std::map<std::string, std::string>& kv, uint16_t& vid, uint16_t& pid);

  private:
    const char* m_noun;
};

}  // namespace tarsel::sim
