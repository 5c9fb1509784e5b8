/*
 * Makes driver/model pairs for up to four slots from the family selectors in the configuration,
 * and tears them down. MakePair allocates both halves, points the model at its driver and stores
 * the selector value as the model's type. CreateDevicePairs calls Init on each driver in slot
 * order. The DevicePairs destructor calls Exit on each driver in the reverse order before
 * releasing it.
 */
#include "core/device/DevicePairs.h"

#include "core/device/pad/DrvPad.h"
#include "core/device/pirn/DrvPirn.h"
#include "core/device/tolm/DevTolm.h"
#include "core/device/vesk/DevVesk.h"
#include "core/device/vesk/DrvVesk.h"

namespace tarsel::device {

namespace {

template <class Drv, class Dev>
DevicePair MakePair(Family f, int type) {
    DevicePair p;
    p.family = f;
    p.drv = std::make_unique<Drv>();
    p.dev = std::make_unique<Dev>();
    // The model keeps a raw pointer into the same pair, so the pair must outlive every use of dev.
    p.dev->m_pDrv = p.drv.get();
    p.dev->m_nType = static_cast<uint32_t>(type);
    return p;
}

void Stop(DevicePair& p) {
    if (p.drv) p.drv->Exit();
    // The model is released before the driver so it never holds a pointer to a freed driver.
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

DevicePair MakeDevicePair(const app::GlobalVars& cfg, PairSlot slot) {
    switch (slot) {
        case PairSlot::kMouse:
            // Any non-zero MsFw gives a Vesk pair; the value itself becomes the model's m_nType.
            if (cfg.opt.MsFw != 0) return MakePair<CDrvVesk, CDevVesk>(Family::kVesk, cfg.opt.MsFw);
            break;
        case PairSlot::kKeyboard:
            if (cfg.opt.KbFw == kKbFwTolm) return MakePair<CDrvTolm, CDevTolm>(Family::kTolm, cfg.opt.KbFw);
            break;
        case PairSlot::kPad:
            if (cfg.opt.PadFw == kPadFwPad) return MakePair<CDrvPad, CDevPad>(Family::kPad, cfg.opt.PadFw);
            break;
        case PairSlot::kSwitchKeyboard:
            // The switch keyboard needs a configured KeySwVk[0]. A KbIC matching neither family
            // code leaves the slot empty.
            if (cfg.ms.KeySwVk[0] == 0) break;
            if (cfg.ms.KbIC == kKbIcTolm) return MakePair<CDrvTolm, CDevTolm>(Family::kTolm, cfg.ms.KbIC);
            if (cfg.ms.KbIC == kKbIcPirn) return MakePair<CDrvPirn, CDevPirn>(Family::kPirn, cfg.ms.KbIC);
            break;
    }
    // An empty pair has a null drv, so it tests false.
    return {};
}

DevicePairs CreateDevicePairs(const app::GlobalVars& cfg, IMessageTarget* wnd) {
    auto make = [&](PairSlot slot) {
        DevicePair p = MakeDevicePair(cfg, slot);
        // Only non-empty pairs get Init, and its result is not checked here.
        if (p) p.drv->Init(wnd);
        return p;
    };
    DevicePairs pairs;
    pairs.ms = make(PairSlot::kMouse);
    pairs.kb = make(PairSlot::kKeyboard);
    pairs.pad = make(PairSlot::kPad);
    pairs.kbSw = make(PairSlot::kSwitchKeyboard);
    return pairs;
}

}  // namespace tarsel::device
