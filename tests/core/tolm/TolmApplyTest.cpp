// The Tolm driver and apply sequence against the emulated keyboard: what lands in its memory and the
// reports on the wire, in order.
#include <gtest/gtest.h>

#include <cstring>

#include "TolmTestSupport.h"
#include "sim/SimHub.h"
#include "support/TestFiles.h"

using namespace tarsel;
using namespace tarsel::device;

namespace {

// "<collection> <first bytes>" of every report sent, for comparing sequences.
std::vector<std::string> Shape(const std::vector<test::WireReport>& sent, size_t from = 0) {
    std::vector<std::string> out;
    for (size_t i = from; i < sent.size(); ++i) {
        const auto& r = sent[i];
        char b[48];
        std::snprintf(b, sizeof b, "%s %02x %02x %02x", r.label.c_str(), r.bytes[0], r.bytes[1],
                      r.bytes.size() > 2 ? r.bytes[2] : 0);
        out.push_back(b);
    }
    return out;
}

TEST(TolmApply, FullApplySendsProfileEffectsAndMatrixInOrder) {
    test::TolmRig r("PSD=01,02,03,04\nOurCfg=5\n");
    const size_t mark = r.Sent().size();
    ASSERT_EQ(r.Apply(kTolmApplyFull), 1);
    const auto got = Shape(r.Sent(), mark);
    const std::vector<std::string> expect = {
        "kb/cmd 05 01 01",  "kb/cmd 05 83 00", "kb/data 06 03 00",  // image with bytes 13, 14 cleared
        "kb/data 06 08 a8",                                         // RGB table
        "kb/cmd 05 84 c8",                                          // read the matrix (SyncKB)
        "kb/data 06 04 c8",                                         // key matrix
        "kb/data 06 03 00",                                         // the new image
    };
    EXPECT_EQ(got, expect);
    const sim::TolmEmulator& kb = r.Kb();
    EXPECT_EQ(kb.Identity()[3], 0x04);
    EXPECT_EQ(kb.Image()[0], 5);
    EXPECT_EQ(kb.Image()[8 + 5], 1);      // effect code
    EXPECT_EQ(kb.Image()[8 + 18], 0x07);  // effect 0's pair
    EXPECT_EQ(kb.Image()[8 + 19], 0x23);
    EXPECT_EQ(kb.Rgb()[21 + 2], 0xFF);  // red at position 2 of the first triple
    // Key A (matrix 4): usage 4, big-endian.
    EXPECT_EQ(std::vector<uint8_t>(kb.Matrix().begin() + 16, kb.Matrix().begin() + 20),
              (std::vector<uint8_t>{0, 0, 0, 4}));
    std::vector<int> progress;
    for (PostedMessage m; r.window.TryPop(&m);) progress.push_back(static_cast<int>(m.wParam));
    EXPECT_EQ(progress, (std::vector<int>{20, 40, 100}));
}

TEST(TolmApply, PerKeyEffectWritesColourBlocksInsteadOfTheRgbTable) {
    test::TolmRig r(
        "EffectNum=14\nGaoshouKey1=41\nGaoshouKey2=41\nGaoshouKey3=41\nGaoshouKey4=41\nGaoshouKey5=42\n");
    tolm::SetCurrentEffect(r.P(), 13);  // GaoshouIndex
    const size_t mark = r.Sent().size();
    ASSERT_EQ(r.Apply(kTolmApplyProfile | kTolmApplyAllGroups), 1);
    const auto got = Shape(r.Sent(), mark);
    const std::vector<std::string> expect = {"kb/cmd 05 83 00",  "kb/data 06 03 00", "kb/data 06 09 ac",
                                             "kb/data 06 09 b0", "kb/data 06 09 b4", "kb/data 06 03 00"};
    EXPECT_EQ(got, expect);
    EXPECT_EQ(r.Kb().Image()[8 + 4], 1);  // the per-key effect is current
    EXPECT_EQ(r.Kb().LedBlock(172)[4], 0xFF);
    EXPECT_EQ(r.Kb().LedBlock(180)[35], 0xFF);  // group 4 in the third block, groups 4 and 5
    // Only the current group's block with flag 0x10; a stored group past the groups counts as 0.
    *reinterpret_cast<uint16_t*>(r.P() + tolm::kOffCurGroup) = 14;
    const size_t mark2 = r.Sent().size();
    ASSERT_EQ(r.Apply(kTolmApplyCurGroup), 1);
    EXPECT_EQ(Shape(r.Sent(), mark2), (std::vector<std::string>{"kb/data 06 09 ac"}));
}

TEST(TolmApply, NineMacrosFillTwoMacroBlocks) {
    test::TolmRig r;
    for (uint32_t id = 1; id <= 9; ++id)
        keys::MacroList.Add(test::MakeMacro(id, 0, static_cast<uint8_t>(0x40 + id)));
    // Nine keys each with a macro: the six table keys and three gesture records.
    for (int k = 0; k < 6; ++k) {
        r.Key(k).FunID = 0x05000000;
        *reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(&r.Key(k)) + 24) =
            static_cast<uint32_t>(k + 1);
    }
    for (int g = 0; g < 3; ++g) {
        keys::KeyInfo& gi = *tolm::GestureRecord(r.P(), g);
        gi.FunID = 0x05000000;
        gi.MacroID = static_cast<uint32_t>(7 + g);
        gi.HwIndex = static_cast<uint32_t>(20 + g);
    }
    const size_t mark = r.Sent().size();
    ASSERT_EQ(r.Apply(kTolmApplyMatrix), 1);
    const auto got = Shape(r.Sent(), mark);
    // Left Ctrl (matrix 75) plays buffer 4; its paired position 80 was paired before the buffer
    // numbers were given, so it keeps the macro entry as the key made it (low byte 0).
    EXPECT_EQ(r.Kb().Matrix()[4 * 75 + 3], 0x03);
    EXPECT_EQ(std::vector<uint8_t>(r.Kb().Matrix().begin() + 4 * 80, r.Kb().Matrix().begin() + 4 * 81),
              (std::vector<uint8_t>{0x10, 0x00, 0x01, 0x00}));
    // The keyboard's matrix is read before the macros go out (SyncKB).
    EXPECT_EQ(got, (std::vector<std::string>{"kb/cmd 05 84 c8", "kb/data 06 05 cc", "kb/data 06 05 d0",
                                             "kb/data 06 04 c8"}));
    EXPECT_EQ(r.Kb().MacroBlock(0xD0)[3], 0x0C);  // the ninth macro presses I
    // Gesture 2 at matrix 22 plays buffer 9: 0x10000108 big-endian.
    EXPECT_EQ(std::vector<uint8_t>(r.Kb().Matrix().begin() + 88, r.Kb().Matrix().begin() + 92),
              (std::vector<uint8_t>{0x10, 0x00, 0x01, 0x08}));
}

