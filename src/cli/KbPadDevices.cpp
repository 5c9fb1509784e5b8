/*
 * Reads the configured Tolm keyboard, key-switch keyboard and pad, and applies a profile record to
 * the keyboard or pad. Each read creates a fresh driver through one shared template. The template
 * records whether the device was found and read, and combines that into a single success flag
 * passed along by reference. Results go either into a JSON object under fixed keys or, with no
 * JSON root, through a text printer that shows the same keys in a fixed order. Applying builds a
 * driver and device pair for the chosen slot, runs the device's Apply, and collects the progress
 * messages it posted.
 */
#include "cli/KbPadDevices.h"

#include <cstdio>

#include "core/app/ApplyWorker.h"
#include "core/config/GlobalVars.h"
#include "core/device/DevicePairs.h"
#include "core/device/MessageTarget.h"
#include "core/device/pad/DrvPad.h"
#include "core/device/pirn/DrvPirn.h"
#include "core/device/pirn/PirnModel.h"
#include "core/device/tolm/DevTolm.h"
#include "core/device/tolm/TolmModel.h"

namespace tarsel::cli {
namespace {

std::string Hex(const uint8_t* data, size_t n) {
    std::string s;
    char b[4];
    // Two lowercase hex digits per byte: {0x0a, 0xff} gives "0aff".
    for (size_t i = 0; i < n; ++i) std::snprintf(b, sizeof b, "%02x", data[i]), s += b;
    return s;
}

// Finds a device with a fresh driver and reads it with `read`: the object holds "family", "found" and
// "read"; `ok` turns false when it was not found or not read. True when it was read.
template <typename Drv, typename Read>
bool ReadDevice(const char* family, JsonValue& o, bool& ok, Read read) {
    Drv drv;
    drv.Init(nullptr);
    o = JsonValue::Object();
    o.Set("family", JsonValue::Str(family));
    const bool found = drv.FindDev() == 1;  // the pad's also checks the identity code
    o.Set("found", JsonValue::Bool(found));
    // The read callback runs only when FindDev returned 1. A device that is not found reports
    // "read": false and never touches the driver's read methods.
    const bool done = found && read(drv);
    o.Set("read", JsonValue::Bool(done));
    // ok stays false once any device fails. Each later read still runs and fills in its own
    // object.
    ok = ok && done;
    return done;
}

// Reads the Tolm keyboard: its configuration image and key matrix.
JsonValue ReadTolm(bool& ok) {
    JsonValue o;
    device::tolm::Image image{};
    uint8_t matrix[device::tolm::kMatrixBytes] = {};
    if (!ReadDevice<device::CDrvTolm>("Tolm", o, ok, [&](device::CDrvTolm& drv) {
            return drv.GetProfile(image.data()) && drv.GetKeyMatrix(matrix);
        }))
        return o;
    const auto& kb = app::gVar.kb;
    // The effect code and per-key flag are read from the profile area of the image, at
    // LedModeSelectOffset and the byte after it, as given by the keyboard configuration.
    o.Set("config", JsonValue::Int(image[0]));
    o.Set("effectCode", JsonValue::Int(image[device::tolm::kImageProfile + kb.LedModeSelectOffset + 1]));
    o.Set("perKeyEffect", JsonValue::Bool(image[device::tolm::kImageProfile + kb.LedModeSelectOffset] == 1));
    int keys = 0;
    // A matrix position counts as assigned when any of its four bytes is non-zero.
    for (int p = 0; p < device::tolm::kMatrixPositions; ++p)
        keys += matrix[4 * p] || matrix[4 * p + 1] || matrix[4 * p + 2] || matrix[4 * p + 3];
    o.Set("assignedPositions", JsonValue::Int(keys));
    o.Set("profileBytes", JsonValue::Str(Hex(image.data() + device::tolm::kImageProfile, 64)));
    o.Set("matrix", JsonValue::Str(Hex(matrix, 4 * device::tolm::kMatrixPositions)));
    return o;
}

JsonValue ReadPirn(bool& ok) {
    JsonValue o;
    uint8_t matrix[device::pirn::kMatrixBytes] = {};
    if (ReadDevice<device::CDrvPirn>("Pirn", o, ok,
                                     [&](device::CDrvPirn& drv) { return drv.GetMatrix(matrix); }))
        o.Set("matrix", JsonValue::Str(Hex(matrix, sizeof matrix)));
    return o;
}

JsonValue ReadPad(bool& ok) {
    JsonValue o;
    device::pad::Block block{};
    if (!ReadDevice<device::CDrvPad>("pad", o, ok,
                                     [&](device::CDrvPad& drv) { return drv.GetCommand(block); }))
        return o;
    o.Set("identity", JsonValue::Str(Hex(block.data(), 2)));
    o.Set("effectCode", JsonValue::Int(block[2]));
    // The low nibble of byte 3 is the speed and the high nibble is the brightness code: 0x52 gives
    // speed 2, brightnessCode 5.
    o.Set("speed", JsonValue::Int(block[3] & 0x0F));
    o.Set("brightnessCode", JsonValue::Int(block[3] >> 4));
    o.Set("block", JsonValue::Str(Hex(block.data(), block.size())));
    return o;
}

void PrintText(const char* what, const JsonValue& o) {
    std::printf("%s:\n", what);
    for (const char* key :
         {"family", "found", "read", "config", "effectCode", "perKeyEffect", "assignedPositions", "identity",
          "speed", "brightnessCode", "profileBytes", "block", "matrix"}) {
        const JsonValue* v = o.Get(key);
        if (!v) continue;
        // Each value is dumped as JSON, then trailing blanks and the quotes around strings are
        // removed. So "0aff" prints as 0aff, and true prints as true.
        std::string text = v->Dump();
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        if (text.size() >= 2 && text.front() == '"') text = text.substr(1, text.size() - 2);
        std::printf("  %s: %s\n", key, text.c_str());
    }
}

}  // namespace

bool ReadKeyboardsAndPad(JsonValue* root) {
    const auto& cfg = app::gVar;
    bool ok = true;
    auto put = [&](const char* key, const char* title, JsonValue v) {
        if (root)
            root->Set(key, std::move(v));
        else
            PrintText(title, v);
    };
    if (cfg.opt.KbFw == device::kKbFwTolm) put("keyboard", "keyboard", ReadTolm(ok));
    // The key-switch keyboard is read only when its first key-switch code is set. Its chip type
    // then picks the Pirn or the Tolm reader, and any other type is skipped.
    if (cfg.ms.KeySwVk[0] != 0) {
        if (cfg.ms.KbIC == device::kKbIcPirn)
            put("keySwitchKeyboard", "key-switch keyboard", ReadPirn(ok));
        else if (cfg.ms.KbIC == device::kKbIcTolm)
            put("keySwitchKeyboard", "key-switch keyboard", ReadTolm(ok));
    }
    if (cfg.opt.PadFw == device::kPadFwPad) put("pad", "pad", ReadPad(ok));
    return ok;
}

bool ApplyToKeyboardOrPad(const std::string& device, profiles::ProfileRecord& record, uint32_t flags,
                          bool allModes, std::vector<int>* progress, std::string& error) {
    const bool kb = device == "kb";
    device::DevicePair pair =
        device::MakeDevicePair(app::gVar, kb ? device::PairSlot::kKeyboard : device::PairSlot::kPad);
    if (!pair)
        return error = kb ? "no Tolm keyboard is configured (KbFw is not 20)"
                          : "no pad is configured (PadFw is not 40)",
               false;
    device::CHidDrv* drv = pair.drv.get();
    device::CHidDev* dev = pair.dev.get();
    drv->Init(nullptr);
    // When GoWithNoDev is set, the apply goes ahead even though no device was found.
    if (drv->FindDev() != 1 && !app::gVar.opt.GoWithNoDev)
        return error = "the " + device + " was not found", false;
    // Set before Apply so the device knows whether to write all modes during this apply.
    dev->m_bWriteAllModes = allModes ? 1 : 0;
    device::MessageQueue window;
    int result = 0;
    std::string cause;
    {
        // What the apply tells the user is the cause of a failure; after a success it is printed.
        HeldMessages held;
        // The record is passed as raw bytes. Progress is posted to the local queue under
        // kMsgApplyProgress.
        result = dev->Apply(reinterpret_cast<uint8_t*>(&record), &window, app::kMsgApplyProgress, flags);
        if (result)
            held.Print();
        else
            cause = held.Text();
    }
    // Each queued message's wParam is added to progress as a percentage, so progress must point to
    // a vector.
    for (device::PostedMessage m; window.TryPop(&m);) progress->push_back(static_cast<int>(m.wParam));
    if (!result)
        return error = "the " + device + " did not take the settings" + (cause.empty() ? "" : ": " + cause),
               false;
    return true;
}

}  // namespace tarsel::cli
