// Tolm keyboard bytes computed by hand: key codes, macros, the key matrix with its Fn layer and
// macros, the profile bytes, the RGB table and the per-key colour blocks.
#include <gtest/gtest.h>

#include "TolmTestSupport.h"

using namespace tarsel;
using namespace tarsel::device;

namespace {

using test::KeyFun;

TEST(TolmEncoding, KeyFunctionsBecomeMatrixEntries) {
    test::TolmConfig cfg;
    keys::MacroList.Add(test::MakeMacro(0x77, 1));
    keys::KeyInfo macro = KeyFun(0x05000000);
    macro.MacroID = 0x77;
    keys::KeyInfo lost = KeyFun(0x05000000);
    lost.MacroID = 0x78;
    struct Case {
        const char* what;
        keys::KeyInfo ki;
        uint32_t code;
    } cases[] = {
        {"left button", KeyFun(0x01000011), 0x070000F0},
        {"middle button", KeyFun(0x01000013), 0x070000F1},
        {"mouse 0x17", KeyFun(0x01000017), 0x130},
        {"Shift+A", KeyFun(0x020000A0, 0x02, 0x41), 0x0204},
        {"key 250", KeyFun(0x020000A0, 0, 250), 0x20000000},
        {"right Win alone", KeyFun(0x020000A0, 0x80, 0), 0x060000E3},
        {"two modifiers alone", KeyFun(0x020000A0, 0x03, 0), 0},
        {"Enter of the main block", KeyFun(0x020000A0, 0, 13, 0, 81), 0x28},
        {"Enter of the keypad", KeyFun(0x020000A0, 0, 13, 0, 130), 0x58},
        {"media 0x22", KeyFun(0x03000022), 0x040000CD},
        {"media 0x39", KeyFun(0x04000039), 0x0400022A},
        {"macro, loop mode 1", macro, 0x10000500},
        {"macro that is gone", lost, tolm::kInvalidCode},
        {"fire key on left Shift", KeyFun(0x080000A4, 0, 0, 0x00A00510), 0x1005E120},
        {"fire key on a button", KeyFun(0x080000A4, 0, 0, 0x00F00302), 0x0203F020},
        {"disabled", KeyFun(0x080000A2), 0},
        {"special 0xAB", KeyFun(0x080000AB), 0x0650},
        {"special 0xB3", KeyFun(0x080000B3), 0x0D000200},
        {"hardware code", KeyFun(0x09000001, 0, 0, 0x12345678), 0x12345678},
        {"unknown group", KeyFun(0x0B000001), tolm::kInvalidCode},
        {"empty", KeyFun(0), tolm::kInvalidCode},
    };
    for (const Case& c : cases) EXPECT_EQ(tolm::KeyCode(c.ki), c.code) << c.what;
}

TEST(TolmEncoding, MacroEventsAreTwoOrSixBytes) {
    test::TolmConfig cfg;
    keys::StMacro m{};
    m.wRepeat = 0;
    m.events[0] = {0x41, 0, 1, 10};    // press A, 10 ms
    m.events[1] = {0x41, 0, 0, 2};     // release A, 2 ms
    m.events[2] = {0x41, 0, 1, 1234};  // press A, 1234 ms
    m.events[3] = {0xE8, 0, 1, 10};    // a code without usage: skipped
    m.events[4] = {0xA0, 0, 0, 127};   // release left Shift
    uint8_t out[128];
    const int used = tolm::EncodeMacro(m, out);
    const std::vector<uint8_t> want = {0x00, 0x01, 0x0A, 0x04, 0x83, 0x04, 0x22, 0x04,
                                       0x00, 0x03, 0x00, 0x0C, 0xFF, 0xE1, 0x00, 0x00};
    EXPECT_EQ(std::vector<uint8_t>(out, out + want.size()), want);
    EXPECT_EQ(used, 14 + 2);
}

TEST(TolmEncoding, MacroStopsBeforeTheEventThatWouldNotFit) {
    test::TolmConfig cfg;
    keys::StMacro m{};
    m.wRepeat = 0x0102;
    for (int i = 0; i < 100; ++i) m.events[i] = {0x41, 0, 1, 200};  // six bytes each
    uint8_t out[128];
    tolm::EncodeMacro(m, out);
    EXPECT_EQ(out[0], 0x01);
    EXPECT_EQ(out[1], 0x02);
    // 20 events of six bytes reach position 122: the next one (needing 121 or less) is left out.
    EXPECT_EQ(out[2 + 6 * 19], 0x03);  // 200 % 100 = 0, sent as 3
    EXPECT_EQ(out[2 + 6 * 20], 0x00);
    for (int i = 0; i < 64; ++i) m.events[i] = {0x41, 0, 1, 5};  // two bytes each
    tolm::EncodeMacro(m, out);
    EXPECT_EQ(out[124], 0x05);  // the 62nd event at 124..125, nothing after it
    EXPECT_EQ(out[126], 0x00);
    EXPECT_EQ(out[127], 0x00);
}

TEST(TolmEncoding, MatrixCarriesKeysFnLayerAndPairedPositions) {
    test::TolmConfig cfg;
    test::TolmProfile p;
    // A: Fn slot 3, Fn layer = media 0x22. B: Fn slot 50 (past the table). 1: Fn slot 4 without Fn function.
    p.Key(0).nFnSlot = 3;
    p.Key(0).FnFunID = 0x03000022;
    p.Key(1).nFnSlot = 50;
    p.Key(1).FnFunID = 0x03000022;
    p.Key(5).nFnSlot = 4;
    const tolm::FillResult r = tolm::FillMatrix(p.P());
    EXPECT_EQ(r.matrix[4], 0x02000003u);
    EXPECT_EQ(r.matrix[132 + 3], 0x04u);        // A's own function in the Fn single-key table
    EXPECT_EQ(r.matrix[180 + 3], 0x040000CDu);  // its Fn function in the combination table
    EXPECT_EQ(r.matrix[5], 0x05u);              // slot 50 would land in the combination table
    EXPECT_EQ(r.matrix[180 + 2], 0u);
    EXPECT_EQ(r.matrix[10], 0x1Eu);  // no Fn function: the key keeps its own
    EXPECT_EQ(r.matrix[132 + 4], 0u);
    EXPECT_EQ(r.matrix[81], 0x28u);
    EXPECT_EQ(r.matrix[130], 0x58u);
    EXPECT_EQ(r.matrix[75], 0x060000E0u);  // left Ctrl, copied to its paired position
    EXPECT_EQ(r.matrix[80], 0x060000E0u);
    EXPECT_EQ(r.count, 0);
}

TEST(TolmEncoding, EveryDistinctMacroGetsItsOwnBufferAlsoOnTheFnLayer) {
    test::TolmConfig cfg;
    test::TolmProfile p;
    keys::MacroList.Add(test::MakeMacro(0x10, 0, 0x41));
    keys::MacroList.Add(test::MakeMacro(0x20, 2, 0x42));
    keys::MacroList.Add(test::MakeMacro(0x30, 1, 0x43));
    p.SetMacro(0, 0x10);  // A
    p.SetMacro(1, 0x20);  // B
    p.SetMacro(5, 0x10);  // 1: the same macro as A
    // Enter: Fn slot 7 whose Fn layer plays macro 0x30.
    p.Key(2).nFnSlot = 7;
    p.Key(2).FnFunID = 0x05000000;
    *reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(&p.Key(2)) + 40 + 24) = 0x30;
    const tolm::FillResult r = tolm::FillMatrix(p.P());
    EXPECT_EQ(r.count, 3);
    EXPECT_EQ(r.matrix[4], 0x10000100u);   // buffer 1
    EXPECT_EQ(r.matrix[5], 0x10000401u);   // buffer 2
    EXPECT_EQ(r.matrix[10], 0x10000100u);  // buffer 1 again
    EXPECT_EQ(r.matrix[81], 0x02000007u);
    EXPECT_EQ(r.matrix[132 + 7], 0x28u);
    EXPECT_EQ(r.matrix[180 + 7], 0x10000502u);  // buffer 3, not buffer 1
    ASSERT_EQ(r.macros.size(), 3u * 128);
    EXPECT_EQ(r.macros[2 + 1], 0x04);                                        // macro 1 presses A
    EXPECT_EQ(r.macros[128 + 2 + 1], 0x05);                                  // macro 2 presses B
    EXPECT_EQ(r.macros[256 + 2 + 1], 0x06);                                  // macro 3 presses C
    for (const auto& m : keys::MacroList) EXPECT_EQ(m->Macro_Buffer_ID, 0);  // the list is untouched
}