TEST(TolmApply, SyncKeepsWhatTheKeyboardHeldForKeysWithoutFunction) {
    for (int sync : {1, 0}) {
        SCOPED_TRACE(sync);
        test::TolmRig r(sync ? "" : "SyncKB=0\n");
        r.Kb().Matrix()[4 * 100 + 3] = 0x2C;  // position 100 holds something the program does not set
        ASSERT_EQ(r.Apply(kTolmApplyMatrix), 1);
        EXPECT_EQ(r.Kb().Matrix()[4 * 100 + 3], sync ? 0x2C : 0x00);
        EXPECT_EQ(r.Kb().Matrix()[4 * 4 + 3], 0x04);
    }
}

TEST(TolmApply, FailuresAreNeverSuccess) {
    {
        test::TolmRig r("", false);  // no keyboard
        EXPECT_EQ(r.Apply(kTolmApplyFull), 0);
        EXPECT_TRUE(r.log.Has("GetProfile error, err="));
    }
    {
        test::TolmRig r;
        std::string err;
        ASSERT_TRUE(r.rig.hub->AddFault({sim::FaultKind::kShort, 3, "kb"}, &err)) << err;
        EXPECT_EQ(r.Apply(kTolmApplyProfile), 0);  // a short answer is not an image
    }
    {
        test::TolmRig r;
        app::gVar.opt.GoWithNoDev = 1;
        std::string err;
        ASSERT_TRUE(r.rig.hub->Unplug("kb", &err));
        EXPECT_EQ(r.Apply(kTolmApplyFull), 1);  // errors ignored on purpose
    }
    {
        test::TolmRig r;
        r.record.dwID = 0;
        EXPECT_EQ(r.Apply(kTolmApplyFull), 0);
    }
}

// The bytes of a matrix entry as the keyboard holds them (big-endian).
std::vector<uint8_t> Entry(test::TolmRig& r, int i) {
    return std::vector<uint8_t>(r.Kb().Matrix().begin() + 4 * i, r.Kb().Matrix().begin() + 4 * i + 4);
}

void PutMacro(config::KbKeyRecord& key, uint32_t macroId) {
    key.FunID = 0x05000000;
    std::memcpy(reinterpret_cast<uint8_t*>(&key) + 24, &macroId, 4);  // the key function's MacroID
}

