/*
 * Implements the mouse system page: sliders for pointer speed, scroll lines, double-click time,
 * report rate, debounce and lift-off, check boxes for precision, one-screen scrolling and the
 * calibration line, and a reset button. The constructor takes one value list per slider and makes
 * only the controls that have a position and values; the rest stay null, and every later method
 * checks for that. Reload copies the current mode record into the controls. Slider and button
 * messages arrive through event(); a released slider or a toggled check saves only that control
 * into the mode record and asks for a quick apply with its flags. Reset and ShowReportRate both
 * end in Reload.
 */
#include "gui/pages/SysDlg.h"

#include <QPainter>

#include "core/config/GlobalVars.h"
#include "core/config/SensorTable.h"
#include "core/config/SystemValues.h"
#include "core/device/HidDev.h"
#include "core/device/vesk/VeskApply.h"
#include "core/device/vesk/VeskDeviceState.h"
#include "core/device/vesk/VeskPageModel.h"
#include "core/platform/Texts.h"
#include "core/profiles/ProfileRecord.h"
#include "gui/ui/Picture.h"
#include "gui/ui/PngBtn.h"
#include "gui/ui/PngSlider.h"
#include "gui/ui/SkinPaths.h"
#include "gui/ui/UiMessage.h"

namespace tarsel::gui {

using app::gVar;

namespace {
// Every slider track is 288 by 18 pixels.
constexpr int kTrackWidth = 288;
constexpr int kTrackHeight = 18;
constexpr int kThumbWidth = 18;     // the values are spread so that the thumb stays on the track
constexpr int kCheckBelow = 28;     // check boxes under their slider
constexpr int kLiftOffBelow = 130;  // lift-off slider under the report-rate slider
// The flags sent with the quick apply that follows a reset.
constexpr uint32_t kResetFlags = 0x6A;
constexpr int kResetGap = 8;  // between the title and the reset button
// Report-rate codes 1 to 4 index this table at code - 1; the entry becomes the mode's reportRate.
constexpr int kRateOfCode[4] = {0x125, 0x250, 0x500, 0x1000};
// Quick-apply flags of each slider and check box.
constexpr uint32_t kSliderFlags[CSysDlg::kSliders] = {device::kVeskApplyPointer,  device::kVeskApplyPointer,
                                                      device::kVeskApplyPointer,  device::kVeskApplyGeneral,
                                                      device::kVeskApplyDebounce, device::kVeskApplyLiftOff};
// Indexed by Check, as kSliderFlags is indexed by Slider.
constexpr uint32_t kCheckFlags[CSysDlg::kChecks] = {device::kVeskApplyPointer, device::kVeskApplyPointer,
                                                    device::kVeskApplyLiftOff};

QString T(const char* key) { return QString::fromStdString(app::Text(key)); }

// Draws `text` in `box`, wrapped at word boundaries (and at soft hyphens); when the text does not
// fit, the face steps down to at least 9 pixels, and what still does not fit is cut. Labels in
// German run long and the page has no room to move its controls.
void DrawFitted(QPainter& p, const QRect& box, int flags, const QString& text) {
    const QFont base = p.font();
    QFont f = base;
    // The font may be sized in pixels or in points; it shrinks in the same unit it came in.
    const bool pixels = f.pixelSize() > 0;
    auto size = [&] { return pixels ? f.pixelSize() : f.pointSize(); };
    for (;;) {
        p.setFont(f);
        // Measures the wrapped text inside the box to see whether it fits.
        const QRect need = p.fontMetrics().boundingRect(box, flags | Qt::TextWordWrap, text);
        // Stops when the text fits or the size reaches 9; a 14-pixel face that needs two steps
        // ends at 12, and a face of 9 or less is used as it is.
        if ((need.width() <= box.width() && need.height() <= box.height()) || size() <= 9) break;
        if (pixels)
            f.setPixelSize(f.pixelSize() - 1);
        else
            f.setPointSize(f.pointSize() - 1);
    }
    // The clip cuts what still overflows; save and restore cover only the clip.
    p.save();
    p.setClipRect(box);
    p.drawText(box, flags | Qt::TextWordWrap, text);
    p.restore();
    // The caller's font comes back, because it was changed before save.
    p.setFont(base);
}
QPoint P(const app::Point& p) { return QPoint(p.x, p.y); }
}  // namespace

CSysDlg::CSysDlg(CMsSettingDlg* container) : CMsSubPage(container, CMsSettingDlg::kKindSystem, "CSysDlg") {
    const auto& ms = gVar.ms;
    // A slider position indexes its list, and the list gives the value; a slider with an empty
    // list is never made.
    m_values[kSpeed] = config::PointerSpeedValues();
    m_values[kScroll] = config::ScrollLineValues();
    m_values[kDoubleClick] = config::DoubleClickValues();
    m_values[kRate] = config::ReportRateValues(config::pSensorCfg.load());
    m_values[kDebounce] = config::DebounceValues(ms);
    m_values[kLiftOff] = config::LiftOffValues(ms);
    // One thumb picture is shared by all sliders.
    m_thumb = LoadPicture(GetSkinFolder() + "sys_slider.png");

    MakeSlider(kSpeed, P(ms.ptSensitivity));
    MakeSlider(kScroll, P(ms.ptScrollLine));
    MakeSlider(kDoubleClick, P(ms.ptDBClickSpeed));
    MakeSlider(kRate, P(ms.ptUsbRate));
    if (ms.ShowDebounce) MakeSlider(kDebounce, P(ms.ptDebounce));
    // Lift-off and the calibration line only where the mouse receives them.
    const device::LiftOffReach reach = device::ConfiguredLiftOffReach();
    const QPoint rate = P(ms.ptUsbRate);
    // The lift-off slider sits 130 pixels below the report-rate slider (rate at 300, 200 puts it
    // at 300, 330); without a rate position QPoint() makes MakeSlider skip it.
    if (reach.values) MakeSlider(kLiftOff, rate.isNull() ? QPoint() : rate + QPoint(0, kLiftOffBelow));
    // Each check box is made only under a slider that exists, 28 pixels lower.
    if (Shown(kSpeed))
        MakeCheck(kPrecision, P(ms.ptSensitivity) + QPoint(0, kCheckBelow), "check_nr.png", "check_ov.png",
                  "check_dn.png");
    if (Shown(kScroll))
        MakeCheck(kOneScreen, P(ms.ptScrollLine) + QPoint(0, kCheckBelow), "check_nr.png", "check_ov.png",
                  "check_dn.png");
    // The calibration switch: with the first ShowFixLine value set, placed by the other two (pixels
    // from the lift-off slider's bottom-left corner: the values are bytes).
    if (ms.nShowFixLine > 0 && ms.ShowFixLine[0] != 0 && Shown(kLiftOff) && reach.calibration) {
        const QRect lod = m_sliders[kLiftOff]->geometry();
        // bottom() is inclusive, so 1 is added to start the offset at the first row below the
        // slider.
        MakeCheck(kCalibration, QPoint(lod.left() + ms.ShowFixLine[1], lod.bottom() + 1 + ms.ShowFixLine[2]),
                  "sw_off.png", "sw_off.png", "sw_on.png");
    }
    // The reset button on the title line, right of the title (as on the DPI and lift-off pages).
    const QPoint at = TitleRect().topRight() + QPoint(kResetGap, 0);
    m_reset = std::make_unique<CPngBtn>();
    CreateImageButton(m_reset.get(), this, &Background(), &at, "reset_nr.png", "reset_ov.png", "reset_ov.png",
                      false, gVar.opt.BtnTips != 0, nullptr, at.x(), at.y());
    // A button that could not be made is dropped, so OnCheck never matches it.
    if (m_reset->IsCreated())
        m_reset->show();
    else
        m_reset.reset();
}

CSysDlg::~CSysDlg() = default;

QRect CSysDlg::TitleRect() const {
    const QPoint speed = P(gVar.ms.ptSensitivity);
    // The title sits 140 pixels left of and 36 above the speed slider: speed at 300, 100 gives
    // 160, 64, 150 by 18; without a speed position it goes to a fixed place.
    return speed.isNull() ? QRect(36, 5, 150, 18) : QRect(speed.x() - 140, speed.y() - 36, 150, 18);
}

// True only for a slider that exists and is visible within this page.
bool CSysDlg::Shown(Slider s) const { return m_sliders[s] && m_sliders[s]->isVisibleTo(this); }

void CSysDlg::MakeSlider(Slider s, QPoint at) {
    // m_sliders[s] stays null here, which Shown, Reload, the save methods and paintEvent all
    // check.
    if (at.isNull() || m_values[s].empty()) return;  // a control at 0, 0 is not shown
    auto bar = std::make_unique<CPngSliderBar>();
    const QRect r(at, QSize(kTrackWidth, kTrackHeight));
    // Positions run from 0 to last, one per listed value.
    const int last = static_cast<int>(m_values[s].size()) - 1;
    if (!CreateSlider(bar.get(), this, m_thumb, nullptr, &Background(), 0, last, kSliderIds[s], kSliderIds[s],
                      "bar.png", nullptr, nullptr, r, r))
        return;
    bar->Thumb().SetValueMap(m_values[s]);
    bar->Thumb().SetScalePos(average_scale_on_bar(kTrackWidth, kThumbWidth, last + 1));
    // The slider starts at the list's first value until Reload sets the stored one.
    bar->SetPos(m_values[s].front(), false);
    bar->show();
    m_sliders[s] = std::move(bar);
}

void CSysDlg::MakeCheck(Check c, QPoint at, const char* nr, const char* ov, const char* dn) {
    auto b = std::make_unique<CPngBtn>();
    CreateImageButton(b.get(), this, &Background(), &at, nr, ov, dn, true, gVar.opt.BtnTips != 0, nullptr,
                      at.x(), at.y());
    if (!b->IsCreated()) return;
    // Each click flips the button's checked state itself; OnCheck reads that state afterwards.
    b->SetToggleOnClick(true);
    b->show();
    m_checks[c] = std::move(b);
}

void CSysDlg::Reload() {
    const device::VeskModeRecord* m = CurrentMode();
    // Without a profile the controls keep what they show.
    if (!m) return;
    auto set = [&](Slider s, int value) {
        // A stored value the list does not hold shows the nearest one.
        const auto& values = m_values[s];
        if (m_sliders[s])
            m_sliders[s]->SetPos(values[static_cast<size_t>(config::PositionOfValue(values, value))], false);
    };
    auto check = [&](Check c, bool on) {
        if (m_checks[c]) m_checks[c]->SetChecked(on);
    };
    check(kPrecision, m->pointer.enhancePrecision != 0);
    // A wheelLines of -1 stands for one screen at a time; the scroll slider below is then
    // positioned from that -1 as well.
    check(kOneScreen, m->pointer.wheelLines == -1);
    set(kSpeed, m->pointer.speed);
    set(kScroll, m->pointer.wheelLines);
    set(kDoubleClick, m->pointer.doubleClickMs);
    set(kRate, static_cast<int>(m->reportRate));
    set(kDebounce, app::g_nCurDebounce);
    set(kLiftOff, m->lodValues[0]);
    check(kCalibration, m->calLine != 0);
    // Repaints so the value texts follow the controls.
    update();
}

void CSysDlg::SaveToModel() {
    // Absent controls are skipped inside SaveSlider and SaveCheck.
    for (int s = 0; s < kSliders; ++s) SaveSlider(static_cast<Slider>(s));
    for (int c = 0; c < kChecks; ++c) SaveCheck(static_cast<Check>(c));
}

// One control into the profile: a page saves what the user changed and nothing more, so that a
// value another page changed meanwhile (the lift-off page's level 0) is not written back.
void CSysDlg::SaveSlider(Slider s) {
    device::VeskModeRecord* m = CurrentMode();
    if (!m || !m_sliders[s]) return;
    const int v = m_sliders[s]->GetValue();
    switch (s) {
        case kSpeed:
            m->pointer.speed = v;
            break;
        case kScroll:  // one screen at a time keeps its -1
            if (!(m_checks[kOneScreen] && m_checks[kOneScreen]->Checked())) m->pointer.wheelLines = v;
            break;
        case kDoubleClick:
            m->pointer.doubleClickMs = v;
            break;
        case kRate:
            m->reportRate = static_cast<uint32_t>(v);
            break;
        case kDebounce:
            // Debounce goes to the global, and only while the page shows it.
            if (gVar.ms.ShowDebounce) app::g_nCurDebounce = v;
            break;
        case kLiftOff:
            // Only level 0 of lodValues belongs to this page.
            m->lodValues[0] = static_cast<uint8_t>(v);
            break;
        default:
            break;
    }
}

void CSysDlg::SaveCheck(Check c) {
    device::VeskModeRecord* m = CurrentMode();
    if (!m || !m_checks[c]) return;
    const bool on = m_checks[c]->Checked();
    switch (c) {
        case kPrecision:
            m->pointer.enhancePrecision = on ? 1 : 0;
            break;
        case kOneScreen:
            // Unchecking gives wheelLines the slider's value again, or 3 when no scroll slider
            // exists.
            m->pointer.wheelLines = on ? -1 : (m_sliders[kScroll] ? m_sliders[kScroll]->GetValue() : 3);
            break;
        case kCalibration:
            m->calLine = on ? 1 : 0;
            break;
        default:
            break;
    }
}

void CSysDlg::Reset() {
    const int mode = CurrentModeIndex();
    profiles::ProfileRecord* p = Profile();
    if (mode < 0 || !p || !Model()) return;
    // DefaultSystem receives the profile's bytes and a one-bit mode mask: mode 2 gives 4.
    Model()->DefaultSystem(reinterpret_cast<uint8_t*>(p), 1 << mode);
    // Reload puts the defaults on the controls before SaveToModel, so each slider writes back its
    // nearest listed value rather than the raw default.
    Reload();
    SaveToModel();
    RequestQuickApply(kResetFlags);
}

void CSysDlg::ShowReportRate(int code) {
    // Any code is stored, but only codes 1 to 4 change the page and the profile.
    m_nRateCode = code;
    // The mouse changed its rate itself: the page and the profile follow it (nothing is sent).
    if (code >= 1 && code <= 4) {
        if (device::VeskModeRecord* m = CurrentMode())
            m->reportRate = static_cast<uint32_t>(kRateOfCode[code - 1]);
        Reload();
    }
}

QString CSysDlg::ValueText(Slider s) const {
    // An absent slider has no value text.
    if (!m_sliders[s]) return {};
    const int v = m_sliders[s]->GetValue();
    switch (s) {
        case kRate:
            return QString::fromStdString(config::ReportRateText(v, app::Text("tc_hz")));
        case kDebounce:
            return QString::fromStdString(config::DebounceText(v));
        case kLiftOff:
            return QString::fromStdString(FormatTenths(v)) + " mm";
        default:
            return QString::number(v);
    }
}

void CSysDlg::OnSlider(int sliderId, bool released) {
    // While busy, slider messages are ignored entirely, including the repaint.
    if (Busy()) return;
    for (int s = 0; s < kSliders; ++s) {
        if (kSliderIds[s] != sliderId || !m_sliders[s]) continue;
        update();  // the value text
        // While dragging, only the text is repainted; saving and the quick apply wait for the
        // release (kMsgSliderSet).
        if (!released) return;
        SaveSlider(static_cast<Slider>(s));
        RequestQuickApply(kSliderFlags[s]);
        return;
    }
}

void CSysDlg::OnCheck(QObject* sender) {
    if (sender == m_reset.get()) {
        // A reset click while busy does nothing.
        if (!Busy()) Reset();
        return;
    }
    for (int c = 0; c < kChecks; ++c) {
        if (sender != m_checks[c].get()) continue;
        if (Busy()) {  // the press toggled it already: undo
            m_checks[c]->SetChecked(!m_checks[c]->Checked());
            return;
        }
        SaveCheck(static_cast<Check>(c));
        RequestQuickApply(kCheckFlags[c]);
        update();
        return;
    }
}

bool CSysDlg::event(QEvent* e) {
    if (e->type() != UiMessageEvent::EventType()) return CMsSubPage::event(e);
    auto* m = static_cast<UiMessageEvent*>(e);
    if (m->Msg() == kMsgSliderSet || m->Msg() == kMsgSliderMove)
        OnSlider(static_cast<int>(m->LParam()), m->Msg() == kMsgSliderSet);
    else if (m->Msg() == kMsgCommand)
        OnCheck(reinterpret_cast<QObject*>(m->LParam()));
    // Every UiMessageEvent is consumed here, including unknown ones, so CMsSubPage never sees
    // them.
    return true;
}

void CSysDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Black shows wherever the background picture does not reach.
    p.fillRect(rect(), Qt::black);
    p.drawImage(0, 0, Background());
    // Uses the same font rule as the shared page font: the program font, else size 14 when
    // FontSize is not positive.
    p.setFont(AppFont() ? *AppFont() : OwnFont(gVar.opt.FontSize > 0 ? gVar.opt.FontSize : 14));
    p.setPen(QColorFromGdi(gVar.opt.Txt_clr));
    const int single = Qt::TextSingleLine | Qt::AlignVCenter;
    auto label = [&](Slider s, const QString& text) {
        // label is called only for shown sliders, so the slider pointer is never null here.
        const QRect r = m_sliders[s]->geometry();
        // Room above and below for a label that wraps.
        DrawFitted(p, QRect(QPoint(r.left() - 140, r.top() - 12), QPoint(r.left() - 15, r.bottom() + 10)),
                   Qt::AlignRight | Qt::AlignVCenter, text);
        // The value text sits in a 60-pixel band starting 10 pixels right of the track.
        p.drawText(QRect(QPoint(r.right() + 10, r.top()), QPoint(r.right() + 70, r.bottom())),
                   single | Qt::AlignLeft, ValueText(s));
    };
    auto checkText = [&](Check c, const QString& text) {
        if (!m_checks[c]) return;
        const QRect r = m_checks[c]->geometry();
        // Two lines fit between the slider above and the one below.
        DrawFitted(p, QRect(QPoint(r.right() + 6, r.top() - 8), QPoint(r.right() + 260, r.bottom() + 8)),
                   Qt::AlignLeft | Qt::AlignVCenter, text);
    };
    p.drawText(TitleRect(), single | Qt::AlignLeft, T("tc_ms4"));
    // The comma joins both calls under the same condition; checkText itself returns for a check
    // box that was not made.
    if (Shown(kSpeed)) label(kSpeed, T("tc_sys_str1")), checkText(kPrecision, T("tc_sys_str2"));
    if (Shown(kScroll)) label(kScroll, T("tc_sys_str3")), checkText(kOneScreen, T("tc_sys_str4"));
    if (Shown(kDoubleClick)) {
        label(kDoubleClick, T("tc_sys_str5"));
        const QRect r = m_sliders[kDoubleClick]->geometry();
        // Captions for the track's two ends, each 80 pixels wide, 4 pixels under the track.
        p.drawText(QRect(r.left(), r.bottom() + 4, 80, 16), single | Qt::AlignLeft, T("tc_adv_str2"));
        p.drawText(QRect(r.right() - 80, r.bottom() + 4, 80, 16), single | Qt::AlignRight, T("tc_adv_str3"));
    }
    if (Shown(kRate)) label(kRate, T("tc_ms5"));
    if (Shown(kDebounce)) {
        label(kDebounce, T("tc_ms8"));
        const QRect r = m_sliders[kDebounce]->geometry();
        // The description is drawn only when the language has a text for it.
        if (!T("tc_debounce").isEmpty())
            DrawFitted(p, QRect(QPoint(r.left(), r.bottom() + 10), QPoint(r.right() + 45, r.bottom() + 56)),
                       Qt::AlignLeft | Qt::AlignTop, T("tc_debounce"));
    }
    if (Shown(kLiftOff)) {
        label(kLiftOff, "LOD");
        const size_t n = m_values[kLiftOff].size();
        // End captions only when there are 3 positions or fewer; a middle caption only when there
        // are exactly 3.
        if (n <= 3) {
            const QRect r = m_sliders[kLiftOff]->geometry();
            p.drawText(QRect(r.left(), r.bottom() + 4, 80, 16), single | Qt::AlignLeft, T("tc_adv_str13"));
            p.drawText(QRect(r.right() - 80, r.bottom() + 4, 80, 16), single | Qt::AlignRight,
                       T("tc_adv_str15"));
            if (n == 3)
                p.drawText(QRect(r.center().x() - 40, r.bottom() + 4, 80, 16), single | Qt::AlignHCenter,
                           T("tc_adv_str14"));
        }
    }
    if (m_checks[kCalibration]) {
        const QRect r = m_checks[kCalibration]->geometry();
        // The calibration label ends 8 pixels left of the switch, right-aligned on one line.
        p.drawText(QRect(QPoint(r.left() - 160, r.top()), QPoint(r.left() - 8, r.bottom())),
                   Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, T("tc_fixline"));
    }
}

}  // namespace tarsel::gui
