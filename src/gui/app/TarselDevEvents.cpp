// Device events of the main window: arrival and removal notices, the mouse's behaviour reports and
// the mode operations that keep the profile, the pages and the device mode in step.
#include <QString>
#include <QTimer>

#include "core/config/GlobalVars.h"
#include "core/config/SensorTable.h"
#include "core/config/VeskVariant.h"
#include "core/device/transport/HidTransport.h"
#include "core/platform/Hooks.h"
#include "core/platform/Log.h"
#include "core/platform/Texts.h"
#include "gui/app/DeviceSearch.h"
#include "gui/app/TarselDlg.h"
#include "gui/ui/MsgDlg.h"
#include "gui/ui/PngBtn.h"

namespace tarsel::gui {

using app::gVar;
using app::Log;

namespace {

constexpr uint32_t kArrivalWaitMs = 1000;  // the device settles after it appears, before each try
constexpr uint32_t kPadArrivalWaitMs = 100;
constexpr int kArrivalTries = 3;
// Each popup line is cut to this many characters before it is logged or shown.
constexpr int kPopupChars = 29;
// Event kinds carried in the first byte of a variant-4 behaviour report.
constexpr int kKindDpi = 16, kKindRate = 32, kKindLod = 48;
// Indexed by the report's rate value minus one: value 3 shows 500 Hz.
constexpr int kRates[4] = {125, 250, 500, 1000};

QString T(const char* key) { return QString::fromStdString(app::Text(key)); }
QString Cut(const QString& s) { return s.left(kPopupChars); }
// A pair counts as connected only while its driver holds a command handle.
bool Connected(const device::DevicePair& p) { return p && p.drv->GetCmdHandle() != device::kNoHandle; }

std::string Pattern(int vid, int pid) {
    // A VID and PID that are both zero give an empty pattern, which Matches never accepts.
    if (vid == 0 && pid == 0) return {};
    char buf[40];
    // Produces text such as "USB#VID_1234&PID_1007" in lowercase hex; Matches ignores case, so the
    // letter case does not matter.
    std::snprintf(buf, sizeof buf, "USB#VID_%04x&PID_%04x", static_cast<unsigned>(vid) & 0xFFFF,
                  static_cast<unsigned>(pid) & 0xFFFF);
    return buf;
}
bool Matches(const std::string& name, const std::string& pattern) {
    return !pattern.empty() &&
           QString::fromStdString(name).contains(QString::fromStdString(pattern), Qt::CaseInsensitive);
}

enum class Who { kNone, kMouse, kKeyboard, kPad };
// Index of a device kind in the window's arrival runs.
constexpr int kDevMouse = 0, kDevKeyboard = 1, kDevPad = 2;
int KindIndex(Who w) { return w == Who::kMouse ? kDevMouse : (w == Who::kKeyboard ? kDevKeyboard : kDevPad); }
// Search result of a keyboard arrival that found only the attached keyboard (no primary family).
constexpr int kKbAttachedOnly = 2;

// Tests the patterns in order mouse 1, 2, 3, keyboard, pad; the first match counts.
Who MatchDevice(const std::string& name) {
    const int vid = gVar.ms.VID;
    const int pid = gVar.ms.PID;
    if (gVar.opt.MsFw != 0) {
        // The configured PID is tried first unless it is one of the two fixed PIDs, which the next
        // line tries anyway with the same VID.
        if (pid != 0x1007 && pid != 0x0028 && Matches(name, Pattern(vid, pid))) return Who::kMouse;
        if (Matches(name, Pattern(vid, 0x1007)) || Matches(name, Pattern(vid, 0x0028))) return Who::kMouse;
    }
    // The keyboard's identifiers (section KB, also read by the mouse section for an attached keyboard).
    if (gVar.ms.KeySwVk[0] != 0 || gVar.opt.KbFw != 0)
        if (Matches(name, Pattern(gVar.kb.VID, gVar.kb.PID))) return Who::kKeyboard;
    if (gVar.opt.PadFw != 0 && Matches(name, Pattern(gVar.pad.VID, gVar.pad.PID))) return Who::kPad;
    return Who::kNone;
}

}  // namespace

void CTarselDlg::OnHotplugReadable() {
    if (!m_hotplug) return;
    // Each queued change is handled in the order Drain returns it.
    for (const device::DeviceChange& c : m_hotplug->Drain()) OnDeviceChange(c.kind, c.name);
}

bool CTarselDlg::AnyConnected() {
    return Connected(m_pairs.ms) || Connected(m_pairs.kb) || Connected(m_pairs.pad) ||
           Connected(m_pairs.kbSw);
}

// One plug gives an arrival notice per interface of the device (a Vesk mouse has three): the first
// starts the handling, the others find it running and are only logged. The handling waits between
// its tries on timers and searches on the search thread, so the window paints and takes clicks
// all along.
void CTarselDlg::OnDeviceChange(uint32_t kind, const std::string& name) {
    // Notices that arrive while the window is being torn down are ignored.
    if (m_bDestroyed) return;
    if (kind == device::kDbtDeviceArrival) {
        Log("arrive device:  %s", name.c_str());
        const Who who = MatchDevice(name);
        if (who == Who::kNone) return;
        static const char* const kIn[] = {"Device MS IN", "Device KB IN", "Device PAD IN"};
        const int k = KindIndex(who);
        Log("%s", kIn[k]);
        // Only a kind this window already has a driver pair for is searched; for the keyboard,
        // either the primary pair or the switch pair is enough.
        const bool present = k == kDevMouse      ? static_cast<bool>(m_pairs.ms)
                             : k == kDevKeyboard ? m_pairs.kb || m_pairs.kbSw
                                                 : static_cast<bool>(m_pairs.pad);
        if (!present) return;
        if (m_arrivals[static_cast<size_t>(k)].active) {
            Log("%s: already being handled", kIn[k]);
            return;
        }
        StartArrival(k);
        return;
    }
    if (kind != device::kDbtDeviceRemoveComplete) return;
    const Who who = MatchDevice(name);
    if (who != Who::kNone) {
        static const char* const kOut[] = {"Device MS OUT", "Device KB OUT", "Device PAD OUT"};
        const int k = KindIndex(who);
        Log("%s", kOut[k]);
        ArrivalRun& run = m_arrivals[static_cast<size_t>(k)];
        run.active = false;  // a waiting arrival of this device ends here
        // Bumping gen makes a pending timer or search result of the old run see a stale generation
        // and do nothing.
        ++run.gen;
        // A search using the driver now owns its handles: they are dropped when it is back.
        if (m_bStarting || run.inFlight) {
            run.removeWhenBack = true;
            return;
        }
        DropDevice(k);
    }
    AfterRemoval();
}

void CTarselDlg::StartArrival(int k) {
    ArrivalRun& run = m_arrivals[static_cast<size_t>(k)];
    // The try count and generation are reset, so a run restarted after a removal begins afresh.
    run.active = true;
    run.tries = 0;
    ++run.gen;
    NextArrivalTry(k);
}

void CTarselDlg::NextArrivalTry(int k) {
    const uint64_t gen = m_arrivals[static_cast<size_t>(k)].gen;
    // The pad waits 100 ms before each try, the other kinds 1000 ms.
    const uint32_t wait = k == kDevPad ? kPadArrivalWaitMs : kArrivalWaitMs;
    auto search = [this, k, gen] {
        ArrivalRun& run = m_arrivals[static_cast<size_t>(k)];
        // Checked again when the timer fires: a removal or a newer run in the meantime cancels
        // this try.
        if (m_bDestroyed || run.gen != gen || !run.active) return;
        // While inFlight is set, a removal only marks the run, and the handles are dropped in
        // OnArrivalTry.
        run.inFlight = true;
        // The driver pointers are read here on the UI thread; the search itself uses only these
        // copies and never touches m_pairs.
        device::CHidDrv* ms = m_pairs.ms ? m_pairs.ms.drv.get() : nullptr;
        device::CHidDrv* kb = m_pairs.kb ? m_pairs.kb.drv.get() : nullptr;
        device::CHidDrv* sw = m_pairs.kbSw ? m_pairs.kbSw.drv.get() : nullptr;
        device::CHidDrv* pad = m_pairs.pad ? m_pairs.pad.drv.get() : nullptr;
        const bool primaryKb = gVar.opt.KbFw != 0;
        m_search->Run(
            [k, ms, kb, sw, pad, primaryKb]() -> int {
                // The mouse passes on FindDev's own result, so -1 reaches OnArrivalTry and ends
                // the run; the pad and keyboard fold every result to 1 or 0.
                if (k == kDevMouse) return ms ? ms->FindDev() : 0;
                if (k == kDevPad) return pad && pad->FindDev() == 1 ? 1 : 0;
                // The attached keyboard alone: found means handled, nothing more to do.
                if (sw && sw->FindDev() == 1 && !primaryKb) return kKbAttachedOnly;
                return kb && kb->FindDev() == 1 ? 1 : 0;
            },
            [this, k, gen](int result) { OnArrivalTry(k, gen, result); });
    };
    After(wait, search);
}

void CTarselDlg::After(uint32_t ms, std::function<void()> fn) {
    // An installed startTimer hook takes precedence over a Qt single-shot timer bound to this
    // window.
    if (startTimer)
        startTimer(ms, std::move(fn));
    else
        QTimer::singleShot(static_cast<int>(ms), this, std::move(fn));
}

void CTarselDlg::OpenKeySwitchChannel(std::function<void()> then) {
    enum { kShut, kReady, kModeRefused };
    device::KbMonitor* mon = &m_kbMonitor;
    device::CHidDev* sw = m_pairs.kbSw ? m_pairs.kbSw.dev.get() : nullptr;
    const bool profile = CurrentProfile() != nullptr;
    m_search->Run(
        [mon, sw, profile]() -> int {
            if (!mon->OpenChannel(device::GetTransport())) return kShut;
            Log("KbMonitor: switch channel open");
            // Without a current profile the mode is not sent, and the channel counts as ready.
            return !profile || device::KbMonitor::SendSwitchMode(sw) ? kReady : kModeRefused;
        },
        [this, sw, then](int result) {
            // A refused mode is sent once more after a pause; the window goes on meanwhile.
            if (result == kModeRefused)
                After(device::kKbModeRetryMs, [this, sw] {
                    if (m_bDestroyed) return;
                    // The retry's result is not looked at.
                    m_search->Run([sw] { return device::KbMonitor::SendSwitchMode(sw) ? 1 : 0; }, nullptr);
                });
            // then runs as soon as the first attempt is back, whatever its result, even while a
            // retry is still pending.
            if (then) then();
        });
}

void CTarselDlg::OnArrivalTry(int k, uint64_t gen, int result) {
    ArrivalRun& run = m_arrivals[static_cast<size_t>(k)];
    // Cleared first, so a removal from here on drops the handles at once.
    run.inFlight = false;
    if (run.removeWhenBack) {  // unplugged while searching
        run.removeWhenBack = false;
        DropDevice(k);
        AfterRemoval();
        return;
    }
    // A cancelled or superseded run is dropped only after the unplug check, so a deferred drop is
    // never lost.
    if (run.gen != gen || !run.active) return;
    const bool found = result == 1;
    // Example: the keyboard returning 0 on its first try makes tries 1 and times another try; a
    // third 0 ends the run with nothing found.
    const bool stop = found || result == kKbAttachedOnly || (k == kDevMouse && result == -1);
    if (!stop && ++run.tries < kArrivalTries) return NextArrivalTry(k);
    run.active = false;
    // The companion keyboard is back: its switch channel and its mode again.
    if (k == kDevKeyboard && (found || result == kKbAttachedOnly) && gVar.ms.KeySwVk[0] != 0 && m_pairs.kbSw)
        OpenKeySwitchChannel(nullptr);
    // An attached-keyboard-only result and a mouse -1 end here, without refreshing the status or
    // the tabs.
    if (!found) return;
    if (k == kDevMouse) {
        profiles::ProfileRecord* p = CurrentProfile();
        const int sensor = config::g_nCurSensor.load();
        // With automatic switching on, a sensor different from the one recorded in the profile
        // resets the profile's DPI table to that sensor's defaults.
        if (gVar.ms.AutoSw != 0 && p && static_cast<uint32_t>(sensor) != p->ms.sensorId) {
            Log("Init UI Layout for 0x%x", static_cast<unsigned>(sensor));
            m_pairs.ms.dev->DefaultDpi(reinterpret_cast<uint8_t*>(p), sensor, 7);
            p->ms.sensorId = static_cast<uint32_t>(sensor);
            if (m_msDlg) m_msDlg->Refresh();
        }
        // The profile is then brought into line with the mouse's current mode.
        SyncMode();
    }
    UpdateDeviceStatus();
    PlaceDeviceTabs();
}

void CTarselDlg::DropDevice(int k) {
    if (k == kDevMouse) {
        if (m_pairs.ms) m_pairs.ms.drv->ClearHandle();
    } else if (k == kDevKeyboard) {
        if (m_pairs.kb) m_pairs.kb.drv->ClearHandle();
        if (m_pairs.kbSw) m_pairs.kbSw.drv->ClearHandle();
    } else if (m_pairs.pad) {
        m_pairs.pad.drv->ClearHandle();
    }
    UpdateDeviceStatus();  // the status names the shown tab's device
    PlaceDeviceTabs();
}

// Whether or not the removed device was one of ours: with no device left, end or hide.
void CTarselDlg::AfterRemoval() {
    // While any device still holds a handle, the window stays as it is.
    if (AnyConnected()) return;
    if (gVar.opt.ExitOnPlugOut != 0) {
        ShowText(T("tc_msg13"));
        PostClose();
    } else if (gVar.opt.TrayIcon == 1 && HidesInTray()) {
        hide();
    }
}

QString CTarselDlg::ModeLine(int b0, bool variant4) const {
    // For the gun variant, only modes 1 and 2 have a line; any other b0 gives an empty line.
    if (config::ConfiguredVeskVariant().IsGun()) {
        if (b0 == 1) return T("tc_chiji17");
        if (b0 == 2) return T("tc_chiji19");
        return {};
    }
    (void)variant4;
    // Other variants give the ms7 text followed by the number, such as "<ms7 text> 2".
    return QString("%1 %2").arg(T("tc_ms7")).arg(b0);
}

void CTarselDlg::ShowPopup(const QString& l1, const QString& l2, const QString& l3, const QString& l4,
                           bool show) {
    // The lines are stored even when not shown, so the last popup text stays available after a
    // hidden popup.
    m_lastPopup = {Cut(l1), Cut(l2), Cut(l3), Cut(l4)};
    Log("Popup: %s | %s | %s | %s%s", m_lastPopup[0].toUtf8().constData(),
        m_lastPopup[1].toUtf8().constData(), m_lastPopup[2].toUtf8().constData(),
        m_lastPopup[3].toUtf8().constData(), show ? "" : " (not shown)");
    if (show && m_popup) m_popup->ShowPopup(m_lastPopup[0], m_lastPopup[1], m_lastPopup[2], m_lastPopup[3]);
}

void CTarselDlg::OnDeviceBehavior(uintptr_t wParam) {
    // wParam packs four report bytes, lowest first: 0x00030201 gives b0=1, b1=2, b2=3, b3=0.
    const int b0 = static_cast<int>(wParam & 0xFF), b1 = static_cast<int>((wParam >> 8) & 0xFF),
              b2 = static_cast<int>((wParam >> 16) & 0xFF), b3 = static_cast<int>((wParam >> 24) & 0xFF);
    Log("OnDeviceBehavior  Buffer= %x %x %x %x, nPopByte1=%d", b0, b1, b2, b3, gVar.ms.PopByte1);
    const bool variant4 = config::ConfiguredVeskVariant().IsType4();
    const bool pop = (gVar.ms.Pop & 0xFFFF) != 0;
    // A zero in the deciding byte (b0 for variant 4, else b1) ends the handling.
    if ((variant4 ? b0 : b1) == 0) return;
    profiles::ProfileRecord* p = CurrentProfile();
    const config::SensorCfg* sensor = config::pSensorCfg.load();
    if (!p || !sensor || !m_pairs.ms) {
        Log("pFile=0x%x, pSensorCfg=0x%x, pDevMs=0x%x", p ? 1u : 0u, sensor ? 1u : 0u, m_pairs.ms ? 1u : 0u);
        return;
    }
    if (!Connected(m_pairs.ms)) {
        Log("589");
        return;
    }
    const int code = config::g_nCurSensor.load();
    auto values = [&](int mode, int level, QString* v1, QString* v2) {
        const device::VeskDpiLevel& d = p->ms.modes[mode].dpi[level];
        // Separate X and Y values appear only for three sensor codes and only when ShowXY is set;
        // otherwise v2 stays empty.
        if (gVar.ms.ShowXY != 0 && (code == 0x9800 || code == 0x3360 || code == 0x3389)) {
            *v1 = QString("X %1").arg(d.x);
            *v2 = QString("Y %1").arg(d.y);
        } else {
            *v1 = QString::number(d.x);
        }
    };
    // The sensor's level count is kept within 1..kVeskDpiLevels, so the loops stay inside the dpi
    // array.
    const int levels = std::clamp(sensor->DM, 1, device::kVeskDpiLevels);

    if (!variant4) {
        // In this layout b0 is the mode (1..3) and the low nibble of b1 is the n-th enabled DPI
        // level.
        const int m = b0 - 1, n = b1 & 0x0F;
        if (n == 0 || m < 0 || m > 2) return;
        int count = 0, active = -1;
        // Only enabled levels are counted: with index 1 disabled, n=2 selects index 2, shown as
        // DPI-3.
        for (int i = 0; i < levels; ++i)
            if (p->ms.modes[m].dpi[i].disabled == 0 && ++count == n) {
                active = i;
                break;
            }
        if (active < 0) return;
        QString v1, v2, modeLine;
        values(m, active, &v1, &v2);
        if (gVar.ms.PopByte1 == 1) modeLine = ModeLine(b0, false);
        app::g_nCurDpiLevel[m] = active;
        ShowPopup(QString("DPI-%1").arg(active + 1), v1, v2, modeLine, pop);
        if (setDpiLevel) setDpiLevel(active);
        // A report from another mode switches the profile's mode and refreshes the pages, without
        // writing the mode back to the device.
        if (p->ms.currentMode != static_cast<uint32_t>(m)) {
            Log("SwitchMode to %d", m);
            p->ms.currentMode = static_cast<uint32_t>(m);
            RefreshPages();
        }
        // b3 carries the report rate, which is passed on only when it is not zero.
        if (b3 != 0 && showReportRate) showReportRate(b3);
        return;
    }

    // Protocol variant 4: b0 event kind, b1 mode, b2 value.
    const int m = b1 - 1;
    // Variant 4 accepts only modes 1 and 2.
    if (b1 == 0 || b1 > 2) {
        Log("nProIndex = %d", m);
        return;
    }
    QString modeLine;
    // The mode line appears only when the sensor has more than one mode.
    if (sensor->nModes > 1) modeLine = ModeLine(b1, true);
    if (p->ms.currentMode != static_cast<uint32_t>(m)) {
        Log("SwitchMode to %d", m);
        p->ms.currentMode = static_cast<uint32_t>(m);
        RefreshPages();
    }
    if (b0 == kKindDpi) {
        // The low nibble of b2 is the 1-based level: b2=0x03 selects index 2, shown as DPI-3.
        const int level = (b2 & 0x0F) - 1;
        if (level < 0 || level >= levels) {
            Log("nCurDpiLevel = %d", level);
            return;
        }
        QString v1, v2;
        values(m, level, &v1, &v2);
        app::g_nCurDpiLevel[m] = level;
        ShowPopup(QString("DPI-%1").arg(b2 & 0x0F), v1, v2, modeLine, pop);
        if (setDpiLevel) setDpiLevel(level);
    } else if (b0 == kKindRate) {
        if (b2 < 1 || b2 > 4) {
            Log("Wrong rate value");
            return;
        }
        // The rate popup is always shown, whatever the Pop option says, unlike the DPI popup.
        ShowPopup(QString(), QString("%1 Hz").arg(kRates[b2 - 1]), QString(), modeLine, true);
        if (showReportRate) showReportRate(b2);
    } else if (b0 == kKindLod) {
        const int level = b2 - 1;
        // Values 1..8 map to levels 0..7; without the lodValueTenths hook nothing is shown.
        if (level < 0 || level > 7 || !lodValueTenths) return;
        app::g_nCurLODLevel[m] = level;
        const int v = lodValueTenths(level);
        if (v < 0) return;
        // The hook returns tenths of a millimetre: 15 is shown as "1.5 mm".
        const QString text = QString::asprintf("%0.1f", v / 10.0);
        if (!text.isEmpty()) ShowPopup("LOD", QString("%1 mm").arg(text), QString(), modeLine, true);
    }
}

void CTarselDlg::SyncMode() {
    Log("SyncMode: g_nCurMode=0x%x", static_cast<unsigned>(app::g_nCurMode));
    profiles::ProfileRecord* p = CurrentProfile();
    // Device modes are 1..3 and are stored 0-based in the profile: g_nCurMode 2 sets currentMode
    // 1.
    if (app::g_nCurMode < 1 || app::g_nCurMode > 3 || !p) return;
    Log("SyncMode: Ms.nMode=%x", p->ms.currentMode);
    if (p->ms.currentMode != static_cast<uint32_t>(app::g_nCurMode - 1)) {
        p->ms.currentMode = static_cast<uint32_t>(app::g_nCurMode - 1);
        RefreshPages();
    }
}

void CTarselDlg::SwitchMode(int mode, bool write) {
    Log("SwitchMode to %d", mode);
    profiles::ProfileRecord* p = CurrentProfile();
    // An unchanged mode returns before any write, so SetMode is sent only on a real change.
    if (!p || p->ms.currentMode == static_cast<uint32_t>(mode)) return;
    p->ms.currentMode = static_cast<uint32_t>(mode);
    RefreshPages();
    // The profile and pages change first; a failing SetMode is only logged, and the change is not
    // rolled back.
    if (write && m_pairs.ms && !m_pairs.ms.drv->SetMode(mode))
        Log("SetMode err=0x%x", static_cast<unsigned>(device::LastHidError()));
}

void CTarselDlg::SwitchKeyMode(int keySet) {
    profiles::ProfileRecord* p = CurrentProfile();
    // Key sets are kept in mode index 1, so the mode is switched there, and the device told,
    // first.
    if (p && p->ms.currentMode != 1) SwitchMode(1, true);
    // A key set outside 0..2 still switches the mode but changes no key set.
    if (keySet >= 0 && keySet <= 2) {
        Log("SwitchKeyMode to 0x%x", static_cast<unsigned>(keySet));
        if (p) p->ms.modes[1].activeKeySet = static_cast<uint32_t>(keySet);
        if (m_msDlg) m_msDlg->Refresh();  // the button page shows the key set
    }
}

void CTarselDlg::RefreshPages() {
    profiles::ProfileRecord* p = CurrentProfile();
    const int mode = p ? static_cast<int>(p->ms.currentMode) : -1;
    for (int i = 0; i < 3; ++i)
        if (m_modes[static_cast<size_t>(i)]) m_modes[static_cast<size_t>(i)]->SetChecked(i == mode);
    for (CPageContainer* c : {m_msDlg, m_kbDlg, m_padDlg})
        if (c) c->Refresh();
    update();
}

}  // namespace tarsel::gui
