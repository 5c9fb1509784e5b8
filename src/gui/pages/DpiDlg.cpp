/*
 * Edits the DPI levels of the current mode. The page has up to ten level tiles, each with a colour
 * bar under it, X and Y sliders for the selected level, a level-count list, a separate-X/Y check
 * and a reset button. When level colours are shown it also has a wheel, RGB sliders and presets.
 * LayoutForSensor rebuilds positions and sliders for the current sensor, then LoadFromModel copies
 * the mode's record into m_levels and the widgets. Each edit changes m_levels and its widgets
 * together, and Commit writes m_levels back to the mode record and asks for a quick apply. Child
 * widgets report through UiMessageEvents handled in event().
 */
#include "gui/pages/DpiDlg.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "core/config/GlobalVars.h"
#include "core/config/SensorTable.h"
#include "core/device/HidDev.h"
#include "core/platform/Texts.h"
#include "core/profiles/ProfileRecord.h"
#include "gui/pages/ColorBtnDlg.h"
#include "gui/pages/DpiGridDlg.h"
#include "gui/ui/Picture.h"
#include "gui/ui/PngBtn.h"
#include "gui/ui/PngSlider.h"
#include "gui/ui/SkinPaths.h"
#include "gui/ui/UiMessage.h"

namespace tarsel::gui {

using app::gVar;

namespace {
// Tiles start 68 px right of the origin and are 57 px wide; the gap between tiles comes from the
// sensor's configuration.
constexpr int kTileLeft = 68, kTileWidth = 57;
constexpr int kSliderWidth = 410, kSliderHeight = 15;
constexpr int kThumbSize = 10;  // the scale is spread for a thumb this wide
constexpr QPoint kO = CDpiDlg::kOrigin;
// Page positions are written relative to the page origin and shifted by kO here.
constexpr QRect kLevelsRect = QRect(130, 46, 53, 20).translated(kO);
constexpr QPoint kWheelAt = QPoint(610, 59) + kO, kRingAt = QPoint(599, 50) + kO;
constexpr QPoint kResetAt = QPoint(500, 46) + kO;
constexpr QRect kTitleRect = QRect(QPoint(36, 5), QPoint(185, 22)).translated(kO);  // (36, 5, 186, 23)
// The colour sliders right of the wheel; 256 pixels so that each value has its own pixel.
constexpr int kRgbLeft = 765, kRgbTop = 100 + kO.y(), kRgbGap = 28, kRgbWidth = 256, kRgbHeight = 13;
// Each level's colour bar sits 8 px under its tile and is 6 px high.
constexpr int kSwatchGap = 8, kSwatchHeight = 6;

}  // namespace

CDpiDlg::CDpiDlg(CMsSettingDlg* container) : CMsSubPage(container, CMsSettingDlg::kKindDpi, "CDpiDlg") {
    // Pictures are loaded once. Tiles and swatches are made here for all ten levels and are only
    // placed and shown by LayoutForSensor.
    const std::string f = GetSkinFolder();
    m_imgThumb = LoadPicture(f + "slider.png");
    m_imgMark = LoadPicture(f + "bar_dot.png");
    m_imgRgbThumb = LoadPicture(f + "rgbslider.png");
    m_wheel = LoadPicture(f + "Colorwheel.png");
    m_ring = LoadPicture(f + "ColorRing.png");
    for (int i = 0; i < 10; ++i) {
        m_tiles[static_cast<size_t>(i)] = std::make_unique<CDpiGridDlg>(this, i);
        auto s = std::make_unique<CColorBtnDlg>(this, i);
        s->SetEnabledLook(false);  // a bar of the level's colour under its tile
        s->SetOpenMode(CColorBtnDlg::kOpensOnDoubleClick);
        m_swatches[static_cast<size_t>(i)] = std::move(s);
    }
    const bool tips = gVar.opt.BtnTips != 0;
    m_levelsBtn = std::make_unique<CComboBtn>();
    const QPoint lv = kLevelsRect.topLeft();
    CreateImageButton(m_levelsBtn.get(), this, &Background(), &lv, "levels_nr.png", "levels_ov.png",
                      "levels_ov.png", false, tips, nullptr, lv.x(), lv.y());
    m_levelsBtn->SetMenuWidth(kLevelsRect.width() - 4);
    // The check sits 138 px right of the levels list and 3 px lower.
    const QPoint chk(kLevelsRect.right() + 1 + 138, kLevelsRect.top() + 3);
    m_check = std::make_unique<CPngBtn>();
    CreateImageButton(m_check.get(), this, &Background(), &chk, "check_nr.png", "check_ov.png",
                      "check_dn.png", true, tips, nullptr, chk.x(), chk.y());
    m_reset = std::make_unique<CPngBtn>();
    CreateImageButton(m_reset.get(), this, &Background(), &kResetAt, "reset_nr.png", "reset_ov.png",
                      "reset_ov.png", false, tips, nullptr, kResetAt.x(), kResetAt.y());
    // Places everything and loads the values, so the page is complete once it is built.
    LayoutForSensor();
}

CDpiDlg::~CDpiDlg() = default;

void CDpiDlg::MakeSlider(std::unique_ptr<CPngSliderBar>& s, int id, const QRect& r) {
    s = std::make_unique<CPngSliderBar>();
    // Colour sliders are told apart from DPI sliders by id, so the colour ids must stay above
    // kSliderX and kSliderY.
    const bool rgb = id >= kSliderRed;
    const std::string filled = "dpi-bar-ov.png";
    // A DPI slider runs over step indexes 0 to steps - 1, and its value map turns an index into a
    // DPI. With no steps its range is 0 to 0.
    const int max = rgb ? 255 : std::max(0, static_cast<int>(m_steps.size()) - 1);
    if (!CreateSlider(s.get(), this, rgb ? m_imgRgbThumb : m_imgThumb, rgb ? nullptr : &m_imgMark,
                      &Background(), 0, max, id, id, rgb ? "rgb_bar.png" : "dpi-bar.png",
                      rgb ? nullptr : &filled, nullptr, r, r)) {
        // A slider that could not be made is dropped, and the code that uses it checks for null.
        s.reset();
        return;
    }
    // Centres the thumb across the bar: a 15 px bar and a 10 px thumb give an offset of 2.
    s->Thumb().SetCrossOffset((r.height() - s->Thumb().height()) / 2);
    if (!rgb && !m_steps.empty()) {
        s->Thumb().SetValueMap(m_steps);
        // The scale marks are spread for a 10 px thumb, so each step gets an equal share of the
        // bar.
        s->Thumb().SetScalePos(average_scale_on_bar(r.width(), kThumbSize, static_cast<int>(m_steps.size())));
        // Starts at the lowest step without reporting it; LoadFromModel later moves the slider to
        // the selected level.
        s->SetPos(m_steps.front(), false);
    }
    if (rgb && gVar.opt.RGBBarDrop) {
        // With the RGBBarDrop option the colour sliders can be neither dragged nor clicked, which
        // leaves the wheel and presets for choosing colours.
        s->Thumb().SetSliderEnabled(false);
        s->SetIgnoreClicks(true);
    }
}

void CDpiDlg::Reload() {
    // A sensor change since the last layout needs new steps, gaps and offered levels; otherwise
    // only the values are reloaded.
    if (config::g_nCurSensor.load() != m_nLayoutSensor)
        LayoutForSensor();
    else
        LoadFromModel();
}

void CDpiDlg::LayoutForSensor() {
    const int sensor = config::g_nCurSensor.load();
    m_nLayoutSensor = sensor;
    const config::SensorCfg* cfg = config::pSensorCfg.load();
    // Without a sensor configuration, a DM of 0 decides the offered levels and the tile gap falls
    // back to 14.
    m_levels.offered = device::OfferedDpiLevels(cfg ? cfg->DM : 0);
    const int gap = cfg ? cfg->DPIH : 14;
    m_bXYLayout = device::HasSeparateXYLayout(gVar.ms.ShowXY, sensor);
    m_bColours = gVar.ms.ShowDpiColor != 0;
    m_steps = device::DpiSliderSteps(sensor);

    // The X/Y layout starts 5 px higher and uses 36 px tiles that hold both values.
    const int top = (m_bXYLayout ? 85 : 90) + kO.y();
    const int height = m_bXYLayout ? 36 : 23;
    for (int i = 0; i < 10; ++i) {
        CDpiGridDlg* t = m_tiles[static_cast<size_t>(i)].get();
        // With the default 14 px gap, tile 3 starts at kO.x() + 68 + 3 * 71 = kO.x() + 281.
        const int x = kO.x() + kTileLeft + i * (kTileWidth + gap);
        t->SetDisplay(m_bXYLayout ? CDpiGridDlg::kValueXY : CDpiGridDlg::kValue);
        t->setGeometry(x, top, kTileWidth, height);
        m_swatches[static_cast<size_t>(i)]->setGeometry(x, top + height + kSwatchGap, kTileWidth,
                                                        kSwatchHeight);
        m_swatches[static_cast<size_t>(i)]->SetPrompt(PageText("tc_ms2"));
    }
    // The X slider is placed 30 px below the tiles in the single layout and 25 px in the X/Y one.
    // Y follows 3 px under X; it is made in both layouts but shown only in the X/Y one.
    const QRect xr(kO.x() + kTileLeft, top + height + (m_bXYLayout ? 25 : 30), kSliderWidth, kSliderHeight);
    // Remaking replaces the previous slider, so its steps and range match the current sensor.
    MakeSlider(m_sliderX, kSliderX, xr);
    MakeSlider(m_sliderY, kSliderY, xr.translated(0, kSliderHeight + 3));
    if (m_sliderY) m_sliderY->setVisible(m_bXYLayout);
    m_check->setVisible(m_bXYLayout && m_check->IsCreated());

    for (int c = 0; c < 3; ++c) {
        auto& s = m_rgb[static_cast<size_t>(c)];
        // Colour sliders are dropped on every layout and rebuilt only when colours are shown.
        s.reset();
        if (m_bColours)
            MakeSlider(s, kSliderRed + c, QRect(kRgbLeft, kRgbTop + c * kRgbGap, kRgbWidth, kRgbHeight));
    }
    // Without colours the wheel and preset rectangles are empty, so presses cannot hit them.
    m_wheelRect = m_bColours && HasPicture(m_wheel) ? QRect(kWheelAt, m_wheel.size()) : QRect();
    // The preset row starts at kRgbTop + 2 * 28 + 13 + 14 = kRgbTop + 83, which is 14 px below the
    // blue slider's lower edge.
    for (int i = 0; i < 8; ++i)
        m_presets[static_cast<size_t>(i)] =
            m_bColours ? QRect(kRgbLeft - 15 + 22 * i, kRgbTop + 2 * kRgbGap + kRgbHeight + 14, 17, 17)
                       : QRect();

    m_levelsBtn->ClearList(0);
    // The list offers counts 1 to offered, and each item's id is its count, which SelectById and
    // CurrentId rely on.
    for (int i = 1; i <= m_levels.offered; ++i) m_levelsBtn->AddItem(0, i, QString::number(i));
    m_levelsBtn->SetActiveList(0);
    LoadFromModel();
    update();
}

void CDpiDlg::LoadFromModel() {
    device::VeskModeRecord* mode = CurrentMode();
    const config::SensorCfg* cfg = config::pSensorCfg.load();
    // With no mode record the previous m_levels stay, and only the widgets are refreshed.
    if (mode) {
        const int offered = m_levels.offered;
        // LoadDpiLevels fills every field, so the layout's offered count is put back and the
        // stored count is capped to it. For example, a record of 7 levels on a sensor offering 5
        // shows 5.
        m_levels = device::LoadDpiLevels(*mode, config::g_nCurSensor.load(), cfg ? cfg->DM : 0);
        m_levels.offered = offered;
        m_levels.count = std::min(m_levels.count, offered);
        // Without the separate-X/Y layout the sensor takes one value for both.
        if (!m_bXYLayout) device::SetSeparateXY(m_levels, false);
    }
    m_bLoading = true;
    m_levelsBtn->SelectById(m_levels.count);
    for (int i = 0; i < 10; ++i) {
        m_tiles[static_cast<size_t>(i)]->SetValues(m_levels.x[static_cast<size_t>(i)],
                                                   m_levels.y[static_cast<size_t>(i)]);
        m_swatches[static_cast<size_t>(i)]->SetColour(m_levels.colour[static_cast<size_t>(i)]);
    }
    // ShowLevels selects level 0; the device's current level, when it is valid, replaces that
    // selection just below.
    ShowLevels(m_levels.count);
    m_check->SetChecked(m_levels.separate);
    // A mode index of -1 reads the entry of mode 0.
    const int dev = app::g_nCurDpiLevel[std::max(0, CurrentModeIndex())];
    // -1 means no tile is marked as the device's level, and it stays -1 when the stored level is
    // outside the offered range.
    m_nDevice = -1;
    for (auto& t : m_tiles) t->SetDeviceCurrent(false);
    if (dev >= 0 && dev < m_levels.offered) {
        MarkDeviceLevel(dev);
        SelectLevel(dev);
    }
    m_bLoading = false;
    update();
}

void CDpiDlg::ShowLevels(int count) {
    // The count is held within 1 to offered, so 12 becomes 10 on a sensor offering 10.
    m_levels.count = std::clamp(count, 1, m_levels.offered);
    for (int i = 0; i < 10; ++i) {
        const bool shown = i < m_levels.count && i < m_levels.offered;
        m_tiles[static_cast<size_t>(i)]->setVisible(shown);
        // A colour bar shows only together with its tile, and only when level colours are shown.
        m_swatches[static_cast<size_t>(i)]->setVisible(shown && m_bColours);
    }
    // Selection goes back to level 0 after every count change, so it never points at a hidden
    // tile.
    SelectLevel(0);
}

void CDpiDlg::SaveToModel() {
    device::VeskModeRecord* mode = CurrentMode();
    if (!mode) return;
    device::SaveDpiLevels(*mode, m_levels);
}

void CDpiDlg::Commit() {
    if (!CurrentMode()) return;
    SaveToModel();
    // Saves before applying, so the request sees the edited record. Without a mode record nothing
    // happens.
    RequestQuickApply(kApplyFlags);
}

void CDpiDlg::MarkDeviceLevel(int index) {
    if (index < 0 || index >= m_levels.offered) return;
    for (auto& t : m_tiles) t->SetDeviceCurrent(false);
    // Only one tile is marked as the device's level at a time.
    m_tiles[static_cast<size_t>(index)]->SetDeviceCurrent(true);
    m_nDevice = index;
}

void CDpiDlg::SelectLevel(int index) {
    if (index < 0 || index >= m_levels.offered) return;
    for (auto& t : m_tiles) t->SetSelected(false);
    m_tiles[static_cast<size_t>(index)]->SetSelected(true);
    // Swatches are matched by their stored index, not by their place in the array.
    for (auto& s : m_swatches) s->SetSelected(s->Index() == index);
    m_nSelected = index;
    // The sliders and the colour panel move silently, and the level's own colour is not rewritten
    // because toSwatch is false.
    if (m_sliderX) m_sliderX->SetPos(m_levels.x[static_cast<size_t>(index)], false);
    if (m_sliderY) m_sliderY->SetPos(m_levels.y[static_cast<size_t>(index)], false);
    SetPanelColour(m_levels.colour[static_cast<size_t>(index)], false);
}

void CDpiDlg::SetPanelColour(GdiColour c, bool toSwatch) {
    // The colour is masked to 24 bits before use. With toSwatch set, it is also stored into the
    // selected level and shown on its bar.
    m_clrPanel = c & 0xFFFFFF;
    const int ch[3] = {RedOf(c), GreenOf(c), BlueOf(c)};
    for (int i = 0; i < 3; ++i)
        if (m_rgb[static_cast<size_t>(i)]) m_rgb[static_cast<size_t>(i)]->SetPos(ch[i], false);
    if (toSwatch) {
        m_levels.colour[static_cast<size_t>(m_nSelected)] = m_clrPanel;
        m_swatches[static_cast<size_t>(m_nSelected)]->SetColour(m_clrPanel);
    }
    update();
}

void CDpiDlg::Reset() {
    profiles::ProfileRecord* p = Profile();
    if (!p || !Model() || CurrentModeIndex() < 0) return;
    // The profile record is handed over as raw bytes with a one-bit mode mask, for example 0b100
    // for mode index 2. The defaults are then reloaded and sent.
    Model()->DefaultDpi(reinterpret_cast<uint8_t*>(p), config::g_nCurSensor.load(), 1 << CurrentModeIndex());
    LoadFromModel();
    Commit();
}

void CDpiDlg::OnSlider(int id, int value, bool committed) {
    const size_t sel = static_cast<size_t>(m_nSelected);
    if (id == kSliderX || id == kSliderY) {
        const bool isY = id == kSliderY;
        // SetDpiValue stores the value and returns what the other axis now holds. When X and Y are
        // joined, the other slider is moved to that value silently.
        const int other = device::SetDpiValue(m_levels, m_nSelected, isY, value);
        if (!m_levels.separate) {
            CPngSliderBar* follower = isY ? m_sliderX.get() : m_sliderY.get();
            if (follower) follower->SetPos(other, false);
        }
        m_tiles[sel]->SetValues(m_levels.x[sel], m_levels.y[sel]);
        // Dragging only updates the page; the device is written when the slider is let go.
        if (committed) Commit();
        return;
    }
    if (id >= kSliderRed && id <= kSliderBlue) {
        int ch[3] = {RedOf(m_clrPanel), GreenOf(m_clrPanel), BlueOf(m_clrPanel)};
        // The slider id picks the channel (red 0, green 1, blue 2), and the other two channels
        // come from the current panel colour.
        ch[id - kSliderRed] = std::clamp(value, 0, 255);
        m_clrPanel =
            MakeGdi(static_cast<uint8_t>(ch[0]), static_cast<uint8_t>(ch[1]), static_cast<uint8_t>(ch[2]));
        m_levels.colour[sel] = m_clrPanel;
        m_swatches[sel]->SetColour(m_clrPanel);
        update();
        if (committed) Commit();
    }
}

void CDpiDlg::OnCommand(QObject* sender) {
    if (sender == m_check.get()) {
        // The check is toggled by hand and the levels follow it. Turning it off lets SetSeparateXY
        // rewrite the values, so every tile and the Y slider are refreshed from them.
        m_check->SetChecked(!m_check->Checked());
        device::SetSeparateXY(m_levels, m_check->Checked());
        if (!m_levels.separate) {
            for (int i = 0; i < 10; ++i)
                m_tiles[static_cast<size_t>(i)]->SetValues(m_levels.x[static_cast<size_t>(i)],
                                                           m_levels.y[static_cast<size_t>(i)]);
            if (m_sliderY && m_sliderX) m_sliderY->SetPos(m_sliderX->GetValue(), false);
        }
        Commit();
    } else if (sender == m_levelsBtn.get()) {
        // The click that opens the list reports too: only a new count changes the levels.
        if (m_levelsBtn->CurrentId() == m_levels.count) return;
        ShowLevels(m_levelsBtn->CurrentId());
        Commit();
    } else if (sender == m_reset.get()) {
        Reset();
    }
}

bool CDpiDlg::event(QEvent* e) {
    // Other events go to the base page. Every UiMessage is handled here and reported as handled.
    if (e->type() != UiMessageEvent::EventType()) return CMsSubPage::event(e);
    auto* m = static_cast<UiMessageEvent*>(e);
    const int value = static_cast<int>(m->WParam());
    const int index = static_cast<int>(m->LParam());
    // While the window runs a modal operation the page takes no input (a colour picked in a
    // picker arrives after it closed).
    if (Busy() && m->Msg() != kMsgSwatchColour) return true;
    switch (m->Msg()) {
        case kMsgSliderMove:
        case kMsgSliderSet:
            // kMsgSliderSet marks a slider that was let go, and only that message commits;
            // kMsgSliderMove only updates the page.
            OnSlider(index, value, m->Msg() == kMsgSliderSet);
            return true;
        case kMsgTileClick:
        case kMsgSwatchClick:
            // A click on the tile or bar of the level already selected changes nothing.
            if (index != m_nSelected) SelectLevel(index);
            return true;
        case kMsgSwatchColour:
            // Only an offered level takes the picked colour, and the panel follows it only when
            // that level is selected.
            if (index >= 0 && index < m_levels.offered) {
                m_levels.colour[static_cast<size_t>(index)] = static_cast<GdiColour>(m->WParam()) & 0xFFFFFF;
                if (index == m_nSelected) SetPanelColour(m_levels.colour[static_cast<size_t>(index)], false);
                Commit();
            }
            return true;
        case kMsgCommand:
            // LParam carries the pointer to the sender.
            OnCommand(reinterpret_cast<QObject*>(m->LParam()));
            return true;
        default:
            return true;
    }
}

void CDpiDlg::mousePressEvent(QMouseEvent* e) {
    const QPoint pt = e->position().toPoint();
    if (e->button() == Qt::LeftButton && m_bColours && !Busy()) {
        // The wheel's region is the ellipse of its picture; the colour is the one drawn there.
        QPainterPath wheel;
        // The ellipse is built from the wheel rectangle, so the picture's corners outside it pick
        // nothing.
        wheel.addEllipse(QRectF(m_wheelRect));
        if (m_wheelRect.isValid() && wheel.contains(pt)) {
            const QRgb px = m_wheel.pixel(pt - m_wheelRect.topLeft());
            // A transparent pixel picks nothing, but the press still ends here and reaches neither
            // the presets nor the base page.
            if (qAlpha(px) > 0) {
                SetPanelColour(MakeGdi(static_cast<uint8_t>(qRed(px)), static_cast<uint8_t>(qGreen(px)),
                                       static_cast<uint8_t>(qBlue(px))),
                               true);
                Commit();
            }
            return;
        }
        for (int i = 0; i < 8; ++i)
            if (m_presets[static_cast<size_t>(i)].contains(pt)) {
                // A preset sets the selected level's colour the same way the wheel does, and the
                // change is sent at once.
                SetPanelColour(kPresetColours[i], true);
                Commit();
                return;
            }
    }
    // Right presses, presses while busy, presses without colours and presses that miss go to the
    // base page.
    CMsSubPage::mousePressEvent(e);
}

void CDpiDlg::PaintPage(QPainter& p) {
    if (HasPicture(Background())) p.drawImage(0, 0, Background());
    // The colour panel is painted only when level colours are shown.
    if (m_bColours)
        PaintColourPanel(p, {&m_ring,
                             kRingAt,
                             &m_wheel,
                             kWheelAt,
                             {m_rgb[0].get(), m_rgb[1].get(), m_rgb[2].get()},
                             m_clrPanel,
                             &m_presets});
    p.setFont(PageFont());
    p.setPen(QColorFromGdi(gVar.opt.Txt_clr));
    const int right = Qt::AlignRight, left = Qt::AlignLeft;
    DrawPageText(p, kTitleRect, PageText("tc_ms2"), left);
    const QRect lv = kLevelsRect;
    DrawPageText(p, Edges(lv.left() - 100, lv.top(), lv.left() - 15, lv.bottom() + 1), PageText("tc_msg15"),
                 right);
    const QRect t0 = m_tiles[0]->geometry();
    // Writes the lowest and highest DPI steps under the two ends of a slider, each in a box 50 px
    // wide and 16 px high. Nothing is written when there are no steps.
    auto stepLabels = [&](const QRect& s) {
        if (m_steps.empty()) return;
        DrawPageText(p, Edges(s.left(), s.bottom() + 1, s.left() + 50, s.bottom() + 17),
                     QString::number(m_steps.front()), left);
        DrawPageText(p, Edges(s.right() + 1 - 50, s.bottom() + 1, s.right() + 1, s.bottom() + 17),
                     QString::number(m_steps.back()), right);
    };
    if (m_bXYLayout) {
        DrawPageText(p, Edges(t0.left() - 60, t0.top() + 3, t0.left() - 12, t0.top() + 16), "X", right);
        DrawPageText(p, Edges(t0.left() - 60, t0.top() + 20, t0.left() - 12, t0.top() + 36), "Y", right);
        for (CPngSliderBar* s : {m_sliderX.get(), m_sliderY.get()}) {
            if (!s) continue;
            const QRect r = s->geometry();
            DrawPageText(p, Edges(r.left() - 60, r.top() - 2, r.left() - 12, r.top() + 14),
                         s == m_sliderX.get() ? "X" : "Y", right);
        }
        // The step labels go under the lowest slider only: Y in the X/Y layout, X otherwise.
        if (m_sliderY) stepLabels(m_sliderY->geometry());
    } else {
        DrawPageText(p, Edges(t0.left() - 60, t0.top() + 6, t0.left() - 12, t0.top() + 18), "DPI", right);
        if (m_sliderX) stepLabels(m_sliderX->geometry());
    }
    // isVisibleTo tells whether the check would show with this page, so its label is drawn exactly
    // when the check shows.
    if (m_check->isVisibleTo(this)) {
        const QRect c = m_check->geometry();
        DrawPageText(p, Edges(c.right() + 1 + 6, c.top() + 2, c.right() + 1 + 200, c.bottom() + 1),
                     PageText("tc_ms9"), left);
    }
}

QImage CDpiDlg::Render() {
    QImage img(size(), QImage::Format_ARGB32);
    img.fill(Qt::black);
    // The black fill lies under render's output, which includes the child widgets.
    render(&img);
    return img;
}

void CDpiDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Filled with black first because PaintPage draws the background only when one is loaded.
    p.fillRect(rect(), Qt::black);
    PaintPage(p);
}

}  // namespace tarsel::gui
