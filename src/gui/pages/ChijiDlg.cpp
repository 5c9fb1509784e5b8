/*
 * A picture page, shaped by its background image, where the user picks one of seven weapons and
 * then either a preset (scope, amplitude, speed, colour and one of two gun options) or a recoil
 * macro from the BMac library tree. The constructor only stores the current key and the gun byte
 * pointer. Init must run first, since it loads the pictures, creates every control, fills the tree
 * and preselects from the current key. OnCommand moves the checks by hand, because no button
 * toggles itself, and OK goes through TakeResult, which packs the choices into m_result.
 */
#include "gui/pages/ChijiDlg.h"

#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>

#include "core/config/GlobalVars.h"
#include "core/keys/MacroFiles.h"
#include "core/platform/Hooks.h"
#include "core/platform/Texts.h"
#include "gui/keys/TreeCtrlEx.h"
#include "gui/pages/ColorBtnDlg.h"
#include "gui/ui/Picture.h"
#include "gui/ui/PngBtn.h"
#include "gui/ui/SkinPaths.h"

namespace tarsel::gui {

using app::gVar;

namespace {

QString Txt(const char* key) { return QString::fromStdString(app::Text(key)); }

constexpr int kTreeId = 769;
constexpr int kDefaultAmplitude = 10;  // an unreadable amplitude at OK
constexpr int kDefaultSpeed = 25;      // an unreadable speed at OK (the weapons' default speed)

// Weapon buttons: left, top, right, bottom in the page picture.
constexpr QRect Ltrb(int l, int t, int r, int b) { return QRect(l, t, r - l, b - t); }
// Indexed by weapon number. Ltrb turns edges into width and height, so Ltrb(17, 209, 208, 323) is
// a 191 by 114 rectangle at (17, 209).
const QRect kWeaponRects[7] = {Ltrb(17, 209, 208, 323),  Ltrb(210, 93, 401, 207), Ltrb(17, 325, 208, 440),
                               Ltrb(210, 209, 401, 323), Ltrb(17, 442, 208, 556), Ltrb(210, 325, 401, 440),
                               Ltrb(210, 442, 401, 556)};
const char* const kScopeLabels[3] = {"tc_chiji5", "tc_chiji8", "tc_chiji6"};
const char* const kGunLabels[2] = {"tc_chiji10", "tc_chiji11"};

// A whole decimal number, or -1.
int ReadNumber(const QString& text) {
    bool ok = false;
    const long long v = text.toLongLong(&ok);
    if (!ok || v < 0) return -1;
    // Text that does not parse, including empty text, and negative numbers give -1. Large values
    // are capped, so "250000" reads as 100000.
    return v > 100000 ? 100000 : static_cast<int>(v);
}

// Scope radios stand 35 pixels apart from y 135 (135, 170, 205), and the two gun radios 32 apart
// from y 455.
QRect ScopeRect(int s) { return QRect(430, 135 + 35 * s, 20, 20); }
QRect GunRect(int g) { return QRect(430, 455 + 32 * g, 20, 20); }

}  // namespace

ChijiDlg::ChijiDlg(QWidget* parent, const keys::KeyInfo& current, const uint8_t* gunValue)
    : CSkinDialog(parent), m_current(current), m_pGun(gunValue) {
    setObjectName("ChijiDlg");
}

ChijiDlg::~ChijiDlg() = default;

// The first checked weapon button, or 0 when none is checked or the buttons do not exist yet.
int ChijiDlg::Weapon() const {
    for (int w = 0; w < 7; ++w)
        if (m_weapons[static_cast<size_t>(w)] && m_weapons[static_cast<size_t>(w)]->Checked()) return w;
    return 0;
}

bool ChijiDlg::Init() {
    m_bInited = true;
    const std::string skins = GetSkinFolder();
    m_bg = LoadPicture(skins + "chiji_nr.png");
    m_ov = LoadPicture(skins + "chiji_ov.png");
    m_bHaveBackground = HasPicture(m_bg);
    // A missing background is reported and then replaced by a 720 by 580 fill in the configured
    // page colour, so the page still opens.
    if (!m_bHaveBackground) {
        platform::ShowMessage("chiji_nr.png missed", "");
        m_bg = QImage(720, 580, QImage::Format_ARGB32);
        m_bg.fill(QColorFromGdi(gVar.ms.clrChijiBkg));
        m_bHaveBackground = true;
    }
    // Without a hover picture, the buttons show the plain background when hovered.
    if (!HasPicture(m_ov)) m_ov = m_bg;
    resize(m_bg.size());
    // The page's shape: the picture without its green key colour.
    const QRegion shape = RegionFromPicture(m_bg, 0xFF00FF00u, 0x00FF00u, 0x0A);
    // Pixels of the key colour are cut out of the window; an empty region leaves the window
    // unmasked.
    if (!shape.isEmpty()) setMask(shape);
    if (parentWidget()) {
        const QRect o = parentWidget()->window()->frameGeometry();
        // Centred on the parent's window frame: a 1000-wide frame at x 100 places a 720-wide page
        // at 100 + (1000 - 720) / 2 = 240.
        move(o.left() + (o.width() - width()) / 2, o.top() + (o.height() - height()) / 2);
    }
    BuildFrame(42, Buttons::kOkOnly);
    // The close and OK buttons are moved to their spots in the page picture once BuildFrame has
    // run.
    m_close->move(680, 25);
    m_ok->move(500, 536);

    // Created in the order AKM, M4, M16, UMP9, SCAR-L, TOMPSON, UZI.
    for (int w : {1, 0, 2, 3, 4, 5, 6}) {
        auto& b = m_weapons[static_cast<size_t>(w)];
        b = std::make_unique<CPngBtn>(this);
        const QRect& r = kWeaponRects[w];
        // Each button draws its own rectangle cut from the page pictures. These are dialog
        // members, so the pointers stay valid while the dialog exists.
        b->SetImages(r.x(), r.y(), r.width(), r.height(), &m_bg, &m_ov, &m_ov);
        b->setGeometry(r);
        b->SetCheckMode(true);
        // No button checks itself; OnCommand keeps exactly one weapon checked.
        b->SetToggleOnClick(false);
        b->SetText(QString(), 0, w);
        b->setObjectName(QStringLiteral("weapon%1").arg(w));
        b->show();
    }
    auto tab = [&](std::unique_ptr<CPngBtn>& b, const QRect& r, const char* text, const char* name) {
        b = std::make_unique<CPngBtn>(this);
        b->SetImages(r.x(), r.y(), r.width(), r.height(), &m_bg, &m_ov, &m_ov);
        b->setGeometry(r);
        b->SetCheckMode(true);
        b->SetToggleOnClick(false);
        b->SetText(Txt(text));
        b->SetTextColours(gVar.opt.Btn_txt_clr_ov, gVar.opt.Btn_txt_clr_nr, gVar.opt.Btn_txt_clr_dn);
        b->setObjectName(name);
        b->show();
    };
    tab(m_recoilTab, Ltrb(430, 90, 540, 110), "tc_chiji13", "recoilTab");
    tab(m_presetTab, Ltrb(550, 90, 700, 110), "tc_chiji12", "presetTab");
    auto radio = [&](std::unique_ptr<CPngBtn>& b, const QRect& r, const QString& name) {
        b = std::make_unique<CPngBtn>();
        const QPoint at = r.topLeft();
        CreateImageButtonEx(b.get(), this, "radio_nr.png", "radio_nr.png", "radio_dn.png", true, false, false,
                            nullptr, nullptr, at.x(), at.y());
        b->SetToggleOnClick(false);
        b->setObjectName(name);
        b->show();
    };
    for (int s = 0; s < 3; ++s)
        radio(m_scopes[static_cast<size_t>(s)], ScopeRect(s), QStringLiteral("scope%1").arg(s));
    for (int g = 0; g < 2; ++g)
        radio(m_guns[static_cast<size_t>(g)], GunRect(g), QStringLiteral("gun%1").arg(g));

    // One digits-only validator, owned by the dialog, serves both edits. OnEdited then holds each
    // value between 1 and its max.
    const auto digits = new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this);
    m_amplitude = MakeEdit(kAmplitudeRect, 272);
    m_speed = MakeEdit(kSpeedRect, 273);
    for (auto [e, max] : {std::pair{m_amplitude, 127}, std::pair{m_speed, 255}}) {
        e->setValidator(digits);
        e->setStyleSheet("QLineEdit{background:#000000;color:rgb(200,200,200);border:1px solid #3c4250;}");
        connect(e, &QLineEdit::textEdited, this, [this, e = e, max = max] { OnEdited(e, max); });
    }
    // ShowMode repeats this visibility check whenever the mode changes.
    if (gVar.ms.ShootSpeed == 0) m_speed->hide();
    m_swatch = new CColorBtnDlg(this, 1);
    m_swatch->setGeometry(435, 365, 25, 25);
    m_swatch->SetOpenMode(CColorBtnDlg::kOpensOnClick);
    m_swatch->SetUsePanel(true);
    m_swatch->SetEnabledLook(false);  // a full colour fill
    m_swatch->show();
    m_tree = new CTreeCtrlEx(this, kTreeId);
    m_tree->setObjectName("recoilTree");
    m_tree->setGeometry(kTreeRect);
    m_tree->SetLibrary(app::gPaths.userDataFolder, "BMac", "mcb");
    keys::ScanOptions o;
    // Sub-folders are scanned only when the macro folder option is on, and the results go under
    // the top of the tree, node 0.
    o.recurse = gVar.opt.MacroDir != 0;
    keys::ScanMacroFolder(app::gPaths.userDataFolder + "BMac", m_tree, 0, o, keys::RecoilMacros());

