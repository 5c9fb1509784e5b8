// Picture operations: the light blend, masks, window shapes, composing and the skin folders.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include "UiTestUtil.h"
#include "core/config/GlobalVars.h"
#include "core/platform/Log.h"
#include "gui/ui/Picture.h"
#include "gui/ui/SkinPaths.h"

namespace tarsel::gui {
namespace {

// Each case blends one light colour over one picture colour at a weight of 0 to 255; weight 255
// must give the light exactly, weight 0 the picture exactly, and equal colours must stay as they
// are at any weight, here 77.
TEST(LightBlend, TruncatesEachChannel) {
    struct Case {
        GdiColour light, picture;
        uint8_t weight;
        GdiColour expected;
    } cases[] = {
        {0x0000FF, 0xFF0000, 128, MakeGdi(128, 0, 126)},  // red over blue: truncation, not rounding
        {0x0000FF, 0xFF0000, 255, 0x0000FF},              // full weight: the light
        {0x0000FF, 0xFF0000, 0, 0xFF0000},                // no weight: the picture
        {0xFFFFFF, 0x000000, 1, MakeGdi(1, 1, 1)},
        {0x102030, 0x102030, 77, 0x102030},
    };
    for (const auto& c : cases) {
        // The weight is streamed through int so that a failure prints it as a number rather than
        // as the character a uint8_t would give.
        EXPECT_EQ(LightBlend(c.light, c.picture, c.weight), c.expected)
            << std::hex << c.light << " over " << c.picture << " weight " << std::dec << int(c.weight);
    }
}

// A three-pixel row with mask values 0, 128 and 255 has one pixel left alone, one half lit and one
// fully lit.
TEST(LightPreview, LightsOnlyMaskedPixels) {
    QImage pic(3, 1, QImage::Format_ARGB32);
    pic.setPixel(0, 0, qRgb(0, 0, 255));
    pic.setPixel(1, 0, qRgb(0, 0, 255));
    pic.setPixel(2, 0, qRgb(10, 20, 30));
    // The buffer holds three bytes per pixel, so three pixels give nine; entry 6 opens the third
    // pixel, and its value 10 is that pixel's red, so each triple starts with red.
    const auto colours = ColourBufferFromImage(pic);
    ASSERT_EQ(colours.size(), 9u);
    EXPECT_EQ(colours[6], 10);
    const std::vector<uint8_t> mask = {0, 128, 255};
    // The target starts as a copy of the picture, so a pixel the mask leaves unlit can be compared
    // with its own colour.
    QImage target = pic.copy();
    PaintLightPreviewUniform(target, mask, colours, 0x0000FF);
    EXPECT_EQ(target.pixel(0, 0), qRgb(0, 0, 255));  // mask 0 keeps the picture
    // Mask 128 gives the same mixed value as the weight-128 case of LightBlend above.
    EXPECT_EQ(target.pixel(1, 0), qRgb(128, 0, 126));
    // Mask 255 gives the light alone, which is red here whatever colour lies underneath.
    EXPECT_EQ(target.pixel(2, 0), qRgb(255, 0, 0));
}

// Only alpha is kept, one byte per pixel in row order; the colour channels, all 1, 2, 3 here, play
// no part, and a null image gives an empty mask.
TEST(Mask, TakesTheAlphaChannel) {
    QImage m(2, 2, QImage::Format_ARGB32);
    m.setPixel(0, 0, qRgba(1, 2, 3, 0));
    m.setPixel(1, 0, qRgba(1, 2, 3, 7));
    m.setPixel(0, 1, qRgba(1, 2, 3, 200));
    m.setPixel(1, 1, qRgba(1, 2, 3, 255));
    EXPECT_EQ(MaskFromImage(m), (std::vector<uint8_t>{0, 7, 200, 255}));
    EXPECT_TRUE(MaskFromImage(QImage()).empty());
}

TEST(RegionFromPicture, OpaqueIsTheRectangleTransparentIsEmpty) {
    QImage opaque(40, 30, QImage::Format_ARGB32);
    opaque.fill(qRgb(90, 10, 10));
    const QRegion full = RegionFromPicture(opaque, 0xFF222020, 0x222020, 0);
    // The xor with the 40x30 rectangle is empty only when the region covers exactly that
    // rectangle.
    EXPECT_TRUE(full.xored(QRegion(0, 0, 40, 30)).isEmpty());

    QImage clear(40, 30, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    EXPECT_TRUE(RegionFromPicture(clear, 0xFF222020, 0x222020, 0).isEmpty());

    // A ring: the transparent middle falls outside the window; pixels of the key colour too.
    QImage ring = opaque.copy();
    // Pixel value 0 is fully transparent black, so this cuts a 20x10 hole at (10, 10) out of the
    // opaque picture.
    for (int y = 10; y < 20; ++y)
        for (int x = 10; x < 30; ++x) ring.setPixel(x, y, 0);
    const QRegion r = RegionFromPicture(ring, 0xFF222020, 0x222020, 0);
    // (15, 15) lies in the hole; (5, 15) and (35, 15) lie in the frame on either side of it.
    EXPECT_FALSE(r.contains(QPoint(15, 15)));
    EXPECT_TRUE(r.contains(QPoint(5, 15)));
    EXPECT_TRUE(r.contains(QPoint(35, 15)));
}

TEST(RegionFromPicture, ToleranceWidensTheKeyUpward) {
    QImage img(3, 1, QImage::Format_ARGB32);
    img.setPixel(0, 0, qRgb(0, 255, 0));
    img.setPixel(1, 0, qRgb(10, 250, 10));  // green below the key: part of the window
    img.setPixel(2, 0, qRgb(10, 255, 10));  // within [key, key + 10]
    // With key green and tolerance 10, pixel 0 equals the key and pixel 2 falls in the widened
    // range, so both drop out; pixel 1 has green 250, below the key, and forms the single run at x
    // = 1, one pixel wide.
    const auto runs = OpaqueRuns(img, 0x00FF00, 10);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], QRect(1, 0, 1, 1));
}

TEST(ComposePicture, RefusesABackgroundSmallerThanTheForeground) {
    QImage bg(10, 10, QImage::Format_ARGB32);
    bg.fill(Qt::red);
    QImage fg(20, 20, QImage::Format_ARGB32);
    fg.fill(Qt::transparent);
    // A 10x10 background cannot hold the 20x20 foreground, so a null picture comes back.
    EXPECT_TRUE(ComposePicture(&bg, fg, 0, 0, 20, 20, 0, 0, 10, 10).isNull());
    // Without a background there is nothing to refuse.
    EXPECT_FALSE(ComposePicture(nullptr, fg, 0, 0, 20, 20, 0, 0, 10, 10).isNull());

    // Unscaled copies with alpha blending: a half-transparent white over red.
    QImage big(20, 20, QImage::Format_ARGB32);
    big.fill(Qt::red);
    QImage half(4, 4, QImage::Format_ARGB32);
    half.fill(qRgba(255, 255, 255, 128));
    // The result is 8x8; (1, 1) lies inside the 4x4 foreground, where half-transparent white over
    // red lifts green to about 128, and (6, 6) lies outside it, where the red background shows
    // unchanged.
    const QImage out = ComposePicture(&big, half, 0, 0, 4, 4, 5, 5, 8, 8);
    ASSERT_EQ(out.size(), QSize(8, 8));
    EXPECT_EQ(out.format(), QImage::Format_ARGB32);
    // One unit of slack allows for the rounding of a blend at alpha 128.
    EXPECT_NEAR(qGreen(out.pixel(1, 1)), 128, 1);
    EXPECT_EQ(out.pixel(6, 6), qRgb(255, 0, 0));
}

TEST(CropWithTint, CutsThenTints) {
    QImage src(10, 10, QImage::Format_ARGB32);
    src.fill(qRgb(0, 0, 0));
    // The corners (2, 2) and (6, 5) give a 4x3 picture; without a tint the black stays black.
    const QImage plain = CropWithTint(&src, 2, 2, 6, 5, std::nullopt, 0);
    EXPECT_EQ(plain.size(), QSize(4, 3));
    EXPECT_EQ(plain.pixel(0, 0), qRgb(0, 0, 0));
    const QImage tinted = CropWithTint(&src, 2, 2, 6, 5, GdiColour{0x0000FF}, 255);
    // A 0x0000FF tint at weight 255 turns even the last pixel, (3, 2), fully red.
    EXPECT_EQ(tinted.pixel(3, 2), qRgb(255, 0, 0));
    // Corners (8, 8) and (5, 5) enclose no area, so the crop is null.
    EXPECT_TRUE(CropPicture(src, 8, 8, 5, 5).isNull());
}

TEST(LoadMask, TellsAboutAMissingOrMismatchedMask) {
    QTemporaryDir dir;
    const std::string d = dir.path().toStdString() + "/";
    QImage pic(20, 10, QImage::Format_ARGB32);
    pic.fill(qRgb(50, 60, 70));
    pic.save(QString::fromStdString(d + "mouse_nr.png"));
    QImage wrong(21, 10, QImage::Format_ARGB32);
    wrong.fill(Qt::black);
    wrong.save(QString::fromStdString(d + "bad.skn"), "PNG");
    QImage good(20, 10, QImage::Format_ARGB32);
    good.fill(qRgba(0, 0, 0, 9));
    good.save(QString::fromStdString(d + "ms_mk.skn"), "PNG");

    // The log records every message shown from here until it goes out of scope at the end of the
    // test.
    test::MessageLog log;
    auto missing = LoadMask(d + "mouse_nr.png", d + "none.skn", nullptr, "ms_mk", true);
    EXPECT_TRUE(missing.mask.empty());
    EXPECT_FALSE(missing.closeMainWindow);
    auto quiet = LoadMask(d + "mouse_nr.png", d + "none.skn", nullptr, "ms_mk", false);
    auto bad = LoadMask(d + "mouse_nr.png", d + "bad.skn", nullptr, "pd_mk", true);
    EXPECT_TRUE(bad.closeMainWindow);
    // Only two messages: the call whose last argument is false stays silent about the same missing
    // mask.
    ASSERT_EQ(log.shown.size(), 2u);
    EXPECT_EQ(log.shown[0].first, "ms_mk is not exist");
    EXPECT_EQ(log.shown[1].first, "the size of pd_mk is not equals m_imgNormal");

    QImage page(40, 40, QImage::Format_ARGB32);
    page.fill(qRgb(1, 2, 3));
    auto ok = LoadMask(d + "MOUSE_NR.png", d + "ms_mk.skn", &page, "ms_mk", true);  // names match in any case
    // 20x10 pixels give 200 mask bytes and 600 colour bytes, three per pixel; the first mask byte
    // is the alpha 9 of the saved mask.
    ASSERT_EQ(ok.mask.size(), 200u);
    EXPECT_EQ(ok.mask[0], 9);
    EXPECT_EQ(ok.normal.size(), QSize(20, 10));
    EXPECT_EQ(ok.colours.size(), 600u);
    // A successful load shows nothing.
    EXPECT_EQ(log.shown.size(), 2u);
}

TEST(SkinFolder, FollowsTheSkinList) {
    auto& lists = app::gVar.lists;
    // The global skin list is restored at the end, and the program folder reset to the data
    // folder, because the later tests read the same globals.
    const auto saved = lists;
    SetProgramFolder("/opt/tarsel");
    lists.nSkins = 0;
    EXPECT_EQ(GetSkinFolder(), "/opt/tarsel/skins/");
    lists.nSkins = 1;
    lists.skins[0] = {"Blue", "blue"};
    EXPECT_EQ(GetSkinFolder(), "/opt/tarsel/blue/");
    lists.skins[0].folder.clear();
    // An empty folder name is joined as it stands, which leaves a double slash.
    EXPECT_EQ(GetSkinFolder(), "/opt/tarsel//");
    SetSkinFolder("/tmp/myskin");
    // A set skin folder takes the place of the list's folder and gains a trailing slash.
    EXPECT_EQ(GetSkinFolder(), "/tmp/myskin/");
    SetSkinFolder("");
    // FixedSkinFolder gives skins/ under the program folder even while the only list entry has an
    // empty folder.
    EXPECT_EQ(FixedSkinFolder(), "/opt/tarsel/skins/");
    EXPECT_EQ(DevicePictureFolder(), "/opt/tarsel/skins/mouse/");
    lists = saved;
    SetProgramFolder(TARSEL_SOURCE_DIR "/data/");
}

// The masks are named for what they hold (ms_mk.skn.png); a product folder of an older version that
// names them ms_mk.skn still lights its pictures.
TEST(SkinFolder, MasksByTheirNameOrTheOlderOne) {
    QTemporaryDir dir;
    const std::string d = dir.path().toStdString() + "/";
    QDir().mkpath(dir.path() + "/skins");
    // The program folder becomes the scratch folder, so mask lookups search only its skins folder.
    SetProgramFolder(d);
    QImage mask(4, 4, QImage::Format_ARGB32);
    mask.fill(Qt::black);
    ASSERT_TRUE(mask.save(QString::fromStdString(d + "skins/pd_mk.skn"), "PNG"));
    ASSERT_TRUE(mask.save(QString::fromStdString(d + "skins/MS_MK.SKN.PNG"), "PNG"));
    ASSERT_TRUE(mask.save(QString::fromStdString(d + "skins/ms_mk.skn"), "PNG"));
    // Both names exist for ms_mk, and the upper-case new name is chosen over the lower-case older
    // one.
    EXPECT_EQ(SkinMaskPath("ms_mk"), d + "skins/MS_MK.SKN.PNG");  // the new name first, in any case
    EXPECT_EQ(SkinMaskPath("pd_mk"), d + "skins/pd_mk.skn");      // else the older one
    SetProgramFolder(TARSEL_SOURCE_DIR "/data/");
    // The shipped data folder holds the mask under its new name.
    EXPECT_EQ(SkinMaskPath("ms_mk"), TARSEL_SOURCE_DIR "/data/skins/ms_mk.skn.png");
}

TEST(CenterOnParent, MiddleOfTheParentFrame) {
    QWidget parent;
    parent.setGeometry(100, 100, 400, 300);
    QWidget child(&parent, Qt::Window);
    // The requested 100x50 size is centred on the parent's frame, which includes any window
    // decoration, using integer halves of the spare width and height.
    CenterOnParent(&child, 100, 50);
    const QRect pf = parent.frameGeometry();
    EXPECT_EQ(child.geometry().topLeft(),
              QPoint(pf.left() + (pf.width() - 100) / 2, pf.top() + (pf.height() - 50) / 2));
    QWidget orphan;
    orphan.setGeometry(5, 5, 10, 10);
    CenterOnParent(&orphan, 100, 50);
    // Without a parent the widget keeps both its position and its size; the 100x50 is not applied.
    EXPECT_EQ(orphan.geometry(), QRect(5, 5, 10, 10));
}

}  // namespace
}  // namespace tarsel::gui

