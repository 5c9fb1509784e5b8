// tarselctl desktop-files: the desktop entry and metainfo carry the product's title, cleaned, and
// pass the desktop's validators.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "cli/CliTestUtil.h"

namespace {

using namespace clitest;

// The validators come with scripts/deps.sh; a machine without them fails here instead of skipping.
void Validate(const std::string& desktop, const std::string& metainfo) {
    ASSERT_EQ(
        std::system("command -v desktop-file-validate >/dev/null && command -v appstreamcli >/dev/null"), 0)
        << "desktop-file-validate and appstreamcli are missing: run scripts/deps.sh";
    EXPECT_EQ(std::system(("desktop-file-validate " + desktop).c_str()), 0) << ReadAll(desktop);
    EXPECT_EQ(std::system(("appstreamcli validate --no-net --pedantic " + metainfo + " >/dev/null").c_str()),
              0)
        << ReadAll(metainfo);
}

TEST(DesktopFiles, TitleWithControlCharactersIsCleanedAndTheFilesValidate) {
    struct Case {
        std::string title;  // Title of cfg.ini
        std::string name;   // the name written
    };
    const Case cases[] = {
        {"Demo\x01 Maus\x1b[31m  <Pro> & \\ \xC3\xA4", "Demo Maus[31m <Pro> & \\ \xC3\xA4"},
        {"\x02\x03\x7F", "Tarsel"},  // nothing left: the program's own name
    };
    for (const Case& c : cases) {
        TempDir home, prog;
        prog.Write("cfg.ini", "[OPT]\nappdir=T\nTitle=" + c.title + "\n");
        const Result r = Tarselctl(home, "desktop-files --data-dir " + home.Path() + "data --program-dir " +
                                             prog.Path() + " --out " + home.Path());
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string desktop = home.Path() + "org.example.tarsel.desktop";
        const std::string metainfo = home.Path() + "org.example.tarsel.metainfo.xml";
        std::string escaped = c.name;
        for (size_t i = escaped.find('\\'); i != std::string::npos; i = escaped.find('\\', i + 2))
            escaped.insert(i, "\\");
        EXPECT_TRUE(Has(ReadAll(desktop), "\nName=" + escaped + "\n")) << ReadAll(desktop);
        std::string xml = c.name;
        for (auto [from, to] : {std::pair{"&", "&amp;"}, {"<", "&lt;"}, {">", "&gt;"}})
            for (size_t i = xml.find(from); i != std::string::npos; i = xml.find(from, i + 1))
                xml.replace(i, 1, to);
        EXPECT_TRUE(Has(ReadAll(metainfo), "<name>" + xml + "</name>")) << ReadAll(metainfo);
        Validate(desktop, metainfo);
    }
}

TEST(DesktopFiles, AMissingOutputFolderIsRefused) {
    TempDir home;
    const Result r = Tarselctl(home, "desktop-files --out " + home.Path() + "nowhere");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "does not exist")) << r.err;
}

}  // namespace
