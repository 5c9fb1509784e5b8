// tarselctl on the keyboard and pad products: their configuration, reading all devices of the desk
// set, applying to the keyboard and the pad, and the emulators' control.
#include <gtest/gtest.h>

#include "CliTestUtil.h"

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
