// A profile that travels through a .bkm file (export, delete, import) puts the same bytes in the
// mouse as before: key matrices, macro buffers, general blocks and the rest of its memory.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../vesk/VeskTestSupport.h"
#include "core/device/vesk/DevVesk.h"
#include "core/device/vesk/VeskApply.h"
#include "core/keys/MacroList.h"
#include "core/platform/Clock.h"
#include "core/platform/PointerSettings.h"
#include "core/platform/Texts.h"
#include "core/profiles/ProfileExport.h"
#include "core/profiles/ProfileStore.h"

using namespace tarsel;
using namespace tarsel::device;

namespace {

keys::StMacro TypedMacro(const char* name, uint8_t key, uint32_t holdMs) {
    keys::StMacro m = keys::NewMacro(name);
    m.events[0] = {key, 0, 1, holdMs};  // key down, then wait
    m.events[1] = {key, 0, 0, 0x0100};  // key up; a delay with a zero low byte
    return m;
}

keys::StMacro Recoil(const char* name) {
    keys::StMacro m = keys::NewMacro(name);
    m.events[0] = {keys::kEvRecoilMove, 0, 0x0302, 10};  // x 2, y 3, 10 ms
    m.events[1] = {keys::kEvRecoilMove, 0, 0x0500, 12};  // y 5, 12 ms
    return m;
}

// The mouse memory the apply writes, in one byte string.
std::vector<uint8_t> MouseMemory(const sim::VeskEmulator& mouse) {
    std::vector<uint8_t> v;
    auto put = [&v](const uint8_t* p, size_t n) { v.insert(v.end(), p, p + n); };
    for (int m = 1; m <= 3; ++m) put(mouse.Matrix(m), sim::VeskEmulator::kMatrixSize);
    for (int b = 1; b <= sim::VeskEmulator::kMacroBuffers; ++b) put(mouse.Macro(b), sim::VeskEmulator::kMacroSize);
    for (int m = 1; m <= 3; ++m) put(mouse.General(m), sim::VeskEmulator::kGeneralSize);
    for (int m = 1; m <= 2; ++m) put(mouse.Lod(m), sim::VeskEmulator::kLodSize);
    put(mouse.Gun(), sim::VeskEmulator::kGunSize);
    for (int x : {mouse.Mode(), mouse.Debounce(), mouse.Lod2(), mouse.CalLine()}) v.push_back(static_cast<uint8_t>(x));
    return v;
}

// A mouse of type `msFw` on the emulator, a profile store whose new records get the mouse defaults.
struct RoundTripRig {
    explicit RoundTripRig(int msFw) : cfg(msFw) {
        // Type 4 keeps the lift-off of mode 3 in the general block only: with the slider form
        // (SetLOD2) every mode takes its lift-off step.
        app::gVar.ms.LODBar = msFw == 4 ? 1 : 0;
        keys::MacroList.Clear();
        keys::BulletList.Clear();
        app::SetText("tc_msg20", "A profile with this name already exists.");
        for (int m = 0; m < 3; ++m)
            for (int k = 0; k < 21; ++k) app::gVar.keys.msKeys[m][k].HwIndex = static_cast<uint32_t>(k + 1);
        rig.hub->AddDevice(std::make_unique<sim::VeskEmulator>(test::MouseConfig(msFw)), true);
        drv.SetListenerEnabled(false);
        drv.Init(nullptr);
        EXPECT_EQ(drv.FindDev(), 1);
        factory = test::Mouse(rig).SaveState();
        dev.m_nType = static_cast<uint32_t>(msFw);
        dev.m_pDrv = &drv;
        platform::SetPointerSettings(&pointer);
        profiles::FamilyInit init;
        init.mouse = [this](profiles::ProfileRecord& r) { dev.InitProfile(reinterpret_cast<uint8_t*>(&r)); };
        store = std::make_unique<profiles::CProfileStore>(user.path, init);
    }
    ~RoundTripRig() {
        platform::SetPointerSettings(nullptr);
        keys::MacroList.Clear();
        keys::BulletList.Clear();
    }
    // Every mode, starting from a mouse fresh from the factory, so that nothing of an earlier
    // apply can stand in for a buffer that was not written.
    std::vector<uint8_t> ApplyFresh(profiles::ProfileRecord& record) {
        std::string err;
        EXPECT_TRUE(test::Mouse(rig).LoadState(factory, &err)) << err;
        dev.m_bWriteAllModes = 1;
        EXPECT_EQ(dev.Apply(reinterpret_cast<uint8_t*>(&record), nullptr, kMsgApplyProgressVesk, 0x806F), 1);
        return MouseMemory(test::Mouse(rig));
    }

