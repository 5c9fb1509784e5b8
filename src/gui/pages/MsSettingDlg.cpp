/*
 * Mouse pages: the container and the base of its sub-pages. A sub-page reaches the profile, apply
 * worker, busy state, mark view and background only through its container's hooks and accessors.
 * Init must run first: it cuts the backgrounds, makes the mark view and key list, installs one
 * sub-page per kind and raises the picture and list above them. ShowPage shows one sub-page at a
 * time. Refresh reloads all of them, and each page reloads again when shown. Busy and message
 * boxes share one nesting counter that pauses the mark view.
 */
#include "gui/pages/MsSettingDlg.h"

#include <QPainter>

#include "core/config/GlobalVars.h"
#include "core/config/KeyTables.h"
#include "core/config/SensorTable.h"
#include "core/config/VeskVariant.h"
#include "core/profiles/ProfileRecord.h"
#include "gui/keys/KeyMarkDlg.h"
#include "gui/pages/DpiDlg.h"
#include "gui/pages/KeyMsDlg.h"
#include "gui/pages/LODDlg.h"
#include "gui/pages/LedMsDlg.h"
#include "gui/pages/SysDlg.h"
#include "gui/ui/Picture.h"
#include "gui/ui/SkinPaths.h"

namespace tarsel::gui {

using app::gVar;

// ---- CMsSubPage ----------------------------------------------------------------------------------

CMsSubPage::CMsSubPage(CMsSettingDlg* container, int kind, const char* name)
    : QWidget(container), m_container(container), m_nKind(kind) {
    setObjectName(name);
    // Fills the container and starts hidden; the container shows it.
    setGeometry(container->rect());
    hide();
}

profiles::ProfileRecord* CMsSubPage::Profile() const {
    const auto& h = m_container->Hooks();
    return h.profile ? h.profile() : nullptr;
}

device::VeskModeRecord* CMsSubPage::CurrentMode() const {
    profiles::ProfileRecord* p = Profile();
    // currentMode is valid only as 0..2; any larger value reads as no mode.
    if (!p || p->ms.currentMode > 2) return nullptr;
    return &p->ms.modes[p->ms.currentMode];
}

int CMsSubPage::CurrentModeIndex() const {
    profiles::ProfileRecord* p = Profile();
    return p && p->ms.currentMode <= 2 ? static_cast<int>(p->ms.currentMode) : -1;
}

device::CHidDev* CMsSubPage::Model() const { return m_container->Hooks().model; }

bool CMsSubPage::RequestQuickApply(uint32_t flags) const {
    const auto& h = m_container->Hooks();
    // Returns false, sending nothing, when ApplyNow is off or no worker is hooked.
    if (gVar.opt.ApplyNow == 0 || !h.applyWorker) return false;
    h.applyWorker(flags);
    return true;
}

bool CMsSubPage::Busy() const { return m_container->Busy(); }

CKeyMarkDlg* CMsSubPage::MarkView() const { return m_container->MarkView(); }

const QImage& CMsSubPage::Background() const { return m_container->BackgroundFor(m_nKind); }

void CMsSubPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, Background());
}

void CMsSubPage::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Reloads on every show, because another page may have changed shared values.
    Reload();
}

// ---- CMsSettingDlg -------------------------------------------------------------------------------

CMsSettingDlg::CMsSettingDlg(QWidget* parent, MsPageHooks hooks)
    : CPageContainer(parent, "CMsSettingDlg"), m_hooks(std::move(hooks)) {}

CMsSettingDlg::~CMsSettingDlg() = default;

