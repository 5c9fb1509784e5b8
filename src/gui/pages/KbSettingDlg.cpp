/*
 * Builds and drives the keyboard tab. Init cuts the page background for the key picture, makes the
 * lighting page only for one keyboard firmware value, fills the picture's key records from the
 * global key table, and marks keys whose profile entry differs from that table. The picture posts
 * clicks and selections as UI message events. In lighting mode they go to the lighting page;
 * otherwise a click opens the function picker, whose result leaves through the storeKey hook.
 * While the page is visible, an application-wide event filter sends typed keys to a reactive
 * preview or swallows a few dialog keys.
 */
#include "gui/pages/KbSettingDlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

#include "core/config/GlobalVars.h"
#include "core/device/tolm/TolmLightPage.h"
#include "core/device/tolm/TolmModel.h"
#include "gui/keys/KeyFunPickDlg.h"
#include "gui/pages/KBColorDlg.h"
#include "gui/pages/PageCommon.h"
#include "gui/ui/KeyCapture.h"
#include "gui/ui/Picture.h"
#include "gui/ui/SkinPaths.h"
#include "gui/ui/UiMessage.h"

namespace tarsel::gui {

using app::gVar;
namespace tolm = device::tolm;

CKbSettingDlg::CKbSettingDlg(QWidget* parent, KbPageHooks hooks)
    : CPageContainer(parent, "CKbSettingDlg"), m_hooks(std::move(hooks)) {}

CKbSettingDlg::~CKbSettingDlg() {
    // The filter was installed on the application in Init. Removing it here stops the application
    // calling eventFilter on a destroyed page. The qApp check covers a page destroyed after the
    // application object.
    if (qApp) qApp->removeEventFilter(this);
}

bool CKbSettingDlg::Init(const QRect& rect, int numEnterPos) {
    setGeometry(rect);
    setMask(PageRegion(rect.size()));
    m_bg = SubPageBackground(rect);
    const app::Rect& kb = gVar.kb.rcKB;
    const QRect at = Edges(kb.left, kb.top, kb.right, kb.bottom);
    // The view gets the exact pixels of the page background under its rectangle, so its own
    // painting lines up with the page.
    m_view = new CKBColorDlg(this, CropPicture(m_bg, at.x(), at.y(), at.width(), at.height()));
    m_view->setGeometry(at);
    m_view->SetMode(CKBColorDlg::kModeLight);
    // For any other firmware value m_light stays null, and every later use of it checks for that.
    if (gVar.opt.KbFw == 20) {
        const QRect& r = kLightRect;
        // QRect's right() and bottom() are inclusive, so one is added to pass exclusive edges:
        // kLightRect 4..1063 wide becomes 4..1064.
        const QImage lightBg =
            CropWithTint(&m_bg, r.left(), r.top(), r.right() + 1, r.bottom() + 1, gVar.opt.ClrPopWndBkg,
                         static_cast<uint8_t>(gVar.opt.PopWndTrans));
        m_light = new CLedKbDlg_TolmStd(this, lightBg, m_view, m_hooks);
        m_light->setGeometry(r);
        m_light->show();
    }
    // Keys are built before MarkChangedKeys, which walks the view's key list and would mark
    // nothing on an empty one.
    BuildKeys(numEnterPos);
    m_view->show();
    if (m_light) m_light->LoadFromModel();
    MarkChangedKeys();
    qApp->installEventFilter(this);
    return true;
}

void CKbSettingDlg::BuildKeys(int numEnterPos) {
    const auto& table = gVar.keys;
    std::vector<CKBColorDlg::Key> keys;
    int special = -1;
    // The key count is capped at kMaxKeys, the same bound the selection array and the click
    // handler use.
    for (int i = 0; i < table.nKbKeys && i < CKBColorDlg::kMaxKeys; ++i) {
        const config::KbKeyRecord& r = table.g_defKEY[i];
        CKBColorDlg::Key k;
        k.rc = Edges(r.rcKey[0], r.rcKey[1], r.rcKey[2], r.rcKey[3]);
        // A modifier key keeps its code in ModKey, the plain ones as 16, 17, 18: they are the left keys.
        k.code = r.Key1 ? r.Key1 : tolm::ReactiveKeyCode(r.ModKey, false);
        k.matrix = static_cast<int>(r.nMatrix);
        // Both Enter keys report code 13. The one at the keypad's matrix position gets 253, so the
        // reactive preview can tell them apart.
        if (k.code == 13 && k.matrix == numEnterPos) k.code = 253;  // the keypad Enter
        // A zero UnRectKeyIndex means no odd-shaped key. The special < 0 test keeps the first
        // matching key. The index is taken before push_back, so it equals this key's table index.
        if (gVar.kb.UnRectKeyIndex != 0 && k.matrix == gVar.kb.UnRectKeyIndex && special < 0)
            special = static_cast<int>(keys.size());
        keys.push_back(k);
    }
    m_view->SetKeys(std::move(keys));
    // At least three points are needed for the outline to enclose an area.
    if (special >= 0 && gVar.kb.nUnRectKey >= 3) {
        QPolygon outline;
        for (int i = 0; i < gVar.kb.nUnRectKey; ++i)
            outline << QPoint(gVar.kb.UnRectKey[i].x, gVar.kb.UnRectKey[i].y);
        m_view->SetSpecialKey(special, outline);
    }
}

// A key carries a function when its record differs from its entry of the key table.
void CKbSettingDlg::MarkChangedKeys() {
    uint8_t* rec = m_hooks.profile ? reinterpret_cast<uint8_t*>(m_hooks.profile()) : nullptr;
    // With no profile hook or no record, the existing function marks stay as they are.
    if (!rec) return;
    for (int k = 0; k < static_cast<int>(m_view->Keys().size()); ++k) {
        const config::KbKeyRecord* r = tolm::KeyRecord(rec, k);
        const config::KbKeyRecord& d = gVar.keys.g_defKEY[k];
        // A missing record counts as unchanged. Only FunID, Modifiers, Key1 and Param are
        // compared; other fields of the record do not mark a key.
        m_view->SetKeyFunction(k, r && (r->FunID != d.FunID || r->Modifiers != d.Modifiers ||
                                        r->Key1 != d.Key1 || r->Param != d.Param));
    }
}

void CKbSettingDlg::MarkKey(int k, bool changed) {
    if (m_view) m_view->SetKeyFunction(k, changed);
}

void CKbSettingDlg::Refresh() {
    CPageContainer::Refresh();
    if (m_light) m_light->LoadFromModel();
    MarkChangedKeys();
}

void CKbSettingDlg::SetBusy(bool on) {
    CPageContainer::SetBusy(on);
    if (m_view) m_view->setEnabled(!on);
    if (m_light) m_light->setEnabled(!on);
}

void CKbSettingDlg::PickKeyFunction(int k) {
    uint8_t* rec = m_hooks.profile ? reinterpret_cast<uint8_t*>(m_hooks.profile()) : nullptr;
    const config::KbKeyRecord* r = tolm::KeyRecord(rec, k);
    if (!r) return;
    CKeyFunPickDlg::Options o;
    o.defaultIndex = k;
    o.oneKey = true;  // a key entry of the keyboard holds the modifiers and one key
    // The picker starts from the record's base layer. The store happens only when the dialog is
    // accepted and a storeKey hook exists.
    CKeyFunPickDlg dlg(window(), tolm::BaseLayerOf(*r), o);
    dlg.SetOwnerWindow(window());
    if (dlg.exec() == QDialog::Accepted && m_hooks.storeKey) m_hooks.storeKey(k, dlg.Result());
}

bool CKbSettingDlg::event(QEvent* e) {
    if (e->type() != UiMessageEvent::EventType()) return CPageContainer::event(e);
    auto* m = static_cast<UiMessageEvent*>(e);
    // While busy, messages are consumed and dropped, so no click acts during a busy period.
    if (Busy()) return true;
    if (m->Msg() == kMsgKeyClicked) {
        const int k = static_cast<int>(m->WParam());
        // No profile or an index outside 0..kMaxKeys-1 drops the click.
        if (!m_hooks.profile || !m_hooks.profile() || k < 0 || k >= CKBColorDlg::kMaxKeys) return true;
        if (m_view->Mode() == CKBColorDlg::kModeLight) {
            if (m_light) m_light->OnKeyClicked(k);
        } else {
            PickKeyFunction(k);
        }
    } else if (m->Msg() == kMsgKeysSelected) {
        if (m_light) m_light->OnKeysSelected();
    }
    return true;
}

// Keys typed while the tab is shown: a reactive preview lights them (and nothing else sees them);
// otherwise Enter, Escape, Space and F1 press nothing.
bool CKbSettingDlg::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    // Only keys aimed at widgets of this page's own window are filtered. The function picker is
    // its own window, so Enter and Escape still work there.
    if (!w || !isVisible() || w->window() != window()) return false;
    auto* ke = static_cast<QKeyEvent*>(e);
    // With a reactive preview, every press and release in the window is swallowed, but only
    // presses reach the preview.
    if (m_view && m_view->ReactivePreview()) {
        if (e->type() == QEvent::KeyPress) {
            // Qt reports the keypad Enter as Key_Enter with KeypadModifier. vk is forced to 13 so
            // the preview gets Enter together with the keypad flag.
            const bool keypadEnter =
                (ke->key() == Qt::Key_Enter) && (ke->modifiers() & Qt::KeypadModifier) != 0;
            int vk = VirtualKeyFromEvent(*ke);
            if (keypadEnter) vk = 13;
            m_view->KeyPressed(tolm::ReactiveKeyCode(vk, keypadEnter));
        }
        return true;
    }
    switch (ke->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Space:
        case Qt::Key_F1:
            return true;
        default:
            return false;
    }
}

void CKbSettingDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Only the background is painted here; the view and the lighting page paint themselves over
    // it.
    p.drawImage(0, 0, m_bg);
}

}  // namespace tarsel::gui