// The keyboard's order: keys, then 75 and 80 paired, then gestures, then the macro numbers, each
// into the entry that plays the macro.
TEST(TolmEncoding, MacroNumbersGoWhereTheKeyPlaysThemAfterPairingAndGestures) {
    test::TolmConfig cfg;
    test::TolmProfile p;
    keys::MacroList.Add(test::MakeMacro(0x10, 0, 0x41));
    keys::MacroList.Add(test::MakeMacro(0x20, 0, 0x42));
    keys::MacroList.Add(test::MakeMacro(0x30, 2, 0x43));
    p.SetMacro(0, 0x10);  // A (matrix 4): buffer 1
    p.SetMacro(3, 0x30);  // left Ctrl (matrix 75), played repeatedly: buffer 2
    // 1 (matrix 10): Fn slot 4 with a media Fn function; its own function, macro 0x20 (buffer 3),
    // moves to the Fn single-key table. A gesture, Ctrl + Alt + Page Up, takes matrix position 10.
    p.SetMacro(5, 0x20);
    p.Key(5).nFnSlot = 4;
    p.Key(5).FnFunID = 0x03000022;
    keys::KeyInfo& g = *tolm::GestureRecord(p.P(), 0);
    g = test::KeyFun(0x020000A0, 0x05, 0x21, 0, 10);

    const tolm::FillResult r = tolm::FillMatrix(p.P());
    EXPECT_EQ(r.count, 3);
    EXPECT_EQ(r.matrix[4], 0x10000100u);
    EXPECT_EQ(r.matrix[10], 0x0000054Bu);       // the gesture's, untouched by the key's macro
    EXPECT_EQ(r.matrix[132 + 4], 0x10000102u);  // the key's own macro, numbered where it is played
    EXPECT_EQ(r.matrix[180 + 4], 0x040000CDu);
    EXPECT_EQ(r.matrix[75], 0x10000401u);
    EXPECT_EQ(r.matrix[80], 0x10000400u);  // paired before the numbers were given
}

