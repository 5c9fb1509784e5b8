/*
 * Talks to a lit pad through one HID feature report that carries its 26-byte general block.
 * FindDev opens the interface and accepts it only after a read returns a block that passes
 * BlockChecksOut and the identity check. GetCommand and SendCommand wrap the report id around the
 * block. CDevPad::Apply reads the block, refills bytes 2..25 from the profile and writes it back,
 * so the identity bytes travel unchanged.
 */
#include "core/device/pad/DrvPad.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/config/GlobalVars.h"
#include "core/device/DevicePairs.h"
#include "core/platform/Clock.h"
#include "core/platform/Hooks.h"
#include "core/platform/Log.h"

namespace tarsel::device {

bool PadIdentityMismatch(const pad::Block& block) {
    const uint8_t* psd = app::gVar.pad.PSD;
    // A zero in either configured byte turns the check off. Example: PSD 12 34 against block bytes
    // 12 35 is a mismatch, while PSD 00 34 never is.
    return psd[0] && psd[1] && (block[0] != psd[0] || block[1] != psd[1]);
}

int CDrvPad::FindDev() {
    // Closes any handle left from an earlier search before opening again.
    ClearHandle();
    const auto& cfg = app::gVar.pad;
    char search[40];
    std::snprintf(search, sizeof search, "VID_%04x&PID_%04x", cfg.VID & 0xFFFF, cfg.PID & 0xFFFF);
    app::Log("CDrvPad  FindDev: looking for %s", search);
    m_hGeneral = OpenHidDevice(
        kPadUsagePage, kPadUsage, search, [](int, int, int, int f) { return f == kPadFeatureLen; },
        app::gVar.opt.Debug, kAccessDefault);
    app::Log("m_hGeneral=0x%x", static_cast<unsigned>(m_hGeneral));
    if (m_hGeneral == kNoHandle) {
        ClearHandle();
        return 0;
    }
    pad::Block block{};
    // A device that opens but gives no valid general block is not taken.
    if (!GetCommand(block)) {
        app::Log("FindDev: Get general data error, err=0x%x", static_cast<unsigned>(m_nLastError));
        ClearHandle();
        return 0;
    }
    if (PadIdentityMismatch(block)) {
        char text[64];
        std::snprintf(text, sizeof text, "Pad Pd Error: %02x%02x, %02x%02x", block[0], block[1], cfg.PSD[0],
                      cfg.PSD[1]);
        platform::ShowMessage(text, "Warning");
        app::Log("%s", text);
        ClearHandle();
        return 0;
    }
    return 1;
}

void CDrvPad::ClearHandle() {
    app::Log("CDrvPad::ClearHandle");
    CloseHidHandle(m_hGeneral);
}

int CDrvPad::GetCommand(pad::Block& out) {
    // Byte 0 is the report id; the remaining 26 bytes receive the block.
    uint8_t r[kPadFeatureLen] = {kPadReportId};
    if (!FeatureWithRetries(true, m_hGeneral, r, sizeof r, &m_nLastError)) {
        app::Log("GetCommand err=%d", m_nLastError);
        return 0;
    }
    pad::Block block{};
    std::memcpy(block.data(), r + 1, pad::kBlockSize);
    if (!pad::BlockChecksOut(block)) {
        app::Log("GetCommand: answer %02x %02x %02x is no general block", block[2], block[3], block[4]);
        // EPROTO tells Apply that the pad answered, but not with a general block, so Apply can
        // word its message apart from an I/O error.
        m_nLastError = EPROTO;
        return 0;
    }
    out = block;
    return 1;
}

int CDrvPad::SendCommand(const pad::Block& in) {
    uint8_t r[kPadFeatureLen] = {kPadReportId};
    std::memcpy(r + 1, in.data(), pad::kBlockSize);
    if (!FeatureWithRetries(false, m_hGeneral, r, sizeof r, &m_nLastError)) {
        app::Log("SendCommand err=%d", m_nLastError);
        return 0;
    }
    return 1;
}

int CDevPad::Apply(uint8_t* profile, IMessageTarget* wnd, uint32_t msg, uint32_t) {
    if (app::gVar.opt.PadFw != kPadFwPad) return 0;
    app::Log("Apply_PAD_STD");
    uint32_t id = 0;
    if (profile) std::memcpy(&id, profile + kProfileIdOffset, sizeof id);
    auto* drv = static_cast<CDrvPad*>(m_pDrv);
    // A zero profile id, like a null profile or driver, ends Apply with 0.
    if (!drv || !profile || id == 0) return 0;
    if (!wnd || !wnd->IsWindow()) {
        app::Log("hWnd=0");
        wnd = nullptr;
    }
    auto progress = [&](int p) {
        if (wnd) wnd->PostMessage(msg, static_cast<uintptr_t>(p), 0);
    };
    const bool goNoDev = app::gVar.opt.GoWithNoDev != 0;
    progress(20);
    pad::Block block{};
    if (!drv->GetCommand(block)) {
        app::Log("Get general data error, err=0x%x", static_cast<unsigned>(drv->LastError()));
        if (!goNoDev) {
            const int err = drv->LastError();
            platform::ShowMessage(err == EPROTO
                                      ? "The pad answered with something else than its settings; "
                                        "nothing was written."
                                      : "The pad did not answer the read of its settings (" +
                                            std::string(std::strerror(err)) + "); nothing was written.",
                                  "Error");
            return 0;
        }
        // With GoWithNoDev, a failed read goes on with a zeroed block, whose identity bytes are
        // then sent as zeros.
        block.fill(0);
    }
    app::HexDump(block.data(), block.size(), 0, "General(Load): ");
    if (PadIdentityMismatch(block) && !goNoDev) {
        char text[64];
        std::snprintf(text, sizeof text, "Pad Psd unmatch: dev=%02x%02x, cfg=%02x%02x", block[0], block[1],
                      app::gVar.pad.PSD[0], app::gVar.pad.PSD[1]);
        platform::ShowMessage(text, "Error");
        return 0;
    }
    // Bytes 0 and 1 stay as read; FillBlock rewrites bytes 2..25.
    pad::FillBlock(profile, block);
    app::Log("General(Save):-------------");
    app::HexDump(block.data(), block.size(), 0, "");
    platform::GetClock().SleepMs(20);
    if (!drv->SendCommand(block)) {
        app::Log("Set general data error, err=0x%x", static_cast<unsigned>(drv->LastError()));
        // With GoWithNoDev, a failed write still returns 1.
        if (!goNoDev) return 0;
    }
    // Progress 80 and 100 are posted together, followed by a 500 ms pause, only when a window
    // takes them.
    if (wnd) {
        progress(80);
        progress(100);
        platform::GetClock().SleepMs(500);
    }
    return 1;
}

}  // namespace tarsel::device
