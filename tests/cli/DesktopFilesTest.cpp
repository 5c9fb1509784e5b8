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
    // ASSERT stops only this helper; when either tool is not on the PATH, `command -v` exits
    // nonzero, so neither check below runs and the caller goes on.
    ASSERT_EQ(
        std::system("command -v desktop-file-validate >/dev/null && command -v appstreamcli >/dev/null"), 0)
        << "desktop-file-validate and appstreamcli are missing: run scripts/deps.sh";
    EXPECT_EQ(std::system(("desktop-file-validate " + desktop).c_str()), 0) << ReadAll(desktop);
    // --no-net keeps the check offline, so URLs such as the screenshot's are not fetched.
    // --pedantic adds the strictest checks. The tool's own stdout is dropped; the metainfo is
    // printed instead.
    EXPECT_EQ(std::system(("appstreamcli validate --no-net --pedantic " + metainfo + " >/dev/null").c_str()),
              0)
        << ReadAll(metainfo);
}

// The control bytes (0x01, ESC, 0x02, 0x03, 0x7F) are dropped, and two blanks become one. "<",
// "&", the backslash and the UTF-8 "ä" stay. In the first case, "\x1b[31m" leaves "[31m" behind.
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
        // A minimal program folder: only the [OPT] section, with appdir and the Title under test.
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
        // "&" must be escaped first. Otherwise the "&" of "&lt;" and "&gt;" would be escaped
        // again, giving "&amp;lt;".
        for (auto [from, to] : {std::pair{"&", "&amp;"}, {"<", "&lt;"}, {">", "&gt;"}})
            for (size_t i = xml.find(from); i != std::string::npos; i = xml.find(from, i + 1))
                xml.replace(i, 1, to);
        EXPECT_TRUE(Has(ReadAll(metainfo), "<name>" + xml + "</name>")) << ReadAll(metainfo);
        Validate(desktop, metainfo);
    }
}

// The output folder is not created, so the command fails with status 1.
TEST(DesktopFiles, AMissingOutputFolderIsRefused) {
    TempDir home;
    const Result r = Tarselctl(home, "desktop-files --out " + home.Path() + "nowhere");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "does not exist")) << r.err;
}

}  // namespace

namespace {

using namespace clitest;

// The demo product: its name in each of its languages, the window class, the releases of the
// changelog, the screenshot with its size, and the same device list as the udev rules.
TEST(DesktopFiles, NamesReleasesScreenshotAndDevicesOfTheProducts) {
    TempDir home;
    const std::string src = TARSEL_SOURCE_DIR;
    // A Debian-style changelog, newest entry first. The test expects the epoch "1:" and the
    // revisions "-1" and "-3" stripped from the versions, and the dates written as year-month-day,
    // in the same order.
    const std::string changelog = home.Write("changelog",
                                             "tarsel (0.2.0-1) unstable; urgency=medium\n\n  * Two.\n\n"
                                             " -- A B <a@example.org>  Mon, 01 Feb 2027 10:00:00 +0000\n\n"
                                             "tarsel (1:0.1.0-3) unstable; urgency=medium\n\n  * One.\n\n"
                                             " -- A B <a@example.org>  Tue, 15 Dec 2026 07:00:00 +0000\n");
    // The screenshot's width and height in the metainfo are read from the PNG given here.
    const Result r =
        Tarselctl(home, "desktop-files --program-dir " + src + "/data --data-dir " + home.Path() +
                            "data --out " + home.Path() + " --changelog " + changelog + " --screenshot " +
                            src + "/data/skins/main_nr.png " + src + "/data/products/vesk-type4");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string desktop = ReadAll(home.Path() + "org.example.tarsel.desktop");
    const std::string meta = ReadAll(home.Path() + "org.example.tarsel.metainfo.xml");
    for (const char* line :
         {"\nName=Tarsel Demo Mouse\n", "\nName[de]=Tarsel Demo-Maus\n", "\nName[fr]=Souris de démo Tarsel\n",
          "\nStartupWMClass=tarsel\n", "\nComment[fr]="})
        EXPECT_TRUE(Has(desktop, line)) << line << "\n" << desktop;
    for (const char* part :
         {"<name xml:lang=\"de\">Tarsel Demo-Maus</name>", "<summary xml:lang=\"fr\">",
          "<release version=\"0.2.0\" date=\"2027-02-01\"/>\n    <release version=\"0.1.0\" "
          "date=\"2026-12-15\"/>",
          "<image type=\"source\" width=\"1067\" "
          "height=\"800\">https://example.org/tarsel/screenshots/main_nr.png</image>",
          "<modalias>usb:v258Ap0028d*</modalias>\n    <modalias>usb:v258Ap1007d*</modalias>\n"
          "    <modalias>usb:v258Ap1014d*</modalias>\n  </provides>",
          "<keyword>DPI</keyword>", "<url type=\"homepage\">"})
        EXPECT_TRUE(Has(meta, part)) << part << "\n" << meta;
    Validate(home.Path() + "org.example.tarsel.desktop", home.Path() + "org.example.tarsel.metainfo.xml");

    // Files that are not what they should be are refused, nothing half written.
    const Result bad = Tarselctl(home, "desktop-files --out " + home.Path() + " --screenshot " + changelog);
    EXPECT_EQ(bad.status, 1);
    EXPECT_TRUE(Has(bad.err, "is not a PNG picture")) << bad.err;
}

}  // namespace