    m_presets = keys::DefaultWeaponPresets(gVar.ms.GunValue);
    int weapon = 0;
    int mode = kPreset;
    if (m_pGun) {
        // Any non-zero gun byte counts as option 1.
        m_nGunAtOpen = *m_pGun ? 1 : 0;
        const bool preset = m_current.FunID == keys::kFunGamePreset;
        const bool recoil = m_current.Group() == keys::kGroupRecoil;
        if (preset || recoil) {
            const keys::GamePreset p = keys::UnpackGamePreset(m_current);
            // A stored weapon or scope the page does not have opens as the first weapon.
            if (p.weapon >= 0 && p.weapon < 7 && p.scope >= 0 && p.scope < 3) {
                // A valid stored preset replaces the default of its own weapon only; the other
                // weapons keep their defaults.
                m_presets[static_cast<size_t>(p.weapon)] = p;
                weapon = p.weapon;
            }
            if (recoil) {
                mode = kRecoil;
                // A recoil key also selects its macro in the tree and opens its parent folder. A
                // macro no longer in the library leaves nothing selected.
                if (QTreeWidgetItem* it = m_tree->FindById(m_current.MacroID)) {
                    if (it->parent()) it->parent()->setExpanded(true);
                    m_tree->setCurrentItem(it);
                }
            }
        }
    }
    m_nGun = m_nGunAtOpen;
    // m_nMode is set before ShowWeapon because ShowWeapon checks it. The weapon button is checked
    // first because SelectScope reads Weapon().
    m_nMode = mode;
    for (int w = 0; w < 7; ++w) WeaponButton(w)->SetChecked(w == weapon);
    ShowWeapon(weapon);
    // Overwrites the amplitude that SelectScope just took from GunValue with the preset's own
    // amplitude.
    m_amplitude->setText(QString::number(m_presets[static_cast<size_t>(weapon)].amplitude));
    // ShowMode comes last, setting the visibility of every mode-dependent control.
    ShowMode(mode);
    return true;
}

