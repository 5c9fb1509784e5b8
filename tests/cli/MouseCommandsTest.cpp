// The mouse commands of tarselctl run as a user would, on the emulated mouse of a private folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>

#include "cli/CliTestUtil.h"

using tarsel::testutil::ReadAll;
using tarsel::testutil::TempDir;

using namespace clitest;

// Each of the six commands must exit 0 on --help and print a usage line that names it. Both words
// are looked for anywhere in standard output, so a help text that never mentions its own command
// fails.
TEST(TarselctlMouse, EveryNewCommandHasHelp) {
    // Every c.Run in a test goes through this one Ctl and its home folder. A later command
    // therefore sees the store, macros and emulated mouse state that earlier commands left behind.
    Ctl c;
    for (const char* cmd : {"apply", "set", "mode", "keycfg", "profiles", "demo"}) {
        Result r = c.Run(std::string(cmd) + " --help");
        EXPECT_EQ(r.status, 0) << cmd;
        EXPECT_TRUE(Has(r.out, std::string("usage: tarselctl")) && Has(r.out, cmd)) << r.out;
    }
}

// Walks apply through its text and JSON output, its flags, profile and mode options, its refusals,
// and a mouse that has been unplugged.
TEST(TarselctlMouse, ApplySendsTheProfileAndReportsProgress) {
    Ctl c;
    Result r = c.Run("apply");
    ASSERT_EQ(r.status, 0) << r.err;
    // The default apply sends profile 1 and reports six progress steps that end at 100.
    EXPECT_TRUE(Has(r.out, "Applied \"Profile 1\" to the mouse (flags 0x6f;")) << r.out;
    EXPECT_TRUE(Has(r.out, "progress 10 20 30 40 90 100\n"));
    EXPECT_TRUE(std::filesystem::exists(c.Data("pro.dct")));  // saved after the apply

    // The lower-case "profile 2" still selects "Profile 2", so the profile lookup ignores case.
    // With flags 8 only the 40 and 100 steps are reported.
    r = c.Run("--json apply --flags 8 --profile \"profile 2\"");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "\"profile\": \"Profile 2\"")) << r.out;
    EXPECT_TRUE(Has(r.out, "\"progress\": [40, 100]"));

    r = c.Run("--json apply --all-modes");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "\"progress\": [10, 20, 30, 40, 65, 90, 100]")) << r.out;  // two modes

    // Status 2 marks a malformed command line, and its message ends with the --help hint. Status 1
    // marks a well-formed request that fails, such as an unknown profile, and its message has no
    // hint.
    struct Case {
        const char* args;
        int status;
        const char* err;
    } cases[] = {
        {"apply --flags xyz", 2,
         "tarselctl apply: --flags takes a hexadecimal number such as 6f, not 'xyz' (try tarselctl apply "
         "--help)\n"},
        {"apply --profile Nobody", 1, "tarselctl apply: no profile named \"Nobody\"\n"},
        {"apply extra", 2, "tarselctl apply: unknown argument 'extra' (try tarselctl apply --help)\n"},
    };
    // Standard error is compared whole, so any extra warning line printed before the refusal fails
    // the case.
    for (const Case& k : cases) {
        r = c.Run(k.args);
        EXPECT_EQ(r.status, k.status) << k.args;
        EXPECT_EQ(r.err, k.err) << k.args;
    }
    // After the emulated mouse is unplugged, apply exits 1. Only the start of its message is
    // checked.
    ASSERT_EQ(c.Run("sim unplug").status, 0);
    r = c.Run("apply");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "tarselctl apply: the mouse was not found, or reading it failed (emulated, "))
        << r.err;
}

