/*
 * Sends a profile record to the Tolm keyboard and updates its switch-key matrix. Apply checks the
 * record's ID, the driver and the window, then builds a Run holding the driver, the progress
 * target and the GoWithNoDev choice. ApplySteps then sends the identity, the profile image and RGB
 * table, the per-key colour blocks, the macros and key matrix, and finally the profile image
 * again. The apply flags gate each step, and a short pause follows each send. Run decides whether
 * a failed step ends the apply. The remaining methods forward to TolmModel.
 */
#include "core/device/tolm/DevTolm.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "core/config/GlobalVars.h"
#include "core/device/tolm/TolmModel.h"
#include "core/platform/Clock.h"
#include "core/platform/Hooks.h"
#include "core/platform/Log.h"

namespace tarsel::device {

namespace {

void Pause(uint32_t ms) { platform::GetClock().SleepMs(ms); }

// One run of the apply sequence: where progress goes and what a failed step does.
struct Run {
    CDrvTolm& drv;
    IMessageTarget* wnd;
    uint32_t msg;
    bool goNoDev;
    // The percentage travels as the message's first parameter; without a window no progress is
    // posted.
    void Progress(int percent) const {
        if (wnd) wnd->PostMessage(msg, static_cast<uintptr_t>(percent), 0);
    }
    // Logs "<what>, err=0x%x" (what may hold one %x first); true when the apply has to stop.
    bool Failed(const char* what) const {
        app::Log("%s, err=0x%x", what, static_cast<unsigned>(drv.LastError()));
        // With GoWithNoDev set, every failure is only logged and the apply carries on.
        return !goNoDev;
    }
    // A read whose answer is missing or did not check out: logged as Failed; when the apply stops
    // there the user is told why (`read` names what was read, `left` what was not written).
    bool ReadFailed(const char* logText, const char* read, const char* left) const {
        if (!Failed(logText)) return false;
        const int err = drv.LastError();
        // EPROTO is what the driver sets when an answer lacks the echo of its command. Any other
        // error is a missing answer and is shown with the system text, for example "The keyboard
        // did not answer the read of its configuration (...); nothing was written."
        const std::string why = err == EPROTO ? "answered with something else than " + std::string(read)
                                              : "did not answer the read of " + std::string(read) + " (" +
                                                    std::strerror(err) + ")";
        platform::ShowMessage("The keyboard " + why + "; " + left + ".", "Error");
        return true;
    }
};

bool Debug() { return app::gVar.opt.Debug != 0; }

// Steps 2 to 7 of the apply; 1 done, 0 stopped by a failed step.
int ApplySteps(uint8_t* profile, const Run& run, uint32_t flags, bool writeAll) {
    const config::KbConfig& kb = app::gVar.kb;
    CDrvTolm& drv = run.drv;
    run.Progress(20);
    // The identity goes out only when some PSD byte is nonzero; its failure is logged but never
    // stops the apply.
    if (std::any_of(std::begin(kb.PSD), std::end(kb.PSD), [](uint8_t b) { return b != 0; })) {
        app::HexDump(kb.PSD, sizeof kb.PSD, 0, "Send Psd: ");
        if (!drv.SendIdentity(kb.PSD))
            app::Log("SetPassword err=0x%x", static_cast<unsigned>(drv.LastError()));
        Pause(20);
    }
    int cur = tolm::CurrentEffect(profile);
    if (!tolm::IsEffect(cur)) cur = 0;  // a damaged record: FillImage logs it
    // A per-key effect is sent as LED blocks; any other effect is sent as an RGB table.
    const bool perKey = cur == kb.GaoshouIndex;
    tolm::Image image{};
    if (flags & kTolmApplyProfile) {
        // The keyboard's current image is read first, so that FillImage fills the record into it
        // instead of into zeros.
        if (!drv.GetProfile(image.data())) {
            image.fill(0);
            if (run.ReadFailed("GetProfile error", "its configuration", "nothing was written")) return 0;
        }
        if (Debug()) {
            app::HexDump(image.data(), 8, 0, "Cfg(Load-Global): ");
            app::HexDump(image.data() + tolm::kImageProfile, 64, 0, "Cfg(Load-Pro1): ");
        }
        Pause(20);
        image[13] = image[14] = 0;
        drv.SetProfile(image.data());  // its result does not matter: the image is sent again below
        Pause(10);
        tolm::FillImage(profile, image, writeAll);
        if (!perKey) {
            const std::vector<uint8_t> rgb = tolm::RgbTable(profile);
            app::HexDump(rgb.data(), rgb.size(), 0, "rgbTab: ");
            // Only a non-per-key effect sends the RGB table; a failure stops here only when errors
            // are not ignored.
            if (!drv.SetRgbTable(rgb.data(), rgb.size()) && run.Failed("SetProfile error")) return 0;
            Pause(40);
        }
        run.Progress(40);
    }
    if ((flags & (kTolmApplyAllGroups | kTolmApplyCurGroup)) && perKey) {
        const int n = kb.GaoshouGroupNum;
        // Each LED block holds two colour groups, so the count rounds up: 5 groups give 3 blocks,
        // at GaoshouAddr, +4 and +8.
        int first = 0, blocks = (n + 1) / 2;
        if (!(flags & kTolmApplyAllGroups)) {
            int group = tolm::CurrentGroup(profile);
            if (group >= n) group = 0;
            // The block is the one holding the current group, so group 3 sends block 1 at
            // GaoshouAddr+4. A group past the count falls back to group 0.
            first = group / 2, blocks = 1;
        }
        for (int b = first; b < first + blocks; ++b) {
            const uint8_t addr = static_cast<uint8_t>(kb.GaoshouAddr + 4 * b);
            // Each block is built from its first group, 2*b.
            const tolm::LedBlock block = tolm::LedBlockOf(profile, 2 * b);
            if (Debug()) {
                app::Log("ColorGroup[%d]: Addr=%x", 2 * b, addr);
                app::HexDump(block.data(), block.size(), 33, "");
            }
            if (!drv.SetLedMatrix(addr, block.data())) {
                app::Log("SetLedMatrix(0x%X), err=0x%x", addr, static_cast<unsigned>(drv.LastError()));
                if (!run.goNoDev) return 0;
            }
            Pause(25);
        }
    }
    std::vector<std::string> switchedOff;
    if (flags & kTolmApplyMatrix) {
        tolm::FillResult fill = tolm::FillMatrix(profile);
        // The keyboard's own matrix is read before the macros go out: when its answer does not check
        // out the keys and their macro buffers stay together as they were. Only a checked answer
        // is merged; with errors ignored a failed read writes the whole matrix.
        uint8_t device[tolm::kMatrixBytes];
        bool sync = false;
        if (kb.SyncKB != 0) {
            // The keyboard's matrix is read only when SyncKB is set; otherwise the matrix is
            // written without merging.
            sync = drv.GetKeyMatrix(device) != 0;
            if (sync) {
                app::Log("bSyncKB");
                Pause(20);
            } else if (run.ReadFailed("GetKeyMatrix error", "its key matrix", "the keys were not written")) {
                return 0;
            }
        }
        switchedOff = std::move(fill.switchedOff);
        // The block count rounds up, so a partly filled block still goes out. The resize zero-pads
        // the buffer to whole blocks, so each 1024-byte send reads inside it.
        const int macroBlocks = (fill.count + tolm::kMacrosPerBlock - 1) / tolm::kMacrosPerBlock;
        fill.macros.resize(static_cast<size_t>(macroBlocks) * tolm::kMacrosPerBlock * tolm::kMacroSize);
        for (int i = 0; i < macroBlocks; ++i) {
            const uint8_t addr = tolm::kMacroBlockAddr[i];
            const uint8_t* data = fill.macros.data() + static_cast<size_t>(i) * 1024;
            app::Log("Macro(0x%X):", addr);
            app::HexDump(data, 1024, 32, "");
            if (!drv.SetMacroData(addr, data)) {
                app::Log("SetMacroData(%x) error, err=0x%x", addr, static_cast<unsigned>(drv.LastError()));
                if (!run.goNoDev) return 0;
            }
            Pause(25);
        }
        // Switch keys go into the matrix after the macros are sent and before its bytes are built.
        tolm::SetSwitchKeys(fill.matrix);
        if (Debug()) {
            app::HexDump(fill.matrix.data(), 4 * tolm::kMatrixPositions, 32,
                         "Key Matrix----------------------------");
            app::HexDump(fill.matrix.data() + tolm::kFnSingleBase, 4 * tolm::kFnSlots, 32,
                         "Fn Matrix (Single key func)----------------------------");
            app::HexDump(fill.matrix.data() + tolm::kFnComboBase, 4 * tolm::kFnSlots, 32,
                         "Fn Matrix (Fn Combo key func)----------------------------");
        }
        // The device matrix is passed only when its read checked out; otherwise nullptr makes the
        // whole built matrix the one written.
        const auto bytes = tolm::MatrixBytes(fill.matrix, sync ? device : nullptr, &fill.off);
        app::Log("FwMatrix--------");
        app::HexDump(bytes.data(), bytes.size(), 32, "");
        if (!drv.SetKeyMatrix(bytes.data()) && run.Failed("SetKeyMatrix error")) return 0;
        Pause(10);
    }
    if (flags & kTolmApplyProfile) {
        if (Debug()) {
            app::HexDump(image.data(), 8, 0, "Cfg(Save-Global): ");
            app::HexDump(image.data() + tolm::kImageProfile, 64, 0, "Cfg(Save-Pro1): ");
        }
        // The image is sent again here, after the matrix, with the contents FillImage gave it.
        if (!drv.SetProfile(image.data()) && run.Failed("SetProfile error")) return 0;
        Pause(10);
    }
    if (!switchedOff.empty()) {
        // Everything else went out; the keys that could not be encoded are off on the keyboard.
        std::string text = "Switched off on the keyboard, as their function could not be sent: ";
        for (size_t i = 0; i < switchedOff.size(); ++i) text += (i ? "; " : "") + switchedOff[i];
        platform::ShowMessage(text, "Error");
        // Switched-off keys make the apply fail unless errors are ignored, even though everything
        // else was written.
        if (!run.goNoDev) return 0;
    }
    return 1;
}

}  // namespace

void CDevTolm::InitProfile(uint8_t* profile) { tolm::InitProfile(profile); }

void CDevTolm::DefaultLight(uint8_t* profile, int) { tolm::DefaultLight(profile); }

int32_t CDevTolm::keyinfo_to_hardware_code(const keys::KeyInfo& key) {
    return static_cast<int32_t>(tolm::KeyCode(key));
}

int CDevTolm::StMacro_To_HdMacro(const keys::StMacro* macro, uint8_t* out) {
    if (!macro || !out) return 0;
    return tolm::EncodeMacro(*macro, out);
}

int CDevTolm::Apply(uint8_t* profile, IMessageTarget* wnd, uint32_t msg, uint32_t flags) {
    uint32_t id = 0;
    // A null record, a zero ID or a missing driver returns 0 before anything is sent.
    if (profile) std::memcpy(&id, profile + kProfileIdOffset, sizeof id);
    if (!profile || id == 0 || !Drv()) return 0;
    // A window that is not valid is dropped, so the apply runs without progress messages.
    if (!wnd || !wnd->IsWindow()) {
        app::Log("ApplySetting: hWnd=0");
        wnd = nullptr;
    }
    const Run run{*Drv(), wnd, msg, app::gVar.opt.GoWithNoDev != 0};
    const int result = ApplySteps(profile, run, flags, m_bWriteAllModes != 0);
    // The write-all-modes request is cleared after each apply, whatever its result, so it affects
    // one apply only.
    m_bWriteAllModes = 0;
    // The final 100% and the 500 ms wait happen only when progress is shown.
    if (wnd) {
        run.Progress(100);
        Pause(500);
    }
    Pause(20);
    return result;
}

int CDevTolm::UpdateMatrix(int mode) {
    CDrvTolm* drv = Drv();
    uint8_t matrix[tolm::kMatrixBytes];
    if (!drv || !drv->GetKeyMatrix(matrix)) {
        app::Log("UpdateMatrix GetCommand Err.");
        return 0;
    }
    // When no entry changed, nothing is written and the update still counts as done.
    if (tolm::UpdateSwitchEntries(matrix, mode) == 0) return 1;
    app::Log("UpdateMatrix SendCommand.");
    Pause(15);
    app::HexDump(matrix, sizeof matrix, 32, "");
    if (!drv->SetKeyMatrix(matrix)) {
        app::Log("UpdateMatrix SendCommand Err.");
        return 0;
    }
    return 1;
}

}  // namespace tarsel::device
