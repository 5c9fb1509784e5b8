// The progress window: the bar follows message 0x42B, values outside the range move it to the
// start, missing pictures are reported and the window closes itself, keys do not end it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTemporaryDir>

#include "core/app/ApplyWorker.h"
#include "gui/app/ProgressDlg.h"
#include "gui/app/QtMessageTarget.h"
#include "gui/ui/UiMessage.h"
#include "gui/ui/UiTestUtil.h"

namespace tarsel::gui {
namespace {

const std::string kSkins = TARSEL_SOURCE_DIR "/data/skins/";

TEST(ProgressDlg, BarFollowsProgressMessagesAndOutOfRangeGoesToTheStart) {
    CProgressDlg dlg(nullptr, kSkins + "progress_nr.png", kSkins + "progress_ov.png", "Applying settings...");
    ASSERT_TRUE(dlg.Init());
    EXPECT_EQ(dlg.windowTitle().toStdString(), "MyProgressDlg");
    EXPECT_EQ(dlg.size(), QSize(530, 140));
    ASSERT_NE(FindWindowTarget(app::kProgressTitle), nullptr);  // the worker can find it
    struct Case {
        int sent, pos, right;
    };
    // right edge = (pos - 0) * (486 - 45) / 100 + 45
    for (const Case& c : {Case{0, 0, 45}, Case{50, 50, 265}, Case{100, 100, 486}, Case{101, 0, 45}}) {
        SendUiMessage(&dlg, kMsgProgress, static_cast<uintptr_t>(c.sent), 0);
        EXPECT_EQ(dlg.Pos(), c.pos) << c.sent;
        EXPECT_EQ(dlg.BarRight(), c.right) << c.sent;
    }
    SendUiMessage(&dlg, kMsgProgress, 60, 0);
    QDir().mkpath(TARSEL_BINARY_DIR "/screens");
    EXPECT_TRUE(dlg.Render().save(TARSEL_BINARY_DIR "/screens/app_progress_60.png"));

    // Keys do not end it; the worker's close (message 0x10) does and unregisters it.
    dlg.show();
    for (int key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Space}) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&dlg, &e);
    }
    EXPECT_TRUE(dlg.isVisible());
    auto target = FindWindowTarget(app::kProgressTitle);
    ASSERT_NE(target, nullptr);
    target->PostMessage(app::kMsgClose, 0, 0);
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(FindWindowTarget(app::kProgressTitle), nullptr);
}

TEST(ProgressDlg, MissingBarPictureIsReportedAndTheWindowClosesItself) {
    test::MessageLog messages;
    QTemporaryDir empty;
    CProgressDlg dlg(nullptr, kSkins + "progress_nr.png", empty.path().toStdString() + "/progress_ov.png",
                     "x");
    EXPECT_FALSE(dlg.Init());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].first, "ProgressDlg skin loss");
    EXPECT_EQ(FindWindowTarget(app::kProgressTitle), nullptr);  // the apply runs without progress
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);                   // ends at once by its own close
}

TEST(ProgressDlg, TargetOfAClosedWindowDropsMessages) {
    auto dlg =
        std::make_unique<CProgressDlg>(nullptr, kSkins + "progress_nr.png", kSkins + "progress_ov.png", "x");
    ASSERT_TRUE(dlg->Init());
    auto target = FindWindowTarget(app::kProgressTitle);
    ASSERT_NE(target, nullptr);
    dlg.reset();
    EXPECT_FALSE(target->IsWindow());
    EXPECT_FALSE(target->PostMessage(kMsgProgress, 10, 0));  // a late worker message goes nowhere
}

}  // namespace
}  // namespace tarsel::gui
