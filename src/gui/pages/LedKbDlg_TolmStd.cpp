/*
 * Edits a keyboard's lighting in the profile record: the effect chooser picks an effect, and
 * SelectEffect() shows only the controls that effect has (speed, brightness, direction, option,
 * effect colour) or, for the per-key effect, the group chooser with paint and fill swatches that
 * colour keys on the keyboard view. The colour panel feeds the active swatch through
 * SetPanelColour() and SwatchColour(). Each user change ends in Store(), which calls SaveToModel()
 * to write every control into the record and, with ApplyNow, passes apply flags to the page hooks.
 * m_loading is set while the page fills its controls from the record, and Store() then does
 * nothing. The assign check box hides the light controls and switches the keyboard view between
 * light and assign modes.
 */
#include "gui/pages/LedKbDlg_TolmStd.h"

#include <QMouseEvent>
#include <QPainter>
#include <cstring>

#include "core/config/GlobalVars.h"
#include "core/device/HidDev.h"
#include "core/device/tolm/TolmLightPage.h"
#include "core/device/tolm/TolmModel.h"
#include "core/profiles/ProfileRecord.h"
#include "gui/pages/ColorBtnDlg.h"
#include "gui/pages/KBColorDlg.h"
#include "gui/pages/PageCommon.h"
#include "gui/ui/Picture.h"
#include "gui/ui/PngBtn.h"
#include "gui/ui/PngSlider.h"
#include "gui/ui/SkinMenu.h"
#include "gui/ui/SkinPaths.h"
#include "gui/ui/UiMessage.h"