void ChijiDlg::SetGunRadios(int v) {
    m_nGun = v;
    for (int g = 0; g < 2; ++g) GunRadio(g)->SetChecked(g == v);
}

void ChijiDlg::ShowWeapon(int w) {
    // Without a gun pointer, the weapon's values are not shown; a preset with a scope outside 0 to
    // 2 is skipped too.
    if (!m_pGun || w < 0 || w > 6) return;
    const keys::GamePreset& r = m_presets[static_cast<size_t>(w)];
    if (r.scope < 0 || r.scope > 2) return;
    m_swatch->SetColour(r.colour);
    SelectScope(r.scope);
    // The middle scope selector appears only for weapons that have that scope, and only in preset
    // mode.
    if (m_nMode == kPreset) ScopeSelector(1)->setVisible(keys::WeaponHasScope4x(w));
    m_speed->setText(QString::number(r.speed));
    // Switching weapon resets the gun radios to the value read at open.
    SetGunRadios(m_nGunAtOpen);
}

void ChijiDlg::SelectScope(int s) {
    for (int i = 0; i < 3; ++i) ScopeSelector(i)->SetChecked(i == s);
    // The amplitude comes from GunValue, three entries per weapon. Weapon 2 with scope 1 reads
    // entry 3 * 2 + 1 = 7, replacing whatever was typed.
    m_amplitude->setText(QString::number(gVar.ms.GunValue[3 * Weapon() + s]));
}

