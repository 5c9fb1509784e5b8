#include <gtest/gtest.h>

#include "core/platform/NameCheck.h"

using tarsel::platform::CheckName;
using tarsel::platform::PrintableText;

// A case with nullptr must pass. Any other case must fail with exactly that message, which quotes
// the name with control characters and bad bytes written as escapes.
TEST(NameCheck, RefusesWhatCannotBeAFileNameOrALineOfOutput) {
    struct Case {
        std::string name;
        const char* problem;  // nullptr: accepted
    } cases[] = {
        {"Sniper 2", nullptr},
        {"Fl\xC3\xBC"
         "ck \xF0\x9F\x98\x80",
         nullptr},  // umlaut and an emoji
        {"a.b..c", nullptr},
        {"", "Macro name is empty"},
        {".", "Macro name \".\" is not a valid file name"},
        {"..", "Macro name \"..\" is not a valid file name"},
        {"a/b", "Macro name \"a/b\" holds a folder separator"},
        {"a\\b", "Macro name \"a\\b\" holds a folder separator"},
        {"two\nlines", "Macro name \"two\\nlines\" holds a control character"},
        {"tab\there", "Macro name \"tab\\there\" holds a control character"},
        {std::string("nul\0x", 5), "Macro name \"nul\\x00x\" holds a control character"},
        {"del\x7F", "Macro name \"del\\x7F\" holds a control character"},
        {"c1\xC2\x85", "Macro name \"c1\\xC2\\x85\" holds a control character"},  // U+0085 next line
        {"bad\xFF", "Macro name \"bad\\xFF\" is not valid UTF-8"},
        {"cut\xC3", "Macro name \"cut\\xC3\" is not valid UTF-8"},
        {"overlong\xC0\xAF", "Macro name \"overlong\\xC0\\xAF\" is not valid UTF-8"},
        {"surrogate\xED\xA0\x80", "Macro name \"surrogate\\xED\\xA0\\x80\" is not valid UTF-8"},
        {"big\xF4\x90\x80\x80", "Macro name \"big\\xF4\\x90\\x80\\x80\" is not valid UTF-8"},
    };
    // Each name is checked under the label "Macro name", which starts every message. A single dot
    // between other characters is allowed, and only "." and ".." alone are refused.
    for (const Case& c : cases) {
        std::optional<std::string> why = CheckName(c.name, "Macro name");
        // value_or turns a wrongly accepted name into a plain mismatch against the expected
        // message.
        if (c.problem)
            EXPECT_EQ(why.value_or("accepted"), c.problem) << PrintableText(c.name);
        else
            EXPECT_FALSE(why) << *why;
    }
}

TEST(NameCheck, PrintableTextKeepsOneLine) {
    // Plain text is returned unchanged.
    EXPECT_EQ(PrintableText("Profile 1"), "Profile 1");
    // Multi-byte UTF-8 is kept, CR and LF become \r and \n, and ESC becomes \x1B. The printable
    // rest stays as it is.
    EXPECT_EQ(PrintableText("\xC3\xA4\r\n\x1B[2J"), "\xC3\xA4\\r\\n\\x1B[2J");
}
