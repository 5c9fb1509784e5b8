// tarselctl on the keyboard and pad products: their configuration, reading all devices of the desk
// set, applying to the keyboard and the pad, and the emulators' control.
#include <gtest/gtest.h>

#include "CliTestUtil.h"
#include "support/TestFiles.h"

using namespace clitest;

namespace {

const std::string kProducts = TARSEL_SOURCE_DIR "/data/products/";

TEST(KbPadCommands, ProductsPassTheStrictCheckAndPrintTheirSections) {
    TempDir home;
    for (const char* p : {"tolm-keyboard", "lit-pad", "desk-combo"}) {
        const Result r = Tarselctl(home, "--program-dir " + kProducts + p + " check-config --strict");
        EXPECT_EQ(r.status, 0) << p << ": " << r.err;
    }
    const Result r = Tarselctl(home, "--program-dir " + kProducts + "desk-combo check-config");
    EXPECT_TRUE(Has(r.out, "[KB]\nVID=9610\nPID=73\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "[PAD]\nVID=9610\nPID=80\n"));
    const Result bad =
        Tarselctl(home, "--program-dir " TARSEL_FIXTURES "/malformed/kbpad-faults check-config --strict");
    EXPECT_EQ(bad.status, 1);
    EXPECT_TRUE(Has(bad.err, "Warning: Invalid nEffectOffset")) << bad.err;
    EXPECT_TRUE(Has(bad.err, "Warning: Invalid LedParam"));
}

// Product files that would make the keyboard or pad get bytes out of their place or range, or put
// the user's data elsewhere: the strict check refuses each with a message naming the value.
TEST(KbPadCommands, TheStrictCheckRefusesHostileProductFiles) {
    TempDir home;
    const std::string base = ReadAll(kProducts + "desk-combo/cfg.ini");
    // `base` with "key=value" as the first line of `section` (the first of a key wins).
    auto with = [&](const std::string& section, const std::string& lines) {
        std::string cfg = base;
        const size_t at = cfg.find("\n[" + section + "]\n");
        EXPECT_NE(at, std::string::npos) << section;
        return cfg.insert(at + section.size() + 4, lines + "\n");
    };
    const struct {
        const char* section;
        const char* lines;
        const char* message;
    } cases[] = {
        {"KB", "EffectOffset=0", "Warning: EffectOffset 0 and LedModeSelectOffset 4 overlap"},
        {"KB", "EffectOffset=2", "Warning: EffectOffset 2 and LedModeSelectOffset 4 overlap"},
        {"KB", "EffectOffset=6", "Warning: EffectOffset 6 and LedModeSelectOffset 4 overlap"},
        {"KB", "LedModeSelectOffset=20", "Warning: EffectOffset 18 and LedModeSelectOffset 20 overlap"},
        {"KB", "LedModeSelectOffset=45", "Warning: EffectOffset 18 and LedModeSelectOffset 45 overlap"},
        {"KB", "EffectOffset=30\nLedModeSelectOffset=30", "and LedModeSelectOffset 30 overlap"},
        {"OPT", "ProfileNum=1000", "Warning: ProfileNum 1000 is outside 0 to 12"},
        {"KB", "DefLed=0,11,11,3,1", "Warning: DefLed speed step 17 is outside 1 to 16"},
        {"KB", "DefLed=1,0,0,0", "Warning: DefLed speed step 0 is outside 1 to 16"},
        {"PAD", "LedParam=1,0,20,6", "Warning: LedParam speed 0 is outside 1 to 3"},
        {"PAD", "LedParam=1,FF,20,6", "Warning: LedParam speed 255 is outside 1 to 3"},
        {"KB", "RGBIndex=1,1,1", "Warning: R G B Index Error"},
        {"OPT", "appdir=..", "Error: appdir \"..\" is not a valid file name"},
        {"OPT", "appdir=../../x", "Error: appdir \"../../x\" holds a folder separator"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        const TempDir prog;
        testfiles::WriteAll(prog.Path() + "cfg.ini", with(c.section, c.lines));
        const Result r = Tarselctl(home, "--program-dir " + prog.Path() + " check-config --strict");
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_TRUE(Has(r.err, c.message)) << r.err;
    }
    const TempDir prog;
    testfiles::WriteAll(prog.Path() + "cfg.ini", with("KB", "EffectOffset=10\nLedModeSelectOffset=7"));
    const Result fine = Tarselctl(home, "--program-dir " + prog.Path() + " check-config --strict");
    EXPECT_EQ(fine.status, 0) << fine.err;  // next to each other is fine
}

TEST(KbPadCommands, ReadShowsEveryDeviceOfTheDeskSet) {
    Ctl c;
    const std::string prog = "--program-dir " + kProducts + "desk-combo ";
    const Result r = c.Run(prog + "read --json");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(
        Has(r.out, "\"keyboard\": {\n    \"family\": \"Tolm\",\n    \"found\": true,\n    \"read\": true"))
        << r.out;
    EXPECT_TRUE(Has(r.out, "\"keySwitchKeyboard\": {\n    \"family\": \"Pirn\",\n    \"found\": true"));
    EXPECT_TRUE(Has(r.out, "\"pad\": {\n    \"family\": \"pad\",\n    \"found\": true"));
    EXPECT_TRUE(Has(r.out, "\"sensor\": 13152"));  // the mouse as before

    const Result dev = c.Run(prog + "devices");
    for (const char* role : {"tolm command", "tolm data", "pirn matrix", "pad general"})
        EXPECT_TRUE(Has(dev.out, role)) << role << "\n" << dev.out;

    ASSERT_EQ(c.Run(prog + "sim unplug --device pad").status, 0);
    const Result gone = c.Run(prog + "read --json");
    EXPECT_EQ(gone.status, 1);
    EXPECT_TRUE(Has(gone.out, "\"pad\": {\n    \"family\": \"pad\",\n    \"found\": false"));
}

TEST(KbPadCommands, ApplyWritesTheKeyboardAndThePad) {
    Ctl c;
    const std::string prog = "--program-dir " + kProducts + "desk-combo ";
    const Result kb = c.Run(prog + "apply --device kb");
    ASSERT_EQ(kb.status, 0) << kb.err;
    EXPECT_TRUE(Has(kb.out, "to the keyboard (flags 0x7;")) << kb.out;
    // The configuration image (block 3) and the key matrix (block 4) reached the keyboard.
    EXPECT_TRUE(Has(c.Wire(), "H>D kb/data 06 03 00 00 00 00 00 00")) << c.Wire();
    EXPECT_TRUE(Has(c.Wire(), "H>D kb/data 06 04 c8 00 40"));
    const Result pad = c.Run(prog + "apply --device pad --json");
    ASSERT_EQ(pad.status, 0) << pad.err;
    EXPECT_TRUE(Has(c.Wire(), "H>D pad/general 30 50 44 01 42 00 ff 00 00"));
    const Result status = c.Run(prog + "sim status");
    EXPECT_TRUE(Has(status.out, "pad 258a:0050 identity=5044 effect code=1 byte3=0x42")) << status.out;

    const Result none = Tarselctl(c.home, "--sim --program-dir " + kProducts + "lit-pad apply --device kb");
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(Has(none.err, "no Tolm keyboard is configured")) << none.err;
}

}  // namespace

namespace {

std::vector<uint8_t> Slice(const std::vector<uint8_t>& v, size_t at, size_t n) {
    return at + n <= v.size() ? std::vector<uint8_t>(v.begin() + at, v.begin() + at + n)
                              : std::vector<uint8_t>{};
}

constexpr const char* kKbState = "kb-258a-0049.state";

TEST(KbPadCommands, SetKeyboardLightAndKeysReachTheKeyboardsMemory) {
    Ctl c;
    const std::string prog = "--program-dir " + kProducts + "desk-combo set --device kb ";
    // Effect 3 (code 3 with EffectBase 1), speed step 2, brightness step 4, direction 2.
    const Result light =
        c.Run(prog + "light --effect 3 --speed 2 --brightness 4 --direction 2 --apply --json");
    ASSERT_EQ(light.status, 0) << light.err;
    EXPECT_TRUE(Has(light.out, "\"flags\": 2,\n  \"applied\": true")) << light.out;
    const std::vector<uint8_t> image = StateBytes(c, kKbState, "image");
    ASSERT_EQ(image.size(), 136u);
    // Profile bytes 4..6: not the per-key effect, effect code 3, group 0 + StartGp 32.
    EXPECT_EQ(Slice(image, 8 + 4, 3), (std::vector<uint8_t>{0x00, 0x03, 0x20}));
    // Pair of effect 2 at 18 + 4: direction 2 without a direction triple (high nibble 8) with
    // multicolour (7) from LEDParam; (2 - 1) << 4 | (4 - 1).
    EXPECT_EQ(Slice(image, 8 + 22, 2), (std::vector<uint8_t>{0x87, 0x13}));
    EXPECT_EQ(Slice(image, 8 + 62, 2), (std::vector<uint8_t>{0x5A, 0xA5}));

    // A (matrix index 67) becomes B (usage 5); F1 (index 2, Fn slot 0) gets mute on its Fn layer.
    ASSERT_EQ(c.Run(prog + "key A B").status, 0);
    ASSERT_EQ(c.Run(prog + "key F1 mute --fn on --apply").status, 0);
    const std::vector<uint8_t> m = StateBytes(c, kKbState, "matrix");
    ASSERT_EQ(m.size(), 1024u);
    EXPECT_EQ(Slice(m, 4 * 67, 4), (std::vector<uint8_t>{0, 0, 0, 0x05}));
    EXPECT_EQ(Slice(m, 4 * 2, 4), (std::vector<uint8_t>{0x02, 0, 0, 0}));       // Fn slot 0
    EXPECT_EQ(Slice(m, 4 * 132, 4), (std::vector<uint8_t>{0, 0, 0, 0x3A}));     // F1 itself
    EXPECT_EQ(Slice(m, 4 * 180, 4), (std::vector<uint8_t>{0x04, 0, 0, 0xE2}));  // mute

    // The per-key colour effect (14 = GaoshouIndex 13 + 1): A painted in group 2 goes out in the
    // block of groups 1 and 2 at 172, three planes (blue, green, red) at A's LED position 67.
    ASSERT_EQ(c.Run(prog + "light --effect 14 --group 2 --key-colour A=FF8000 --apply").status, 0);
    const std::vector<uint8_t> led = StateBytes(c, kKbState, "led172");
    ASSERT_EQ(led.size(), 792u);
    EXPECT_EQ(led[396 + 67], 0x00);
    EXPECT_EQ(led[396 + 132 + 67], 0x80);
    EXPECT_EQ(led[396 + 264 + 67], 0xFF);
    EXPECT_EQ(StateBytes(c, kKbState, "image")[8 + 4], 1);  // the per-key effect is on
}

TEST(KbPadCommands, SetPadLightReachesThePadsBlock) {
    Ctl c;
    const Result r = c.Run("--program-dir " + kProducts +
                           "desk-combo set --device pad light --effect 4 --speed 3 --brightness 80 "
                           "--colour-mask 0 --colour 2=102030 --apply --json");
    ASSERT_EQ(r.status, 0) << r.err;
    // Identity 50 44, effect code 4, speed 3 | brightness code 2 << 4, one colour in use: 10 20 30.
    std::vector<uint8_t> want(26, 0);
    const uint8_t head[] = {0x50, 0x44, 0x04, 0x23, 0x01, 0x10, 0x20, 0x30};
    std::copy(std::begin(head), std::end(head), want.begin());
    EXPECT_EQ(StateBytes(c, "pad-258a-0050.state", "block"), want);
}

TEST(KbPadCommands, SetRefusesWhatTheKeyboardOrPadCannotTake) {
    Ctl c;
    const std::string prog = "--program-dir " + kProducts + "desk-combo set ";
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"--device kb light --effect 15", "--effect takes a number from 1 to 14"},
        {"--device kb light --group 6", "--group takes a number from 1 to 5"},
        {"--device kb light --key-colour Nope=FF0000", "takes KEY=RRGGBB"},
        {"--device kb key A nosuch", "unknown function or key 'nosuch'"},
        {"--device kb key A B --fn on", "key 'A' has no Fn layer"},
        {"--device kb key A Ctrl+B+C", "a keyboard key takes modifiers and one key"},
        {"--device kb --mode 2 light --speed 3", "have no modes"},
        {"--device pad light --brightness 50", "--brightness takes 32, 80, 112 or 256"},
        {"--device pad key A B", "the pad takes light, not 'key'"},
    };
    for (const auto& k : cases) {
        const Result r = c.Run(prog + k.args);
        EXPECT_EQ(r.status, 2) << k.args;
        EXPECT_TRUE(Has(r.err, k.message)) << k.args << ": " << r.err;
    }
    // Nothing refused was stored: the keyboard still gets its defaults' first matrix entry.
    ASSERT_EQ(c.Run("--program-dir " + kProducts + "desk-combo apply --device kb").status, 0);
    EXPECT_EQ(Slice(StateBytes(c, kKbState, "matrix"), 4 * 67, 4), (std::vector<uint8_t>{0, 0, 0, 0x04}));
    const Result none = c.Run("--program-dir " + kProducts + "lit-pad set --device kb light --speed 2");
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(Has(none.err, "no Tolm keyboard is configured")) << none.err;
}

TEST(KbPadCommands, SwitchKeysTurnTheKeySwitchKeyboardsKeysIntoSwitchKeysAndBack) {
    Ctl c;
    const std::string prog = "--program-dir " + kProducts + "desk-combo ";
    const char* pirn = "pirn-258a-0049.state";
    // KeySwVk 5B and 5C sit at matrix positions 111 and 116.
    Result r = c.Run(prog + "mode --switch-keys on");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "The key-switch keyboard's switch keys are on (emulated, ")) << r.out;
    EXPECT_EQ(Slice(StateBytes(c, pirn, "matrix"), 4 * 111, 4), (std::vector<uint8_t>{1, 0, 0x30, 0x5B}));
    EXPECT_EQ(Slice(StateBytes(c, pirn, "matrix"), 4 * 116, 4), (std::vector<uint8_t>{1, 0, 0x30, 0x5C}));

    const size_t wireBefore = c.Wire().size();
    ASSERT_EQ(c.Run(prog + "mode --switch-keys on").status, 0);
    EXPECT_FALSE(Has(c.Wire().substr(wireBefore), "H>D pirn/matrix"));  // already so: nothing sent

    r = c.Run(prog + "mode --switch-keys off --json");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "\"switchKeys\": false")) << r.out;
    // The left Windows key again.
    EXPECT_EQ(Slice(StateBytes(c, pirn, "matrix"), 4 * 111, 4), (std::vector<uint8_t>{0, 0, 0xE3, 0}));

    r = c.Run(prog + "mode --switch-keys maybe");
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(Has(r.err, "--switch-keys takes on or off, not 'maybe'")) << r.err;
    r = c.Run("mode --switch-keys on");  // the demo mouse has no key-switch keyboard
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "no key-switch keyboard is configured")) << r.err;
    ASSERT_EQ(c.Run(prog + "sim unplug --device pirn").status, 0);
    r = c.Run(prog + "mode --switch-keys on");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "the key-switch keyboard was not found (emulated, ")) << r.err;
}

}  // namespace