// Covers set on each part of the profile, the --apply switch that sends the result, and the
// refusals of set's argument parser.
TEST(TarselctlMouse, SetEditsTheStoreAndApplySendsIt) {
    Ctl c;
    // --colour takes six hex digits, so 00ff00 is stored as 0x00FF00 = 65280, which the profiles
    // show check below expects. The single --dpi value fills both x and y.
    Result r = c.Run("set dpi --level 1 --dpi 500 --colour 00ff00 --apply");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Set dpi of \"Profile 1\", mode 1; sent to the mouse\n");
    // "--json read" asks the mouse, so dpi 500 there shows that --apply reached it. Profiles show,
    // by contrast, reads the stored profile.
    r = c.Run("--json read");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "\"dpi\": 500")) << r.out;
    r = c.Run("--json profiles show \"Profile 1\"");
    // Compact lets the pattern be written without the spaces of the pretty-printed JSON.
    EXPECT_TRUE(Has(Compact(r.out), "{\"x\":500,\"y\":500,\"colour\":65280,\"disabled\":false}")) << r.out;

    // Ctrl+Shift+A on button 4: keyboard code 0x21, modifiers 0x03, HID usage of A 0x04, in slot 4.
    r = c.Run("set key 4 Ctrl+Shift+A --apply");
    ASSERT_EQ(r.status, 0) << r.err;
    // Wire() is the log of bytes sent to the emulated mouse, and the key table is looked for as a
    // substring of it.
    EXPECT_TRUE(Has(c.Wire(), "04 12 00 50 00 00 00 00 11 01 00 00 11 02 00 00 11 04 00 00 21 03 04 00"))
        << c.Wire();

    // Without --apply, set only edits the store. "--precision off" is stored as enhancePrecision
    // false.
    r = c.Run("set pointer --speed 15 --precision off");
    ASSERT_EQ(r.status, 0) << r.err;
    r = c.Run("--json profiles show \"Profile 1\"");
    EXPECT_TRUE(Has(Compact(r.out), "\"speed\":15,\"enhancePrecision\":false")) << r.out;
    // These set forms are checked for exit status only, not for what they store.
    EXPECT_EQ(c.Run("set rate 1000 --mode 2").status, 0);
    EXPECT_EQ(c.Run("set lod --level 1 --value 7 --count 3").status, 0);
    EXPECT_EQ(c.Run("set light --effect 2 --speed 3 --colour 1=ff0000").status, 0);
    EXPECT_EQ(c.Run("set keyset 2").status, 0);
    EXPECT_EQ(c.Run("set debounce 6").status, 0);

    // All of these are argument errors, so each must exit 2 with exactly this message and hint.
    // 400 DPI is refused here because it is no step of sensor 0x3360, though a later test accepts
    // it on sensor 0x3606.
    struct Case {
        const char* args;
        const char* err;
    } cases[] = {
        {"set",
         "tarselctl set: what to set? dpi, rate, lod, debounce, pointer, light, key, keyset or gun (try "
         "tarselctl set --help)\n"},
        {"set dpi --level 1 --dpi 400",
         "tarselctl set: 400 DPI is not a step of the sensor 0x3360 (try tarselctl set --help)\n"},
        {"set rate 300", "tarselctl set: rate takes 125, 250, 500 or 1000 (try tarselctl set --help)\n"},
        {"set dpi --dpi 800",
         "tarselctl set: --level L names the DPI level to change (try tarselctl set --help)\n"},
        {"set dpi --level 11 --dpi 800",
         "tarselctl set: --level takes a number from 1 to 10, not '11' (try tarselctl set --help)\n"},
        {"set key 4 macro:Nothing", "tarselctl set: no macro named \"Nothing\" (try tarselctl set --help)\n"},
        {"set key 30 left",
         "tarselctl set: key takes a button number (1 to 21) and a function (try tarselctl set --help)\n"},
        {"set key 2 Ctrl+Bogus",
         "tarselctl set: unknown function or key 'Bogus' (try tarselctl set --help)\n"},
        {"set pointer --colour 1",
         "tarselctl set: 'pointer' has no option --colour (try tarselctl set --help)\n"},
    };
    for (const Case& k : cases) {
        r = c.Run(k.args);
        EXPECT_EQ(r.status, 2) << k.args;
        EXPECT_EQ(r.err, k.err) << k.args;
    }
}

// A mode beyond the mouse's count is a device-side refusal with status 1. "mode x" is no number,
// so it is a usage error with status 2.
TEST(TarselctlMouse, ModeSwitchesTheMouse) {
    Ctl c;
    Result r = c.Run("mode 2");
    ASSERT_EQ(r.status, 0) << r.err;
    // The message quotes the mode the mouse reports back after the switch.
    EXPECT_EQ(r.out, "Mode 2 active (the mouse reports 2)\n");
    r = c.Run("--json read");
    EXPECT_TRUE(Has(r.out, "\"mode\": 2")) << r.out;
    r = c.Run("mode 3");  // the demo mouse has two modes
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tarselctl mode: the mouse has 2 mode(s)\n");
    EXPECT_EQ(c.Run("mode x").status, 2);
}

