// The emulators' default folder is in the state folder; the folder older versions used in the data
// folder is moved there once, with the state and the wire log in it.
#include <gtest/gtest.h>

#include "core/app/AppTestUtil.h"
#include "core/platform/Folders.h"
#include "sim/SimSetup.h"

namespace {

using tarsel::testutil::ReadAll;
using tarsel::testutil::ScopedEnv;
using tarsel::testutil::TempDir;

TEST(SimFolder, DefaultFolderIsInTheStateFolderAndTheOldOneMovesThere) {
    TempDir home;
    ScopedEnv h("HOME", home.Path() + "home"), d("XDG_DATA_HOME", home.Path() + "xdg"),
        s("XDG_STATE_HOME", home.Path() + "state");
    home.Write("xdg/tarsel-sim/vesk.state", "kind=vesk\n");
    home.Write("xdg/tarsel-sim/wire.log", "12:00:00.000 H>D vesk/cmd 05 01\n");
    const std::string dir = tarsel::sim::DefaultSimDir();
    EXPECT_EQ(dir, home.Path() + "state/tarsel/sim/");
    EXPECT_EQ(ReadAll(dir + "vesk.state"), "kind=vesk\n");
    EXPECT_EQ(ReadAll(dir + "wire.log"), "12:00:00.000 H>D vesk/cmd 05 01\n");
    EXPECT_FALSE(tarsel::platform::DirectoryExists(home.Path() + "xdg/tarsel-sim"));

    // Both there: the state folder's stays in use and the old one is left as it is.
    home.Write("xdg/tarsel-sim/vesk.state", "older\n");
    EXPECT_EQ(tarsel::sim::DefaultSimDir(), dir);
    EXPECT_EQ(ReadAll(dir + "vesk.state"), "kind=vesk\n");
    EXPECT_EQ(ReadAll(home.Path() + "xdg/tarsel-sim/vesk.state"), "older\n");
}

}  // namespace
