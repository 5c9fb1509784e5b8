/*
 * Tests the logger. SetupLog chooses the debug level and the desktop folder; Log writes formatted
 * lines, and HexDump and HexDumpGrouped write bytes as hex lines. Level 0 writes nothing and level
 * 1 writes to standard error with a "QZ  " prefix. Level 2 appends time-stamped lines to Log.txt
 * and falls back to standard error when the file cannot be opened. An observer set with
 * SetLogObserver sees every message once the log is set up, whatever the level, and the hex tests
 * read their lines through it. Each test must call SetupLog before logging and reset the log
 * afterwards, which LogLines does.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "core/app/AppTestUtil.h"
#include "core/platform/Clock.h"
#include "core/platform/Folders.h"
#include "core/platform/Log.h"

using namespace tarsel;
using testutil::ReadAll;
using testutil::RecordMessages;
using testutil::TempDir;

namespace {

// Collects the messages handed to the writers.
struct LogLines {
    // Every message passed on by Log is recorded here, so the tests can check lines without
    // parsing stderr.
    LogLines() {
        app::SetLogObserver([this](const std::string& m) { lines.push_back(m); });
    }
    // Clears the observer and resets the log, so the next test starts from the state before
    // SetupLog.
    ~LogLines() {
        app::SetLogObserver({});
        app::ResetLog();
    }
    std::vector<std::string> lines;
};

// Gives the bytes 0, 1, 2 and so on, wrapping after 255 because the element is unsigned char.
std::vector<unsigned char> Bytes(size_t n) {
    std::vector<unsigned char> b(n);
    std::iota(b.begin(), b.end(), 0);
    return b;
}

}  // namespace

TEST(Log, NothingIsLoggedBeforeSetUpOrWithDebugZero) {
    LogLines log;
    app::Log("before");
    EXPECT_TRUE(log.lines.empty());
    testing::internal::CaptureStderr();
    app::SetupLog(0, "/nonexistent/");
    app::Log("off");
    unsigned char b[4] = {1, 2, 3, 4};
    // At level 0 a hex dump produces no message at all, not even for the observer.
    app::HexDump(b, 4, 0, "x");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(log.lines, std::vector<std::string>{"off"});  // the observer still sees messages
}

TEST(Log, DebugOneWritesPrefixedAndCutLinesToStandardErrorAndNoFile) {
    LogLines log;
    TempDir desk;
    testing::internal::CaptureStderr();
    app::SetupLog(1, desk.Path());
    app::Log("value=%d", 7);
    app::Log("%s", std::string(600, 'x').c_str());
    const std::string err = testing::internal::GetCapturedStderr();
    // A 600-character message is cut so that the prefix and the text make 511 characters: 4 plus
    // 507.
    EXPECT_EQ(err, "QZ  value=7\nQZ  " + std::string(507, 'x') + "\n");
    EXPECT_FALSE(platform::FileExists(desk.Path() + "Log.txt"));
}

TEST(Log, DebugTwoAppendsTimeStampedLinesToTheDesktopFile) {
    LogLines log;
    platform::ScopedVirtualClock clock;
    // 61 minutes, 5 seconds and 42 ms. The hour is dropped from the stamp, which leaves 01:05.042.
    clock.clock.Advance(61 * 60 * 1000 + 5 * 1000 + 42);  // 01:01:05.042 after the clock's start
    TempDir desk;
    desk.Write("Log.txt", "old");
    app::SetupLog(2, desk.Path());
    app::Log("first %s", "line");
    app::Log("second");
    const std::string stamp = "01:05.042   ";  // minute, second, millisecond; no hour
    // Each line is preceded by CRLF rather than followed by it, so the old content gets no newline
    // of its own and the last line ends bare.
    EXPECT_EQ(ReadAll(desk.Path() + "Log.txt"),
              std::string("old\r\n") + stamp + "first line\r\n" + stamp + "second");
}

TEST(Log, LogFileIsEmptiedAtSetUpOnlyWhenLargerThan512000Bytes) {
    // Checks both sides of the limit: at exactly 512000 bytes the file is kept, and one byte more
    // empties it.
    for (size_t size : {size_t{512000}, size_t{512001}}) {
        LogLines log;
        TempDir desk;
        desk.Write("Log.txt", std::string(size, 'a'));
        app::SetupLog(2, desk.Path());
        app::Log("x");
        const std::string content = ReadAll(desk.Path() + "Log.txt");
        // The old content, then CRLF, the 12-character stamp and "x".
        if (size == 512000)
            EXPECT_EQ(content.size(), 512000u + 2 + 12 + 1);
        else
            EXPECT_EQ(content.size(), 2u + 12 + 1);
    }
}

TEST(Log, UnopenableLogFileFallsBackToStandardError) {
    LogLines log;
    TempDir dir;
    dir.Write("file", "");  // a file where the log folder would be: neither can be made
    testing::internal::CaptureStderr();
    // Neither the folder nor the file can be made under a plain file. The failure is reported
    // once, and later messages go to stderr with the prefix.
    app::SetupLog(2, dir.Path() + "file/folder/");
    app::Log("still here");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "QZ  Open Log failed\nQZ  still here\n");
}

TEST(Log, MessageIsDroppedWhenTheFileCannotBeOpenedAnyMore) {
    LogLines log;
    TempDir desk;
    app::SetupLog(2, desk.Path());
    std::filesystem::remove(desk.Path() + "Log.txt");
    // After setup, the file is replaced by a folder. The next Log reports the failed open and the
    // message itself appears nowhere.
    std::filesystem::create_directory(desk.Path() + "Log.txt");  // a folder in the file's place
    testing::internal::CaptureStderr();
    app::Log("lost");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "QZ  Open Log failed\n");
}

TEST(HexDump, FullLinesAndTheTrailingEmptyLine) {
    LogLines log;
    testing::internal::CaptureStderr();
    app::SetupLog(1, "/nonexistent/");
    const auto b = Bytes(1024);
    // 128 bytes per line and no prefix give eight lines of 128 "xx " entries, 384 characters each.
    app::HexDump(b.data(), b.size(), 128, nullptr);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(log.lines.size(), 9u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(log.lines[i].size(), 128u * 3) << i;
    // The second line starts at byte 128, which is 0x80.
    EXPECT_EQ(log.lines[1].substr(0, 6), "80 81 ");
    // A ninth, empty line follows the full lines.
    EXPECT_EQ(log.lines[8], "");
}

TEST(HexDump, PrefixStartsEachLineThatHasBytes) {
    LogLines log;
    testing::internal::CaptureStderr();
    app::SetupLog(1, "/nonexistent/");
    const unsigned char b[5] = {0x0A, 0xFF, 0x00, 0x10, 0x7e};
    // Five bytes at two per line give two full lines and one partial line, each starting with the
    // prefix and a space.
    app::HexDump(b, 5, 2, "SetMatrix");
    app::HexDump(b, 4, 2, "R");
    // Of the two calls without bytes, a zero count and a null pointer, one empty line results,
    // with no prefix.
    app::HexDump(b, 0, 2, "none");
    app::HexDump(nullptr, 3, 2, "none");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"SetMatrix 0a ff ", "SetMatrix 00 10 ", "SetMatrix 7e ",
                                                   "R 0a ff ", "R 00 10 ", ""}));
}

TEST(HexDump, OneLineModeWrapsWithoutPrefixWhenTheBufferIsFull) {
    LogLines log;
    testing::internal::CaptureStderr();
    app::SetupLog(1, "/nonexistent/");
    const auto b = Bytes(200);
    // With zero bytes per line, one line is filled as far as it goes and the rest wraps onto a
    // line without the prefix.
    app::HexDump(b.data(), b.size(), 0, "P");
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0].size(), 2u + 169 * 3);  // "P " and 169 values fit in 511 characters
    // The wrapped line starts at byte 169 (0xa9) and holds the remaining 31 of the 200 values.
    EXPECT_EQ(log.lines[1].substr(0, 3), "a9 ");
    EXPECT_EQ(log.lines[1].size(), 31u * 3);
}

TEST(HexDumpGrouped, GroupsOfFourAreSeparatedByTwoSpaces) {
    LogLines log;
    testing::internal::CaptureStderr();
    app::SetupLog(1, "/nonexistent/");
    const auto b = Bytes(10);
    app::HexDumpGrouped("G", b.data(), b.size(), 8, 4);
    testing::internal::GetCapturedStderr();
    // Eight bytes per line in groups of four: each group ends with an extra space, and the ten
    // bytes split into 8 and 2.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"G 00 01 02 03  04 05 06 07  ", "G 08 09 "}));
}

TEST(HexDumpGrouped, StopsAt509Characters) {
    LogLines log;
    testing::internal::CaptureStderr();
    app::SetupLog(1, "/nonexistent/");
    const auto b = Bytes(1000);
    app::HexDumpGrouped(nullptr, b.data(), b.size(), 0, 0);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(log.lines.size(), 1u);
    // 169 values use 507 characters, which is still under 509, so one more is appended, giving 170
    // values and 510 characters.
    EXPECT_EQ(log.lines[0].size(), 510u);  // 170 values: appending stops once 509 are in use
}