void ChijiDlg::ShowMode(int m) {
    m_nMode = m;
    m_presetTab->SetChecked(m == kPreset);
    m_recoilTab->SetChecked(m == kRecoil);
    const bool preset = m == kPreset;
    ScopeSelector(0)->setVisible(preset);
    ScopeSelector(2)->setVisible(preset);
    ScopeSelector(1)->setVisible(preset && keys::WeaponHasScope4x(Weapon()));
    // Recoil mode hides scopes, amplitude and speed and shows only the tree. Amplitude and speed
    // also depend on their ShootFudu and ShootSpeed settings.
    m_amplitude->setVisible(preset && gVar.ms.ShootFudu != 0);
    m_speed->setVisible(preset && gVar.ms.ShootSpeed != 0);
    m_tree->setVisible(!preset);
    update();
}

void ChijiDlg::OnEdited(QLineEdit* e, int max) {
    const QString t = e->text();
    // Empty text is left alone so a new number can be typed. Any value at or below 0 becomes 1 and
    // any value above max becomes max, so "300" in the amplitude field becomes "127".
    if (t.isEmpty()) return;
    const int v = ReadNumber(t);
    QString fixed;
    if (v > max)
        fixed = QString::number(max);
    else if (v <= 0)
        fixed = "1";
    if (fixed.isEmpty()) return;
    e->setText(fixed);
    // The cursor goes to the end after the rewrite. setText does not emit textEdited, so this
    // handler does not run again.
    e->setCursorPosition(static_cast<int>(fixed.size()));
}