// Profile names match without regard to case throughout: SNIPER clashes with Sniper, and rename
// and select find their profiles by lower-case names.
TEST(TarselctlMouse, ProfilesAndKeyConfigurationsTravelThroughFiles) {
    Ctl c;
    ASSERT_EQ(c.Run("profiles add Sniper").status, 0);
    Result r = c.Run("profiles add SNIPER");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tarselctl profiles: A profile with this name already exists.\n");
    ASSERT_EQ(c.Run("profiles rename sniper Scout").status, 0);
    ASSERT_EQ(c.Run("profiles select scout").status, 0);
    // An import names the profile after the file's title, which is the file name without .bkm.
    // This export of Scout therefore comes back as Travel and becomes the current profile.
    const std::string bkm = c.home.Path() + "Travel.bkm";
    r = c.Run("profiles export " + bkm);
    ASSERT_EQ(r.status, 0) << r.err;
    // The exact byte count makes any change to the .bkm layout show up here.
    EXPECT_EQ(std::filesystem::file_size(bkm), 86324u);
    r = c.Run("profiles import " + bkm);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Imported \"Travel\" with 0 macro(s); it is the current profile\n");
    r = c.Run("profiles list");
    EXPECT_TRUE(Has(r.out, "Scout\n")) << r.out;
    // In profiles list, the current profile's line starts with "* " and its hex identifier, while
    // the other lines start with two spaces.
    EXPECT_TRUE(Has(r.out, "* 0x")) << r.out;
    EXPECT_TRUE(Has(r.out, "Travel\n"));
    ASSERT_EQ(c.Run("profiles delete Travel").status, 0);
    EXPECT_FALSE(Has(c.Run("profiles list").out, "Travel"));

    // Refused imports: a title that is no file name, a damaged file; the store keeps its profiles.
    std::filesystem::copy_file(bkm, c.home.Path() + "..bkm");
    // The title of "..bkm" is ".", which the name rule refuses before anything is imported.
    r = c.Run("profiles import " + c.home.Path() + "..bkm");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tarselctl profiles: Profile name \".\" is not a valid file name\n");
    // TARSEL_FIXTURES is a string literal, so it joins the path by plain literal concatenation.
    r = c.Run(std::string("profiles import ") + TARSEL_FIXTURES "/malformed/bkm-one-byte-short.bkm");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tarselctl profiles: Check profile failed.\n");

    const std::string kyg = c.home.Path() + "keys.kyg";
    // Key configurations follow the same pattern: an export, an exact size, then an import that
    // writes keycfg.kyg into the data folder.
    r = c.Run("keycfg export " + kyg);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(std::filesystem::file_size(kyg), 27748u);
    r = c.Run("keycfg import " + kyg);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(c.Data("keycfg.kyg")));
    // A file whose magic does not match is refused with status 1. The unknown keycfg subcommand
    // below is a usage error with status 2.
    r = c.Run(std::string("keycfg import ") + TARSEL_FIXTURES "/malformed/kyg-wrong-magic.kyg");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tarselctl keycfg: This is not a valid keycfg\n");
    EXPECT_EQ(c.Run("keycfg frob x").status, 2);
}

// Macros follow the key that uses them: to the mouse on apply, into an exported profile, and out
// again on import.
TEST(TarselctlMouse, MacroKeysReachTheMouseAndTravelWithTheProfile) {
    Ctl c;
    ASSERT_EQ(c.Run("macro new Reload --events kd:0x41,d:50,ku:0x41").status, 0);
    // "macro:reload" finds the macro "Reload", again without regard to case.
    Result r = c.Run("set key 5 macro:reload --apply");
    ASSERT_EQ(r.status, 0) << r.err;
    // Buffer 1: two events, A down with 50 ms, A up; key 5 plays it (0x70, buffer 1, once).
    EXPECT_TRUE(Has(c.Wire(), "H>D vesk/data 04 30 02 00 00 00 00 00 01 00 02 50 32 04 d0 01 04 00"))
        << c.Wire();
    EXPECT_TRUE(Has(c.Wire(), "11 08 00 00 70 01 01 01"));

    const std::string bkm = c.home.Path() + "Again.bkm";
    r = c.Run("profiles export " + bkm);
    // The export counts one macro because key 5 of Profile 1 refers to it.
    EXPECT_EQ(r.out, "Exported \"Profile 1\" with 1 macro(s) to " + bkm + "\n");
    // A macro file of that name already there: kept unless --overwrite, and the key falls back.
    std::filesystem::create_directories(c.Data("Mac/Again"));
    std::ofstream(c.Data("Mac/Again/Reload.mcf")) << "mine";
    // With a macro file already under Mac/Again, the import still succeeds. The question goes to
    // standard error with the answer no, and the existing four-byte file stays.
    r = c.Run("profiles import " + bkm);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.err, "Question: ")) << r.err;
    EXPECT_TRUE(Has(r.err, "(no; give --overwrite to replace it)"));
    EXPECT_EQ(ReadAll(c.Data("Mac/Again/Reload.mcf")), "mine");
    ASSERT_EQ(c.Run("profiles delete Again").status, 0);
    // Importing again with --overwrite replaces that file with the macro the .bkm carries, which
    // is 1480 bytes.
    r = c.Run("profiles import " + bkm + " --overwrite");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(std::filesystem::file_size(c.Data("Mac/Again/Reload.mcf")), 1480u);
}

