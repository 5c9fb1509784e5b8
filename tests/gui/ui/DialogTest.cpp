// Skinned dialogs: the key-capture box, the text and number boxes, the chooser dialog and the
// fading popup.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <thread>

#include "UiTestUtil.h"
#include "core/config/GlobalVars.h"
#include "core/keys/KeyCatalogue.h"
#include "core/platform/Clock.h"
#include "core/platform/Texts.h"
#include "gui/ui/DialogHooks.h"
#include "gui/ui/MsgDlg.h"
#include "gui/ui/Picture.h"
#include "gui/ui/PngBtn.h"
#include "gui/ui/SkinMenu.h"
#include "gui/ui/SkinPaths.h"

namespace tarsel::gui {
namespace {

// Sends the key straight to the dialog's key message, bypassing Qt's key events; a release sets
// 0x80 in the last argument, which is bit 7.
void Key(CMsgDlg& dlg, int vk, bool released = false) {
    SendUiMessage(&dlg, kMsgKeyEvent, static_cast<uintptr_t>(vk), released ? 0x80 : 0);
}

// The virtual clock holds the dialog's time still until the test advances it, so the grouping of
// keys into one combination does not depend on real timing.
TEST(KeyCaptureBox, ReturnsTheKeyWithBit7ForRelease) {
    platform::ScopedVirtualClock clock;
    CMsgDlg dlg;
    dlg.SetMode(CMsgDlg::kKeyCombo);
    ASSERT_TRUE(dlg.Init());
    Key(dlg, kVkLControl);
    // The left Ctrl stays in the combination after its release: the following 'A' still shows as
    // "L-Ctrl + A".
    Key(dlg, kVkLControl, true);  // a release changes nothing
    Key(dlg, 'A');
    EXPECT_EQ(dlg.Edit()->text(), QStringLiteral("L-Ctrl + A"));
    EXPECT_EQ(dlg.Combo().modifiers, kModLCtrl);
    EXPECT_EQ(dlg.Combo().key1, 'A');
    Key(dlg, 'A', true);
    // Moving the clock 2000 ticks past the last key makes the next press start a fresh combination
    // instead of extending "L-Ctrl + A".
    clock.clock.Advance(2000);
    Key(dlg, 'B');  // two seconds later: a new combination
    EXPECT_EQ(dlg.Edit()->text(), QStringLiteral("B"));
    Key(dlg, 'B', true);
    // Ctrl, released, Ctrl again: the same modifier restarts the combination.
    Key(dlg, kVkControl);
    // The generic Control key is shown as L-Ctrl. Pressing it again after its release gives
    // "L-Ctrl", not "L-Ctrl + L-Ctrl".
    Key(dlg, kVkControl, true);
    Key(dlg, kVkControl);
    EXPECT_EQ(dlg.Edit()->text(), QStringLiteral("L-Ctrl"));
    Key(dlg, kVkRMenu);
    EXPECT_EQ(dlg.Edit()->text(), QStringLiteral("L-Ctrl + R-Alt"));
    test::Click(dlg.OkButton());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // Accepting keeps the modifiers as bit flags, so left Ctrl and right Alt combine with OR.
    EXPECT_EQ(dlg.Combo().modifiers, kModLCtrl | kModRAlt);
}

// With the modifier boxes shown, the modifiers come only from the check boxes. A Qt Shift key
// event is dropped, and F5 shows alone.
TEST(KeyCaptureBox, QtKeyEventsAndModifierBoxes) {
    platform::ScopedVirtualClock clock;
    CMsgDlg dlg;
    dlg.SetMode(CMsgDlg::kKeyCombo);
    dlg.SetShowModifierBoxes(true);
    ASSERT_TRUE(dlg.Init());
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    QApplication::sendEvent(dlg.Edit(), &shift);  // ignored: the boxes give the modifiers
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(dlg.Edit(), &f5);
    EXPECT_EQ(dlg.Edit()->text(), QStringLiteral("F5"));
    ASSERT_NE(dlg.ModifierBox(1), nullptr);
    ASSERT_TRUE(dlg.ModifierBox(1)->IsCreated());
    // Box 1 is Ctrl and box 0 is Shift. They may be clicked in any order, since the result is an
    // OR of flags.
    test::Click(dlg.ModifierBox(1));  // Ctrl
    test::Click(dlg.ModifierBox(0));  // Shift
    test::Click(dlg.OkButton());
    EXPECT_EQ(dlg.Combo().modifiers, kModLCtrl | kModLShift);
    // key1 holds 0x74, the numeric code the dialog stores for the F5 press, not Qt::Key_F5.
    EXPECT_EQ(dlg.Combo().key1, 0x74);
}

// In single-key mode every press replaces the text, so the Shift pressed before Q is dropped.
TEST(KeyCaptureBox, SingleKeyStartsOverEachTime) {
    platform::ScopedVirtualClock clock;
    CMsgDlg dlg;
    dlg.SetMode(CMsgDlg::kKeyCombo);
    dlg.SetSingleKey(true);
    ASSERT_TRUE(dlg.Init());
    Key(dlg, kVkLShift);
    Key(dlg, 'Q');
    EXPECT_EQ(dlg.Edit()->text(), QStringLiteral("Q"));
}

TEST(TextBox, ForbiddenCharactersCutTheNameAndShowTheHint) {
    // Registers the hint text, so the hint line can be compared with a known string.
    app::SetText("tc_tips2", "No special characters");
    CMsgDlg dlg;
    dlg.SetMode(CMsgDlg::kText);
    dlg.SetMessage(QStringLiteral("Profile name"));
    ASSERT_TRUE(dlg.Init());
    // The name is cut at the first forbidden character. '.' is forbidden, so "a.b" keeps only "a"
    // and the hint appears.
    dlg.Edit()->setText(QStringLiteral("a.b"));
    EXPECT_EQ(dlg.Edit()->text(), QStringLiteral("a"));
    EXPECT_EQ(dlg.HintLine()->Text(), QStringLiteral("No special characters"));
    dlg.Edit()->setText(QStringLiteral("ab c"));
    // A name without forbidden characters clears the hint again. A space is allowed.
    EXPECT_TRUE(dlg.HintLine()->Text().isEmpty());
    // The forbidden set covers characters beyond ASCII as well as '@' and the backslash; '-' stays
    // allowed.
    for (QChar c : {QChar('@'), QChar(0xFF01), QChar(0xFFE5), QChar('\\')})
        EXPECT_TRUE(IsForbiddenNameChar(c));
    EXPECT_FALSE(IsForbiddenNameChar(QChar('-')));
    test::Click(dlg.OkButton());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.TextResult(), QStringLiteral("ab c"));
}

// OK with an empty text ends the dialog as Rejected, the same as Cancel.
TEST(TextBox, EmptyTextCancels) {
    CMsgDlg dlg;
    dlg.SetMode(CMsgDlg::kText);
    ASSERT_TRUE(dlg.Init());
    test::Click(dlg.OkButton());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

TEST(NumberBox, ReadsLeadingDigits) {
    CMsgDlg dlg;
    dlg.SetMode(CMsgDlg::kNumber);
    ASSERT_TRUE(dlg.Init());
    // The validator refuses "123x" as a whole, so the field does not keep the digits.
    dlg.Edit()->setText(QStringLiteral("123x"));  // the validator refuses it
    dlg.Edit()->setText(QStringLiteral("127"));
    test::Click(dlg.OkButton());
    EXPECT_EQ(dlg.NumberResult(), 127);
    // LeadingDecimal reads digits only from the start: "42abc" gives 42, and "x1" gives 0 because
    // no digit leads.
    EXPECT_EQ(LeadingDecimal(QStringLiteral("42abc")), 42);
    EXPECT_EQ(LeadingDecimal(QStringLiteral("x1")), 0);
}

TEST(InfoBox, OkOnlyInTheCancelPlaceAndEscapeCloses) {
    CMsgDlg dlg;
    dlg.SetMode(CMsgDlg::kInfo);
    ASSERT_TRUE(dlg.Init());
    EXPECT_TRUE(dlg.CancelButton()->isHidden());
    // In info mode the only button is OK. It sits where Cancel would be, 154 pixels from the right
    // edge and 42 from the bottom.
    EXPECT_EQ(dlg.OkButton()->pos(), QPoint(dlg.width() - 154, dlg.height() - 42));
    dlg.show();
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(&dlg, &space);
    // Space does not press OK, because the info box is still visible after it.
    EXPECT_TRUE(dlg.isVisible());  // Space presses nothing
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&dlg, &esc);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

TEST(QueryBox, SignedValuesAndEscapeCancelsAsItsCancelDoes) {
    // Negative starting values are written with their sign, and a typed "-12" is read back as -12.
    CQueryDlg dlg(nullptr, {"X", "Y"}, {5, -7});
    ASSERT_TRUE(dlg.Init());
    EXPECT_EQ(dlg.EditAt(1)->text(), "-7");
    dlg.EditAt(0)->setText("-12");
    test::Click(dlg.OkButton());
    EXPECT_EQ(dlg.Values(), (std::array<int, 2>{-12, -7}));
    CQueryDlg other(nullptr, {"X", "Y"}, {5, -7});
    ASSERT_TRUE(other.Init());
    other.show();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape goes the same way as Cancel: Rejected, and both values reset to 0 rather than keeping
    // 5 and -7.
    QApplication::sendEvent(&other, &esc);
    EXPECT_EQ(other.result(), QDialog::Rejected);
    EXPECT_EQ(other.Values(), (std::array<int, 2>{0, 0}));
}

TEST(KeyCaptureBox, NamesKeysAsTheKeyCatalogueDoes) {
    platform::ScopedVirtualClock clock;
    for (int vk : {0x14, 0x21, 0xE2, 0xBA, 0x2C}) {  // Caps Lock, Page Up, the key left of Z, ;, Print
        CMsgDlg dlg;
        dlg.SetMode(CMsgDlg::kKeyCombo);
        ASSERT_TRUE(dlg.Init());
        Key(dlg, vk);
        // The key text must equal KeyName for the same code, with no hex fallback starting with
        // "0x".
        EXPECT_EQ(dlg.Edit()->text().toStdString(), keys::KeyName(static_cast<uint8_t>(vk))) << vk;
        EXPECT_FALSE(dlg.Edit()->text().startsWith("0x")) << vk;
    }
}

// Lines of the rendered box that hold text-coloured pixels in the message column (x 100..480).
int TextLines(const QImage& img, int fromY, int toY) {
    // The reference colour is the configured text colour, converted from its GDI form.
    const QColor text = QColorFromGdi(app::gVar.opt.Txt_clr);
    int rows = 0;
    // Counts a row at most once: the break stops at its first pixel within 20 lightness of the
    // text colour.
    for (int y = fromY; y < toY; ++y)
        for (int x = 100; x < 480; ++x)
            if (std::abs(QColor(img.pixel(x, y)).lightness() - text.lightness()) < 20) {
                ++rows;
                break;
            }
    return rows;
}

// A message longer than the two lines beside the icon (a path, say) is read whole: it takes the
// free part of the box above and below them instead of being cut after its first words.
TEST(InfoBox, ALongMessageUsesTheFreePartOfTheBox) {
    const QString tail = QStringLiteral("the end of the message");
    // Runs both messages through the same checks, so the short one shows that the upper area stays
    // empty unless the message is long.
    for (bool longText : {false, true}) {
        CMsgDlg dlg;
        dlg.SetMode(CMsgDlg::kInfo);
        dlg.SetMessage(longText ? "The profile store /home/someone/.local/share/TarselDemo/pro.dct holds 1 "
                                  "damaged profile record(s); it is kept as /home/someone/.local/share/"
                                  "TarselDemo/pro.dct.damaged-20260102-030000 and " +
                                      tail
                                : QStringLiteral("Invalid name."));
        ASSERT_TRUE(dlg.Init());
        const QImage img = dlg.Render();
        // The two-line place is rows 140..169; text above it only when the message needs the room.
        EXPECT_EQ(TextLines(img, 50, 138) > 0, longText);
        EXPECT_GT(TextLines(img, 140, 170), 0);
        // The seven rows just above the OK button must stay free of text, so a long message never
        // runs into the buttons.
        EXPECT_EQ(TextLines(img, dlg.OkButton()->y() - 7, dlg.OkButton()->y()), 0);
    }
}

TEST(MsgDlg, MissingBackgroundEndsTheDialog) {
    // An empty temporary folder as the program folder leaves the dialog without its background
    // picture.
    QTemporaryDir dir;
    SetProgramFolder(dir.path().toStdString());
    CMsgDlg dlg;
    dlg.SetMode(CMsgDlg::kInfo);
    // exec() returns Rejected on its own, without a button press, so the test cannot hang.
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
    // Restores the real data folder so that later tests find their pictures again.
    SetProgramFolder(TARSEL_SOURCE_DIR "/data/");
}

TEST(Placement, CentresOnTheParentElseOnTheScreen) {
    const QSize screen(1920, 1080);
    // Centred on the parent: (1067 − 525) / 2 = 271 and (800 − 260) / 2 = 270, added to the
    // parent's corner at 100,100.
    EXPECT_EQ(PlaceDialog(QRect(100, 100, 1067, 800), 525, 260, screen), QPoint(100 + 271, 100 + 270));
    EXPECT_EQ(PlaceDialog(QRect(-3000, 100, 1067, 800), 525, 260, screen),
              QPoint(697, 410));                                                        // parent off screen
    EXPECT_EQ(PlaceDialog(QRect(0, 0, 300, 200), 525, 260, screen), QPoint(697, 410));  // larger than parent
    // A 2000-pixel width does not fit the 1920 screen, so x becomes 10 while y is still centred.
    EXPECT_EQ(PlaceDialog(QRect(0, 0, 300, 200), 2000, 260, screen), QPoint(10, 410));  // larger than screen
}

TEST(TempDlg, ChooserAndValueLimit) {
    // The message log captures boxes shown through the core message path, so the range error can
    // be counted and read.
    test::MessageLog log;
    CTempDlg dlg(nullptr, 7);
    ASSERT_TRUE(dlg.Init());
    ASSERT_TRUE(dlg.Chooser()->IsCreated());
    EXPECT_EQ(dlg.OkButton()->pos(), QPoint(dlg.width() - 288, dlg.height() - 37));
    EXPECT_TRUE(dlg.CancelButton()->isHidden());
    // The chooser starts on id 249, and a menu-choice message with id 247 changes the chosen id.
    EXPECT_EQ(dlg.ChosenId(), 249);
    SendUiMessage(dlg.Chooser(), kMsgMenuChoice, 247, 0);
    EXPECT_EQ(dlg.ChosenId(), 247);
    dlg.Edit()->setText(QStringLiteral("128"));
    test::Click(dlg.OkButton());
    // 128 is one past the allowed 0..127. It produces exactly one message, and the dialog is not
    // accepted.
    ASSERT_EQ(log.shown.size(), 1u);
    EXPECT_EQ(log.shown[0].first, "Invalid value. 0~127");
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    dlg.Edit()->setText(QStringLiteral("5"));
    test::Click(dlg.OkButton());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.RepeatValue(), 5);
}

// Presses a button of the modal skinned box as soon as the event loop shows it (a box asked for
// by another thread may appear a few event rounds later).
void AnswerNextBox(bool ok, QString* seen, int tries = 1000) {
    // A zero-delay timer runs the lambda once the event loop is active, which is after exec() has
    // opened the modal box.
    QTimer::singleShot(0, [ok, seen, tries] {
        auto* dlg = qobject_cast<CMsgDlg*>(QApplication::activeModalWidget());
        // With no modal skinned box yet, it schedules itself again, up to tries more times, and
        // then fails the test.
        if (!dlg) {
            ASSERT_GT(tries, 0) << "no skinned box appeared";
            AnswerNextBox(ok, seen, tries - 1);
            return;
        }
        // Records "mode:title", so the test can check which dialog mode the hook chose.
        if (seen) *seen = QString::number(dlg->Mode()) + ":" + dlg->windowTitle();
        test::Click(ok ? dlg->OkButton() : dlg->CancelButton());
    });
}

TEST(DialogHooks, CoreMessagesAndQuestionsUseTheSkinnedBoxes) {
    // The parent provider returns null, so the boxes open without a parent window.
    InstallDialogHooks([] { return static_cast<QWidget*>(nullptr); });
    QString seen;
    AnswerNextBox(true, &seen);
    EXPECT_TRUE(platform::AskQuestion("Overwrite the macro?", "Warning"));
    // A question opens mode 5, the confirm mode in the gallery's mode names.
    EXPECT_EQ(seen, QStringLiteral("5:TarselMsgTopWindow"));
    AnswerNextBox(false, nullptr);
    EXPECT_FALSE(platform::AskQuestion("Overwrite the macro?", "Warning"));
    AnswerNextBox(true, &seen);
    platform::ShowMessage("Device not found", "Error");
    // A plain message opens mode 1, the info mode.
    EXPECT_EQ(seen, QStringLiteral("1:TarselMsgTopWindow"));
    // From a worker thread the box still opens on the user-interface thread.
    AnswerNextBox(true, &seen);
    std::atomic<bool> answer{false}, done{false};
    // AskQuestion blocks the worker until the box on the user-interface thread is answered. The
    // timer set up just before presses OK there.
    std::thread worker([&] {
        answer = platform::AskQuestion("Apply now?", "");
        done = true;
    });
    // Keeps the main event loop turning, so that the box asked for by the worker can open and the
    // timer can press OK. The round limit keeps a failure from spinning forever.
    for (int round = 0; !done && round < 100000; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    worker.join();
    EXPECT_TRUE(answer);
    // Removes the hooks, so later tests' messages do not open modal boxes that nobody answers.
    RemoveDialogHooks();
}

TEST(QueryDlg, ReadsBothValuesOrZeroesOnCancel) {
    CQueryDlg dlg(nullptr, {QStringLiteral("X"), QStringLiteral("Y")}, {3, 4});
    ASSERT_TRUE(dlg.Init());
    EXPECT_EQ(dlg.EditAt(1)->text(), QStringLiteral("4"));
    dlg.EditAt(0)->setText(QStringLiteral("15"));
    test::Click(dlg.OkButton());
    EXPECT_EQ(dlg.Values(), (std::array<int, 2>{15, 4}));
    // With one label only the second field is not created, yet Values still has two entries, both
    // 0 after Cancel.
    CQueryDlg other(nullptr, {QStringLiteral("X")}, {3, 4});
    ASSERT_TRUE(other.Init());
    EXPECT_EQ(other.EditAt(1), nullptr);
    test::Click(other.CancelButton());
    EXPECT_EQ(other.Values(), (std::array<int, 2>{0, 0}));
}

TEST(NotifyPopup, ShowsThenFadesOutInSteps) {
    QWidget owner;
    owner.setGeometry(0, 0, 800, 600);
    CNotifyDlg popup(&owner);
    // The popup takes its size from its picture and is masked, so the corner pixel is outside the
    // mask and the centre is inside.
    ASSERT_TRUE(HasPicture(popup.Picture()));
    EXPECT_EQ(popup.size(), popup.Picture().size());
    EXPECT_FALSE(popup.mask().isEmpty());
    EXPECT_FALSE(popup.mask().contains(QPoint(0, 0)));  // the rounded corner is cut away
    EXPECT_TRUE(popup.mask().contains(QPoint(popup.width() / 2, popup.height() / 2)));

    popup.ShowPopup(QStringLiteral("DPI"), QStringLiteral("1600"), QString(), QStringLiteral("Mode 1"));
    EXPECT_TRUE(popup.isVisible());
    // A shown popup starts at opacity 200 with only the display timer running.
    EXPECT_EQ(popup.LastAppliedOpacity(), 200);
    EXPECT_TRUE(popup.DisplayTimerActive());
    // Calls the timer handler directly instead of waiting, so the test is not tied to real time.
    popup.OnTimer(CNotifyDlg::kTimerShow);  // the display time is over
    EXPECT_FALSE(popup.DisplayTimerActive());
    EXPECT_TRUE(popup.FadeTimerActive());
    std::vector<int> applied;
    int steps = 0;
    while (popup.isVisible() && steps < 100) {
        popup.OnTimer(CNotifyDlg::kTimerFade);
        applied.push_back(popup.LastAppliedOpacity());
        ++steps;
    }
    // The loop expects 19 fade ticks before the popup hides. The first applies 200 and the last
    // 20, and the fade timer stops once it is hidden.
    EXPECT_EQ(steps, 19);
    EXPECT_EQ(applied.front(), 200);
    EXPECT_EQ(applied.back(), 20);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_FALSE(popup.FadeTimerActive());

    // A new popup during the fade starts over at full opacity.
    popup.ShowPopup(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"));
    popup.OnTimer(CNotifyDlg::kTimerShow);
    popup.OnTimer(CNotifyDlg::kTimerFade);
    popup.ShowPopup(QStringLiteral("a"), QStringLiteral("b"), QString(), QString());
    // Showing it again during a fade resets the opacity to 200 and stops the fade timer. The empty
    // third line replaces the earlier "c".
    EXPECT_EQ(popup.CurrentOpacity(), 200);
    EXPECT_FALSE(popup.FadeTimerActive());
    EXPECT_TRUE(popup.Line(2).isEmpty());
    test::Click(&popup);  // a click closes it
    EXPECT_FALSE(popup.isVisible());
}

TEST(NotifyPopup, WithoutPictureIsASquare) {
    // Without the popup picture in the empty folder, it falls back to a 180×180 square with no
    // mask.
    QTemporaryDir dir;
    SetProgramFolder(dir.path().toStdString());
    QWidget owner;
    CNotifyDlg popup(&owner);
    EXPECT_EQ(popup.size(), QSize(180, 180));
    EXPECT_TRUE(popup.mask().isEmpty());
    // Restores the real data folder for the tests that follow.
    SetProgramFolder(TARSEL_SOURCE_DIR "/data/");
}

}  // namespace
}  // namespace tarsel::gui