bool ChijiDlg::TakeResult() {
    keys::GamePreset r;
    r.weapon = Weapon();
    r.scope = 0;
    for (int s = 0; s < 3; ++s)
        if (ScopeSelector(s)->Checked()) r.scope = s;
    const int amplitude = ReadNumber(m_amplitude->text());
    // Unreadable or empty fields fall back to 10 and 25. The & 0xFF keeps the low byte, which
    // leaves values already held to 127 or 255 by OnEdited unchanged.
    r.amplitude = (amplitude < 0 ? kDefaultAmplitude : amplitude) & 0xFF;
    const int speed = ReadNumber(m_speed->text());
    r.speed = (speed < 0 ? kDefaultSpeed : speed) & 0xFF;
    r.colour = m_swatch->Colour();
    // Amplitude, speed and colour are read in both modes; only recoil mode adds the macro
    // identifier.
    if (m_nMode == kRecoil) {
        // The selected item (the focus alone gives the tree a current item, not a choice).
        const QList<QTreeWidgetItem*> chosen = m_tree->selectedItems();
        QTreeWidgetItem* it = chosen.isEmpty() ? nullptr : chosen.front();
        // A folder, or no selection, shows a message and returns false, so OK leaves the page open
        // and m_result unchanged.
        if (!it || !CTreeCtrlEx::IsLeaf(it)) {
            platform::ShowMessage(app::Text("tc_bullet15"), "");
            return false;
        }
        r.recoilId = m_tree->NodeMacroId(CTreeCtrlEx::NodeOf(it));
    }
    m_result = r;
    return true;
}

void ChijiDlg::OnCommand(CPngBtn* sender) {
    for (int w = 0; w < 7; ++w) {
        if (sender != WeaponButton(w)) continue;
        // Exactly one weapon stays checked, then its preset is shown.
        for (int j = 0; j < 7; ++j) WeaponButton(j)->SetChecked(j == w);
        ShowWeapon(w);
        return;
    }
    for (int s = 0; s < 3; ++s)
        if (sender == ScopeSelector(s)) return SelectScope(s);
    for (int g = 0; g < 2; ++g)
        if (sender == GunRadio(g)) return SetGunRadios(g);
    if (sender == m_presetTab.get()) return ShowMode(kPreset);
    if (sender == m_recoilTab.get()) return ShowMode(kRecoil);
    if (sender == m_ok.get()) {
        // The dialog closes only when TakeResult succeeds.
        if (TakeResult()) accept();
        return;
    }
    // Anything else, such as the close button, goes to the base dialog.
    CSkinDialog::OnCommand(sender);
}

void ChijiDlg::PaintContent(QPainter& p) {
    p.setPen(QColorFromGdi(gVar.opt.Txt_clr));
    // Each label stays on one line and is cut with an ellipsis to its box width.
    auto line = [&](const QRect& r, const QString& text) {
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(text, Qt::ElideRight, r.width()));
    };
    // Scope labels are drawn only in preset mode, and the middle label only while its selector
    // shows.
    if (ScopeSelector(0)->isVisible())
        for (int s = 0; s < 3; ++s)
            if (ScopeSelector(s)->isVisible())
                line(QRect(ScopeRect(s).right() + 8, ScopeRect(s).top(), 240, 20), Txt(kScopeLabels[s]));
    if (m_amplitude->isVisible()) {
        const QRect r = kAmplitudeRect;
        line(QRect(r.left(), r.top() - 26, 140, 22), Txt("tc_chiji16"));
        line(QRect(r.right() + 6, r.top(), 70, r.height()), "(1~127)");
    }
    if (m_speed->isVisible()) {
        const QRect r = kSpeedRect;
        line(QRect(r.left(), r.top() - 26, 120, 22), Txt("tc_chiji2"));
        line(QRect(r.right() + 6, r.top(), 70, r.height()), "(1~255)");
    }
    line(QRect(435, 335, 240, 24), Txt("tc_chiji18"));
    line(QRect(430, 425, 240, 24), Txt("tc_chiji4"));
    for (int g = 0; g < 2; ++g)
        p.drawText(QRect(GunRect(g).right() + 8, GunRect(g).top() - 4, 230, 30),
                   Qt::AlignLeft | Qt::TextWordWrap, Txt(kGunLabels[g]));
    p.setPen(QColor(0x96, 0x96, 0x96));
    const QRect t = m_recoilTab->geometry();
    // A grey divider 5 pixels right of the recoil tab, at x 544, between it and the preset tab
    // that starts at x 550.
    p.drawLine(t.right() + 5, t.top(), t.right() + 5, t.bottom());
}

}  // namespace tarsel::gui
