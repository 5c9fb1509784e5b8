/*
 * Builds the pad tab: the window's background is cut under the page, the pad picture view is
 * placed on its own slice of that cut, and the lighting page sits in a tinted strip at kLightRect.
 * Init must run before Refresh or SetBusy do anything, because both go through the child pointers
 * it creates. The lighting page receives the mark view pointer, which stays null when pad_nr.png
 * is missing. Refresh reloads the lighting page from the model, and SetBusy pauses the preview and
 * disables the lighting page.
 */
#include "gui/pages/PadSettingDlg.h"

#include <QPainter>

#include "core/config/GlobalVars.h"
#include "core/platform/Hooks.h"
#include "gui/pages/PadMarkDlg.h"
#include "gui/pages/PageCommon.h"
#include "gui/ui/Picture.h"
#include "gui/ui/SkinMenu.h"
#include "gui/ui/SkinPaths.h"

namespace tarsel::gui {

using app::gVar;

CPadSettingDlg::CPadSettingDlg(QWidget* parent, PadPageHooks hooks)
    : CPageContainer(parent, "CPadSettingDlg"), m_hooks(std::move(hooks)) {}

CPadSettingDlg::~CPadSettingDlg() = default;

bool CPadSettingDlg::Init(const QRect& rect) {
    setGeometry(rect);
    setMask(PageRegion(rect.size()));
    m_bg = SubPageBackground(rect);
    bool ok = true;
    const QImage pad = LoadPicture(FixedSkinFolder() + "pad_nr.png");
    // A missing pad picture only shows a warning: m_mark stays null, ok stays true, and the
    // lighting page is still built below.
    if (!HasPicture(pad)) {
        platform::ShowMessage("Missing pad_nr.png", "Warning");
    } else {
        const QPoint at(gVar.pad.ptPadDlg.x, gVar.pad.ptPadDlg.y);
        // The view gets the background cut at its own position and size, so the pad picture is
        // composed onto exactly what lies beneath it.
        m_mark = new CPadMarkDlg(this, CropPicture(m_bg, at.x(), at.y(), pad.width(), pad.height()));
        m_mark->move(at);
        // Load's result becomes Init's result; the view is shown either way.
        ok = m_mark->Load(pad);
        m_mark->show();
    }
    const QRect& r = kLightRect;
    // QRect's right and bottom are inclusive, so adding 1 passes edges one past the last pixel: 4,
    // 474, 1064, 667.
    const QImage lightBg = CropWithTint(&m_bg, r.left(), r.top(), r.right() + 1, r.bottom() + 1,
                                        gVar.opt.ClrPopWndBkg, static_cast<uint8_t>(gVar.opt.PopWndTrans));
    m_light = new CLedPadDlg(this, lightBg, m_mark, m_hooks);
    m_light->setGeometry(r);
    m_light->show();
    m_light->LoadFromModel();
    return ok;
}

void CPadSettingDlg::Refresh() {
    CPageContainer::Refresh();
    // Both guards cover a page whose Init has not run yet.
    if (m_light) m_light->LoadFromModel();
}

void CPadSettingDlg::SetBusy(bool on) {
    CPageContainer::SetBusy(on);
    // m_mark is null when the pad picture was missing.
    if (m_mark) m_mark->SetPause(on);
    if (m_light) m_light->setEnabled(!on);
}

void CPadSettingDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, m_bg);
}

}  // namespace tarsel::gui
