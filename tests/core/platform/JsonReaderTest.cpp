// The JSON reader of the compositor's IPC: what it takes, what it refuses, and that text always
// comes out as UTF-8.
#include <gtest/gtest.h>

#include "core/platform/JsonReader.h"

namespace tarsel::platform {
namespace {

TEST(JsonReader, ReadsValuesEscapesAndSurrogatesAndRefusesWhatIsNotOneValue) {
    const auto v =
        ParseJson(R"( {"a": [1, -2.5e1, true, null], "s": "q\"\\\/\u00e9\ud83d\ude00\n", "o": {"k": 7}} )");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Get("a")->Items().size(), 4u);
    EXPECT_EQ(v->Get("a")->Items()[1].NumberValue(), -25.0);
    EXPECT_EQ(v->Str("s"), "q\"\\/\xC3\xA9\xF0\x9F\x98\x80\n");
    EXPECT_EQ(v->Get("o")->Int("k"), 7);
    EXPECT_EQ(v->Int("missing", -1), -1);
    EXPECT_EQ(v->Str("a", "fallback"), "fallback");  // not a string
    // A lone surrogate, a control character by escape and bytes that are not UTF-8 become U+FFFD.
    EXPECT_EQ(ParseJson(R"("\ud800x\u0001")")->StringValue(), "\xEF\xBF\xBDx\xEF\xBF\xBD");
    EXPECT_EQ(ParseJson("\"\xff\"")->StringValue(), "\xEF\xBF\xBD");

    struct Bad {
        std::string text, why;
    } bad[] = {
        {"", "value missing at offset 0"},
        {"{\"a\":1} x", "text after the value at offset 8"},
        {"{\"a\" 1}", "':' expected at offset 5"},
        {"[1,]", "value expected at offset 3"},
        {"\"a\nb\"", "control character in a string at offset 2"},
        {"\"\\x\"", "bad escape at offset 3"},
        {std::string(300, '[') + std::string(300, ']'), "nested too deeply at offset 201"},
    };
    for (const Bad& b : bad) {
        std::string why;
        EXPECT_FALSE(ParseJson(b.text, &why)) << b.text;
        EXPECT_EQ(why, b.why) << b.text.substr(0, 20);
    }
}

}  // namespace
}  // namespace tarsel::platform
