// Image buttons and choosers: states, clicks, check boxes, hover pictures, the drop-down menu.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "UiTestUtil.h"
#include "core/config/GlobalVars.h"
#include "gui/ui/Picture.h"
#include "gui/ui/PngBtn.h"
#include "gui/ui/SkinMenu.h"
#include "gui/ui/SkinPaths.h"

namespace tarsel::gui {
namespace {
using test::MsgSpy;

// A skin folder of three plain pictures per button, each state its own colour, so a test can
// tell from one pixel which picture is shown.
class ButtonSkin : public ::testing::Test {
  protected:
    // Each picture is a solid fill of 30x20, except wide_ov.png at 31x20, which exists to set off
    // the size-mismatch report. The three text colours differ, so each look can be told apart by
    // its colour.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path().toStdString() + "/";
        Make("b_nr.png", 30, 20, Qt::darkGray);
        Make("b_ov.png", 30, 20, Qt::blue);
        Make("b_dn.png", 30, 20, Qt::red);
        Make("wide_ov.png", 31, 20, Qt::blue);
        // The loaders read from the temporary folder. TearDown clears the setting, so later tests
        // do not look in a folder that QTemporaryDir has removed.
        SetSkinFolder(folder);
        app::gVar.opt.Btn_txt_clr_nr = 0xC8C8C8;
        app::gVar.opt.Btn_txt_clr_ov = 0xFFFFFF;
        app::gVar.opt.Btn_txt_clr_dn = 0xC89C43;
        page.resize(200, 100);
    }
    void TearDown() override { SetSkinFolder(""); }
    void Make(const std::string& name, int w, int h, QColor c) {
        QImage img(w, h, QImage::Format_ARGB32);
        img.fill(c);
        img.save(QString::fromStdString(folder + name));
    }
    // Every picture is a solid colour, so one pixel near the corner is enough to tell which
    // picture is drawn.
    static QRgb Shown(const CPngBtn& b) { return b.Render().pixel(1, 1); }

