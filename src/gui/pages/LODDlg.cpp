/*
 * Shows and edits the mouse's lift-off distance for the current mode of the current profile, in
 * one of two layouts fixed when the page is built. Layout() builds the controls for the chosen
 * layout and calls LoadFromModel(), which copies the mode's stored levels into m_levels and onto
 * the tiles and slider. UI messages in event() edit m_levels and pass each change to Commit(),
 * which writes only the changed part into the mode record and requests a quick apply. Reset()
 * restores the mode's defaults, reloads them and commits everything. paintEvent() draws the
 * captions, the slider frame and the millimetre or word labels around whatever controls exist.
 */
#include "gui/pages/LODDlg.h"

#include <QPainter>

#include "core/config/GlobalVars.h"
#include "core/device/HidDev.h"
#include "core/platform/Texts.h"
#include "core/profiles/ProfileRecord.h"
#include "gui/pages/DpiGridDlg.h"
#include "gui/ui/Picture.h"
#include "gui/ui/PngBtn.h"
#include "gui/ui/PngSlider.h"
#include "gui/ui/SkinPaths.h"
#include "gui/ui/UiMessage.h"

namespace tarsel::gui {

using app::gVar;

namespace {
// Every layout constant below is shifted by kOrigin, so the design coordinates stay as drawn and
// the page still starts below the container's corner.
constexpr QPoint kO = CLODDlg::kOrigin;
constexpr int kTileLeft = 40 + kO.x(), kTileTop = 112 + kO.y(), kTileWidth = 57, kTileHeight = 23;
constexpr QRect kLevelsRect = QRect(130, 46, 53, 20).translated(kO);
constexpr QRect kLevelSlider =
    QRect(QPoint(610, 114), QPoint(999, 128)).translated(kO);  // (610, 114)-(1000, 129)
constexpr QRect kBarSlider = QRect(QPoint(48, 114), QPoint(437, 128)).translated(kO);  // (48, 114)-(438, 129)
constexpr QRect kTitleRect = QRect(QPoint(36, 5), QPoint(185, 22)).translated(kO);     // (36, 5, 186, 23)
constexpr int kShortBarWidth = 230;
constexpr int kThumbSize = 10;
constexpr QPoint kSwitchAt = QPoint(250, 47) + kO, kResetAt = QPoint(300, 46) + kO;
constexpr GdiColour kFrameColour = 0x2E2C2B;

QString Millimetres(int tenths) { return QString::fromStdString(FormatTenths(tenths)) + " mm"; }
}  // namespace

CLODDlg::CLODDlg(CMsSettingDlg* container) : CMsSubPage(container, CMsSettingDlg::kKindLod, "CLODDlg") {
    m_imgThumb = LoadPicture(GetSkinFolder() + "slider.png");
    Layout();
}

CLODDlg::~CLODDlg() = default;

// The layout is read once here from the global options. Switching LODBar or the value set later
// leaves these controls as built until a new page is made.
void CLODDlg::Layout() {
    m_bBar = gVar.ms.LODBar != 0;
    m_list = device::LodValueList(gVar.ms.LODSet, gVar.ms.nLODSet);
    m_levels.configured = device::ConfiguredLodLevels(gVar.ms.LOD);
    const bool tips = gVar.opt.BtnTips != 0;
    if (!m_bBar) {
        // The spacing between tiles comes from bits 16..23 of the LOD option: with a gap of 3,
        // tile 2 starts at kTileLeft + 2 * 60.
        const int gap = (gVar.ms.LOD >> 16) & 0xFF;
        for (int i = 0; i < device::kLodPageLevels; ++i) {
            auto t = std::make_unique<CDpiGridDlg>(this, i);
            t->SetDisplay(CDpiGridDlg::kTenths);
            t->setGeometry(kTileLeft + i * (kTileWidth + gap), kTileTop, kTileWidth, kTileHeight);
            t->setVisible(i < m_levels.configured);
            m_tiles[static_cast<size_t>(i)] = std::move(t);
        }
        m_levelsBtn = std::make_unique<CComboBtn>();
        const QPoint lv = kLevelsRect.topLeft();
        CreateImageButton(m_levelsBtn.get(), this, &Background(), &lv, "levels_nr.png", "levels_ov.png",
                          "levels_ov.png", false, tips, nullptr, lv.x(), lv.y());
        m_levelsBtn->SetMenuWidth(kLevelsRect.width() - 4);
        // Item ids equal the level count they stand for (1..configured), so CurrentId() can be
        // compared with m_levels.count directly.
        for (int i = 1; i <= m_levels.configured; ++i) m_levelsBtn->AddItem(0, i, QString::number(i));
        // The off switch only where the mouse receives it (a type-4 mouse's lift-off block): other
        // mice have no place for it, so a switch would change nothing on the mouse.
        if (device::ConfiguredLiftOffReach().offSwitch) {
            m_switch = std::make_unique<CPngBtn>();
            CreateImageButton(m_switch.get(), this, &Background(), &kSwitchAt, "sw_off.png", "sw_off.png",
                              "sw_on.png", true, tips, nullptr, kSwitchAt.x(), kSwitchAt.y());
        }
    }
    // The reset button exists in both layouts, so event() compares with m_reset without a null
    // check.
    m_reset = std::make_unique<CPngBtn>();
    CreateImageButton(m_reset.get(), this, &Background(), &kResetAt, "reset_nr.png", "reset_ov.png",
                      "reset_ov.png", false, tips, nullptr, kResetAt.x(), kResetAt.y());

    QRect r = m_bBar ? kBarSlider : kLevelSlider;
    // With at most three values the bar is cut to 230 pixels, which leaves room for exactly the
    // low, middle and high labels drawn in paintEvent().
    if (m_bBar && m_list.size() <= 3) r.setWidth(kShortBarWidth);
    m_slider = std::make_unique<CPngSliderBar>();
    const std::string filled = "bar-ov.png";
    const int id = m_bBar ? kSliderBar : kSliderLevels;
    // The slider's range is 0..size-1, one step per entry of the value list. With an empty list,
    // max() keeps the range at 0..0.
    if (!CreateSlider(m_slider.get(), this, m_imgThumb, nullptr, &Background(), 0,
                      std::max(0, static_cast<int>(m_list.size()) - 1), id, id, "bar.png", &filled, nullptr,
                      r, r)) {
        // When the slider cannot be made, m_slider stays null; every later use of it checks for
        // that.
        m_slider.reset();
    } else {
        // Centres the thumb across the bar: on the 15-pixel bar, a thumb 10 pixels high would sit
        // (15 - 10) / 2 = 2 pixels down.
        m_slider->Thumb().SetCrossOffset((r.height() - m_slider->Thumb().height()) / 2);
        if (!m_list.empty()) {
            m_slider->Thumb().SetValueMap(m_list);
            // The positions of the list's entries are derived from the bar width, the thumb size
            // and the number of entries, so each value has its own place on the bar.
            m_slider->Thumb().SetScalePos(
                average_scale_on_bar(r.width(), kThumbSize, static_cast<int>(m_list.size())));
            m_slider->SetPos(m_list.front(), false);
        }
    }
    LoadFromModel();
}

// Without a current mode, m_levels keeps its earlier contents and only the controls are refreshed
// from it.
void CLODDlg::LoadFromModel() {
    device::VeskModeRecord* mode = CurrentMode();
    if (mode) m_levels = device::LoadLodLevels(*mode, m_list, gVar.ms.LOD);
    if (m_bBar) {
        if (m_slider) m_slider->SetPos(m_levels.values[0], false);
        UpdateMillimetres();
        update();
        return;
    }
    // The chooser is set before ShowLevels() clamps the count; an out-of-range stored count
    // therefore shows no matching item until the user picks one.
    m_levelsBtn->SelectById(m_levels.count);
    for (int i = 0; i < device::kLodPageLevels; ++i)
        m_tiles[static_cast<size_t>(i)]->SetValues(m_levels.values[static_cast<size_t>(i)], 0);
    // ShowLevels() selects level 0. The device level below, when valid, replaces that selection.
    ShowLevels(m_levels.count);
    m_nDevice = -1;
    for (auto& t : m_tiles) t->SetDeviceCurrent(false);
    // max() turns a missing mode (-1) into mode 0. Only 0..7 is taken as a reported level, and
    // MarkDeviceLevel() ignores levels beyond the shown count.
    const int lod = app::g_nCurLODLevel[std::max(0, CurrentModeIndex())];
    if (lod >= 0 && lod <= 7) {
        MarkDeviceLevel(lod);
        SelectLevel(lod);
    }
    if (m_switch) m_switch->SetChecked(m_levels.off);
    update();
}

void CLODDlg::ShowLevels(int count) {
    // The count is kept within 1..configured: with four configured levels, a stored 6 becomes 4
    // and a stored 0 becomes 1.
    m_levels.count = std::clamp(count, 1, m_levels.configured);
    for (int i = 0; i < device::kLodPageLevels; ++i)
        m_tiles[static_cast<size_t>(i)]->setVisible(i < m_levels.count);
    SelectLevel(0);
}

void CLODDlg::SaveToModel() {
    device::VeskModeRecord* mode = CurrentMode();
    if (!mode || !isVisible()) return;
    if (m_bBar) {
        // The bar layout has one value, and it lives in level slot 0. The slider value is stored
        // as a single byte.
        if (m_slider) mode->lodValues[0] = static_cast<uint8_t>(m_slider->GetValue());
        return;
    }
    device::SaveLodLevels(*mode, m_levels);
}

void CLODDlg::Commit(Change what) {
    device::VeskModeRecord* mode = CurrentMode();
    if (!mode || !isVisible()) return;
    // Only what the control changed is written: the settings page edits level 0 too.
    switch (what) {
        case Change::kValue:
            if (m_bBar) {
                if (m_slider) mode->lodValues[0] = static_cast<uint8_t>(m_slider->GetValue());
            } else {
                // In the levels layout a value change only ever comes from the selected tile's
                // slider, so only that slot is written.
                mode->lodValues[m_nSelected] =
                    static_cast<uint8_t>(m_levels.values[static_cast<size_t>(m_nSelected)]);
            }
            break;
        case Change::kCount:
            device::SaveLodCount(*mode, m_levels.count);
            break;
        case Change::kOff:
            mode->lodOff = m_levels.off ? 1 : 0;
            break;
        case Change::kAll:
            SaveToModel();
            break;
    }
    // Reached after every case, including kAll, whose SaveToModel() has already written
    // everything.
    RequestQuickApply(kApplyFlags);
}

void CLODDlg::MarkDeviceLevel(int index) {
    if (m_bBar || index < 0 || index >= m_levels.count) return;
    for (auto& t : m_tiles) t->SetDeviceCurrent(false);
    m_tiles[static_cast<size_t>(index)]->SetDeviceCurrent(true);
    m_nDevice = index;
}

void CLODDlg::SelectLevel(int index) {
    if (m_bBar || index < 0 || index >= m_levels.count) return;
    for (auto& t : m_tiles) t->SetSelected(false);
    m_tiles[static_cast<size_t>(index)]->SetSelected(true);
    m_nSelected = index;
    if (m_slider) m_slider->SetPos(m_levels.values[static_cast<size_t>(index)], false);
}

int CLODDlg::LevelValue(int index) const {
    // In the bar layout the index selects an entry of the value list, not a stored level: index 2
    // returns the third list value, or -1 past the end.
    if (m_bBar)
        return index >= 0 && index < static_cast<int>(m_list.size()) ? m_list[static_cast<size_t>(index)]
                                                                     : -1;
    if (index < 0 || index >= m_levels.count) return -1;
    return m_levels.values[static_cast<size_t>(index)];
}

void CLODDlg::Reset() {
    profiles::ProfileRecord* p = Profile();
    if (!p || !Model() || CurrentModeIndex() < 0) return;
    // The second argument is a bit mask of modes: the current mode 2 gives 1 << 2 = 4, so only
    // that mode is reset.
    Model()->DefaultLod(reinterpret_cast<uint8_t*>(p), 1 << CurrentModeIndex());
    LoadFromModel();
    Commit(Change::kAll);
}

void CLODDlg::UpdateMillimetres() {
    // The text appears only for four or more values. Shorter lists get the low/middle/high words
    // in paintEvent() instead.
    m_mmText = m_slider && m_list.size() >= 4 ? Millimetres(m_slider->GetValue()) : QString();
}

bool CLODDlg::event(QEvent* e) {
    if (e->type() != UiMessageEvent::EventType()) return CMsSubPage::event(e);
    auto* m = static_cast<UiMessageEvent*>(e);
    const int value = static_cast<int>(m->WParam());
    // The message is consumed and dropped while busy, so nothing reaches the slider handlers or
    // the tiles until the modal operation ends.
    if (Busy()) return true;  // no input while the window runs a modal operation
    switch (m->Msg()) {
        // A move updates the shown value as the thumb is dragged; only the set message, sent when
        // it is let go, commits and triggers an apply.
        case kMsgSliderMove:
        case kMsgSliderSet:
            if (m_bBar) {
                m_levels.values[0] = value;
                UpdateMillimetres();
                update();
            } else {
                m_levels.values[static_cast<size_t>(m_nSelected)] = value;
                m_tiles[static_cast<size_t>(m_nSelected)]->SetValues(value, 0);
            }
            if (m->Msg() == kMsgSliderSet) Commit(Change::kValue);
            return true;
        case kMsgTileClick:
            // lParam is the index of the clicked tile. Clicking the tile that is already selected
            // does nothing.
            if (m->LParam() != m_nSelected) SelectLevel(static_cast<int>(m->LParam()));
            return true;
        case kMsgCommand: {
            // Command messages carry the sending control's pointer in lParam and are routed by
            // comparing it with the page's own controls.
            auto* sender = reinterpret_cast<QObject*>(m->LParam());
            if (m_levelsBtn && sender == m_levelsBtn.get()) {
                // The click that opens the list reports too: only a new count changes the levels.
                if (m_levelsBtn->CurrentId() == m_levels.count) return true;
                ShowLevels(m_levelsBtn->CurrentId());
                Commit(Change::kCount);
            } else if (m_switch && sender == m_switch.get()) {
                // The switch's checked state is flipped here and then copied into m_levels.off, so
                // the model follows the button.
                m_switch->SetChecked(!m_switch->Checked());
                m_levels.off = m_switch->Checked();
                Commit(Change::kOff);
            } else if (sender == m_reset.get()) {
                Reset();
            }
            return true;
        }
        default:
            // All other UI messages are swallowed, so none reach the base class.
            return true;
    }
}

QImage CLODDlg::Render() {
    // Renders the page into an image filled black first, the same base that paintEvent() paints
    // under the background.
    QImage img(size(), QImage::Format_ARGB32);
    img.fill(Qt::black);
    render(&img);
    return img;
}

void CLODDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (HasPicture(Background())) p.drawImage(0, 0, Background());
    p.setFont(*UiFont());
    p.setPen(QColorFromGdi(gVar.opt.Txt_clr));
    const int left = Qt::AlignLeft, right = Qt::AlignRight;
    DrawPageText(p, kTitleRect, "LOD", left);
    if (m_levelsBtn && m_levelsBtn->isVisibleTo(this)) {
        const QRect c = kLevelsRect;
        // The levels caption is right-aligned in a box from 100 to 15 pixels left of the chooser,
        // on the chooser's rows.
        DrawPageText(p, Edges(c.left() - 100, c.top(), c.left() - 15, c.bottom() + 1),
                     PageText("tc_adv_str10"), right);
    }
    if (m_slider) {
        const QRect s = m_slider->geometry();
        const int l = s.left(), t = s.top(), r = s.right() + 1, b = s.bottom() + 1;
        DrawPageText(p, Edges(l - 8, t - 45, l + 150, t - 25), PageText("tc_adv_str9"), left);
        if (!m_bBar && !m_list.empty()) {
            // The end labels have 50 pixels: a smaller face keeps "x.x mm" whole.
            const QFont page = p.font();
            QFont small = page;
            small.setPixelSize(11);
            p.setFont(small);
            DrawPageText(p, Edges(l, b, l + 50, b + 16), Millimetres(m_list.front()), left);
            DrawPageText(p, Edges(r - 50, b, r, b + 16), Millimetres(m_list.back()), right);
            p.setFont(page);
        }
        p.setPen(QColorFromGdi(kFrameColour));
        // The frame surrounds the slider and its captions: 8 pixels beyond each end, 20 above and
        // 24 below the bar.
        p.drawRect(QRect(QPoint(l - 8, t - 20), QPoint(r + 8, b + 24)));
        p.setPen(QColorFromGdi(gVar.opt.Txt_clr));
        // A short list is labelled low / middle / high; the level layout labels its ends in
        // millimetres already, so the words are drawn in the bar layout only.
        if (m_bBar && m_list.size() <= 3) {
            DrawPageText(p, Edges(l, b, l + 50, b + 16), PageText("tc_adv_str13"), left);
            DrawPageText(p, Edges(r - 50, b, r, b + 16), PageText("tc_adv_str15"), right);
            if (m_list.size() == 3) {
                // Centres a 50-pixel box on the bar: on the 230-pixel short bar, x = l + (230 -
                // 50) / 2 + 2 = l + 92.
                const int x = l + (r - l - 50) / 2 + 2;
                DrawPageText(p, Edges(x, b, x + 50, b + 16), PageText("tc_adv_str14"), Qt::AlignHCenter);
            }
        } else if (!m_mmText.isEmpty()) {
            // The current value in millimetres is drawn just right of the bar, 18 pixels past its
            // end.
            DrawPageText(p, Edges(r + 18, t - 2, r + 18 + 60, b + 2), m_mmText, left);
        }
    }
}

}  // namespace tarsel::gui