// macro show reads a file in whatever form it is given and reports that form. Files it cannot read
// exit 1 with the cause on standard error.
TEST(TarselctlMouse, MacroShowDeciphersEveryFileFormAndRefusesDamagedFiles) {
    Ctl c;
    const std::string mine = c.home.Path() + "Burst.mcf";
    // --out writes the new macro to the given file. Show then reports it as enciphered and gives
    // back the events text exactly as it was typed.
    ASSERT_EQ(c.Run("macro new Burst --events kd:0x41,d:50,ku:0x41 --out " + mine).status, 0);
    Result r = c.Run("--json macro show " + mine);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(Compact(r.out), "\"form\":\"enciphered\",\"kind\":\"macro\"")) << r.out;
    EXPECT_TRUE(Has(Compact(r.out), "\"name\":\"Burst\"")) << r.out;
    EXPECT_TRUE(Has(Compact(r.out), "\"events\":\"kd:0x41,d:50,ku:0x41\"}")) << r.out;

    const std::string fx = TARSEL_FIXTURES;
    // shown is matched as a substring: on standard output when status is 0, and on standard error
    // otherwise.
    struct Case {
        std::string file;
        int status;
        const char* shown;  // on standard output, or on standard error for a refusal
    } cases[] = {
        {fx + "/macros/older-form.mcf", 0, "older macro file\n  name: Older\n"},
        {fx + "/macros/sealed.mcb", 0, "events: 2 (sealed: hidden)"},
        {fx + "/malformed/macro-trailing-bytes.mcf", 0, "(1780 bytes, the rest ignored)"},
        {fx + "/malformed/macro-wrong-magic.mcf", 1, "is not a valid macro file"},
        {fx + "/malformed/macro-100-bytes.mcf", 1, "is not a valid macro file"},
        {fx + "/malformed/macro-empty.mcf", 1, "is not a valid macro file"},
        {c.home.Path() + "none.mcf", 1, " cannot be opened: No such file or directory\n"},
    };
    // A sealed .mcb is read but its events stay hidden, and trailing bytes after a valid macro are
    // accepted with a note of the size. Wrong magic, a 100-byte file and an empty file are all
    // refused with the same message.
    for (const Case& k : cases) {
        r = c.Run("macro show " + k.file);
        EXPECT_EQ(r.status, k.status) << k.file;
        EXPECT_TRUE(Has(k.status ? r.err : r.out, k.shown)) << k.file << "\n" << r.out << r.err;
    }
}

// Two more product folders must load with check-config --strict, which exits 0 only when no
// message was raised while loading. The 3606 folder then serves for the DPI step checks.
TEST(TarselctlMouse, TheLiftOffBarAndPlainProductsLoadCleanlyAnd400DpiIsAStepOf3606) {
    Ctl c;
    namespace fs = std::filesystem;
    // Builds a program folder from the built share/tarsel tree, with the product's own cfg.ini
    // laid over it. Each product is built once, and the folder made for vesk-3606 is reused below
    // rather than built again.
    auto program = [&](const std::string& product) {
        const std::string prog = c.home.Path() + product;
        fs::copy(TARSEL_BINARY_DIR "/share/tarsel", prog, fs::copy_options::recursive);
        fs::copy_file(TARSEL_SOURCE_DIR "/data/products/" + product + "/cfg.ini", prog + "/cfg.ini",
                      fs::copy_options::overwrite_existing);
        return prog;
    };
    for (const char* product : {"vesk-lodbar", "vesk-3606"}) {
        // c.home is passed, so this run uses the same home folder as the c.Run calls.
        Result r = Tarselctl(c.home, "check-config --strict --program-dir " + program(product));
        EXPECT_EQ(r.status, 0) << product << ": " << r.err;
    }
    // The 0x3606 sensor's first step, 400 DPI, has hardware code 0 and is a step all the same.
    const std::string prog = c.home.Path() + "vesk-3606";
    // Level 2 is used. 400 is accepted on this sensor, while 500, a step of 0x3360, is refused
    // with status 2.
    Result r = c.Run("--program-dir " + prog + " set dpi --level 2 --dpi 400");
    EXPECT_EQ(r.status, 0) << r.err;
    r = c.Run("--program-dir " + prog + " set dpi --level 2 --dpi 500");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "tarselctl set: 500 DPI is not a step of the sensor 0x3606 (try tarselctl set --help)\n");
}