namespace tarsel::gui {

using app::gVar;
namespace tolm = device::tolm;

namespace {
constexpr uint32_t kMsgPanelColour = 0x5C7;  // colour panel -> page: wParam = colour, lParam = swatch

constexpr QPoint kResetAt{996, 6};
constexpr QPoint kModeAt{32, 42};
constexpr QPoint kEffectAt{32, 70};
constexpr int kEffectWidth = 282;
constexpr QPoint kGroupAt{360, 70};
constexpr int kGroupWidth = 205;
constexpr QPoint kOptionAt{32, 157};
constexpr QPoint kDirAt[2] = {{215, 130}, {268, 130}};
constexpr QRect kSpeedRect = QRect(QPoint(360, 148), QPoint(559, 160));  // (360, 148, 560, 161)
constexpr QRect kBrightRect = QRect(QPoint(360, 75), QPoint(559, 87));   // (360, 75, 560, 88)
constexpr QRect kRedRect = QRect(QPoint(750, 88), QPoint(1019, 100));    // (750, 88, 1020, 101)
constexpr QPoint kWheelAt{610, 59}, kRingAt{599, 50};
constexpr QRect kEffectSwatchRect = QRect(32, 130, 23, 23);
constexpr QRect kPaintRect = QRect(360, 144, 20, 20), kFillRect = QRect(420, 144, 20, 20);
// Flags of a keyboard quick apply: 1 the key matrix, 2 the profile bytes and effect colours, 4 every
// per-key colour group, 16 the current group only. A reset changes the effect, its settings and
// every group's colours, so it sends them all with the key matrix.
constexpr uint32_t kApplyLight = 2, kApplyColours = 6, kApplyKeys = 18, kApplyReset = 7;
}  // namespace

CLedKbDlg_TolmStd::CLedKbDlg_TolmStd(QWidget* parent, const QImage& background, CKBColorDlg* view,
                                     const KbPageHooks& hooks)
    : QWidget(parent), m_hooks(hooks), m_view(view), m_bg(background) {
    setObjectName("CLedKbDlg_TolmStd");
    Create();
}

CLedKbDlg_TolmStd::~CLedKbDlg_TolmStd() = default;

void CLedKbDlg_TolmStd::Create() {
    const std::string skins = GetSkinFolder();
    m_imgThumb = LoadPicture(skins + "slider.png");
    const bool tips = gVar.opt.BtnTips != 0;
    // The lambda takes `at` by value, so the address handed to CreateImageButton points at its own
    // copy and not at the constant.
    auto button = [&](std::unique_ptr<CPngBtn>& b, QPoint at, const char* nr, const char* ov, const char* dn,
                      bool check) {
        b = std::make_unique<CPngBtn>();
        CreateImageButton(b.get(), this, &m_bg, &at, nr, ov, dn, check, tips, nullptr, at.x(), at.y());
    };
    button(m_reset, kResetAt, "reset_nr.png", "reset_ov.png", "reset_ov.png", false);
    button(m_mode, kModeAt, "check_nr.png", "check_ov.png", "check_dn.png", true);
    button(m_option, kOptionAt, "check_nr.png", "check_ov.png", "check_dn.png", true);
    button(m_dir[0], kDirAt[0], "lightleft_nr.png", "lightleft_nr.png", "lightleft_dn.png", true);
    button(m_dir[1], kDirAt[1], "lightright_nr.png", "lightright_nr.png", "lightright_dn.png", true);
    auto chooser = [&](std::unique_ptr<CComboBtn>& c, QPoint at, int width, const char* nr, const char* ov) {
        c = std::make_unique<CComboBtn>();
        CreateImageButton(c.get(), this, &m_bg, &at, nr, ov, nr, false, tips, nullptr, at.x(), at.y());
        c->SetMenuWidth(width - 4);
        c->SetItemTextXOffset(10);
    };
    chooser(m_effect, kEffectAt, kEffectWidth, "Ledmenu_nr.png", "Ledmenu_ov.png");
    chooser(m_group, kGroupAt, kGroupWidth, "keymenu_nr.png", "keymenu_ov.png");

    // Effect swatches sit 26 pixels apart (swatch k at x = 32 + 26k). Only swatch 0 is ever shown;
    // the others hold the effect's other stored colours for SaveToModel().
    for (int k = 0; k < kEffectSwatches; ++k) {
        auto s = std::make_unique<CColorBtnDlg>(this, k);
        s->setGeometry(kEffectSwatchRect.translated(26 * k, 0));
        s->SetBackgroundColour(gVar.opt.ClrPopWndBkg);
        s->setVisible(k == 0);
        m_swatches[static_cast<size_t>(k)] = std::move(s);
    }
    m_paint = std::make_unique<CColorBtnDlg>(this, kPaintSwatch);
    m_paint->setGeometry(kPaintRect);
    // A stored paint colour of 0 starts the paint swatch white instead of black.
    m_paint->SetColour(gVar.kb.clrGaoshou ? gVar.kb.clrGaoshou : 0xFFFFFF);
    m_fill = std::make_unique<CColorBtnDlg>(this, kFillSwatch);
    m_fill->setGeometry(kFillRect);
    for (CColorBtnDlg* s : {m_paint.get(), m_fill.get()}) {
        s->SetBackgroundColour(gVar.opt.ClrPopWndBkg);
        s->hide();
    }

    const std::string filled = "bar_ov.png";
    // max() keeps both slider ranges at least 1..1 when the keyboard reports no speeds or
    // brightness levels.
    const int speeds = std::max(1, static_cast<int>(gVar.kb.SpeedNum));
    const int levels = std::max(1, static_cast<int>(gVar.kb.BriNum));
    m_speed =
        MakePageSlider(this, &m_bg, kSliderSpeed, kSpeedRect, 1, speeds, m_imgThumb, "bar.png", &filled, 10);
    m_bright = MakePageSlider(this, &m_bg, kSliderBrightness, kBrightRect, 1, levels, m_imgThumb, "bar.png",
                              &filled, 10);
    for (auto* s : {m_speed.get(), m_bright.get()})
        if (s) s->SetPos(1, false);
    m_colours.Create(this, &m_bg, kSliderRed, kRedRect, kWheelAt, kRingAt,
                     [this](GdiColour c) { SetPanelColour(c); });
    // With RGBBarDrop the three colour sliders stay visible but disabled, so colours can only be
    // picked on the wheel.
    if (gVar.opt.RGBBarDrop)
        for (int c = 0; c < 3; ++c)
            if (CPngSliderBar* s = m_colours.Slider(c)) s->setEnabled(false);
    RefreshTexts();
    m_group->ClearList(0);
    // At most ten groups are listed. Ids start at 0 and captions at 1: group 0 uses the text key
    // tc_game_mode1.
    for (int g = 0; g < gVar.kb.GaoshouGroupNum && g < 10; ++g)
        m_group->AddItem(0, g, PageText(("tc_game_mode" + std::to_string(g + 1)).c_str()));
    m_group->hide();
    // SetPanelColour() forwards to SwatchColour() only when m_loading is false, so the first panel
    // colour is shown without being written into the record.
    m_loading = true;  // nothing is stored or sent before the first load
    SetActiveSwatch(m_swatches[0].get());
    SetPanelColour(m_colours.Colour());
    m_loading = false;
}

void CLedKbDlg_TolmStd::RefreshTexts() {
    // The keyboard lists its effects 0 .. EffectNum - 1, then the per-key colour effect when it
    // comes after them (with the defaults it is effect 13 of 13). No other effect past them is
    // offered: choosing it would store an effect the keyboard does not have.
    m_effect->ClearList(0);
    // Only indices up to 16 have caption keys (tc_kb_led1..tc_kb_led17); later effects are listed
    // with empty text. Captions are cut to 39 characters.
    auto add = [&](int i) {
        const QString text = i <= 16 ? PageText(("tc_kb_led" + std::to_string(i + 1)).c_str()) : QString();
        m_effect->AddItem(0, i, text.left(39));
    };
    // A set bit i in LedMask hides effect i. The mask has 32 bits, so at most 32 effects are
    // examined.
    for (int i = 0; i < gVar.kb.nEffectNum && i < 32; ++i)
        if (!(gVar.kb.LedMask & (1u << i))) add(i);
    if (gVar.kb.GaoshouIndex >= gVar.kb.nEffectNum && tolm::IsEffect(gVar.kb.GaoshouIndex))
        add(gVar.kb.GaoshouIndex);
    // Re-selects the previous id in the rebuilt list, so a text refresh does not change the chosen
    // effect.
    m_effect->SelectById(m_effect->CurrentId());
    update();
}

uint8_t* CLedKbDlg_TolmStd::Profile() const {
    // Without a profile hook, every caller sees a null record and stores or loads nothing.
    return m_hooks.profile ? reinterpret_cast<uint8_t*>(m_hooks.profile()) : nullptr;
}

bool CLedKbDlg_TolmStd::PerKeyEffect() const { return m_shownEffect == gVar.kb.GaoshouIndex; }

bool CLedKbDlg_TolmStd::AssignMode() const { return m_mode->Checked(); }

// A chooser with nothing selected reports a negative id, which is read as group 0.
int CLedKbDlg_TolmStd::Group() const { return std::max(0, m_group->CurrentId()); }

bool CLedKbDlg_TolmStd::GroupEditable() const { return tolm::GroupEditable(Group()); }

void CLedKbDlg_TolmStd::SetActiveSwatch(CColorBtnDlg* s) {
    m_active = s;
    // Exactly one swatch is marked: the effect swatch compared with the pointer, plus the paint
    // and fill swatches.
    for (auto& w : m_swatches) w->SetSelected(w.get() == s);
    m_paint->SetSelected(s == m_paint.get());
    m_fill->SetSelected(s == m_fill.get());
}

void CLedKbDlg_TolmStd::LoadGroupColours() {
    uint8_t* rec = Profile();
    const uint32_t* colours = rec ? tolm::GroupColours(rec, Group()) : nullptr;
    if (!colours || !m_view) return;
    const auto& keys = m_view->Keys();
    // View key i shows the colour at its matrix position in the group's table. Keys with no matrix
    // place or one beyond the table are shown off (0).
    for (int i = 0; i < static_cast<int>(keys.size()) && i < kPaintedKeys; ++i) {
        const int m = keys[static_cast<size_t>(i)].matrix;
        m_view->SetKeyColour(i, m >= 0 && m < tolm::kGroupColours ? colours[m] : 0);
    }
}

void CLedKbDlg_TolmStd::SelectEffect(int e) {
    uint8_t* rec = Profile();
    tolm::EffectRecord* fx = tolm::Effect(rec, e);
    // An effect the record does not hold leaves the page as it was, including m_shownEffect.
    if (!fx) return;
    m_shownEffect = e;
    m_speedText = QString::number(fx->speed);
    m_brightText = QString::number(fx->brightness);
    const tolm::KbEffectControls c = tolm::ControlsOf(e);
    const bool perKey = PerKeyEffect();
    if (m_speed) m_speed->setVisible(c.speed);
    if (m_bright) m_bright->setVisible(c.brightness);
    for (auto& d : m_dir) d->setVisible(c.direction);
    m_option->setVisible(c.option);
    m_swatches[0]->setVisible(c.colours);
    // The effect swatch shows the effect's current colour slot; the six hidden ones hold the
    // other stored colours so that saving writes them back unchanged.
    const int slot = std::min<int>(fx->colourNo & 0x0F, kEffectSwatches - 1);
    m_swatches[0]->SetColour(fx->colours[slot]);
    for (int k = 1; k < kEffectSwatches; ++k) m_swatches[static_cast<size_t>(k)]->SetColour(fx->colours[k]);
    m_group->setVisible(perKey);
    m_paint->setVisible(perKey);
    m_fill->setVisible(perKey);
    // When the effect has no brightness control and KbDrawType is 1, the hidden slider is set to
    // the full BriNum, so saving stores full brightness.
    const bool hiddenBright = !c.brightness && gVar.kb.KbDrawType == 1;
    if (m_bright) m_bright->SetPos(hiddenBright ? static_cast<int>(gVar.kb.BriNum) : fx->brightness, false);
    if (m_speed) m_speed->SetPos(fx->speed, false);
    m_option->SetChecked(fx->multicolour != 0);
    m_dir[0]->SetChecked(fx->direction == 1);
    m_dir[1]->SetChecked(fx->direction != 1);
    // The stored group stays chosen whatever the effect, so that saving another effect keeps it.
    m_group->SelectById(tolm::CurrentGroup(rec));
    if (perKey) {
        if (m_view) m_view->SetPreview({12, 0, 0});
        LoadGroupColours();
        // A group that cannot be edited shows its colours, but selection and the paint and fill
        // swatches are withheld.
        const bool editable = GroupEditable();
        if (m_view) m_view->SetSelectionAllowed(editable);
        if (!editable) m_paint->hide(), m_fill->hide();
        SetActiveSwatch(m_paint.get());
    } else {
        SetActiveSwatch(m_swatches[0].get());
        if (m_view) {
            m_view->ClearKeyColours();
            m_view->SetSelectionAllowed(false);
        }
        // Outside the per-key effect the keys show the effect's animated preview instead of stored
        // colours.
        BuildPreview(c.previewKind);
    }
    update();
}

void CLedKbDlg_TolmStd::ShowLightControls(bool on) {
    if (!on) {
        // Hiding also covers the colour sliders, so assign mode shows no colour controls at all.
        for (QWidget* w : std::initializer_list<QWidget*>{
                 m_effect.get(), m_group.get(), m_speed.get(), m_bright.get(), m_option.get(), m_dir[0].get(),
                 m_dir[1].get(), m_reset.get(), m_paint.get(), m_fill.get(), m_swatches[0].get()})
            if (w) w->hide();
        m_colours.SetSlidersVisible(false);
    } else {
        m_effect->show();
        m_reset->show();
        m_colours.SetSlidersVisible(true);
        // The reload runs with m_loading held, so any Store() reached while SelectEffect() resets
        // the controls does nothing.
        m_loading = true;
        SelectEffect(m_effect->CurrentId());
        m_loading = false;
    }
    update();
}

void CLedKbDlg_TolmStd::LoadFromModel() {
    uint8_t* rec = Profile();
    if (!rec) return;
    const int e = tolm::CurrentEffect(rec);
    // A current effect the record does not hold leaves the page untouched, including the assign
    // check box.
    if (!tolm::Effect(rec, e)) return;
    m_loading = true;
    m_effect->SelectById(e);
    // Loading always returns to light mode; the stored assign flag is not read back.
    m_mode->SetChecked(false);
    if (m_view) {
        m_view->SetMode(CKBColorDlg::kModeLight);
        m_view->ClearKeyColours();
    }
    ShowLightControls(true);
    m_loading = false;
    update();
}

void CLedKbDlg_TolmStd::SaveToModel() {
    uint8_t* rec = Profile();
    const int e = m_effect->CurrentId();
    tolm::EffectRecord* fx = tolm::Effect(rec, e);
    if (!fx) return;
    tolm::SetCurrentEffect(rec, e);
    if (m_speed) fx->speed = m_speed->GetValue();
    if (m_bright) fx->brightness = m_bright->GetValue();
    // Swatches 1.. are written before the effect swatch, so with colourNo 3 the effect swatch's
    // colour ends up in colours[3], replacing swatch 3's copy.
    for (int k = 1; k < kEffectSwatches; ++k) fx->colours[k] = m_swatches[static_cast<size_t>(k)]->Colour();
    if (e != gVar.kb.GaoshouIndex)
        fx->colours[std::min<int>(fx->colourNo & 0x0F, kEffectSwatches - 1)] = m_swatches[0]->Colour();
    fx->multicolour = m_option->Checked() ? 1 : 0;
    const int32_t assign = m_mode->Checked() ? 1 : 0;
    // The assign flag is written as a four-byte integer at a fixed offset; memcpy writes it there
    // whatever the alignment of that offset in the byte record.
    std::memcpy(rec + tolm::kOffSwitch, &assign, sizeof assign);
    tolm::SetCurrentGroup(rec, tolm::GroupToStore(Group()));
    // Direction 1 means the left button and 2 the right one; the field is left alone when the
    // direction buttons were not created.
    if (m_dir[0]->IsCreated()) fx->direction = m_dir[0]->Checked() ? 1 : 2;
    // Key colours are copied back into the current group's table only for the per-key effect and
    // only while the view shows light colours, since in assign mode its keys do not carry them.
    if (e == gVar.kb.GaoshouIndex && m_view && m_view->Mode() == CKBColorDlg::kModeLight) {
        uint32_t* colours = tolm::GroupColours(rec, Group());
        const auto& keys = m_view->Keys();
        for (int i = 0; colours && i < static_cast<int>(keys.size()) && i < kPaintedKeys; ++i) {
            const int m = keys[static_cast<size_t>(i)].matrix;
            if (m >= 0 && m < tolm::kGroupColours) colours[m] = m_view->KeyColour(i);
        }
    }
}

void CLedKbDlg_TolmStd::Store(uint32_t flags) {
    // While controls are being filled from the record, nothing is written into it or applied.
    if (m_loading) return;
    SaveToModel();
    if (gVar.opt.ApplyNow && m_hooks.apply && Profile()) m_hooks.apply(flags);
}

void CLedKbDlg_TolmStd::BuildPreview(int kind) {
    if (!m_view) return;
    const int e = m_effect->CurrentId();
    keys::KbPreviewParams p;
    // A negative kind takes the preview kind of the chosen effect.
    p.kind = kind >= 0 ? kind : tolm::ControlsOf(e).previewKind;
    p.colour = m_swatches[0]->Colour();
    p.speed = m_speed ? m_speed->GetValue() : 1;
    p.brightness = m_bright ? m_bright->GetValue() : 1;
    p.direction = m_dir[0]->Checked() ? 1 : 2;
    p.option = m_option->Checked();
    const std::vector<uint32_t> desc = tolm::PreviewOf(e, p);
    // A non-zero second entry in the preview description clears the painted keys and the clicked
    // key before the preview is shown.
    if (desc.size() > 1 && desc[1] != 0) {
        m_view->ClearKeyColours();
        m_view->ForgetClickedKey();
    }
    if (!desc.empty()) m_view->SetPreview(desc);
}

// ---- per-key painting ------------------------------------------------------------------------

void CLedKbDlg_TolmStd::OnKeyClicked(int k) {
    // Painting needs the keyboard view, a profile, the per-key effect and an editable group;
    // otherwise the click is ignored.
    if (!m_view || !Profile() || !PerKeyEffect() || !GroupEditable()) return;
    if (k < 0 || k >= static_cast<int>(m_view->Keys().size()) || k >= kPaintedKeys) return;
    // A click toggles the key: a lit key is switched off (0), an unlit one takes the paint colour.
    // Flags 18 send the profile bytes and the current group.
    m_view->SetKeyColour(k, m_view->KeyColour(k) ? 0 : m_paint->Colour());
    Store(kApplyKeys);
}

void CLedKbDlg_TolmStd::OnKeysSelected() {
    if (!m_view || !Profile() || !PerKeyEffect() || !GroupEditable()) return;
    bool changed = false;
    for (int16_t k : m_view->SelectedKeys()) {
        // Keys beyond kPaintedKeys are skipped, as in the other paths that colour keys.
        if (k < 0 || k >= kPaintedKeys) continue;
        if (m_view->KeyColour(k) != m_paint->Colour()) changed = true;
        m_view->SetKeyColour(k, m_paint->Colour());
    }
    // A selection that repaints keys with the colour they already have stores and applies nothing.
    if (changed) Store(kApplyKeys);
}

// A colour for swatch `index` from the colour panel (0x5C7) or a swatch's picker (0x461).
void CLedKbDlg_TolmStd::SwatchColour(int index, GdiColour c) {
    if (index == kPaintSwatch) {
        // Choosing the paint colour only changes the swatch; nothing is stored until a key is
        // painted.
        m_paint->SetColour(c);
    } else if (index == kFillSwatch) {
        if (!PerKeyEffect() || !GroupEditable()) return;
        m_fill->SetColour(c);
        m_fill->SetCrossed(c == 0);  // black: the keys are off
        // The fill colours every painted key: with a 104-key view and kPaintedKeys at least 104,
        // all 104 are set. Without a view n is 0 and nothing is set.
        const int n = std::min<int>(kPaintedKeys, static_cast<int>(m_view ? m_view->Keys().size() : 0));
        for (int i = 0; i < n; ++i) m_view->SetKeyColour(i, c);
        Store(kApplyColours);
    } else if (!PerKeyEffect()) {
        m_swatches[0]->SetColour(c);
        m_option->SetChecked(false);
        if (gVar.kb.ShowEffect)
            BuildPreview();
        else if (m_view)
            m_view->ClearKeyColours();
        Store(kApplyColours);
    }
    // Focus goes back to the parent so that keyboard input leaves the swatch or panel.
    if (parentWidget()) parentWidget()->setFocus();
}

void CLedKbDlg_TolmStd::SetPanelColour(GdiColour c) {
    m_colours.Show(c);
    update();
    // A colour reaches a swatch only when its swatch is the visible active one and no load is
    // running, so a hidden swatch is never changed from the panel.
    if (m_active && m_active->isVisibleTo(this) && !m_loading) SwatchColour(m_active->Index(), c);
}

// ---- input -----------------------------------------------------------------------------------

bool CLedKbDlg_TolmStd::event(QEvent* e) {
    if (e->type() != UiMessageEvent::EventType()) return QWidget::event(e);
    auto* m = static_cast<UiMessageEvent*>(e);
    const int value = static_cast<int>(m->WParam());
    switch (m->Msg()) {
        case kMsgSliderSet:
        case kMsgSliderMove: {
            const int id = static_cast<int>(m->LParam());
            // The colour panel's own sliders are handled first; when it claims the id, nothing
            // else sees the message.
            if (m_colours.OnSlider(m->Msg(), id)) return true;
            // Speed and brightness react only to the set message; their moves change neither the
            // shown number nor the record.
            if (m->Msg() == kMsgSliderSet && (id == kSliderSpeed || id == kSliderBrightness)) {
                (id == kSliderSpeed ? m_speedText : m_brightText) = QString::number(value);
                update();
                BuildPreview();
                Store(kApplyLight);
            }
            return true;
        }
        case kMsgSwatchClick: {
            const int index = static_cast<int>(m->LParam());
            // The three checks are separate: the paint and fill indices are compared first, then
            // effect indices 0..kEffectSwatches-1.
            if (index == kPaintSwatch) SetActiveSwatch(m_paint.get());
            if (index == kFillSwatch) SetActiveSwatch(m_fill.get());
            if (index >= 0 && index < kEffectSwatches)
                SetActiveSwatch(m_swatches[static_cast<size_t>(index)].get());
            return true;
        }
        case kMsgSwatchColour:
        case kMsgPanelColour:
            SwatchColour(static_cast<int>(m->LParam()), static_cast<GdiColour>(m->WParam()));
            return true;
        case kMsgCommand: {
            auto* sender = reinterpret_cast<QObject*>(m->LParam());
            const bool chooser = sender == m_effect.get() || sender == m_group.get();
            // Any command except a chooser's closes an open skinned menu.
            if (!chooser) DestroyMenuEx();  // a chooser's own list stays open
            if (sender == m_effect.get()) {
                // The click that opens the list reports too: only a new effect changes the page.
                const int id = m_effect->CurrentId();
                if (id < 0 || id == m_shownEffect || !Profile()) return true;
                SelectEffect(id);
                uint8_t* rec = Profile();
                const int g = Group();
                // Choosing a new effect sets the current group's flag byte to 1; groups outside
                // the slot range are not marked.
                if (g >= 0 && g < tolm::kGroupSlots) rec[tolm::kOffGroupFlags + static_cast<size_t>(g)] = 1;
                if (window()) window()->setFocus();
                // With an editable group, flags 6 also send every group's colours; otherwise 2
                // sends the profile bytes and effect colours only.
                Store(GroupEditable() ? kApplyColours : kApplyLight);
            } else if (sender == m_group.get()) {
                uint8_t* rec = Profile();
                if (!rec || m_group->CurrentId() < 0 || m_group->CurrentId() == tolm::CurrentGroup(rec))
                    return true;
                // The chosen group is written straight into the record and its colours loaded
                // before Store() saves the page.
                tolm::SetCurrentGroup(rec, tolm::GroupToStore(m_group->CurrentId()));
                LoadGroupColours();
                const bool editable = GroupEditable();
                m_paint->setVisible(editable);
                m_fill->setVisible(editable);
                if (m_view) m_view->SetSelectionAllowed(editable);
                update();
                Store(editable ? kApplyKeys : kApplyLight);
            } else if (sender == m_option.get()) {
                m_option->SetChecked(!m_option->Checked());
                BuildPreview();
                Store(kApplyColours);
            } else if (sender == m_dir[0].get() || sender == m_dir[1].get()) {
                const bool first = sender == m_dir[0].get();
                m_dir[0]->SetChecked(first);
                m_dir[1]->SetChecked(!first);
                BuildPreview();
                Store(kApplyColours);
            } else if (sender == m_mode.get()) {
                // The mode switch stores nothing; the assign flag reaches the record at the next
                // Store().
                const bool on = !m_mode->Checked();
                m_mode->SetChecked(on);
                ShowLightControls(!on);
                if (m_view) m_view->SetMode(on ? CKBColorDlg::kModeAssign : CKBColorDlg::kModeLight);
            } else if (sender == m_reset.get()) {
                uint8_t* rec = Profile();
                if (!rec || !m_hooks.model) return true;
                // The record is reset to its lighting defaults and reloaded. Flags 7 then send the
                // key matrix, the profile bytes and every group's colours.
                m_hooks.model->DefaultLight(rec, 0);
                LoadFromModel();
                Store(kApplyReset);
            }
            return true;
        }
        default:
            return true;
    }
}

void CLedKbDlg_TolmStd::mousePressEvent(QMouseEvent* e) {
    DestroyMenuEx();
    // In assign mode the colour panel takes no presses and the base class handles them.
    if (AssignMode()) return QWidget::mousePressEvent(e);
    if (m_colours.OnPress(e->position().toPoint())) return;
    QWidget::mousePressEvent(e);
}

QImage CLedKbDlg_TolmStd::Render() {
    QImage img(size(), QImage::Format_ARGB32);
    // Renders onto a transparent image, so only the page's painted pixels show when the image is
    // laid over another.
    img.fill(Qt::transparent);
    render(&img);
    return img;
}

void CLedKbDlg_TolmStd::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (HasPicture(m_bg)) p.drawImage(0, 0, m_bg);
    p.setFont(PageFont());
    p.setPen(QColorFromGdi(gVar.opt.Txt_clr));
    auto text = [&](const char* key, int l, int t, int r, int b, int align = Qt::AlignLeft) {
        DrawPageText(p, Edges(l, t, r, b), PageText(key), align);
    };
    text("tc_ms3", 36, 5, 186, 23);
    text("tc_kb1", 56, 43, 250, 60);
    // In assign mode only the two titles are drawn; the light captions stay hidden with their
    // controls.
    if (AssignMode()) return;
    // The colour panel is drawn only while its first slider is visible, so it disappears with the
    // sliders in assign mode.
    if (m_colours.Slider(0) && m_colours.Slider(0)->isVisibleTo(this)) PaintColourPanel(p, m_colours.Look());
    p.setPen(QColorFromGdi(gVar.opt.Txt_clr));
    auto shown = [&](const QWidget* w) { return w && w->isVisibleTo(this); };
    if (shown(m_group.get())) text("tc_adv_str6", 360, 50, 565, 68);
    if (shown(m_bright.get())) {
        DrawSliderCaptions(p, kBrightRect, "tc_brightness", "tc_adv_str11", "tc_adv_str12");
        DrawPageText(p, Edges(570, 73, 600, 93), m_brightText, Qt::AlignLeft);
    }
    if (shown(m_speed.get())) {
        DrawSliderCaptions(p, kSpeedRect, "tc_speed", "tc_adv_str2", "tc_adv_str3");
        DrawPageText(p, Edges(570, 146, 595, 166), m_speedText, Qt::AlignLeft);
    }
    if (shown(m_paint.get())) text("tc_adv_str7", 360, 124, 420, 144);
    if (shown(m_fill.get())) text("tc_adv_str8", 420, 124, 480, 144);
    if (shown(m_swatches[0].get())) text("tc_adv_str4", 32, 111, 252, 129);
    // The option's caption depends on the shown effect: tc_adv_str1 where the option is colourful,
    // tc_adv_str5 otherwise.
    if (shown(m_option.get()))
        text(tolm::ColourfulOption(m_shownEffect) ? "tc_adv_str1" : "tc_adv_str5", 56, 159, 250, 175);
    if (shown(m_dir[0].get())) text("tc_direct", 215, 109, 315, 127);
}

}  // namespace tarsel::gui
