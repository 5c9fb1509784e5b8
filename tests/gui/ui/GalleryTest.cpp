// The toolkit gallery: every widget in its states, drawn from the default skin and saved as
// build/screens/toolkit-*.png for review. A broken skin (missing and unequal pictures) must only
// produce the messages, never a crash.
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>

#include "UiTestUtil.h"
#include "core/config/GlobalVars.h"
#include "core/platform/Texts.h"
#include "gui/ui/MsgDlg.h"
#include "gui/ui/Picture.h"
#include "gui/ui/PngBtn.h"
#include "gui/ui/PngSlider.h"
#include "gui/ui/SkinMenu.h"
#include "gui/ui/SkinPaths.h"

namespace tarsel::gui {
namespace {

// Screenshots go to a screens folder under the build directory, apart from the sources.
const QString kScreens = QStringLiteral(TARSEL_BINARY_DIR "/screens/");

void SaveShot(const QImage& img, const QString& name) {
    // Creates the folder first, because QImage::save does not create missing directories.
    QDir().mkpath(kScreens);
    ASSERT_FALSE(img.isNull()) << name.toStdString();
    ASSERT_TRUE(img.save(kScreens + name)) << name.toStdString();
}

class Gallery : public ::testing::Test {
  protected:
    // Sets the texts the buttons and hints use, so the screenshots do not depend on the language
    // files.
    void SetUp() override {
        app::SetText("tc_ok", "OK");
        app::SetText("tc_cancel", "Cancel");
        app::SetText("tc_tips2", "Letters and digits only");
        // The main background is loaded once per test and cut up by Page.
        main = LoadPicture(FixedSkinFolder() + "main_nr.png");
        ASSERT_TRUE(HasPicture(main));
    }
    // A page showing the main window background under its controls.
    std::unique_ptr<QWidget> Page(QRect area) {
        // The same crop becomes both the page's palette brush and bg.
        auto page = std::make_unique<QWidget>();
        page->resize(area.size());
        page->setAutoFillBackground(true);
        QPalette pal;
        pal.setBrush(QPalette::Window, QPixmap::fromImage(main.copy(area)));
        page->setPalette(pal);
        // Controls keep a pointer to bg, so Page must run before they are created, and a second
        // Page call would change the picture behind earlier controls.
        bg = main.copy(area);
        return page;
    }
    // main is the full main-window picture; bg is the crop under the latest page.
    QImage main, bg;
};

TEST_F(Gallery, ButtonsInEveryState) {
    auto page = Page(QRect(300, 120, 760, 400));
    // nr, ov and dn name the normal, hover and pressed pictures; check makes the button checkable;
    // text is the caption, or null for none.
    struct Spec {
        const char* nr;
        const char* ov;
        const char* dn;
        bool check;
        const char* text;
    } specs[] = {
        {"button_nr.png", "button_ov.png", "button_nr.png", false, "Apply"},
        {"keymenu_nr.png", "keymenu_ov.png", "keymenu_ov.png", false, nullptr},
        {"check_nr.png", "check_ov.png", "check_dn.png", true, nullptr},
        {"radio_nr.png", "radio_ov.png", "radio_dn.png", true, nullptr},
        {"add_nr.png", "add_ov.png", "add_nr.png", false, nullptr},
        {"del_nr.png", "del_ov.png", "del_nr.png", false, nullptr},
        {"edit_nr.png", "edit_ov.png", "edit_nr.png", false, nullptr},
        {"exit_nr.png", "exit_ov.png", "exit_ov.png", false, nullptr},
        {"light_nr.png", "light_nr.png", "light_dn.png", true, nullptr},
        {"dev_ms_nr.png", "dev_ms_nr.png", "dev_ms_dn.png", true, nullptr},
        {"lightleft_nr.png", "lightleft_nr.png", "lightleft_dn.png", true, nullptr},
    };
    // The buttons are kept alive until the page is grabbed; otherwise they would be gone from the
    // screenshot.
    std::vector<std::unique_ptr<CPngBtn>> buttons;
    test::MessageLog log;
    int y = 12;
    for (const auto& s : specs) {
        int x = 12;
        // Each row shows one button picture in five states, one per column.
        for (int state = 0; state < 5; ++state) {  // normal, hover, pressed, checked, disabled+checked
            auto b = std::make_unique<CPngBtn>();
            const QString text = s.text ? QString::fromLatin1(s.text) : QString();
            const QPoint at(x, y);
            CreateImageButton(b.get(), page.get(), &bg, &at, s.nr, s.ov, s.dn, s.check, false,
                              s.text ? &text : nullptr, x, y);
            ASSERT_TRUE(b->IsCreated()) << s.nr;
            // State 1 simulates the mouse entering, which selects the hover picture.
            if (state == 1) test::Enter(b.get());
            if (state == 2) b->setDown(true);
            if (state >= 3) b->SetChecked(true);
            if (state == 4) b->setEnabled(false);
            // Columns step by at least 40 pixels plus a 16-pixel gap, so narrow buttons do not
            // crowd each other.
            x += std::max(b->width(), 40) + 16;
            buttons.push_back(std::move(b));
        }
        // The row height comes from the row's last button, and the next row starts 8 pixels lower.
        y += buttons.back()->height() + 8;
    }
    // The failure message reads front() only when the check fails, which is when the log is not
    // empty.
    EXPECT_TRUE(log.shown.empty()) << log.shown.front().first;
    SaveShot(page->grab().toImage(), QStringLiteral("toolkit-buttons.png"));
}

TEST_F(Gallery, ChooserWithItsMenu) {
    auto page = Page(QRect(300, 120, 420, 260));
    page->show();
    CComboBtn combo;
    const QPoint at(20, 20);
    CreateImageButton(&combo, page.get(), &bg, &at, "Ledmenu_nr.png", "Ledmenu_ov.png", "Ledmenu_nr.png",
                      false, false, nullptr, at.x(), at.y());
    const char* effects[] = {"Static", "Breathing", "Colour flow", "Wave", "Comet", "Off"};
    // The six items get ids 10..15, and index 1 (Breathing) is selected before the menu opens.
    for (int i = 0; i < 6; ++i) combo.AddItem(0, 10 + i, QString::fromLatin1(effects[i]));
    combo.SetItemTextXOffset(10);
    combo.SelectIndex(1);
    ASSERT_TRUE(combo.OpenMenu());
    auto* menu = qobject_cast<CSkinMenu*>(OpenSkinMenu());
    ASSERT_NE(menu, nullptr);
    // Moves the pointer to the fourth item's row, so the menu shows its hover highlight.
    test::SendMouse(menu, QEvent::MouseMove, QPoint(20, 1 + 3 * kMenuItemHeight + 5));
    QImage shot = page->grab().toImage();
    {
        QPainter p(&shot);
        // The menu is a separate window that the page grab does not include, so its own grab is
        // painted just under the chooser.
        p.drawImage(combo.geometry().bottomLeft() + QPoint(2, 1), menu->grab().toImage());
    }
    SaveShot(shot, QStringLiteral("toolkit-chooser.png"));
    // Closes the menu and processes pending events, so no menu window outlasts the test.
    DestroyMenuEx();
    test::Pump();
}

TEST_F(Gallery, Sliders) {
    auto page = Page(QRect(300, 460, 640, 200));
    const QImage thumb = LoadPicture(GetSkinFolder() + "slider.png");
    const QImage rgbThumb = LoadPicture(GetSkinFolder() + "rgbslider.png");
    const QImage dot = LoadPicture(GetSkinFolder() + "bar_dot.png");
    const std::string filled = "bar_ov.png";
    const std::string dpiFilled = "dpi-bar-ov.png";
    CPngSliderBar speed, dpi, red, debug;
    ASSERT_TRUE(CreateSlider(&speed, page.get(), thumb, &dot, &bg, 1, 3, 104, 148, "bar.png", &filled,
                             nullptr, QRect(30, 30, 200, 13), QRect(30, 30, 200, 13)));
    speed.Thumb().SetScalePos(average_scale_on_bar(200, 10, 3));
    speed.SetPos(2, false);
    ASSERT_TRUE(CreateSlider(&dpi, page.get(), thumb, &dot, &bg, 0, 7, 131, 131, "dpi-bar.png", &dpiFilled,
                             nullptr, QRect(30, 70, 410, 15), QRect(30, 70, 410, 15)));
    dpi.Thumb().SetScalePos(average_scale_on_bar(410, 10, 8));
    // The DPI slider's eight positions, 0..7, map to these values, and SetPos is given 1600 from
    // the map rather than an index.
    dpi.Thumb().SetValueMap({400, 800, 1200, 1600, 2400, 3200, 4800, 6400});
    dpi.SetPos(1600, false);
    // The red slider has neither a dot picture nor a filled-bar picture, so only its base bar and
    // thumb are drawn.
    ASSERT_TRUE(CreateSlider(&red, page.get(), rgbThumb, nullptr, &bg, 0, 255, 104, 2167, "rgb_bar.png",
                             nullptr, nullptr, QRect(30, 110, 270, 13), QRect(30, 110, 270, 13)));
    red.SetPos(200, false);
    ASSERT_TRUE(CreateSlider(&debug, page.get(), thumb, nullptr, &bg, 0, 10, 104, 5, "bar.png", &filled,
                             nullptr, QRect(30, 150, 300, 13), QRect(30, 150, 300, 13)));
    // Frame debugging is turned on for this slider only, so the sheet compares it with the normal
    // ones.
    debug.SetFrameDebug(true);
    debug.SetPos(4, false);
    SaveShot(page->grab().toImage(), QStringLiteral("toolkit-sliders.png"));
}

TEST_F(Gallery, MessageBoxesInEveryMode) {
    // Indexed by mode number; entry 0 is unused because the modes run from 1 to 5.
    const char* names[] = {"", "info", "text", "number", "keys", "confirm"};
    for (int mode = 1; mode <= 5; ++mode) {
        CMsgDlg dlg;
        dlg.SetMode(mode);
        dlg.SetTitle(QStringLiteral("Tarsel"));
        // Only the key-combination box shows the modifier boxes.
        dlg.SetShowModifierBoxes(mode == CMsgDlg::kKeyCombo);
        dlg.SetMessage(mode == CMsgDlg::kInfo ? QStringLiteral("The profile was applied to the mouse.")
                       : mode == CMsgDlg::kConfirm
                           ? QStringLiteral("Restore the factory settings of this mode?")
                       : mode == CMsgDlg::kKeyCombo ? QStringLiteral("Press the key combination")
                                                    : QStringLiteral("Name of the new profile"));
        ASSERT_TRUE(dlg.Init());
        if (mode == CMsgDlg::kText) dlg.Edit()->setText(QStringLiteral("FPS.night"));
        if (mode == CMsgDlg::kNumber) dlg.Edit()->setText(QStringLiteral("25"));
        if (mode == CMsgDlg::kKeyCombo) {
            // Feeds 'G' and checks the Ctrl box, so the key box shows a complete combination.
            SendUiMessage(&dlg, kMsgKeyEvent, 'G', 0);
            test::Click(dlg.ModifierBox(1));
        }
        // Puts OK in its hover state, so the shot shows the highlighted button.
        test::Enter(dlg.OkButton());
        SaveShot(dlg.grab().toImage(),
                 QStringLiteral("toolkit-msgbox-%1.png").arg(QString::fromLatin1(names[mode])));
    }
    CQueryDlg query(nullptr, {QStringLiteral("Horizontal"), QStringLiteral("Vertical")}, {12, -3});
    ASSERT_TRUE(query.Init());
    SaveShot(query.grab().toImage(), QStringLiteral("toolkit-query.png"));
    CTempDlg temp(nullptr, 6);
    // The texts are set before Init so that the temp dialog is built with them.
    app::SetText("tc_scrollup", "Wheel up");
    app::SetText("tc_scrolldown", "Wheel down");
    ASSERT_TRUE(temp.Init());
    SaveShot(temp.grab().toImage(), QStringLiteral("toolkit-temp.png"));
}

TEST_F(Gallery, NotifyPopupAndItsFade) {
    QWidget owner;
    owner.resize(1067, 800);
    CNotifyDlg popup(&owner);
    popup.ShowPopup(QStringLiteral("DPI"), QStringLiteral("3200"), QString(), QStringLiteral("Level 4"));
    QImage sheet(popup.width() * 3 + 40, popup.height() + 20, QImage::Format_ARGB32);
    sheet.fill(QColor(60, 64, 72));
    QPainter p(&sheet);
    // Shape as the desktop would show it: only the mask's pixels.
    auto shaped = [&](int opacity) {
        QImage img = popup.Render();
        QImage out(img.size(), QImage::Format_ARGB32);
        out.fill(Qt::transparent);
        QPainter q(&out);
        q.setClipRegion(popup.mask());
        q.setOpacity(opacity / 255.0);
        q.drawImage(0, 0, img);
        return out;
    };
    // First stage: the new popup at its starting opacity.
    p.drawImage(10, 10, shaped(popup.LastAppliedOpacity()));
    popup.ShowPopup(QStringLiteral("MODE"), QStringLiteral("2"), QStringLiteral("Profile 1"),
                    QStringLiteral("1000 Hz"));
    popup.OnTimer(CNotifyDlg::kTimerShow);
    // Ten fade ticks give the middle of the fade. Seven more (17 in all) stay short of the 19 at
    // which the popup hides.
    for (int i = 0; i < 10; ++i) popup.OnTimer(CNotifyDlg::kTimerFade);
    p.drawImage(20 + popup.width(), 10, shaped(popup.LastAppliedOpacity()));
    for (int i = 0; i < 7; ++i) popup.OnTimer(CNotifyDlg::kTimerFade);
    p.drawImage(30 + 2 * popup.width(), 10, shaped(popup.LastAppliedOpacity()));
    p.end();
    SaveShot(sheet, QStringLiteral("toolkit-notify.png"));
}

TEST_F(Gallery, DevicePreviewWithLights) {
    // The mouse and pad pictures over the page background, lit through their masks.
    const QImage page = main.copy(2, 95, 1063, 665);
    QImage sheet(900, 420, QImage::Format_ARGB32);
    sheet.fill(Qt::black);
    QPainter p(&sheet);
    const QImage mouseBg = page.copy(290, 10, 360, 400);
    auto mouse =
        LoadMask(DevicePictureFolder() + "mouse_nr.png", SkinMaskPath("ms_mk"), &mouseBg, "ms_mk", true);
    ASSERT_FALSE(mouse.mask.empty());
    QImage lit = mouse.normal.convertToFormat(QImage::Format_ARGB32);
    PaintLightPreview(lit, mouse.mask, mouse.colours,
                      [](int, int y) { return y < 200 ? 0xFF8000u : 0x00C0FFu; });
    p.drawImage(0, 10, lit);
    const QImage padBg = page.copy(380, 60, 520, 360);
    auto pad = LoadMask(FixedSkinFolder() + "pad_nr.png", SkinMaskPath("pd_mk"), &padBg, "pd_mk", true);
    ASSERT_FALSE(pad.mask.empty());
    QImage padLit = pad.normal.convertToFormat(QImage::Format_ARGB32);
    // Lights the pad with a colour that shifts across x, so a wrong mask shows up as breaks in the
    // gradient.
    PaintLightPreview(padLit, pad.mask, pad.colours, [](int x, int) {
        return MakeGdi(static_cast<uint8_t>(255 - x / 2), static_cast<uint8_t>(x / 2), 200);
    });
    p.drawImage(370, 30, padLit);
    p.end();
    SaveShot(sheet, QStringLiteral("toolkit-preview.png"));
}

TEST_F(Gallery, BrokenSkinShowsMessagesAndNeverCrashes) {
    QTemporaryDir dir;
    const std::string d = dir.path().toStdString() + "/";
    // Two pictures of 30 and 32 pixels' width make the button's normal and hover pictures unequal
    // in size.
    QImage a(30, 20, QImage::Format_ARGB32);
    a.fill(Qt::gray);
    a.save(QString::fromStdString(d + "button_nr.png"));
    QImage b(32, 20, QImage::Format_ARGB32);
    b.fill(Qt::white);
    b.save(QString::fromStdString(d + "button_ov.png"));
    // A slider picture that holds text instead of image data, so loading it gives a null image.
    QFile junk(QString::fromStdString(d + "slider.png"));  // not a picture at all
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a png");
    junk.close();
    SetSkinFolder(d);
    test::MessageLog log;
    auto page = Page(QRect(0, 0, 300, 120));
    CPngBtn unequal, missing;
    const QString text = QStringLiteral("OK");
    CreateImageButton(&unequal, page.get(), &bg, nullptr, "button_nr.png", "button_ov.png", "button_nr.png",
                      false, false, &text, 10, 10);
    // The gone_* pictures do not exist, so this button is never created.
    CreateImageButton(&missing, page.get(), &bg, nullptr, "gone_nr.png", "gone_ov.png", "gone_dn.png", false,
                      false, &text, 60, 10);
    // Asking the uncreated button for its look must not crash.
    CPngBtn::Look look = missing.CurrentLook();
    (void)look;
    CPngSliderBar slider;
    const QImage thumb = LoadPicture(d + "slider.png");
    // CreateSlider fails with the null thumb instead of building the slider.
    EXPECT_FALSE(CreateSlider(&slider, page.get(), thumb, nullptr, &bg, 0, 3, 1, 2, "bar.png", nullptr,
                              nullptr, QRect(10, 60, 200, 13), QRect(10, 60, 200, 13)));
    SaveShot(page->grab().toImage(), QStringLiteral("toolkit-broken-skin.png"));
    // Resets the skin folder before the assertions, so that a failed ASSERT cannot leave the
    // broken folder behind.
    SetSkinFolder("");
    // Only two messages: the unequal size and the null slider picture. The missing button pictures
    // add none, yet that button stays uncreated.
    ASSERT_EQ(log.shown.size(), 2u);
    EXPECT_EQ(log.shown[0].first, "The size of button_nr.png is not equal");
    EXPECT_EQ(log.shown[1], std::make_pair(std::string("Slider img is null"), std::string("Error")));
    // Unequal pictures still create the button; only the message reports the mismatch.
    EXPECT_TRUE(unequal.IsCreated());
    EXPECT_FALSE(missing.IsCreated());
}

TEST_F(Gallery, EverySkinPictureOnOneSheet) {
    // A contact sheet of the skin folder, for reviewing the look at a glance.
    QDir skins(QString::fromStdString(FixedSkinFolder()));
    // Sorted by name, so the sheet keeps the same order from one run to the next.
    QStringList names = skins.entryList({"*.png", "*.bmp"}, QDir::Files, QDir::Name);
    // These large pictures are left out of the grid; the bars, the ring, the wheel and the notify
    // picture are drawn separately below it.
    const QStringList big = {"main_nr.png",    "main_dn.png",     "height_nr.png",   "chiji_nr.png",
                             "chiji_ov.png",   "keyimg.png",      "pad_nr.png",      "pickfundlg.png",
                             "msg_nr.png",     "progress_nr.png", "progress_ov.png", "notify.png",
                             "bar.png",        "bar_ov.png",      "bar-ov.png",      "dpi-bar.png",
                             "dpi-bar-ov.png", "rgb_bar.png",     "Colorwheel.png",  "ColorRing.png"};
    QImage sheet(1000, 760, QImage::Format_ARGB32);
    sheet.fill(QColor(40, 44, 52));
    QPainter p(&sheet);
    int x = 8, y = 8, rowH = 0;
    int shown = 0;
    for (const QString& n : names) {
        if (big.contains(n)) continue;
        const QImage img = LoadPicture(FixedSkinFolder() + n.toStdString());
        ASSERT_TRUE(HasPicture(img)) << n.toStdString();
        // Pictures wider than 300 pixels are skipped as well, so each fits the 1000-pixel sheet.
        if (img.width() > 300) continue;
        // Starts a new row when the picture would cross the right edge. The row's tallest picture
        // decides the new y.
        if (x + img.width() + 8 > sheet.width()) {
            x = 8;
            y += rowH + 10;
            rowH = 0;
        }
        p.drawImage(x, y, img);
        x += img.width() + 10;
        rowH = std::max(rowH, img.height());
        ++shown;
    }
    y += rowH + 16;
    for (const char* n : {"bar.png", "bar_ov.png", "dpi-bar.png", "rgb_bar.png"}) {
        p.drawImage(8, y, LoadPicture(FixedSkinFolder() + n));
        y += 20;
    }
    p.drawImage(460, y - 90, LoadPicture(FixedSkinFolder() + "ColorRing.png"));
    // The wheel sits 11 pixels right of and below the ring's corner, so it appears inside the
    // ring.
    p.drawImage(471, y - 79, LoadPicture(FixedSkinFolder() + "Colorwheel.png"));
    p.drawImage(620, y - 100, LoadPicture(FixedSkinFolder() + "notify.png"));
    p.end();
    // More than 60 small pictures are expected, so a wrong or half-empty skin folder fails the
    // test.
    EXPECT_GT(shown, 60);
    SaveShot(sheet, QStringLiteral("toolkit-skin-sheet.png"));
}

}  // namespace
}  // namespace tarsel::gui
