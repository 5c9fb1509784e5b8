// One rule for the names of profiles and macros on the command line: what `macro new` and
// `profiles add/rename` accept is what an import accepts, and a name never forges a line of output.
#include <gtest/gtest.h>

#include "cli/CliTestUtil.h"
#include "core/profiles/ProfileStore.h"

using namespace clitest;

TEST(TarselctlNames, CreationAndRenameRefuseWhatAnImportWouldRefuse) {
    Ctl c;
    ASSERT_EQ(c.Run("profiles add Base").status, 0);
    // The shell forms the names: printf gives control characters and invalid UTF-8.
    struct Case {
        const char* name;  // shell word
        const char* why;
    } cases[] = {
        {"'a\\b'", "\"a\\b\" holds a folder separator"},
        {"a/b", "\"a/b\" holds a folder separator"},
        {"\"$(printf 'two\\nlines')\"", "\"two\\nlines\" holds a control character"},
        {"\"$(printf 'esc\\033[2J')\"", "\"esc\\x1B[2J\" holds a control character"},
        {"\"$(printf 'bad\\377')\"", "\"bad\\xFF\" is not valid UTF-8"},
        {"..", "\"..\" is not a valid file name"},
    };
    for (const Case& k : cases) {
        Result r = c.Run(std::string("profiles add ") + k.name);
        EXPECT_EQ(r.status, 1) << k.name;
        EXPECT_EQ(r.err, std::string("tarselctl profiles: Profile name ") + k.why + "\n") << k.name;
        r = c.Run(std::string("profiles rename Base ") + k.name);
        EXPECT_EQ(r.status, 1) << k.name;
        EXPECT_EQ(r.err, std::string("tarselctl profiles: Profile name ") + k.why + "\n") << k.name;
        r = c.Run(std::string("macro new ") + k.name + " --events kd:0x41,ku:0x41");
        EXPECT_EQ(r.status, 2) << k.name;
        EXPECT_EQ(r.err,
                  std::string("tarselctl macro: Macro name ") + k.why + " (try tarselctl macro --help)\n")
            << k.name;
    }
    Result r = c.Run("--json profiles list");
    EXPECT_TRUE(Has(Compact(r.out), "\"name\":\"Base\"")) << r.out;  // nothing renamed, nothing added
    EXPECT_FALSE(Has(r.out, "lines")) << r.out;
    EXPECT_EQ(c.Run("macro new \"Fl\xC3\xBC"
                    "ck 1\" --events kd:0x41,ku:0x41")
                  .status,
              0);
}

TEST(TarselctlNames, TextOutputShowsControlCharactersEscaped) {
    Ctl c;
    ASSERT_EQ(c.Run("profiles add Base").status, 0);
    {
        // A store written elsewhere may hold any name: one that would forge a second profile line.
        tarsel::profiles::CProfileStore store(c.home.Path() + "data/TarselDemo/");
        ASSERT_GT(store.Load(), 0);
        store.List().First()->SetName("x\n* 0x1  forged");
        ASSERT_TRUE(store.Save());
    }
    Result r = c.Run("profiles list");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "  x\\n* 0x1  forged\n")) << r.out;
    EXPECT_FALSE(Has(r.out, "\n* 0x1  forged")) << r.out;  // real identifiers may start with 0x1 too
    r = c.Run("profiles show \"$(printf 'x\\n* 0x1  forged')\"");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "  x\\n* 0x1  forged")) << r.out;
}