bool CMsSettingDlg::Init(const QRect& rect) {
    setGeometry(rect);
    // The window shape cuts away the main window's left panel.
    setMask(PageRegion(rect.size()));
    const std::string skins = GetSkinFolder();
    const QImage main = LoadPicture(skins + "main_nr.png");
    m_bgMain = CropPicture(main, rect.x(), rect.y(), rect.width(), rect.height());
    if (!HasPicture(m_bgMain)) {  // a background smaller than the page: what there is, on black
        m_bgMain = QImage(rect.size(), QImage::Format_ARGB32);
        m_bgMain.fill(Qt::black);
        // The crop failed: the overlapping part of main_nr.png is drawn onto a black page-sized
        // image, and anything past the picture stays black.
        QPainter(&m_bgMain).drawImage(QPoint(0, 0), main, QRect(rect.topLeft(), rect.size()));
    }
    if (gVar.ms.ShowLOD) {
        const QImage lod = LoadPicture(skins + "height_nr.png");
        // Stretched to the page without keeping the aspect ratio.
        if (HasPicture(lod))
            m_bgLod = lod.scaled(rect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                          .convertToFormat(QImage::Format_ARGB32);
    }

    // The mouse picture, then the button list, then the sub-pages; the picture and the list stay
    // above the sub-pages, which fill the container.
    const QPoint at(gVar.opt.ptMsMarkDlg.x, gVar.opt.ptMsMarkDlg.y);
    const QImage under =
        CropPicture(m_bgMain, at.x(), at.y(), m_bgMain.width() - at.x(), m_bgMain.height() - at.y());
    m_mark = new CKeyMarkDlg(this, HasPicture(under) ? &under : nullptr);
    m_mark->move(at);
    // A failed load becomes Init's result, but the key list and sub-pages are still built.
    const bool ok = m_mark->Load();
    m_keyList = new CKeyMsDlg(this);
    MakeSubPages();
    // Raised because widgets created later stack above earlier siblings.
    m_mark->raise();
    m_keyList->raise();
    return ok;
}

void CMsSettingDlg::MakeSubPages() {
    Install(MakeLightPage(this));
    Install(new CDpiDlg(this));
    Install(new CSysDlg(this));
    if (gVar.ms.ShowLOD) Install(new CLODDlg(this));
}

void CMsSettingDlg::Install(CMsSubPage* page) {
    // Kinds 1..4 map to slots 0..3, so Kind() must be in that range. Whatever held the slot is
    // deleted; an empty QPointer deletes nothing.
    auto& slot = m_pages[static_cast<size_t>(page->Kind() - 1)];
    delete slot.data();
    slot = page;
    page->setGeometry(rect());
    page->hide();
}

CMsSubPage* CMsSettingDlg::SubPage(int kind) const {
    // Any kind outside 1..4 gives null.
    return kind >= kKindLight && kind <= kKindLod ? m_pages[static_cast<size_t>(kind - 1)].data() : nullptr;
}

QWidget* CMsSettingDlg::KeyList() const { return m_keyList; }

QRect CMsSettingDlg::KeyListRect() const {
    // The key-set row is added only for the gun variant when KeySwVk[0] is set.
    const bool keySets = config::ConfiguredVeskVariant().IsGun() && gVar.ms.KeySwVk[0] != 0;
    const int h =
        config::KeyListHeight(config::pSensorCfg.load(), gVar.opt.ViewKeyNum) + (keySets ? kKeySetRow : 0);
    const QRect wanted(QPoint(gVar.opt.ptKeyMsDlg.x, gVar.opt.ptKeyMsDlg.y), QSize(kKeyListWidth, h));
    const QRect panel(QPoint(0, 0), kLeftPanelCut);
    // Example: a wanted rect at (800,70) inside the page and clear of the panel is used. One
    // overlapping the panel falls back to (790,60), with its height capped so that 600 rows on a
    // 500-high page become 440.
    if (rect().contains(wanted) && !wanted.intersects(panel)) return wanted;
    return QRect(kKeyListAt, QSize(kKeyListWidth, std::min(h, height() - kKeyListAt.y())));
}

CSysDlg* CMsSettingDlg::SystemPage() const { return qobject_cast<CSysDlg*>(SubPage(kKindSystem)); }

const QImage& CMsSettingDlg::BackgroundFor(int kind) const {
    return kind == kKindLod && HasPicture(m_bgLod) ? m_bgLod : m_bgMain;
}

void CMsSettingDlg::ShowPage(int kind) {
    // Read before the base class switches the page.
    const bool wasLod = Page() == kKindLod;
    CPageContainer::ShowPage(kind);
    show();
    const bool lod = kind == kKindLod;
    if (m_keyList) m_keyList->setVisible(!lod);
    if (m_mark) m_mark->setVisible(!lod);
    for (auto& p : m_pages)
        if (p) p->hide();
    if (CMsSubPage* p = SubPage(kind)) p->show();
    // The lift-off page has its own background, so repaint only when crossing into or out of it.
    if (wasLod != lod) update();
}

void CMsSettingDlg::Refresh() {
    CPageContainer::Refresh();
    if (m_mark && m_hooks.profile) {
        if (profiles::ProfileRecord* p = m_hooks.profile())
            m_mark->ShowModePicture(static_cast<int>(p->ms.currentMode));
        m_mark->PlaceMarks();
    }
    if (m_keyList) m_keyList->Refresh();
    for (auto& p : m_pages)
        if (p) p->Reload();
}

void CMsSettingDlg::SetBusy(bool on) {
    // Holds only on a real change, so repeated SetBusy(true) adds one hold, not several.
    if (on != Busy()) HoldPreview(on);
    CPageContainer::SetBusy(on);
}

void CMsSettingDlg::HoldPreview(bool on) {
    // Nests and never drops below 0: two holds and one release keep the view paused, and an extra
    // release stays at 0.
    m_nHold = std::max(0, m_nHold + (on ? 1 : -1));
    if (m_mark) m_mark->SetPaused(m_nHold > 0);
}

void CMsSettingDlg::ShowReportRate(int code) {
    if (CSysDlg* s = SystemPage()) s->ShowReportRate(code);
}

void CMsSettingDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Paints the background of the page now shown.
    p.drawImage(0, 0, BackgroundFor(Page()));
}

}  // namespace tarsel::gui