// A key whose macro is gone (its file deleted) cannot be encoded: it is switched off on the
// keyboard, also where SyncKB keeps what the keyboard held (which names a macro buffer that now
// holds another key's macro), the user is told which key and why, and the apply fails unless
// errors are ignored.
TEST(TolmApply, AKeyWhoseMacroIsGoneIsSwitchedOffNotLeftOnAnotherMacro) {
    for (int ignore : {0, 1}) {
        SCOPED_TRACE(ignore);
        test::TolmRig r;
        app::gVar.opt.GoWithNoDev = ignore;
        keys::MacroList.Add(test::MakeMacro(0x0A0001, 0, 0x41));
        keys::MacroList.Add(test::MakeMacro(0x0A0002, 0, 0x42));
        PutMacro(r.Key(0), 0x0A0001);  // A (matrix 4): m0
        PutMacro(r.Key(1), 0x0A0002);  // B (matrix 5): m1
        ASSERT_EQ(r.Apply(kTolmApplyMatrix), 1);
        EXPECT_EQ(Entry(r, 4), (std::vector<uint8_t>{0x10, 0, 0x01, 0x00}));  // buffer 1
        EXPECT_EQ(Entry(r, 5), (std::vector<uint8_t>{0x10, 0, 0x01, 0x01}));  // buffer 2
        EXPECT_TRUE(r.messages.empty());

        keys::MacroList.Remove(0x0A0001);  // m0.mcf deleted: the library no longer has it
        EXPECT_EQ(r.Apply(kTolmApplyMatrix), ignore);
        EXPECT_EQ(Entry(r, 4), (std::vector<uint8_t>{0, 0, 0, 0}));           // A: off, not buffer 1
        EXPECT_EQ(Entry(r, 5), (std::vector<uint8_t>{0x10, 0, 0x01, 0x00}));  // B: its macro, now buffer 1
        EXPECT_EQ(r.Kb().MacroBlock(0xCC)[3], 0x05);                          // buffer 1 presses B
        EXPECT_EQ(r.messages, (std::vector<std::string>{
                                  "Warning: Get Invaild keycode, key index=0, MatrixInx=4",
                                  "Error: Switched off on the keyboard, as their function could not be sent: "
                                  "key A: its macro 0x0A0001 is not in the macro library"}));
    }
}

// The keyboard's memory, part by part.
struct KbMemory {
    std::vector<uint8_t> image, matrix, macros, rgb;
};

KbMemory Memory(test::TolmRig& r) {
    const sim::TolmEmulator& kb = r.Kb();
    KbMemory m;
    m.image.assign(kb.Image().begin(), kb.Image().end());
    m.matrix.assign(kb.Matrix().begin(), kb.Matrix().end());
    m.macros.assign(kb.MacroBlock(0xCC), kb.MacroBlock(0xCC) + 1024);
    m.rgb = kb.Rgb();
    return m;
}

// A keyboard that holds settings of its own and a profile that changes them: a key on a macro and
// another key on another key.
void Prepare(test::TolmRig& r) {
    r.Kb().Matrix()[4 * 100 + 3] = 0x2C;  // kept by SyncKB
    r.Kb().Matrix()[4 * 5 + 3] = 0x05;
    std::vector<uint8_t> block(sim::TolmEmulator::kDataLen, 0x11);
    block[0] = 6, block[1] = 5, block[2] = 0xCC;
    ASSERT_GT(r.Kb().SetFeature(sim::TolmEmulator::kIfaceData, block.data(), block.size()), 0);
    keys::MacroList.Add(test::MakeMacro(1, 0, 0x43));
    PutMacro(r.Key(0), 1);
    r.Key(1).Key1 = 0x44;  // B sends D
    tolm::Effect(r.P(), 0)->speed = 3;
}