    test::VeskConfig cfg;
    platform::ScopedVirtualClock clock;
    test::TempDir state, user;
    test::SimRig rig{state.path};
    CDrvVesk drv;
    CDevVesk dev;
    platform::ProgramPointerSettings pointer;
    std::unique_ptr<profiles::CProfileStore> store;
    std::string factory;  // the mouse's state before any apply
};

}  // namespace

TEST(VeskApplyRoundTrip, ExportDeleteImportGivesTheSameDeviceBytes) {
    for (int msFw : {2, 4}) {
        SCOPED_TRACE("MsFw " + std::to_string(msFw));
        RoundTripRig r(msFw);
        profiles::ProfileRecord* p = r.store->List().Append(r.store->NewRecord("Raid"));
        ASSERT_NE(p, nullptr);
        r.store->SetCurrent(p);
        const uint32_t reload = keys::MacroList.Add(TypedMacro("Reload", 0x52, 40))->dwID;
        const uint32_t heal = keys::MacroList.Add(TypedMacro("Heal", 0x48, 0x0200))->dwID;
        const uint32_t spray = keys::BulletList.Add(Recoil("Spray"))->dwID;
        auto setKey = [p](int mode, int k, uint32_t funId, uint32_t macroId) {
            keys::KeyInfo& ki = p->ms.modes[mode].keySets[0][k];
            ki.FunID = funId;
            ki.MacroID = macroId;
        };
        setKey(0, 3, 0x05000000, reload);
        setKey(0, 4, 0x05000000, heal);
        setKey(1, 2, 0x05000000, heal);  // the same macro in another mode
        setKey(2, 5, 0x0C000000, spray);
        p->ms.currentMode = 2;

        const std::vector<uint8_t> before = r.ApplyFresh(*p);
        // The apply did write the macros: the key of mode 1 plays a buffer that holds two events.
        ASSERT_EQ(test::Mouse(r.rig).Matrix(1)[3 * 4], 0x70);
        ASSERT_EQ(test::Mouse(r.rig).Macro(test::Mouse(r.rig).Matrix(1)[3 * 4 + 1])[1], 2);

        const std::string bkm = r.user.path + "Raid.bkm";
        const profiles::TransferResult ex = profiles::ExportProfile(*p, bkm);
        ASSERT_TRUE(ex.ok) << ex.error;
        EXPECT_EQ(ex.nMacros, 3);

        // Delete the profile and every macro it used.
        r.store->SetCurrent(nullptr);
        ASSERT_TRUE(r.store->List().Remove(p));
        for (uint32_t id : {reload, heal}) ASSERT_TRUE(keys::MacroList.Remove(id));
        ASSERT_TRUE(keys::BulletList.Remove(spray));
        ASSERT_EQ(r.store->List().Count(), 0u);

        const profiles::TransferResult im = profiles::ImportProfile(*r.store, bkm, r.user.path);
        ASSERT_TRUE(im.ok) << im.error;
        ASSERT_NE(im.record, nullptr);
        EXPECT_EQ(im.record->Name(), "Raid");
        EXPECT_EQ(im.nMacros, 3);

        const std::vector<uint8_t> after = r.ApplyFresh(*im.record);
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i)
            ASSERT_EQ(after[i], before[i]) << "first difference at byte " << i;
    }
}
