#include "core/device/DevicePairs.h"

#include "core/device/pad/DrvPad.h"
#include "core/device/pirn/DrvPirn.h"
#include "core/device/tolm/DevTolm.h"
#include "core/device/vesk/DevVesk.h"
#include "core/device/vesk/DrvVesk.h"

namespace tarsel::device {

namespace {

template <class Drv, class Dev>
DevicePair MakePair(Family f, uint32_t type, IMessageTarget* wnd) {
    DevicePair p;
    p.family = f;
    p.drv = std::make_unique<Drv>();
    p.dev = std::make_unique<Dev>();
    p.dev->m_pDrv = p.drv.get();
    p.dev->m_nType = type;
    p.drv->Init(wnd);
    return p;
}

void Stop(DevicePair& p) {
    if (p.drv) p.drv->Exit();
    p.dev.reset();
    p.drv.reset();
}

}  // namespace

DevicePairs::~DevicePairs() {
    Stop(kbSw);
    Stop(pad);
    Stop(kb);
    Stop(ms);
}

DevicePairs CreateDevicePairs(const app::GlobalVars& cfg, IMessageTarget* wnd) {
    DevicePairs pairs;
    if (cfg.opt.MsFw != 0)
        pairs.ms = MakePair<CDrvVesk, CDevVesk>(Family::kVesk, static_cast<uint32_t>(cfg.opt.MsFw), wnd);
    if (cfg.opt.KbFw == kKbFwTolm)
        pairs.kb = MakePair<CDrvTolm, CDevTolm>(Family::kTolm, static_cast<uint32_t>(cfg.opt.KbFw), wnd);
    if (cfg.opt.PadFw == kPadFwPad)
        pairs.pad = MakePair<CDrvPad, CDevPad>(Family::kPad, static_cast<uint32_t>(cfg.opt.PadFw), wnd);
    if (cfg.ms.KeySwVk[0] != 0) {
        if (cfg.ms.KbIC == kKbIcTolm)
            pairs.kbSw = MakePair<CDrvTolm, CDevTolm>(Family::kTolm, static_cast<uint32_t>(cfg.ms.KbIC), wnd);
        else if (cfg.ms.KbIC == kKbIcPirn)
            pairs.kbSw = MakePair<CDrvPirn, CDevPirn>(Family::kPirn, static_cast<uint32_t>(cfg.ms.KbIC), wnd);
    }
    return pairs;
}

}  // namespace tarsel::device