// key-text prints the label a function id gets, and the sniper label names the DPI of the step
// given as the last number.
TEST(TarselctlMouse, TheSniperTextNamesTheDpiStepTheMouseLocksTo) {
    // snipe:1 is the sensor's first step: 0x3360's 500 DPI, whose lock code 1 goes to the mouse.
    Ctl c;
    Result r = c.Run("key-text 0x080000A6 0 0 0 1");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Sniper - 500\n");
    r = c.Run("set key 7 snipe:1 --apply");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(c.Wire(), " 42 01 00 00")) << c.Wire();
    // snipe:22 is one past the 21 allowed steps and is a usage error with status 2.
    r = c.Run("set key 7 snipe:22");
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(Has(r.err, "snipe: takes a DPI step of the sensor from 1 to 21")) << r.err;
}

// Each c.Run is a separate tarselctl run, so the imported key table and its macro must be read
// back from files. Apply must neither warn of an invalid key nor lose the macro-play bytes.
TEST(TarselctlMouse, AnImportedKeyConfigurationKeepsItsMacrosAfterARestart) {
    Ctl c;
    ASSERT_EQ(c.Run("macro new M1 --events kd:0x41,d:50,ku:0x41").status, 0);
    ASSERT_EQ(c.Run("set --mode 1 key 4 macro:M1").status, 0);
    const std::string kyg = c.home.Path() + "k.kyg";
    ASSERT_EQ(c.Run("keycfg export " + kyg).status, 0);
    Result r = c.Run("keycfg import " + kyg);
    ASSERT_EQ(r.status, 0) << r.err;
    r = c.Run("apply");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(Has(r.err, "Invalid key")) << r.err;
    // Key 4 plays macro buffer 1 (0x70, buffer 1, once).
    EXPECT_TRUE(Has(c.Wire(), "70 01 01 01")) << c.Wire();
}

// The folder is used straight from the source tree. A named function ("left") is accepted, while a
// raw id that this product's key list does not show is refused with status 2.
TEST(TarselctlMouse, FunctionNamesDoNotDependOnTheLanguageTexts) {
    // The type-4 product: functions are named the same whatever texts its folder holds.
    Ctl c;
    Result r = c.Run("--program-dir " TARSEL_SOURCE_DIR "/data/products/vesk-type4 set key 3 left");
    EXPECT_EQ(r.status, 0) << r.err;
    r = c.Run("--program-dir " TARSEL_SOURCE_DIR "/data/products/vesk-type4 set key 3 0x080000B8");
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(Has(r.err, "is not one this mouse shows")) << r.err;
}

TEST(TarselctlMouse, KeyConfigurationImportThatCannotSaveItsFileFails) {
    Ctl c;
    ASSERT_EQ(c.Run("macro new Kept --events kd:0x41,d:50,ku:0x41").status, 0);
    ASSERT_EQ(c.Run("set --mode 1 key 4 macro:Kept").status, 0);
    const std::string kyg = c.home.Path() + "k.kyg";
    ASSERT_EQ(c.Run("keycfg export " + kyg).status, 0);
    ASSERT_EQ(c.Run("set --mode 1 key 4 middle").status, 0);    // what the profile holds now
    // With a folder in the place of keycfg.kyg, the import cannot write its file and must exit 1.
    std::filesystem::create_directories(c.Data("keycfg.kyg"));  // a folder in the file's place
    Result r = c.Run("keycfg import " + kyg);
    EXPECT_EQ(r.status, 1);
    // Start-up says it cannot read the folder; the import ends with its own failure.
    EXPECT_TRUE(r.err.ends_with("tarselctl keycfg: Write keycfg failed: " + c.Data("keycfg.kyg") + "\n"))
        << r.err;
    // A failed import also leaves no OrgMac folder behind.
    EXPECT_FALSE(std::filesystem::exists(c.Data("OrgMac")));
    // The profile keeps its keys: key 4 is still the middle button, not the imported macro.
    r = c.Run("apply");
    ASSERT_EQ(r.status, 0) << r.err;
    // The export was taken while key 4 played Kept, and key 4 was then set to middle. The macro
    // bytes would reach the wire only if the failed import had changed the profile.
    EXPECT_FALSE(Has(c.Wire(), "70 01 01 01")) << c.Wire();
}
