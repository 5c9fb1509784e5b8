/*
 * Shows the mouse buttons' functions for the current mode as a column of caption buttons with
 * number badges, plus up to three key-set selectors, and lets the user change a function through a
 * skinned menu. Refresh sizes the list from the sensor configuration and picks the shown key set.
 * ShowKeySet writes the captions from the profile record that the container's profile hook
 * returns. A caption press opens a menu; a choice either opens a sub-menu or goes to Complete,
 * which may run a dialog to build the new KeyInfo. Store then checks it against all three modes
 * before writing it and, when asked, applying it through applyWorker. m_nMenuButton and
 * m_nOpenSubMenu carry the pending menu state between these steps.
 */
#include "gui/pages/KeyMsDlg.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "core/config/GlobalVars.h"
#include "core/config/SensorTable.h"
#include "core/config/VeskVariant.h"
#include "core/device/vesk/VeskApply.h"
#include "core/keys/ButtonMenu.h"
#include "core/keys/KeyCatalogue.h"
#include "core/keys/MacroList.h"
#include "core/platform/Hooks.h"
#include "core/platform/Log.h"
#include "core/platform/Texts.h"
#include "core/profiles/ProfileRecord.h"
#include "gui/keys/KeyMarkDlg.h"
#include "gui/keys/MacroPickDlg.h"
#include "gui/pages/ChijiDlg.h"
#include "gui/pages/ColorPanelDlg.h"
#include "gui/pages/FirekeyDlg.h"
#include "gui/pages/MsSettingDlg.h"
#include "gui/ui/MsgDlg.h"
#include "gui/ui/Picture.h"
#include "gui/ui/PngBtn.h"
#include "gui/ui/SkinMenu.h"
#include "gui/ui/SkinPaths.h"
#include "gui/ui/UiMessage.h"

