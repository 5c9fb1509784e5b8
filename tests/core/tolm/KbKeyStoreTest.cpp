// Storing a picked function on a keyboard key of a profile.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "core/device/tolm/KbKeyStore.h"
#include "core/keys/MacroLimits.h"
#include "core/tolm/TolmTestSupport.h"

namespace tarsel::test {
namespace {

using device::tolm::KbStoreResult;
using device::tolm::StoreKeyFunction;
using Record = std::array<uint8_t, 88>;

keys::KeyInfo Combo(uint8_t mods, uint8_t key1, uint8_t key2) {
    keys::KeyInfo k = KeyFun(0x02000000, mods, key1);
    k.Key2 = key2;
    return k;
}
keys::KeyInfo Macro(uint32_t id) {
    keys::KeyInfo k = KeyFun(0x05000000);
    k.MacroID = id;
    return k;
}

class KbKeyStore : public ::testing::Test, protected TolmConfig, protected TolmProfile {
  protected:
    void SetUp() override {
        limits = app::gMacroLimits;
        app::gMacroLimits.MaxDeviceMacros = 2;
        for (uint32_t id : {0x11u, 0x22u, 0x33u}) keys::MacroList.Add(MakeMacro(id));
    }
    void TearDown() override { app::gMacroLimits = limits; }
    Record Bytes(int k) {
        Record r;
        std::memcpy(r.data(), &Key(k), 88);
        return r;
    }
    // Table key A (K1): picture 0,0,10,10, matrix 4, LED 4, no Fn slot; its function bytes 28..35
    // and the first four bytes from the arguments.
    static Record KeyA(uint32_t funId, std::array<uint8_t, 4> keyBytes, uint32_t macroId = 0) {
        Record r{};
        std::memcpy(&r[0], &funId, 4);
        r[12] = 10, r[16] = 10;  // right, bottom
        r[20] = 4;               // matrix index
        std::memcpy(&r[24], &macroId, 4);
        std::memcpy(&r[28], keyBytes.data(), 4);
        r[36] = r[37] = r[38] = r[39] = 0xFF;  // no Fn slot
        r[76] = 4;                             // LED position
        return r;
    }
    app::MacroLimits limits;
    LogRecorder log;
};

TEST_F(KbKeyStore, CombinationReplacesTheKeyOverItsTableEntry) {
    Key(0).Param = 0x5555;  // left over from an earlier function: the table entry comes first
    Key(0).FnFunID = 0x04000022;
    // A second key is never sent (the entry holds modifiers and one key): nothing is stored.
    const Record before = Bytes(0);
    EXPECT_EQ(StoreKeyFunction(P(), 0, Combo(0x01, 0x5A, 0x42)), KbStoreResult::kTwoKeys);
    EXPECT_EQ(Bytes(0), before);
    EXPECT_EQ(StoreKeyFunction(P(), 0, Combo(0x01, 0x5A, 0)), KbStoreResult::kStored);
    EXPECT_EQ(Bytes(0), KeyA(0x02000000, {0x01, 0x5A, 0, 0}));
    EXPECT_TRUE(log.Has("Key[0][0] set to Ctrl + Z (funid=0x02000000)"));
    Record keyB = KeyA(0x020000A0, {0, 0x42, 0, 0});
    keyB[20] = 5, keyB[76] = 35;
    EXPECT_EQ(Bytes(1), keyB) << "other keys stay";
}

TEST_F(KbKeyStore, SameKeyWithoutChangeStoresNothing) {
    Key(0).Param = 0x5555;
    const Record before = Bytes(0);
    // Same modifiers and key as the table's A.
    EXPECT_EQ(StoreKeyFunction(P(), 0, Combo(0, 0x41, 0)), KbStoreResult::kUnchanged);
    EXPECT_EQ(Bytes(0), before);
    EXPECT_FALSE(log.Has("set to"));
}

TEST_F(KbKeyStore, TheTableEntryAgainIsTheDefault) {
    ASSERT_EQ(StoreKeyFunction(P(), 3, KeyFun(0x04000022)), KbStoreResult::kStored);
    keys::KeyInfo def;
    std::memcpy(static_cast<void*>(&def), &app::gVar.keys.g_defKEY[3], 88);  // left Ctrl, modifier code 17
    EXPECT_EQ(StoreKeyFunction(P(), 3, def), KbStoreResult::kStoredDefault);
    EXPECT_EQ(0, std::memcmp(&Key(3), &app::gVar.keys.g_defKEY[3], 88));
    EXPECT_EQ(Key(3).ModKey, 17);
}

TEST_F(KbKeyStore, MacrosCountAgainstTheDeviceLimit) {
    ASSERT_EQ(StoreKeyFunction(P(), 1, Macro(0x11)), KbStoreResult::kStored);
    ASSERT_EQ(StoreKeyFunction(P(), 2, Macro(0x22)), KbStoreResult::kStored);
    const Record before = Bytes(0);
    EXPECT_EQ(StoreKeyFunction(P(), 0, Macro(0x33)), KbStoreResult::kTooManyMacros);
    EXPECT_EQ(Bytes(0), before);
    // A macro already on a key is no new one.
    EXPECT_EQ(StoreKeyFunction(P(), 0, Macro(0x22)), KbStoreResult::kStored);
    EXPECT_EQ(Bytes(0), KeyA(0x05000000, {0, 0, 0, 0}, 0x22));
    // Replacing the macro of a key frees its place.
    EXPECT_EQ(StoreKeyFunction(P(), 1, Macro(0x33)), KbStoreResult::kStored);

    // A product limit above the keyboard's 32 macro places: the keyboard's holds. (40 table keys,
    // each at a matrix position of its own.)
    for (int k = 6; k <= 40; ++k) {
        app::gVar.keys.g_defKEY[k] = app::gVar.keys.g_defKEY[0];
        app::gVar.keys.g_defKEY[k].nMatrix = static_cast<uint32_t>(20 + k);
    }
    app::gMacroLimits.MaxDeviceMacros = 64;
    for (uint32_t id = 0x100; id <= 0x120; ++id) keys::MacroList.Add(MakeMacro(id));
    for (int k = 0; k < 32; ++k) {
        Key(k).FunID = 0x05000000;
        const uint32_t id = 0x100 + static_cast<uint32_t>(k);
        std::memcpy(Key(k).reserved1, &id, 4);
    }
    EXPECT_EQ(StoreKeyFunction(P(), 40, Macro(0x120)), KbStoreResult::kTooManyMacros);
    EXPECT_EQ(StoreKeyFunction(P(), 40, Macro(0x105)), KbStoreResult::kStored);
}

// The keyboard receives the macros of the keys' Fn layer and of the gestures too.
TEST_F(KbKeyStore, FnLayerAndGestureMacrosCountAgainstTheLimit) {
    Key(0).nFnSlot = 3;  // A: its Fn layer plays macro 0x11
    Key(0).FnFunID = 0x05000000;
    std::memcpy(reinterpret_cast<uint8_t*>(&Key(0)) + 40 + 24, "\x11\0\0\0", 4);
    keys::KeyInfo& g = *device::tolm::GestureRecord(P(), 0);
    g = Macro(0x22);
    g.HwIndex = 20;
    ASSERT_EQ(device::tolm::MacrosAsked(P()), 2);
    EXPECT_EQ(StoreKeyFunction(P(), 1, Macro(0x33)), KbStoreResult::kTooManyMacros);
    EXPECT_EQ(StoreKeyFunction(P(), 1, Macro(0x22)), KbStoreResult::kStored);  // already sent
}

TEST_F(KbKeyStore, NothingInvalidIsStored) {
    struct Case {
        const char* what;
        int k;
        keys::KeyInfo ki;
    } cases[] = {
        {"no key", -1, KeyFun(0x04000022)},
        {"past the keys", device::tolm::kKeyRecords, KeyFun(0x04000022)},
        {"media code without usage", 0, KeyFun(0x04000029)},
        {"macro not in the list", 0, Macro(0x44)},
        {"key without usage", 0, KeyFun(0x02000000, 0x01, 0xFF)},
        {"mouse button without code", 0, KeyFun(0x01000018)},
    };
    const profiles::ProfileRecord before = record;
    for (const Case& c : cases) {
        EXPECT_EQ(StoreKeyFunction(P(), c.k, c.ki), KbStoreResult::kRefused) << c.what;
        EXPECT_EQ(0, std::memcmp(&record, &before, sizeof record)) << c.what;
    }
    EXPECT_EQ(StoreKeyFunction(nullptr, 0, KeyFun(0x04000022)), KbStoreResult::kRefused);
    // A key layer other than the one inside the keyboard area.
    const int32_t layer = 1;
    std::memcpy(P() + device::tolm::kOffLayer, &layer, 4);
    EXPECT_EQ(StoreKeyFunction(P(), 0, KeyFun(0x04000022)), KbStoreResult::kRefused);
    EXPECT_EQ(Key(0).FunID, 0x020000A0u);
}

}  // namespace
}  // namespace tarsel::test