// A missing, short or wrong answer at any report of a full apply: every part of the keyboard's
// memory ends as before or as asked (never with bytes nobody meant, such as a garbled answer merged
// into the key matrix), and an apply that reports success left all of it as asked.
TEST(TolmApply, AFaultAtAnyReportLeavesEveryPartAsBeforeOrAsAsked) {
    KbMemory before, asked;
    int reports = 0;
    {
        test::TolmRig r;
        Prepare(r);
        before = Memory(r);
        const size_t mark = test::ReadWire(r.rig.hub->WireLogPath()).size();
        ASSERT_EQ(r.Apply(kTolmApplyFull), 1);
        asked = Memory(r);
        reports = static_cast<int>(test::ReadWire(r.rig.hub->WireLogPath()).size() - mark);
    }
    ASSERT_NE(before.image, asked.image);
    ASSERT_NE(before.matrix, asked.matrix);
    ASSERT_NE(before.macros, asked.macros);
    ASSERT_NE(before.rgb, asked.rgb);
    // 83 and its answer, image, RGB table, 84 and its answer, macro block, matrix, image.
    ASSERT_EQ(reports, 9);
    for (sim::FaultKind kind : {sim::FaultKind::kNoAnswer, sim::FaultKind::kShort, sim::FaultKind::kWrong})
        for (int after = 0; after < reports; ++after) {
            SCOPED_TRACE(std::string(sim::FaultName(kind)) + " after " + std::to_string(after));
            test::TolmRig r;
            Prepare(r);
            std::string err;
            ASSERT_TRUE(r.rig.hub->AddFault({kind, 20, "kb", after}, &err)) << err;
            const int result = r.Apply(kTolmApplyFull);
            const KbMemory m = Memory(r);
            EXPECT_TRUE(m.image == before.image || m.image == asked.image);
            EXPECT_TRUE(m.matrix == before.matrix || m.matrix == asked.matrix);
            EXPECT_TRUE(m.macros == before.macros || m.macros == asked.macros);
            EXPECT_TRUE(m.rgb == before.rgb || m.rgb == asked.rgb);
            const std::string wire = testfiles::ReadAll(r.rig.hub->WireLogPath());
            const bool struck = wire.find("!! kb short") != std::string::npos ||
                                wire.find("!! kb wrong") != std::string::npos;
            if (result) {
                EXPECT_TRUE(m.image == asked.image && m.matrix == asked.matrix && m.macros == asked.macros &&
                            m.rgb == asked.rgb);
            }
            if (struck && kind != sim::FaultKind::kNoAnswer) {
                EXPECT_EQ(result, 0);  // an answer that did not check out is never used
            }
        }
}

TEST(TolmApply, AGarbledMatrixAnswerFailsTheApplyWithTheReason) {
    test::TolmRig r;
    Prepare(r);
    const KbMemory before = Memory(r);
    std::string err;
    // The fifth report is the answer to the matrix read.
    ASSERT_TRUE(r.rig.hub->AddFault({sim::FaultKind::kWrong, 1, "kb", 4}, &err)) << err;
    EXPECT_EQ(r.Apply(kTolmApplyFull), 0);
    EXPECT_EQ(r.messages,
              (std::vector<std::string>{
                  "Error: The keyboard answered with something else than its key matrix; the keys "
                  "were not written."}));
    EXPECT_EQ(Memory(r).matrix, before.matrix);
    EXPECT_EQ(Memory(r).macros, before.macros);
    ASSERT_EQ(r.Apply(kTolmApplyFull), 1);  // a clean one afterwards: nothing of the garbled answer
    for (int i = 228; i < 256; ++i) EXPECT_EQ(Entry(r, i), (std::vector<uint8_t>{0, 0, 0, 0})) << i;
}

TEST(TolmApply, UpdateMatrixSwitchesTheKeysOnceAndSkipsPositionsOutsideTheMatrix) {
    test::TolmRig r;
    app::gVar.ms.KeySwVk[0] = 0x41;
    app::gVar.ms.KeySwVkMatrix[0] = 4;
    app::gVar.ms.KeySwVk[1] = 0x42;
    app::gVar.ms.KeySwVkMatrix[1] = 200;  // not a matrix position
    const size_t mark = r.Sent().size();
    ASSERT_EQ(r.dev.UpdateMatrix(1), 1);
    EXPECT_EQ(std::vector<uint8_t>(r.Kb().Matrix().begin() + 16, r.Kb().Matrix().begin() + 20),
              (std::vector<uint8_t>{0x04, 0x00, 0x30, 0x41}));
    EXPECT_EQ(Shape(r.Sent(), mark).size(), 2u);  // read command and the matrix
    ASSERT_EQ(r.dev.UpdateMatrix(1), 1);
    EXPECT_EQ(Shape(r.Sent(), mark).size(), 3u);  // only the read
    ASSERT_EQ(r.dev.UpdateMatrix(0), 1);
    EXPECT_EQ(std::vector<uint8_t>(r.Kb().Matrix().begin() + 16, r.Kb().Matrix().begin() + 20),
              (std::vector<uint8_t>{0, 0, 0, 0x04}));
    EXPECT_EQ(r.Kb().Matrix()[4 * 200 + 3], 0);
    EXPECT_TRUE(r.log.Has("KeySwVkMatrix[1]=200 out of range"));
}

TEST(TolmApply, DiscoveryNeedsBothInterfaces) {
    test::TolmRig r("", false);
    EXPECT_EQ(r.drv.FindDev(), 0);
    EXPECT_EQ(r.drv.GetCmdHandle(), kNoHandle);
    std::string err;
    ASSERT_TRUE(r.rig.hub->Plug("kb", &err));
    EXPECT_EQ(r.drv.FindDev(), 1);
    EXPECT_TRUE(r.log.Has("FindDev: looking for VID_258A&PID_0049"));
}

}  // namespace