namespace tarsel::gui {
namespace {

TEST(AppFont, WithoutARegisteredFontFileOneSharedSemiboldFallback) {
    const std::string saved = app::gVar.opt.FontName;
    QTemporaryDir dir;
    SetProgramFolder(dir.path().toStdString() + "/");
    std::vector<std::string> log;
    app::SetupLog(0, dir.path().toStdString() + "/");
    // Every log line is captured, so the test can read the reason given for the fallback.
    app::SetLogObserver([&](const std::string& line) { log.push_back(line); });
    auto expectFallback = [&](const char* why) {
        SCOPED_TRACE(why);
        EXPECT_EQ(AppFont(), nullptr);  // no program font: controls use their own
        const QFont* f = UiFont();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f, UiFont());  // one object for every window
        EXPECT_EQ(f->weight(), QFont::DemiBold);
        // The pixel size follows the FontSize option when it is positive, else 14.
        EXPECT_EQ(f->pixelSize(), app::gVar.opt.FontSize > 0 ? app::gVar.opt.FontSize : 14);
        EXPECT_NE(f->family(), "Tarsel Sans");
    };
    app::gVar.opt.FontName.clear();
    // An empty FontName loads nothing.
    EXPECT_FALSE(LoadAppFont());
    expectFallback("no FontName");
    app::gVar.opt.FontName = "Tarsel Sans";
    // A name without appfont.ttf in the program folder loads nothing either.
    EXPECT_FALSE(LoadAppFont());
    expectFallback("no appfont.ttf");
    // A file that is no font: it cannot be registered, so the named face does not exist.
    QFile bad(dir.path() + "/appfont.ttf");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a font");
    bad.close();
    // Cleared so that log.back() below is the line written by this attempt.
    log.clear();
    EXPECT_FALSE(LoadAppFont());
    expectFallback("unregistrable appfont.ttf");
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("could not be registered; the dialog face at weight 600 is used"),
              std::string::npos)
        << log.back();
    // A font file that registers: it is the program font and the windows' font.
    const QString real = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    // Runs only where the system DejaVu Sans Bold file exists; elsewhere this part is skipped
    // without failing.
    if (QFile::exists(real)) {
        QFile::remove(dir.path() + "/appfont.ttf");
        ASSERT_TRUE(QFile::copy(real, dir.path() + "/appfont.ttf"));
        app::gVar.opt.FontName = "DejaVu Sans";
        EXPECT_TRUE(LoadAppFont());
        ASSERT_NE(AppFont(), nullptr);
        // Once a font is registered, UiFont returns the very same object as AppFont.
        EXPECT_EQ(UiFont(), AppFont());
        EXPECT_EQ(AppFont()->family(), "DejaVu Sans");
    }
    // The observer captures log by reference, so it is removed before log goes out of scope; log,
    // font and globals are then reset for the later tests.
    app::SetLogObserver(nullptr);
    app::ResetLog();
    UnloadAppFont();
    app::gVar.opt.FontName = saved;
    SetProgramFolder(TARSEL_SOURCE_DIR "/data/");
}

}  // namespace
}  // namespace tarsel::gui