namespace tarsel::gui {

using app::gVar;

namespace {

// Looks up a text by key and turns it into a QString for the dialogs.
QString Txt(const char* key) { return QString::fromStdString(app::Text(key)); }

constexpr GdiColour kDisabledText = 0x646464;
constexpr int kBadgeLeft = 17;    // badge's left edge left of its caption
constexpr int kSelectorGap = 80;  // key-set selectors: distance between their left edges

// The mice whose key-set selectors choose the active key set of the mode.
bool SelectorsSetActive(int msFw) { return msFw == 18 || msFw == 274 || msFw == 530; }

}  // namespace

CKeyMsDlg::CKeyMsDlg(CMsSettingDlg* container) : QWidget(container), m_container(container) {
    setObjectName("CKeyMsDlg");
    EnableDragByBackground(this);  // a press between the captions drags the main window
    // Place runs before the buttons are made, because they take the address of m_bg and the
    // selector row is measured from height(), both of which Place sets.
    Place();
    const bool tips = gVar.opt.BtnTips != 0;
    const std::string skins = GetSkinFolder();
    // Captions sit at the mode-0 defaults' rcCaption positions and start hidden; Refresh decides
    // which to show.
    for (int i = 0; i < kButtons; ++i) {
        auto& b = m_captions[static_cast<size_t>(i)];
        b = std::make_unique<CPngBtn>();
        const keys::KeyInfo& def = gVar.keys.msKeys[0][i];
        const QPoint at(def.rcCaption[0], def.rcCaption[1]);
        const QString none;
        CreateImageButton(b.get(), this, &m_bg, &at, "keymenu_nr.png", "keymenu_ov.png", "keymenu_nr.png",
                          false, tips, &none, at.x(), at.y());
        b->setObjectName(QStringLiteral("caption%1").arg(i + 1));
        b->SetTextColours(gVar.opt.Btn_txt_clr_ov, gVar.opt.Btn_txt_clr_nr, gVar.opt.Btn_txt_clr_dn);
        b->hide();
        // Each badge picture is numbered from one, so button i uses numberi+1.png.
        m_badges[static_cast<size_t>(i)] =
            LoadPicture(skins + "mouse/number" + std::to_string(i + 1) + ".png");
    }
    for (int k = 0; k < 3; ++k) {
        auto& s = m_sets[static_cast<size_t>(k)];
        s = std::make_unique<CPngBtn>();
        // The selectors' left edges fall at x = 45, 125 and 205, two pixels below the key-set row
        // as measured up from the bottom edge.
        const QPoint at(45 + k * kSelectorGap, height() - CMsSettingDlg::kKeySetRow + 2);
        CreateImageButton(s.get(), this, &m_bg, &at, "radio_nr.png", "radio_nr.png", "radio_dn.png", true,
                          false, nullptr, at.x(), at.y());
        s->setObjectName(QStringLiteral("keyset%1").arg(k + 1));
        s->hide();
    }
    // The hover timer runs while the pointer is over the list (from its enter to its leave event),
    // so that the program does not wake while the pointer is elsewhere.
    m_hover.setInterval(kHoverMs);
    connect(&m_hover, &QTimer::timeout, this, &CKeyMsDlg::OnHoverTimer);
}

CKeyMsDlg::~CKeyMsDlg() = default;

keys::KeyInfo* CKeyMsDlg::ShownSet() const {
    profiles::ProfileRecord* p = m_container->Hooks().profile ? m_container->Hooks().profile() : nullptr;
    // Only modes 0..2 exist in the record, so a higher currentMode or a missing profile yields no
    // set. The result points at m_nShownSet's array of KeyInfo.
    if (!p || p->ms.currentMode > 2) return nullptr;
    return p->ms.modes[p->ms.currentMode].keySets[m_nShownSet];
}

void CKeyMsDlg::Place() {
    const QRect r = m_container->KeyListRect();
    setGeometry(r);
    // m_bg is replaced here, and the selectors hold a pointer into it, so each selector gets its
    // background set again and is moved for the new height.
    m_bg = CropPicture(m_container->BackgroundFor(CMsSettingDlg::kKindLight), r.x(), r.y(), r.width(),
                       r.height());
    for (int k = 0; k < 3; ++k)
        if (CPngBtn* s = KeySetSelector(k)) {
            const QPoint at(45 + k * kSelectorGap, r.height() - CMsSettingDlg::kKeySetRow + 2);
            s->SetBackground(&m_bg, at.x(), at.y(), at.x() + s->width(), at.y() + s->height());
            s->move(at);
        }
}

void CKeyMsDlg::Refresh() {
    Place();  // the sensor gives the list's height
    const config::SensorCfg* s = config::pSensorCfg.load();
    // Without a sensor configuration no button is shown. Otherwise the count is capped at
    // kButtons.
    m_nKeys = s ? std::min(s->nKeys, kButtons) : 0;
    for (int i = 0; i < kButtons; ++i) {
        CPngBtn* b = Caption(i);
        const keys::KeyInfo& def = gVar.keys.msKeys[0][i];
        b->move(def.rcCaption[0], def.rcCaption[1]);
        // Bit i of KeyMask disables button i. For example, a KeyMask of 0x4 greys out the third
        // caption and makes it ignore presses.
        const bool disabled = s && (s->KeyMask >> i) & 1;
        b->setEnabled(!disabled);
        if (disabled)
            b->SetTextColours(kDisabledText, kDisabledText, kDisabledText);
        else
            b->SetTextColours(gVar.opt.Btn_txt_clr_ov, gVar.opt.Btn_txt_clr_nr, gVar.opt.Btn_txt_clr_dn);
        b->setVisible(i < m_nKeys);
    }
    // Key-set selectors: mice with key sets, in mode index 1, for the configured KeySwVk entries.
    profiles::ProfileRecord* p = m_container->Hooks().profile ? m_container->Hooks().profile() : nullptr;
    const int mode = p ? static_cast<int>(p->ms.currentMode) : -1;
    // Selectors appear only for the gun variant in mode index 1, and each one only when its
    // KeySwVk entry is non-zero.
    const bool sets = config::ConfiguredVeskVariant().IsGun() && mode == 1;
    bool any = false;
    for (int k = 0; k < 3; ++k) {
        const bool shown = sets && gVar.ms.KeySwVk[k] != 0;
        CPngBtn* sel = KeySetSelector(k);
        sel->setVisible(shown);
        any = any || shown;
    }
    // When any selector shows, the shown set is mode 1's activeKeySet capped at 2, so 4 becomes 2.
    // Otherwise set 0 is shown.
    m_nShownSet = any && p ? static_cast<int>(std::min<uint32_t>(p->ms.modes[1].activeKeySet, 2)) : 0;
    for (int k = 0; k < 3; ++k) KeySetSelector(k)->SetChecked(k == m_nShownSet);
    ShowKeySet();
    update();
}

void CKeyMsDlg::ShowKeySet() {
    keys::KeyInfo* set = ShownSet();
    profiles::ProfileRecord* p = m_container->Hooks().profile ? m_container->Hooks().profile() : nullptr;
    // The mode used to pick defaults is clamped to 2, so it stays a valid index into msKeys.
    const int mode = p ? std::min<int>(static_cast<int>(p->ms.currentMode), 2) : 0;
    for (int i = 0; i < m_nKeys; ++i) {
        QString text;
        if (set) {
            // A function that no longer resolves (a deleted macro, a foreign code) falls back to the
            // button's default of this mode.
            if (!keys::IsKnownFunction(set[i])) set[i] = gVar.keys.msKeys[mode][i];
            text = QString::fromStdString(keys::FunctionText(set[i]));
        }
        Caption(i)->SetText(text);
        if (gVar.opt.BtnTips) Caption(i)->SetTooltip(text);
    }
}

void CKeyMsDlg::SelectKeySet(int k) {
    // Only sets 0..2 have selectors; any other value is ignored.
    if (k < 0 || k > 2) return;
    app::Log("SwitchKeyMode to 0x%x", static_cast<unsigned>(k));
    for (int j = 0; j < 3; ++j) KeySetSelector(j)->SetChecked(j == k);
    profiles::ProfileRecord* p = m_container->Hooks().profile ? m_container->Hooks().profile() : nullptr;
    // The profile's activeKeySet changes only for the mice SelectorsSetActive names. For other
    // mice only the shown set changes.
    if (p && p->ms.currentMode <= 2 && SelectorsSetActive(gVar.opt.MsFw))
        p->ms.modes[p->ms.currentMode].activeKeySet = static_cast<uint32_t>(k);
    m_nShownSet = k;
    ShowKeySet();
    if (p && m_container->Hooks().applyWorker) {
        const auto& m1 = p->ms.modes[1];
        // The general settings are applied as well when mode 1's active set, capped at 4, holds a
        // game function.
        const bool game = keys::HoldsGameFunction(m1.keySets[std::min<uint32_t>(m1.activeKeySet, 4)]);
        m_container->Hooks().applyWorker(device::kVeskApplyKeys | (game ? device::kVeskApplyGeneral : 0));
    }
}

void CKeyMsDlg::OnHoverTimer() {
    CKeyMarkDlg* mark = m_container->MarkView();
    if (!mark || !isVisible()) return;
    // Skipped when neither the application nor this window is active.
    if (QGuiApplication::applicationState() != Qt::ApplicationActive && !window()->isActiveWindow()) return;
    const QPoint at = mapFromGlobal(QCursor::pos());
    int hit = -1;
    for (int i = 0; i < m_nKeys; ++i)
        if (Caption(i)->isVisible() && Caption(i)->geometry().contains(at)) hit = i;
    // The mark view is touched only when the highlighted button changes.
    if (hit != mark->Highlighted()) mark->Highlight(hit);
}

QPoint CKeyMsDlg::InsideWindow(QPoint at, int rows) const {
    // A menu of `rows` entries at `at` (screen) moved left and up as far as it takes to stay inside
    // the window; a menu taller than the window keeps its top inside it.
    const QRect win = window()->frameGeometry();
    const int w = kMenuWidth, h = kMenuItemHeight * rows + 2;
    // Here max is applied after min, so the window's left edge wins over its right. For example,
    // with a window spanning x 0..799 and a menu 200 wide, x 700 becomes 600.
    at.setX(std::max(win.left(), std::min(at.x(), win.right() + 1 - w)));
    at.setY(std::max(win.top(), std::min(at.y(), win.bottom() + 1 - h)));
    return at;
}

void CKeyMsDlg::OpenMenu(int i) {
    // A non-null ShownSet implies the profile hook returned a record, so p is used without a check
    // below.
    if (i < 0 || i >= m_nKeys || m_container->Busy() || !ShownSet()) return;
    DestroyMenuEx();
    profiles::ProfileRecord* p = m_container->Hooks().profile();
    const auto& hooks = m_container->Hooks();
    // Connected comes from the connected hook when present, otherwise from whether a device model
    // is set.
    const keys::MenuContext ctx{hooks.connected ? hooks.connected() : hooks.model != nullptr, gVar.opt.MsFw,
                                static_cast<int>(p->ms.currentMode)};
    const std::vector<keys::MenuEntry> menu = keys::BuildButtonMenu(ctx);
    std::vector<MenuItemEx> items;
    for (const auto& e : menu) items.push_back(MakeMenuItem(e.id, e.text));
    CPngBtn* b = Caption(i);
    const QPoint bottomLeft = b->mapToGlobal(QPoint(0, b->height()));
    const int n = static_cast<int>(menu.size());
    QPoint at = bottomLeft;
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int screenHeight = screen ? screen->geometry().height() : 0;
    // If the menu would run past the screen's bottom edge, it opens above the caption instead.
    // InsideWindow then clamps it to the window.
    if (screenHeight > 0 && bottomLeft.y() + keys::kMenuRowHeight * n > screenHeight)
        at.setY(b->mapToGlobal(QPoint(0, 0)).y() - keys::kMenuRowHeight * n);
    at = InsideWindow(at, n);
    // Remembers the button and resets m_nOpenSubMenu to zero, so OnMenuChoice knows the top menu
    // is the one open.
    m_nMenuButton = i;
    m_nOpenSubMenu = 0;
    const auto& opt = gVar.opt;
    CreateMenuEx(this, kMenuWidth, at, {opt.Menu_txt_clr_nr, opt.Menu_txt_clr_ov, opt.Menu_txt_clr_dn},
                 MenuBitmapPaths(), 0, kMenuFrameColour, items, AppFont());
}

void CKeyMsDlg::OnMenuChoice(uint32_t id) {
    DestroyMenuEx();
    // A negative m_nMenuButton means no menu was opened from a caption.
    if (m_nMenuButton < 0) return;
    if (m_nOpenSubMenu == 0) {
        // An entry with a sub-menu (DPI, media, sniper) opens it in the top menu's place.
        const auto& hooks = m_container->Hooks();
        profiles::ProfileRecord* p = hooks.profile ? hooks.profile() : nullptr;
        const keys::MenuContext ctx{hooks.connected ? hooks.connected() : hooks.model != nullptr,
                                    gVar.opt.MsFw, p ? static_cast<int>(p->ms.currentMode) : 0};
        // The menu is rebuilt with the same context to find the chosen entry's sub-menu. The
        // sub-menu opens half a menu width to the right, below the caption.
        for (const auto& e : keys::BuildButtonMenu(ctx)) {
            if (e.id != id || e.sub.empty()) continue;
            std::vector<MenuItemEx> items;
            for (const auto& s : e.sub) items.push_back(MakeMenuItem(s.id, s.text));
            CPngBtn* b = Caption(m_nMenuButton);
            const QPoint at = InsideWindow(b->mapToGlobal(QPoint(kMenuWidth / 2, b->height())),
                                           static_cast<int>(items.size()));
            m_nOpenSubMenu = id;
            const auto& opt = gVar.opt;
            CreateMenuEx(this, kMenuWidth, at,
                         {opt.Menu_txt_clr_nr, opt.Menu_txt_clr_ov, opt.Menu_txt_clr_dn}, MenuBitmapPaths(),
                         1, kMenuFrameColour, items, AppFont());
            return;
        }
    }
    // A leaf of the top menu, or any choice from a sub-menu, ends here.
    m_nOpenSubMenu = 0;
    Complete(id);
}

// The container's preview is held while a modal dialog or message is up.
void CKeyMsDlg::Hold(bool on) { m_container->HoldPreview(on); }

void CKeyMsDlg::Tell(const QString& text) {
    app::Log("Message: %s", text.toUtf8().constData());
    Hold(true);
    platform::ShowMessage(text.toStdString(), "");
    Hold(false);
}

void CKeyMsDlg::Complete(uint32_t id) {
    const int i = m_nMenuButton;
    keys::KeyInfo* shown = ShownSet();
    profiles::ProfileRecord* p = m_container->Hooks().profile();
    if (!shown || !p) return;
    const auto& m1 = p->ms.modes[1];
    const config::SensorCfg* s = config::pSensorCfg.load();
    // The context gives the interpreter: whether any macro exists, the shown set, mode 1's active
    // set (capped at 4), the button index and the sensor's key count.
    keys::ChoiceContext ctx{keys::MacroList.Count() > 0, shown,
                            m1.keySets[std::min<uint32_t>(m1.activeKeySet, 4)], i, s ? s->nKeys : 0};
    const keys::MenuOutcome o = keys::InterpretMenuChoice(id, ctx);
    keys::KeyInfo ki = o.key;
    QWidget* owner = window();
    // Refuse only shows a message. Store uses the interpreter's key as it is. Each dialog action
    // builds the key from its dialog and returns without change when cancelled.
    switch (o.action) {
        case keys::MenuAction::Refuse:
            Tell(o.messageIsTextKey ? Txt(o.message.c_str()) : QString::fromStdString(o.message));
            return;
        case keys::MenuAction::Store:
            break;
        case keys::MenuAction::PickMacro: {
            CPickMacroDlg dlg(owner);
            dlg.SetOwnerWindow(owner);
            Hold(true);
            const int r = dlg.exec();
            Hold(false);
            // A macro id of 0 counts as no macro chosen.
            if (r != QDialog::Accepted || dlg.MacroId() == 0) return;
            ki = keys::MacroAssignment(dlg.MacroId());
            break;
        }
        case keys::MenuAction::CaptureKeys: {
            CMsgDlg dlg(owner);
            dlg.SetMode(CMsgDlg::kKeyCombo);
            dlg.SetMessage(Txt("tc_msg2"));
            dlg.SetSingleKey(gVar.opt.ComboRec == 0);
            Hold(true);
            const int r = dlg.exec();
            Hold(false);
            const KeyCombo c = dlg.Combo();
            // An empty combo, with no modifiers and no keys, changes nothing.
            if (r != QDialog::Accepted || (c.modifiers == 0 && c.key1 == 0 && c.key2 == 0)) return;
            for (uint8_t k : {c.key1, c.key2}) {
                // Each non-zero key other than Fn must map to a HID usage; the first one that does
                // not aborts the store with a message.
                if (k && k != keys::kVkFn && keys::VkToHidUsage(k) == 0) {
                    Tell(QStringLiteral("The key %1 has no code the mouse can send.")
                             .arg(QString::fromStdString(keys::KeyName(k))));
                    return;
                }
            }
            ki = keys::ComboKey(c.modifiers, c.key1, c.key2);
            break;
        }
        case keys::MenuAction::FireKey: {
            CFirekeyDlg dlg(owner, shown[i]);
            Hold(true);
            const int r = dlg.exec();
            Hold(false);
            if (r != QDialog::Accepted) return;
            ki = keys::FireKey(dlg.Target(), dlg.FirstSetting(), dlg.SecondSetting());
            break;
        }
        case keys::MenuAction::KeySnipe: {
            // The colour panel starts from the button's current parameter when it already holds
            // the snipe function, otherwise from a fixed default.
            CColorPanelDlg dlg(owner, shown[i].FunID == keys::kFunKeySnipe ? shown[i].Param : 0x0000FF);
            Hold(true);
            const int r = dlg.exec();
            Hold(false);
            if (r != QDialog::Accepted) return;
            ki = keys::KeySnipeKey(dlg.Colour());
            break;
        }
        case keys::MenuAction::GamePreset: {
            // The dialog reads mode 1's gunValue through the pointer. Its accepted value is
            // written back before Store runs.
            ChijiDlg dlg(owner, shown[i], &p->ms.modes[1].gunValue);
            Hold(true);
            const int r = dlg.exec();
            Hold(false);
            if (r != QDialog::Accepted) return;
            ki = keys::GamePresetKey(dlg.Result(), dlg.RecoilMode());
            p->ms.modes[1].gunValue = static_cast<uint8_t>(dlg.GunValue());
            break;
        }
    }
    Store(i, ki);
}

void CKeyMsDlg::Store(int i, keys::KeyInfo ki) {
    profiles::ProfileRecord* p = m_container->Hooks().profile();
    if (!p || p->ms.currentMode > 2) return;
    const int mode = static_cast<int>(p->ms.currentMode);
    keys::ActiveSets sets;
    // The current mode contributes the shown set; the other modes contribute their active set,
    // capped at 4.
    for (int m = 0; m < 3; ++m) {
        const uint32_t set = m == mode ? static_cast<uint32_t>(m_nShownSet)
                                       : std::min<uint32_t>(p->ms.modes[m].activeKeySet, 4);
        sets.set[m] = p->ms.modes[m].keySets[set];
    }
    const auto exists = [](uint8_t group, uint32_t id) {
        // Macro-group ids are looked up in MacroList, and every other group in BulletList.
        return (group == keys::kGroupMacro ? keys::MacroList : keys::BulletList).FindById(id) != nullptr;
    };
    const keys::StoreCheck check = keys::CheckStore(sets, mode, i, m_nKeys, ki, gVar.opt.MsFw, exists);
    // A failed check shows its message, and nothing is written.
    if (check != keys::StoreCheck::Ok) {
        Tell(Txt(keys::StoreCheckMessage(check)));
        return;
    }
    // StoreKey receives the mode-0 button defaults along with the sets.
    keys::StoreKey(sets, mode, i, ki, gVar.keys.msKeys[0]);
    ShowKeySet();
    // The mouse is updated at once only when ApplyNow is set; the general settings are included on
    // the same game-function rule as SelectKeySet.
    if (gVar.opt.ApplyNow != 0 && m_container->Hooks().applyWorker) {
        const auto& m1 = p->ms.modes[1];
        const bool game = keys::HoldsGameFunction(m1.keySets[std::min<uint32_t>(m1.activeKeySet, 4)]);
        m_container->Hooks().applyWorker(device::kVeskApplyKeys | (game ? device::kVeskApplyGeneral : 0));
    }
}

void CKeyMsDlg::OnCommand(CPngBtn* sender) {
    // Any open menu is closed first. The sender is matched against the captions, then the
    // selectors; any other sender is ignored.
    DestroyMenuEx();
    for (int i = 0; i < kButtons; ++i)
        if (sender == Caption(i)) return OpenMenu(i);
    for (int k = 0; k < 3; ++k)
        if (sender == KeySetSelector(k)) return SelectKeySet(k);
}

bool CKeyMsDlg::event(QEvent* e) {
    // Enter and Leave fall through to QWidget::event after the timer is started or stopped.
    if (e->type() == QEvent::Enter) {
        m_hover.start();
    } else if (e->type() == QEvent::Leave) {
        m_hover.stop();
        OnHoverTimer();  // the pointer has left: no button is marked any more
    }
    if (e->type() == UiMessageEvent::EventType()) {
        auto* m = static_cast<UiMessageEvent*>(e);
        if (m->Msg() == kMsgCommand) {
            // The pressed button's pointer arrives in LParam.
            OnCommand(reinterpret_cast<CPngBtn*>(m->LParam()));
            return true;
        }
        if (m->Msg() == kMsgMenuChoice) {
            OnMenuChoice(static_cast<uint32_t>(m->WParam()));
            return true;
        }
        // Every UI message is consumed here, including ones this page does not handle.
        return true;
    }
    return QWidget::event(e);
}

void CKeyMsDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, m_bg);
    for (int i = 0; i < m_nKeys; ++i) {
        const QImage& badge = m_badges[static_cast<size_t>(i)];
        if (!HasPicture(badge)) continue;
        const QRect r = Caption(i)->geometry();
        // Each badge is drawn kBadgeLeft pixels left of its caption and one pixel above it; a
        // missing picture is skipped.
        p.drawImage(r.left() - kBadgeLeft, r.top() - 1, badge);
    }
    // Key-set selector labels: the key name of the KeySwVk entry.
    if (const QFont* f = AppFont()) p.setFont(*f);
    p.setPen(QColorFromGdi(gVar.opt.Txt_clr));
    for (int k = 0; k < 3; ++k) {
        CPngBtn* s = KeySetSelector(k);
        if (!s->isVisible()) continue;
        // The label starts 5 px right of the selector. Its width, kSelectorGap minus the
        // selector's width minus 8, keeps the text clear of the next selector.
        const QRect r(s->geometry().right() + 5, s->geometry().top(), kSelectorGap - s->width() - 8,
                      s->height());
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromStdString(keys::KeyName(gVar.ms.KeySwVk[k])));
    }
}

}  // namespace tarsel::gui