TEST(TolmEncoding, ProfileBytesFollowTheLayoutSettings) {
    test::TolmConfig cfg("OurCfg=0x11\nDefCfg=0x22\n", "[OPT]\nDirect1=2,3,9\n");
    test::TolmProfile p;
    tolm::Effect(p.P(), 1)->direction = 2;  // effect code 2: the triple gives 9
    tolm::Effect(p.P(), 2)->direction = 2;  // effect code 3: no triple, 8
    tolm::Effect(p.P(), 5)->colourNo = 0x13;
    tolm::Effect(p.P(), 12)->speed = 16;
    tolm::Effect(p.P(), 12)->brightness = 1;
    tolm::Image image{};
    tolm::FillImage(p.P(), image, false);
    const uint8_t* pb = image.data() + 8;
    EXPECT_EQ(image[0], 0x11);
    EXPECT_EQ(pb[4], 0);      // effect 0 is not the per-key effect
    EXPECT_EQ(pb[5], 1);      // effect code
    EXPECT_EQ(pb[6], 32);     // group 0 + StartGp
    EXPECT_EQ(pb[18], 0x07);  // multicolour, direction 1
    EXPECT_EQ(pb[19], 0x23);  // speed 3, brightness 4
    EXPECT_EQ(pb[20], 0x97);
    EXPECT_EQ(pb[22], 0x87);
    EXPECT_EQ(pb[28], 0x03);  // multicolour off: the colour number's low nibble
    EXPECT_EQ(pb[18 + 24 + 1], 0xF0);
    EXPECT_EQ(pb[44], 0x00);  // after the 13 pairs
    EXPECT_EQ(pb[62], 0x5A);
    EXPECT_EQ(pb[63], 0xA5);
    tolm::SetCurrentEffect(p.P(), 13);
    tolm::FillImage(p.P(), image, true);
    EXPECT_EQ(image[0], 0x22);
    EXPECT_EQ(pb[4], 1);  // 13 is the per-key effect (GaoshouIndex), just after the 13 effects
    EXPECT_EQ(pb[5], 14);
    EXPECT_EQ(pb[44], 0x00);  // still 13 pairs
    tolm::SetCurrentEffect(p.P(), 14);
    tolm::FillImage(p.P(), image, true);
    EXPECT_EQ(pb[4], 0);  // 14 is no effect of this keyboard: effect 0 is used
    EXPECT_EQ(pb[5], 1);
}

