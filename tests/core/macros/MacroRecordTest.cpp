#include <gtest/gtest.h>

#include <cstring>

#include "TestSupport.h"
#include "core/keys/MacroCipher.h"
#include "core/keys/MacroList.h"
#include "core/keys/MacroRecord.h"
#include "core/platform/Clock.h"
#include "core/platform/Hooks.h"
#include "core/platform/IniFile.h"

using namespace tarsel::keys;
using tarsel::platform::ScopedVirtualClock;

namespace {

uint32_t Le32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

TEST(MacroRecord, FieldsSitAtTheirByteOffsetsLittleEndian) {
    StMacro m;
    m.dwMagic = kMacroMagic;
    m.dwID = 0x00ABCDEF;
    m.dwState = kMacroEventsChanged;
    m.dwAutoDelay = 0x000000F0;
    m.dwLoopMode = kLoopMode2;
    m.SetName("Ab");
    m.Macro_Buffer_ID = 7;
    m.bSealed = kMacroSealed;
    m.wRepeat = 0x1234;
    m.events[0] = {0x41, 0, 1, 0x01020304};
    m.events[170] = {kEvWheelDown, 5, 0, 9};
    uint8_t b[kMacroRecordSize];
    std::memcpy(b, &m, sizeof b);
    EXPECT_EQ(Le32(b + 0), 0xFAFB88A0u);
    EXPECT_EQ(Le32(b + 4), 0x00ABCDEFu);
    EXPECT_EQ(Le32(b + 8), 0x80000000u);
    EXPECT_EQ(Le32(b + 12), 0xF0u);
    EXPECT_EQ(Le32(b + 16), 2u);
    EXPECT_EQ(b[20], 'A');
    EXPECT_EQ(b[21], 0);
    EXPECT_EQ(b[22], 'b');
    EXPECT_EQ(b[24], 0);  // terminator
    EXPECT_EQ(b[100], 7);
    EXPECT_EQ(b[101], 0);
    EXPECT_EQ(b[102], 0xC7);
    EXPECT_EQ(b[104], 0x34);
    EXPECT_EQ(b[105], 0x12);
    // event 0: code, amount, state (u16), delay (u32)
    const uint8_t ev0[8] = {0x41, 0, 1, 0, 4, 3, 2, 1};
    EXPECT_EQ(std::memcmp(b + 106, ev0, 8), 0);
    EXPECT_EQ(b[106 + 170 * 8], 0xF6);
    EXPECT_EQ(b[106 + 170 * 8 + 1], 5);
    EXPECT_EQ(b[106 + 170 * 8 + 4], 9);
    for (int i = 1474; i < 1480; ++i) EXPECT_EQ(b[i], 0) << i;
    EXPECT_EQ(m.EventCount(), 1);  // the list ends at the first all-zero event
}

TEST(MacroCipher, TeaMatchesTheStandardVectorAndInverts) {
    uint32_t v[2] = {0, 0};
    TeaEncipher(v, MacroKey{{0, 0, 0, 0}});
    EXPECT_EQ(v[0], 0x41EA3A0Au);
    EXPECT_EQ(v[1], 0x94BAA940u);
    TeaDecipher(v, MacroKey{{0, 0, 0, 0}});
    EXPECT_EQ(v[0], 0u);
    EXPECT_EQ(v[1], 0u);

    uint32_t w[2] = {0xDEADBEEF, 0x01234567};
    TeaEncipher(w, kDefaultMacroKey);
    EXPECT_NE(w[0], 0xDEADBEEFu);
    TeaDecipher(w, kDefaultMacroKey);
    EXPECT_EQ(w[0], 0xDEADBEEFu);
    EXPECT_EQ(w[1], 0x01234567u);
}

TEST(MacroCipher, NewRecordSurvivesEncipherAndDecipherByteForByte) {
    ScopedVirtualClock clock;
    StMacro m = NewMacro("Round trip");
    m.events[0] = {0x41, 0, 1, 50};
    m.events[1] = {0x41, 0, 0, 10};
    MacroFileBytes file = EncodeMacroFile(m);
    EXPECT_NE(std::memcmp(file.data(), &m, kMacroRecordSize), 0);  // really enciphered
    MacroFileForm form{};
    StMacro back = DecodeMacroFile(file.data(), CurrentMacroKey(), &form);
    EXPECT_EQ(form, MacroFileForm::Tea);
    EXPECT_EQ(std::memcmp(&back, &m, kMacroRecordSize), 0);
    // Each 8-byte block is enciphered on its own: block 0 of the file is TEA of the first two words.
    uint32_t v[2] = {m.dwMagic, m.dwID};
    TeaEncipher(v, CurrentMacroKey());
    EXPECT_EQ(Le32(file.data()), v[0]);
    EXPECT_EQ(Le32(file.data() + 4), v[1]);
}

TEST(MacroCipher, ReadsFilesWrittenByAnIndependentImplementation) {
    struct Case {
        const char* file;
        MacroFileForm form;
        bool valid;
        const char* name;
    } cases[] = {
        {"macros/tea-default-key.mcf", MacroFileForm::Tea, true, "Python"},
        {"macros/older-form.mcf", MacroFileForm::Older, true, "Older"},
        // Rotated back it has the magic but identifier 0: it is TEA-deciphered instead -> garbage.
        {"macros/older-form-zero-id.mcf", MacroFileForm::Tea, false, ""},
        {"malformed/macro-wrong-magic.mcf", MacroFileForm::Tea, false, ""},
    };
    for (const auto& c : cases) {
        std::string bytes = macrotest::ReadAll(macrotest::Fixture(c.file));
        ASSERT_EQ(bytes.size(), kMacroRecordSize) << c.file;
        MacroFileForm form{};
        StMacro m = DecodeMacroFile(reinterpret_cast<const uint8_t*>(bytes.data()), kDefaultMacroKey, &form);
        EXPECT_EQ(form, c.form) << c.file;
        EXPECT_EQ(m.dwMagic == kMacroMagic, c.valid) << c.file;
        if (!c.valid) continue;
        EXPECT_EQ(m.dwID, 0x123456u);
        EXPECT_EQ(m.Name(), c.name);
        EXPECT_EQ(m.wRepeat, 1);
        ASSERT_EQ(m.EventCount(), 2);
        EXPECT_EQ(m.events[0].code, 0x41);
        EXPECT_EQ(m.events[0].state, 1);
        EXPECT_EQ(uint32_t{m.events[0].delay}, 50u);
        EXPECT_EQ(m.events[1].state, 0);
    }
}

TEST(MacroCipher, PlainFilesAreTakenUnchangedOnlyByTheScanReader) {
    std::string bytes = macrotest::ReadAll(macrotest::Fixture("macros/plain.mcf"));
    ASSERT_EQ(bytes.size(), kMacroRecordSize);
    auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    MacroFileForm form{};
    EXPECT_EQ(DecodeMacroFileForScan(p, kDefaultMacroKey, &form).Name(), "Plain");
    EXPECT_EQ(form, MacroFileForm::Plain);
    // Import always deciphers: the plain file does not come out with the magic.
    EXPECT_NE(DecodeMacroFile(p).dwMagic, kMacroMagic);
}

TEST(MacroCipher, KeySettingSyntax) {
    struct Case {
        const char* text;
        bool ok;
        MacroKey key;
    } cases[] = {
        {"8D1F3A27,4B96C0E5,E27A5D13,1C3B79A8", true, kDefaultMacroKey},
        {" 0x1 , 0X2,3 ,ffffffff", true, {{1, 2, 3, 0xFFFFFFFF}}},
        {"1,2,3", false, {}},
        {"1,2,3,4,5", false, {}},
        {"1,2,,4", false, {}},
        {"1,2,3,100000000", false, {}},  // more than 32 bits
        {"1,2,3,4g", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        MacroKey k{{9, 9, 9, 9}};
        EXPECT_EQ(ParseMacroKey(c.text, k), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(k, c.key) << c.text;
        }
    }
}

TEST(MacroCipher, KeyIsReadFromCfgIniAndABadValueFallsBackWithAMessage) {
    std::vector<std::string> shown;
    tarsel::platform::SetMessageHook(
        [&](const std::string& t, const std::string& c) { shown.push_back(c + ": " + t); });
    auto ini = tarsel::platform::IniFile::Parse("[OPT]\nMacroKey=1,2,3,4\n");
    EXPECT_EQ(LoadMacroKey(ini), (MacroKey{{1, 2, 3, 4}}));
    EXPECT_EQ(CurrentMacroKey(), (MacroKey{{1, 2, 3, 4}}));
    EXPECT_TRUE(shown.empty());

    EXPECT_EQ(LoadMacroKey(tarsel::platform::IniFile::Parse("[OPT]\nMacroKey=1,2\n")), kDefaultMacroKey);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Error: Wrong MacroKey value: four hexadecimal words expected");

    EXPECT_EQ(LoadMacroKey(tarsel::platform::IniFile::Parse("[OPT]\n")), kDefaultMacroKey);
    EXPECT_EQ(CurrentMacroKey(), kDefaultMacroKey);
    tarsel::platform::SetMessageHook({});
}

TEST(MacroRecord, NewMacroHasTheDefaultsAndACutName) {
    ScopedVirtualClock clock;
    StMacro m = NewMacro("A name that is much longer than thirty-nine characters");
    EXPECT_EQ(m.dwMagic, kMacroMagic);
    EXPECT_NE(m.dwID, 0u);
    EXPECT_EQ(m.dwState, 0u);
    EXPECT_EQ(m.dwAutoDelay, 1u);
    EXPECT_EQ(m.dwLoopMode, 0u);
    EXPECT_EQ(m.Macro_Buffer_ID, 0);
    EXPECT_EQ(m.wRepeat, 1);
    EXPECT_EQ(m.EventCount(), 0);
    EXPECT_EQ(m.Name(), std::string("A name that is much longer than thirty-nine characters").substr(0, 39));
    EXPECT_EQ(m.szName[39], 0);
    // A character outside the basic plane takes two units and is never split.
    std::string name(38, 'x');
    EXPECT_EQ(NewMacro(name + "\xF0\x9F\x98\x80").Name(), name);
}

TEST(MacroRecord, IdentifiersComeFromTheTimeOfDayAfterA20msPause) {
    ScopedVirtualClock clock;                          // local time 03:00:00.000 + virtual time
    clock.clock.Advance(((4 * 60 + 5) * 1000) + 300);  // 03:04:05.300
    uint32_t id = NewMacroId();                        // 03:04:05.320
    EXPECT_EQ(clock.clock.SleptMs(), 20u);
    EXPECT_EQ(id, (3u << 20) | (4u << 14) | (5u << 8) | (320u & 0xFF));
    // Nothing makes them unique: 256 ms later within the same second gives the same value.
    clock.clock.Advance(236);
    EXPECT_EQ(NewMacroId(), id);
    // The hour keeps only its low four bits: 19:04:05.320 equals 03:04:05.320.
    clock.clock.Advance(16ull * 3600 * 1000 - 276);
    EXPECT_EQ(NewMacroId(), id);
}

// Keys name their macro by identifier: a new one is never one the library (macros or recoil macros)
// already has; the next free identifier is taken, with the same 24 significant bits.
TEST(MacroRecord, ANewIdentifierIsOneNoMacroOfTheLibraryHas) {
    ScopedVirtualClock clock;
    clock.clock.Advance(((4 * 60 + 5) * 1000) + 300);
    const uint32_t id = (3u << 20) | (4u << 14) | (5u << 8) | (320u & 0xFF);  // the time after the pause
    StMacro m{};
    m.dwMagic = kMacroMagic;
    m.dwID = id;
    MacroList.Add(m);
    m.dwID = id + 1;
    BulletList.Add(m);
    EXPECT_EQ(NewMacroId(), id + 2);
    EXPECT_EQ(clock.clock.SleptMs(), 20u);  // one pause, however many are taken
    // The same second 256 ms later gives the same time identifier: taken, so the next one.
    BulletList.Clear();
    clock.clock.Advance(236);
    EXPECT_EQ(NewMacroId(), id + 1);
    MacroList.Clear();
}

TEST(MacroRecord, ButtonCheckFollowsTheConfiguredMask) {
    struct Case {
        MacroEvent ev;
        int mask;
        bool ok;
    } cases[] = {
        {{kEvForwardButton, 0, 1, 0}, 0x7F & ~0x08, false},  // 0xF3 needs bit 3
        {{kEvForwardButton, 0, 1, 0}, 0x08, true},
        {{kEvLeftButton, 0, 1, 0}, 0, false},
        {{kEvWheelDown, 3, 0, 0}, 0x3F, false},  // 0xF6 needs bit 6
        {{kEvWheelDown, 3, 0, 0}, 0x40, true},
        {{kEvMoveVNeg, 3, 0, 0}, 0, true},  // movements and keys are always allowed
        {{0x41, 0, 1, 0}, 0, true},
    };
    for (const auto& c : cases) {
        StMacro m = StMacro{};
        m.events[0] = {0x41, 0, 1, 10};
        m.events[1] = c.ev;
        EXPECT_EQ(ValidateMacroButtons(m, c.mask), c.ok) << std::hex << int(c.ev.code) << " mask " << c.mask;
    }
    // The walk ends at the first event whose code and amount are zero, even with a delay.
    StMacro m{};
    m.events[0] = {0, 0, 0, 100};
    m.events[1] = {kEvLeftButton, 0, 1, 0};
    EXPECT_TRUE(ValidateMacroButtons(m, 0));
}

TEST(MacroList, FindsTheFirstEntryInLoadOrderAndRemovesByIdentifier) {
    CMacroList list;
    StMacro a{}, b{}, c{};
    a.dwID = 5;
    b.dwID = 6;
    c.dwID = 5;
    c.wRepeat = 9;
    list.Add(a);
    list.Add(b);
    StMacro* third = list.Add(c);
    EXPECT_EQ(list.Count(), 3u);
    EXPECT_EQ(list.FindById(5)->wRepeat, 0);  // the first with that id
    EXPECT_TRUE(list.Remove(5));
    EXPECT_EQ(list.FindById(5), third);
    EXPECT_FALSE(list.Remove(77));
    EXPECT_EQ(list.FindById(77), nullptr);
    EXPECT_FALSE(list.Full());
}
