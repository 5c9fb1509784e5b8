/*
 * The pad's lighting page. Create builds the controls and leaves swatch 0 selected. LoadFromModel
 * reads the current effect's record from the pad bytes of the profile. Every user change then goes
 * through Changed, which does SaveToModel, then BuildPreview, then, with ApplyNow, the apply hook.
 * m_loading is set while code moves the controls itself, so those moves are neither stored nor
 * sent. Sliders, swatch clicks and buttons report through UiMessageEvent in event(). The colour
 * panel reports through SetPanelColour, which colours the selected swatch if it is visible.
 */
#include "gui/pages/LedPadDlg.h"

#include <QMouseEvent>
#include <QPainter>

#include "core/config/GlobalVars.h"
#include "core/device/HidDev.h"
#include "core/device/pad/PadModel.h"
#include "core/profiles/ProfileRecord.h"
#include "gui/pages/ColorBtnDlg.h"
#include "gui/pages/PadMarkDlg.h"
#include "gui/pages/PageCommon.h"
#include "gui/ui/Picture.h"
#include "gui/ui/PngBtn.h"
#include "gui/ui/PngSlider.h"
#include "gui/ui/SkinMenu.h"
#include "gui/ui/SkinPaths.h"
#include "gui/ui/UiMessage.h"