TEST(TolmEncoding, RgbTablePlacesColoursByRgbIndex) {
    for (const char* order : {"", "RGBIndex=0,1,2\n"}) {
        test::TolmConfig cfg(order);
        test::TolmProfile p;
        tolm::Effect(p.P(), 0)->colours[0] = 0x332211;  // red 0x11, green 0x22, blue 0x33
        const std::vector<uint8_t> t = tolm::RgbTable(p.P());
        ASSERT_EQ(t.size(), 21u + 21 * 13);
        EXPECT_EQ(std::vector<uint8_t>(t.begin(), t.begin() + 21), std::vector<uint8_t>(21, 0));
        const std::vector<uint8_t> first(t.begin() + 21, t.begin() + 27);
        if (*order)
            EXPECT_EQ(first, (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x00, 0x00, 0xFF}));  // then blue
        else
            EXPECT_EQ(first, (std::vector<uint8_t>{0x33, 0x22, 0x11, 0xFF, 0x00, 0x00}));
    }
}

TEST(TolmEncoding, ColourBlocksHoldThreePlanesPerGroupByLedPosition) {
    test::TolmConfig cfg("GaoshouKey1=41\nGaoshouKey2=42,31,99\nclrGaoshou=17,34,51\n");  // 0x332211
    test::TolmProfile p;
    EXPECT_EQ(tolm::GroupColours(p.P(), 0)[4], 0x332211u);
    const tolm::LedBlock b = tolm::LedBlockOf(p.P(), 0);
    // Group 0: A at LED 4.
    EXPECT_EQ(b[4], 0x33);
    EXPECT_EQ(b[132 + 4], 0x22);
    EXPECT_EQ(b[264 + 4], 0x11);
    EXPECT_EQ(b[35], 0x00);
    // Group 1: B at LED 35 (shared with 57 and 100), 1 at LED 57.
    const uint8_t* g1 = b.data() + 396;
    for (int led : {35, 57, 100}) EXPECT_EQ(g1[led], 0x33) << led;
    EXPECT_EQ(g1[264 + 100], 0x11);
    // 0x99 names no key: logged and left out.
}

TEST(TolmEncoding, DefaultsComeFromLedParamAndDefLed) {
    test::TolmConfig cfg("DefLed=2,5,6,0,1\nGaoshouGroupNum=3\n");
    test::TolmProfile p;
    EXPECT_EQ(tolm::CurrentEffect(p.P()), 2);
    const tolm::EffectRecord& e2 = *tolm::Effect(p.P(), 2);
    EXPECT_EQ(e2.speed, 5);
    EXPECT_EQ(e2.brightness, 6);
    EXPECT_EQ(e2.direction, 1);  // 0 counts as 1
    EXPECT_EQ(e2.multicolour, 1);
    const tolm::EffectRecord& e5 = *tolm::Effect(p.P(), 5);  // pair 0x00, 0x23
    EXPECT_EQ(e5.speed, 3);
    EXPECT_EQ(e5.brightness, 4);
    EXPECT_EQ(e5.multicolour, 0);
    EXPECT_EQ(e5.colours[1], 0xFF0000u);
    EXPECT_EQ(p.record.kbArea[tolm::kOffGroupFlags - 616 + 2], 1);
    EXPECT_EQ(p.record.kbArea[tolm::kOffGroupFlags - 616 + 3], 0);
    EXPECT_NE(tolm::Effect(p.P(), 13), nullptr);  // the per-key effect after the EffectNum effects
    EXPECT_EQ(tolm::Effect(p.P(), 14), nullptr);  // no other
}

}  // namespace