    QTemporaryDir dir;
    std::string folder;
    QWidget page;
};

// The geometry takes its position from the arguments 12,34 and its size from the normal picture's
// 30x20.
TEST_F(ButtonSkin, ClickSendsACommandWithTheButtonAsSender) {
    CPngBtn btn;
    const QString text = QStringLiteral("OK");
    ASSERT_TRUE(CreateImageButton(&btn, &page, nullptr, nullptr, "b_nr.png", "b_ov.png", "b_dn.png", false,
                                  false, &text, 12, 34));
    ASSERT_TRUE(btn.IsCreated());
    EXPECT_EQ(btn.geometry(), QRect(12, 34, 30, 20));
    // The spy records what the page receives. The command's wParam is 0, and its lParam names the
    // button through SenderParam.
    MsgSpy spy(&page);
    test::Click(&btn);
    ASSERT_EQ(spy.Of(kMsgCommand).size(), 1u);
    EXPECT_EQ(spy.Of(kMsgCommand)[0].wParam, 0u);
    EXPECT_EQ(spy.Of(kMsgCommand)[0].lParam, SenderParam(&btn));
    EXPECT_EQ(btn.Text(), text);
}

TEST_F(ButtonSkin, HoverPressAndCheckPickThePictureAndTextColour) {
    CPngBtn btn;
    CreateImageButton(&btn, &page, nullptr, nullptr, "b_nr.png", "b_ov.png", "b_dn.png", false, false,
                      nullptr, 0, 0);
    EXPECT_EQ(Shown(btn), QColor(Qt::darkGray).rgb());
    EXPECT_EQ(btn.CurrentLook().textColour, 0xC8C8C8u);
    test::Enter(&btn);
    EXPECT_TRUE(btn.Hover());
    EXPECT_EQ(Shown(btn), QColor(Qt::blue).rgb());
    EXPECT_EQ(btn.CurrentLook().textColour, 0xFFFFFFu);
    // Down wins over hover: while the pointer is still inside, the down picture and its text
    // colour are used.
    btn.setDown(true);
    EXPECT_EQ(Shown(btn), QColor(Qt::red).rgb());
    EXPECT_EQ(btn.CurrentLook().textColour, 0xC89C43u);
    btn.setDown(false);
    test::Leave(&btn);
    EXPECT_FALSE(btn.Hover());
    EXPECT_EQ(Shown(btn), QColor(Qt::darkGray).rgb());
    // A checked plain button shows the down picture.
    btn.SetChecked(true);
    EXPECT_EQ(Shown(btn), QColor(Qt::red).rgb());
}

TEST_F(ButtonSkin, CheckModeTogglesOnPressAndShowsDisabledChecked) {
    CPngBtn box;
    CreateImageButton(&box, &page, nullptr, nullptr, "b_nr.png", "b_ov.png", "b_dn.png", true, false, nullptr,
                      0, 0);
    MsgSpy spy(&page);
    test::Click(&box);  // without toggle-on-click the page decides
    EXPECT_FALSE(box.Checked());
    EXPECT_EQ(spy.Of(kMsgCommand).size(), 1u);
    // Once toggle-on-click is set, the click flips Checked itself, with no help from the page.
    box.SetToggleOnClick(true);
    test::Click(&box);
    EXPECT_TRUE(box.Checked());
    test::Leave(&box);
    // After the pointer leaves, a checked box still shows the down picture.
    EXPECT_EQ(Shown(box), QColor(Qt::red).rgb());
    box.setEnabled(false);
    // When disabled, the look points at DisabledImage. That shows the normal dark grey and normal
    // text colour even though the box is checked.
    EXPECT_EQ(box.CurrentLook().picture, &box.DisabledImage());
    EXPECT_EQ(Shown(box), QColor(Qt::darkGray).rgb());  // the disabled picture is the normal one
    EXPECT_EQ(box.CurrentLook().textColour, 0xC8C8C8u);
    test::Click(&box);
    EXPECT_EQ(spy.Of(kMsgCommand).size(), 2u);  // a disabled box sends nothing
}

TEST_F(ButtonSkin, TextOffsetZeroCentresOffsetOneLeftAligns) {
    CPngBtn btn;
    btn.setParent(&page);
    QImage nr(120, 20, QImage::Format_ARGB32);
    nr.fill(Qt::black);
    btn.resize(120, 20);
    // A black 120x20 picture for every state, with white text, makes the first bright column the
    // text's left edge.
    btn.SetImages(0, 0, 120, 20, &nr, &nr, &nr);
    btn.SetTextColours(0xFFFFFF, 0xFFFFFF, 0xFFFFFF);
    btn.SetText(QStringLiteral("I"), 0);
    // Scans column by column and returns the first x where any pixel's red is above 100, i.e. the
    // leftmost white text pixel; it returns -1 if none is found.
    auto firstLitColumn = [&] {
        const QImage img = btn.Render();
        for (int x = 0; x < img.width(); ++x)
            for (int y = 0; y < img.height(); ++y)
                if (qRed(img.pixel(x, y)) > 100) return x;
        return -1;
    };
    const int centred = firstLitColumn();
    // A centred "I" in a 120-pixel button starts well past column 40, while offset 1 places it
    // within the first few columns.
    EXPECT_GT(centred, 40);
    btn.SetText(QStringLiteral("I"), 1);
    const int left = firstLitColumn();
    EXPECT_GE(left, 1);
    EXPECT_LT(left, 8);
}

TEST_F(ButtonSkin, UnequalOrMissingPicturesAreReportedNotFatal) {
    // The log catches shown boxes. The width mismatch is reported once with an empty caption, yet
    // creation still returns true and the button is created.
    test::MessageLog log;
    CPngBtn odd;
    EXPECT_TRUE(CreateImageButton(&odd, &page, nullptr, nullptr, "b_nr.png", "wide_ov.png", "b_dn.png", false,
                                  false, nullptr, 0, 0));
    ASSERT_EQ(log.shown.size(), 1u);
    EXPECT_EQ(log.shown[0], std::make_pair(std::string("The size of b_nr.png is not equal"), std::string()));
    EXPECT_TRUE(odd.IsCreated());

    CPngBtn missing;
    // A missing over picture still returns true but leaves the button uncreated, and it adds no
    // message to the log.
    EXPECT_TRUE(CreateImageButton(&missing, &page, nullptr, nullptr, "b_nr.png", "none_ov.png", "b_dn.png",
                                  false, false, nullptr, 0, 0));
    EXPECT_FALSE(missing.IsCreated());
    CPngBtn ex;
    // The Ex form returns false for a missing picture and adds no message.
    EXPECT_FALSE(CreateImageButtonEx(&ex, &page, "b_nr.png", "none.png", "b_dn.png", true, false, false,
                                     nullptr, nullptr, 0, 0));
    EXPECT_EQ(log.shown.size(), 1u);  // the Ex form stays silent
    // Sprite sheet: a part of the pictures gives the size.
    const QRect area(5, 5, 10, 8);
    // When an area is given, the button takes the area's 10x8 size at (7,9) instead of the
    // picture's 30x20.
    ASSERT_TRUE(CreateImageButtonEx(&ex, &page, "b_nr.png", "b_ov.png", "b_dn.png", true, true, false, &area,
                                    nullptr, 7, 9));
    EXPECT_EQ(ex.geometry(), QRect(7, 9, 10, 8));
    EXPECT_TRUE(ex.CheckMode());
}

class ComboSkin : public ButtonSkin {
  protected:
    void SetUp() override {
        ButtonSkin::SetUp();
        // The combo uses the over picture for down as well. The page is shown so that the menu has
        // a visible window to open from.
        CreateImageButton(&combo, &page, nullptr, nullptr, "b_nr.png", "b_ov.png", "b_ov.png", false, false,
                          nullptr, 10, 10);
        page.show();
    }
    void TearDown() override {
        // Any skinned menu still open is destroyed, and its events are processed before the skin
        // folder is cleared.
        DestroyMenuEx();
        test::Pump();
        ButtonSkin::TearDown();
    }
    CComboBtn combo;
};

TEST_F(ComboSkin, MenuChoiceReturns0x477WithTheIdAndNotifiesThePage) {
    combo.AddItem(0, 11, QStringLiteral("Static"));
    combo.AddItem(0, 22, QStringLiteral("Breathing"));
    combo.AddItem(0, 33, QStringLiteral("Wave"));
    // The entry in list 1 is not in the active list 0, so the menu shows only three entries.
    combo.AddItem(1, 99, QStringLiteral("Other list"));
    combo.SelectIndex(0);
    MsgSpy pageSpy(&page);
    MsgSpy comboSpy(&combo);
    test::Click(&combo);
    auto* menu = qobject_cast<CSkinMenu*>(OpenSkinMenu());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->ItemCount(), 3);
    EXPECT_EQ(menu->width(), combo.width() - 4);
    EXPECT_EQ(menu->Style(), 0);
    EXPECT_EQ(pageSpy.Of(kMsgCommand).size(), 1u);  // the click that opened the menu
    // Pick the second entry with the mouse.
    const QPoint second(10, 1 + kMenuItemHeight + kMenuItemHeight / 2);
    test::SendMouse(menu, QEvent::MouseMove, second);
    EXPECT_EQ(menu->HotIndex(), 1);
    test::SendMouse(menu, QEvent::MouseButtonPress, second);
    test::SendMouse(menu, QEvent::MouseButtonRelease, second);
    ASSERT_EQ(comboSpy.Of(kMsgMenuChoice).size(), 1u);
    // The choice carries id 22 in wParam and 0 in lParam. The combo then selects index 1, takes
    // its text, sends the page a second command and closes the menu.
    EXPECT_EQ(comboSpy.Of(kMsgMenuChoice)[0].wParam, 22u);
    EXPECT_EQ(comboSpy.Of(kMsgMenuChoice)[0].lParam, 0);
    EXPECT_EQ(combo.CurrentId(), 22);
    EXPECT_EQ(combo.CurrentIndex(), 1);
    EXPECT_EQ(combo.Text(), QStringLiteral("Breathing"));
    EXPECT_EQ(pageSpy.Of(kMsgCommand).size(), 2u);
    EXPECT_EQ(OpenSkinMenu(), nullptr);