namespace tarsel::gui {

using app::gVar;
namespace pad = device::pad;

namespace {
constexpr QPoint kResetAt{996, 6};
constexpr QPoint kEffectAt{32, 70};
constexpr int kEffectWidth = 282;
constexpr QPoint kOptionAt{32, 157};
constexpr QPoint kDirAt[2] = {{215, 130}, {268, 130}};
constexpr QRect kSpeedRect = QRect(QPoint(355, 148), QPoint(554, 160));  // (355, 148, 555, 161)
constexpr QRect kBrightRect = QRect(QPoint(355, 75), QPoint(554, 87));   // (355, 75, 555, 88)
constexpr QRect kRedRect = QRect(QPoint(750, 88), QPoint(1019, 100));    // (750, 88, 1020, 101)
constexpr QPoint kWheelAt{610, 59}, kRingAt{599, 50};
// Values of brightness positions 1..4, given to the thumb as its value map; SetPos and the record
// use these values, not the positions. Shown in hex as a percent, 256 reads "100%" and 80 reads
// "50%".
constexpr int kBrightValues[4] = {32, 80, 112, 256};

}  // namespace

CLedPadDlg::CLedPadDlg(QWidget* parent, const QImage& background, CPadMarkDlg* view,
                       const PadPageHooks& hooks)
    : QWidget(parent), m_hooks(hooks), m_view(view), m_bg(background) {
    setObjectName("CLedPadDlg_Std");
    Create();
}

CLedPadDlg::~CLedPadDlg() = default;

void CLedPadDlg::Create() {
    const std::string skins = GetSkinFolder();
    m_imgThumb = LoadPicture(skins + "slider.png");
    // One tips setting for every button on the page.
    const bool tips = gVar.opt.BtnTips != 0;

    m_reset = std::make_unique<CPngBtn>();
    CreateImageButton(m_reset.get(), this, &m_bg, &kResetAt, "reset_nr.png", "reset_ov.png", "reset_ov.png",
                      false, tips, nullptr, kResetAt.x(), kResetAt.y());
    for (int k = 0; k < keys::kPadSwatches; ++k) {
        auto s = std::make_unique<CColorBtnDlg>(this, k);
        // Swatches are 23 px wide at a 26 px pitch from x=32, so swatch 6 starts at x=188.
        s->setGeometry(32 + 26 * k, 130, 23, 23);
        // A swatch never picks its own colour: it takes the panel's colour through SetPanelColour
        // while it is selected.
        s->SetOpenMode(CColorBtnDlg::kNeverOpens);
        s->SetBackgroundColour(gVar.opt.ClrPopWndBkg);
        s->SetColour(kSwatchDefaults[k]);
        m_swatches[static_cast<size_t>(k)] = std::move(s);
    }
    m_effect = std::make_unique<CComboBtn>();
    CreateImageButton(m_effect.get(), this, &m_bg, &kEffectAt, "Ledmenu_nr.png", "Ledmenu_ov.png",
                      "Ledmenu_nr.png", false, tips, nullptr, kEffectAt.x(), kEffectAt.y());
    m_effect->SetMenuWidth(kEffectWidth);
    m_effect->SetItemTextXOffset(10);
    m_option = std::make_unique<CPngBtn>();
    CreateImageButton(m_option.get(), this, &m_bg, &kOptionAt, "check_nr.png", "check_ov.png", "check_dn.png",
                      true, tips, nullptr, kOptionAt.x(), kOptionAt.y());
    m_option->hide();  // the pad has no option switch for any effect
    const char* dirPics[2][2] = {{"lightleft_nr.png", "lightleft_dn.png"},
                                 {"lightright_nr.png", "lightright_dn.png"}};
    for (int i = 0; i < 2; ++i) {
        m_dir[static_cast<size_t>(i)] = std::make_unique<CPngBtn>();
        // Normal and hover use the same picture; the checked state shows the _dn picture.
        CreateImageButton(m_dir[static_cast<size_t>(i)].get(), this, &m_bg, &kDirAt[i], dirPics[i][0],
                          dirPics[i][0], dirPics[i][1], true, tips, nullptr, kDirAt[i].x(), kDirAt[i].y());
    }
    const std::string filled = "bar_ov.png";
    // Speed has positions 1..3 and brightness 1..4. Either slider may be null, so every use below
    // checks it first.
    m_speed = MakePageSlider(this, &m_bg, kSliderSpeed, kSpeedRect, 1, 3, m_imgThumb, "bar.png", &filled, 10);
    m_bright =
        MakePageSlider(this, &m_bg, kSliderBrightness, kBrightRect, 1, 4, m_imgThumb, "bar.png", &filled, 10);
    if (m_speed) m_speed->SetPos(1, false);
    if (m_bright) {
        m_bright->Thumb().SetValueMap(std::vector<int>(std::begin(kBrightValues), std::end(kBrightValues)));
        m_bright->SetPos(kBrightValues[0], false);
    }
    // The panel's colour changes come back through SetPanelColour.
    m_colours.Create(this, &m_bg, kSliderRed, kRedRect, kWheelAt, kRingAt,
                     [this](GdiColour c) { SetPanelColour(c); });
    RefreshTexts();
    m_loading = true;  // nothing is stored or sent before the first load
    // No swatch is selected yet, so this only shows the panel's starting colour.
    SetPanelColour(m_colours.Colour());
    m_loading = false;
    // From here on the panel edits swatch 0 until another swatch is clicked.
    m_swatches[0]->SetSelected(true);
}

// Rebuilds the chooser's texts in the current language, cut to 39 characters.
void CLedPadDlg::RefreshTexts() {
    m_effect->ClearList(0);
    for (int i = 0; i < keys::kPadEffectCount; ++i) {
        // An effect whose bit is set in LedMask is left out, so LedMask 0b100 hides effect 2. Item
        // ids stay the effect indices even with gaps, so ids match record indices.
        if (gVar.pad.LedMask & (1u << i)) continue;
        m_effect->AddItem(0, i, PageText(("tc_pad_led" + std::to_string(i + 1)).c_str()).left(39));
    }
    // Reselects the previous id so the choice survives the rebuild.
    m_effect->SelectById(m_effect->CurrentId());
    update();
}

// Sets up the controls for effect e with default values. LoadFromModel overwrites them with the
// stored values. After a choice in the chooser, Changed stores these defaults.
void CLedPadDlg::SelectEffect(int e) {
    if (!m_hooks.profile || !m_hooks.profile()) return;
    // The swatches go back to their defaults before the range check, so an out-of-range e still
    // resets the colours but leaves the rest of the page as it was.
    for (int k = 0; k < keys::kPadSwatches; ++k)
        m_swatches[static_cast<size_t>(k)]->SetColour(kSwatchDefaults[k]);
    if (e < 0 || e >= keys::kPadEffectCount) return;
    m_shown = keys::PadControlsOf(e);
    m_shownEffect = e;
    if (m_speed) {
        m_speed->setVisible(m_shown.speed);
        if (m_shown.speed) {
            // A new effect starts at speed 2, set without a notification.
            m_speed->SetPos(2, false);
            m_speedText = QString::number(2);
        }
    }
    if (m_bright) m_bright->setVisible(m_shown.brightness);
    for (auto& d : m_dir) d->setVisible(m_shown.direction);
    // Only the first m_shown.swatches swatches show. Swatch 0 becomes the selected one, so the
    // panel edits a visible swatch.
    for (int k = 0; k < keys::kPadSwatches; ++k) {
        m_swatches[static_cast<size_t>(k)]->setVisible(k < m_shown.swatches);
        m_swatches[static_cast<size_t>(k)]->SetSelected(k == 0);
    }
    update();
}

void CLedPadDlg::LoadFromModel() {
    profiles::ProfileRecord* rec = m_hooks.profile ? m_hooks.profile() : nullptr;
    if (!rec) return;
    // The pad helpers read and write the effect records inside the profile's raw bytes.
    uint8_t* bytes = reinterpret_cast<uint8_t*>(rec);
    const int e = pad::CurrentEffect(bytes);
    const pad::EffectRecord* fx = pad::Effect(bytes, e);
    if (!fx) return;
    // Held during the control updates so none of them reaches Changed.
    m_loading = true;
    SelectEffect(e);
    m_effect->SelectById(e);
    if (m_speed) m_speed->SetPos(fx->speed, false);
    if (m_bright) m_bright->SetPos(fx->brightness, false);
    // Direction 6 checks the first button. Any other value checks the second.
    m_dir[0]->SetChecked(fx->direction == 6);
    m_dir[1]->SetChecked(fx->direction != 6);
    m_option->SetChecked(fx->option != 0);
    for (int k = 0; k < keys::kPadSwatches; ++k)
        m_swatches[static_cast<size_t>(k)]->SetColour(fx->colours[k]);
    m_loading = false;
    BuildPreview();
    // Set after SelectEffect, which showed its default speed "2".
    m_speedText = QString::number(fx->speed);
    // Hex percent: a stored 112 reads "70%".
    m_brightText = QString::asprintf("%x%%", fx->brightness);
    update();
}

// Writes the effect picked in the chooser as the current effect and fills its record from the
// controls.
void CLedPadDlg::SaveToModel() {
    profiles::ProfileRecord* rec = m_hooks.profile ? m_hooks.profile() : nullptr;
    const int e = m_effect->CurrentId();
    if (!rec || e < 0 || e >= keys::kPadEffectCount) return;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(rec);
    pad::SetCurrentEffect(bytes, e);
    pad::EffectRecord* fx = pad::Effect(bytes, e);
    if (m_speed) fx->speed = m_speed->GetValue();
    if (m_bright) fx->brightness = m_bright->GetValue();
    fx->option = m_option->Checked() ? 1 : 0;
    // The first direction button is stored as 6, the second as 5.
    fx->direction = m_dir[0]->Checked() ? 6 : 5;
    fx->mask = 0;
    for (int k = 0; k < keys::kPadSwatches; ++k) {
        fx->colours[k] = m_swatches[static_cast<size_t>(k)]->Colour();
        // isVisibleTo(this) counts a swatch even while the page itself is hidden. An effect with
        // three swatches gets mask 0b0000111 = 7; all seven colours are still written.
        if (m_swatches[static_cast<size_t>(k)]->isVisibleTo(this)) fx->mask |= 1u << k;
    }
}

// The light as the controls show it. Without a slider, speed falls back to 1 and brightness to
// 256. Only visible swatches are given, in order.
keys::PadLight CLedPadDlg::CurrentLight() const {
    keys::PadLight l;
    l.effect = m_effect->CurrentId();
    l.speed = m_speed ? m_speed->GetValue() : 1;
    l.brightness = m_bright ? m_bright->GetValue() : 256;
    l.secondDirection = m_dir[1]->Checked();
    for (const auto& s : m_swatches)
        if (s->isVisibleTo(this)) l.visible.push_back(s->Colour());
    return l;
}

void CLedPadDlg::BuildPreview() {
    if (gVar.pad.ShowEffect && m_view) m_view->SetPreview(CurrentLight());
}

// Saving comes before the preview, and the preview before the apply. A flag value of 2 is the
// default; the reset passes 1.
void CLedPadDlg::Changed(uint32_t flags) {
    if (m_loading) return;
    SaveToModel();
    BuildPreview();
    if (gVar.opt.ApplyNow && m_hooks.apply) m_hooks.apply(flags);
}

int CLedPadDlg::SelectedSwatch() const {
    for (int k = 0; k < keys::kPadSwatches; ++k)
        if (m_swatches[static_cast<size_t>(k)]->Selected()) return k;
    return -1;
}

// The panel always shows c. A swatch takes c, and the change is stored, only when the selected
// swatch is visible; otherwise nothing is saved.
void CLedPadDlg::SetPanelColour(GdiColour c) {
    m_colours.Show(c);
    update();
    const int k = SelectedSwatch();
    if (k >= 0 && m_swatches[static_cast<size_t>(k)]->isVisibleTo(this)) {
        m_swatches[static_cast<size_t>(k)]->SetColour(c);
        Changed();
    }
}

bool CLedPadDlg::event(QEvent* e) {
    // Other events go to QWidget. Every UiMessageEvent is consumed, including unknown ones.
    if (e->type() != UiMessageEvent::EventType()) return QWidget::event(e);
    auto* m = static_cast<UiMessageEvent*>(e);
    const int value = static_cast<int>(m->WParam());
    switch (m->Msg()) {
        case kMsgSliderSet:
        case kMsgSliderMove: {
            const int id = static_cast<int>(m->LParam());
            // The colour panel gets the first claim on its own sliders.
            if (m_colours.OnSlider(m->Msg(), id)) return true;
            // A move only moves the thumb. Texts are updated, and the value stored, only on the
            // final set.
            if (m->Msg() == kMsgSliderSet) {
                if (id == kSliderSpeed) m_speedText = QString::number(value);
                if (id == kSliderBrightness) m_brightText = QString::asprintf("%x%%", value);
                update();
                Changed();
            }
            return true;
        }
        case kMsgSwatchClick:
            if (value) {
                for (auto& s : m_swatches) s->SetSelected(false);
                // The swatch index from LParam is clamped to 0..6, so a bad index selects an end
                // swatch and never reads past the array.
                m_swatches[static_cast<size_t>(std::clamp<intptr_t>(m->LParam(), 0, 6))]->SetSelected(true);
            }
            return true;
        case kMsgCommand: {
            auto* sender = reinterpret_cast<QObject*>(m->LParam());
            if (sender != m_effect.get()) DestroyMenuEx();  // the chooser's own list stays open
            if (sender == m_effect.get()) {
                // The click that opens the list reports too: only a new effect changes the page.
                if (m_effect->CurrentId() < 0 || m_effect->CurrentId() == CurrentEffectId()) return true;
                SelectEffect(m_effect->CurrentId());
                Changed();
            } else if (sender == m_option.get()) {
                m_option->SetChecked(!m_option->Checked());
                Changed();
            } else if (sender == m_dir[0].get() || sender == m_dir[1].get()) {
                const bool first = sender == m_dir[0].get();
                m_dir[0]->SetChecked(first);
                m_dir[1]->SetChecked(!first);
                Changed();
            } else if (sender == m_reset.get()) {
                profiles::ProfileRecord* rec = m_hooks.profile ? m_hooks.profile() : nullptr;
                if (!rec || !m_hooks.model) return true;
                // The model writes its default profile bytes, the page reloads them, and
                // Changed(1) stores and sends them.
                m_hooks.model->InitProfile(reinterpret_cast<uint8_t*>(rec));
                LoadFromModel();
                Changed(1);
            }
            return true;
        }
        default:
            return true;
    }
}

void CLedPadDlg::mousePressEvent(QMouseEvent* e) {
    // Any click on the page closes an open menu first. The panel gets the press before QWidget, so
    // clicks on the wheel or presets stop here.
    DestroyMenuEx();
    if (m_colours.OnPress(e->position().toPoint())) return;
    QWidget::mousePressEvent(e);
}

void CLedPadDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (HasPicture(m_bg)) p.drawImage(0, 0, m_bg);
    if (HasPicture(m_colours.Ring())) p.drawImage(m_colours.RingAt(), m_colours.Ring());
    if (HasPicture(m_colours.Wheel())) p.drawImage(m_colours.WheelAt(), m_colours.Wheel());
    // Sample of the panel colour left of and above the red slider: from (735,49) to (761,75), with
    // inclusive corners.
    p.fillRect(QRect(QPoint(kRedRect.left() - 15, kRedRect.top() - 39),
                     QPoint(kRedRect.left() + 11, kRedRect.top() - 13)),
               QColorFromGdi(m_colours.Colour()));
    for (int i = 0; i < 8; ++i) p.fillRect(m_colours.PresetRect(i), QColorFromGdi(kPresetColours[i]));
    p.setFont(PageFont());
    p.setPen(QColorFromGdi(gVar.opt.Btn_txt_clr_nr));
    // Each colour slider shows its value on its right and its letter, R, G or B, on its left.
    for (int c = 0; c < 3; ++c)
        if (const CPngSliderBar* s = m_colours.Slider(c)) {
            const QRect r = m_colours.SliderRect(c);
            DrawPageText(p, QRect(r.right() + 6, r.top() - 1, 34, 15), QString::number(s->GetValue()),
                         Qt::AlignLeft);
            DrawPageText(p, QRect(r.left() - 11, r.top() - 1, 11, 15), QString("RGB")[c], Qt::AlignLeft);
        }
    // A slider's value text is drawn only while the slider is visible for the current effect.
    auto value = [&](const CPngSliderBar* s, const QRect& r, const QString& text) {
        if (s && s->isVisibleTo(this))
            DrawPageText(p, QRect(r.right() + 11, r.top() - 2, 60, r.height() + 4), text, Qt::AlignLeft);
    };
    value(m_speed.get(), kSpeedRect, m_speedText);
    value(m_bright.get(), kBrightRect, m_brightText);
    p.setPen(QColorFromGdi(gVar.opt.Txt_clr));
    if (m_speed && m_speed->isVisibleTo(this))
        DrawSliderCaptions(p, kSpeedRect, "tc_speed", "tc_adv_str2", "tc_adv_str3");
    if (m_bright && m_bright->isVisibleTo(this))
        DrawSliderCaptions(p, kBrightRect, "tc_brightness", "tc_adv_str11", "tc_adv_str12");
}

}  // namespace tarsel::gui