    // An id that is not in the active list changes nothing and tells nobody.
    SendUiMessage(&combo, kMsgMenuChoice, 99, 0);
    EXPECT_EQ(combo.CurrentId(), 22);
    EXPECT_EQ(pageSpy.Of(kMsgCommand).size(), 2u);
}

TEST_F(ComboSkin, MenuShowsAtMostTwentyItemsAndNothingForAnEmptyList) {
    EXPECT_FALSE(combo.OpenMenu());
    for (int i = 0; i < 25; ++i) combo.AddItem(0, 100 + i, QStringLiteral("Item %1").arg(i));
    ASSERT_TRUE(combo.OpenMenu());
    auto* menu = qobject_cast<CSkinMenu*>(OpenSkinMenu());
    ASSERT_NE(menu, nullptr);
    // Of 25 items only the first 20 are kept, ids 100 to 119. So SelectById(121) fails and 119
    // selects index 19.
    EXPECT_EQ(menu->ItemCount(), 20);
    EXPECT_FALSE(combo.SelectById(121));  // beyond the first 20
    EXPECT_TRUE(combo.SelectById(119));
    EXPECT_EQ(combo.CurrentIndex(), 19);
    combo.SelectIndex(-1);
    EXPECT_EQ(combo.CurrentId(), -1);
    EXPECT_TRUE(combo.Text().isEmpty());
}

TEST(ComboMenu, OpensUpwardWithoutRoomBelow) {
    const QRect b(100, 500, 205, 24);                              // bottom edge at 524
    // With three rows needing 60 pixels, a limit of 554 leaves 30 below the bottom edge at 524, so
    // the menu opens upward at 500 - 60 = 440. A limit of 584 leaves exactly 60, so it opens below
    // at 524. Style 1 centres the menu on the top edge: 500 - 30 = 470. The x of 102 sits two
    // pixels in from the button's left edge.
    EXPECT_EQ(ComboMenuPosition(b, 3, 0, 554), QPoint(102, 440));  // 30 px left, 60 needed
    EXPECT_EQ(ComboMenuPosition(b, 3, 0, 584), QPoint(102, 524));  // exactly enough room
    EXPECT_EQ(ComboMenuPosition(b, 3, 1, 554), QPoint(102, 470));  // centred on the top edge
}

TEST(MenuItem, TextIsCutTo39Units) {
    const MenuItemEx item = MakeMenuItem(7, std::string(60, 'x'));
    EXPECT_EQ(item.flags, 0xFFu);
    EXPECT_EQ(item.id, 7u);
    // Building a u16string from the text counts up to the first null, so a size of 39 shows the 60
    // characters were cut.
    EXPECT_EQ(std::u16string(item.text).size(), 39u);
}

}  // namespace
}  // namespace tarsel::gui
