#include "gui/app/TarselDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QIcon>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrl>
#include <cerrno>
#include <cstdio>
#include <random>

#include "core/app/AfterApply.h"
#include "core/config/GlobalVars.h"
#include "core/config/SensorTable.h"
#include "core/config/VeskVariant.h"
#include "core/device/tolm/KbKeyStore.h"
#include "core/device/transport/HidTransport.h"
#include "core/keys/KeyFunPick.h"
#include "core/keys/MacroFiles.h"
#include "core/platform/Clock.h"
#include "core/platform/Folders.h"
#include "core/platform/Hooks.h"
#include "core/platform/Log.h"
#include "core/platform/Texts.h"
#include "core/profiles/ProfileExport.h"
#include "gui/app/AppFollow.h"
#include "gui/app/AppLinkDlg.h"
#include "gui/app/DeviceSearch.h"
#include "gui/app/ProgressDlg.h"
#include "gui/app/QtMessageTarget.h"
#include "gui/keys/BulletDlg.h"
#include "gui/keys/KeyMarkDlg.h"
#include "gui/keys/MacroDlg.h"
#include "gui/pages/DpiDlg.h"
#include "gui/pages/KbSettingDlg.h"
#include "gui/pages/LODDlg.h"
#include "gui/pages/MsSettingDlg.h"
#include "gui/pages/PadSettingDlg.h"
#include "gui/ui/DialogHooks.h"
#include "gui/ui/MsgDlg.h"
#include "gui/ui/Picture.h"
#include "gui/ui/PngBtn.h"
#include "gui/ui/SkinMenu.h"
#include "gui/ui/SkinPaths.h"
#include "gui/ui/UiMessage.h"

namespace tarsel::gui {

using app::gVar;
using app::Log;
using app::Text;

namespace {

constexpr QSize kNaviSize{40, 35};
constexpr QRect kTabRects[3] = {QRect(280, 32, 61, 26), QRect(356, 32, 61, 26), QRect(422, 32, 61, 26)};
constexpr QPoint kFirstMode{37, 139};
constexpr int kModeSize = 17;
constexpr QRect kListRect{QPoint(37, 171), QPoint(256, 330)};  // (37, 171)-(257, 331)
constexpr QPoint kAddPos{37, 346};
constexpr int kPanelInnerRight = 268;  // the left panel's frame of the background, inside

// The pictures of the window's own picture buttons: normal, hovered, pressed.
struct ButtonPictures {
    const char *normal, *hovered, *pressed;
};
constexpr ButtonPictures kMinPictures{"min_nr.png", "min_ov.png", "min_ov.png"},
    kExitPictures{"exit_nr.png", "exit_ov.png", "exit_ov.png"},
    kAddPictures{"add_nr.png", "add_ov.png", "add_ov.png"},
    kDelPictures{"del_nr.png", "del_ov.png", "del_ov.png"},
    kEditPictures{"edit_nr.png", "edit_ov.png", "edit_ov.png"},
    kLinkPictures{"link_nr.png", "link_ov.png", "link_ov.png"},
    kModePictures{"radio_nr.png", "radio_ov.png", "radio_dn.png"};
// Navigation buttons and device tabs: the normal picture also for hovering.
constexpr ButtonPictures kNaviPictures[6] = {{"light_nr.png", "light_nr.png", "light_dn.png"},
                                             {"DPI_nr.png", "DPI_nr.png", "DPI_dn.png"},
                                             {"setting_nr.png", "setting_nr.png", "setting_dn.png"},
                                             {"LOD_nr.png", "LOD_nr.png", "LOD_dn.png"},
                                             {"mac_nr.png", "mac_nr.png", "mac_dn.png"},
                                             {"trajectory_nr.png", "trajectory_nr.png", "trajectory_dn.png"}};
constexpr ButtonPictures kTabPictures[3] = {{"dev_ms_nr.png", "dev_ms_nr.png", "dev_ms_dn.png"},
                                            {"dev_kb_nr.png", "dev_kb_nr.png", "dev_kb_dn.png"},
                                            {"dev_pad_nr.png", "dev_pad_nr.png", "dev_pad_dn.png"}};
constexpr int kSmallBtn = 22;
constexpr int kSmallGap = 10;
constexpr QRect kHomeDefault{QPoint(450, 773), QPoint(609, 792)};  // (450, 773)-(610, 793)
constexpr int kMenuWidth = 160;
constexpr int kMenuStyle = 2;
constexpr int kDefaultProfileNameMax = 19;
constexpr uint32_t kFunGamePreset = 0x080000C0;
constexpr uint32_t kFunGamePresetOff = 0x080000C2;
constexpr int kSensorChoices[3] = {0x3050, 0x3325, 0x3360};
constexpr const char* kMacroTopTitle = "TarselMacroTopWindow";
// At exit, how long the window waits for the attached keyboard's mode 0 on the search thread: a
// search running there ends within its tries, the mode takes two matrix writes and one pause.
constexpr uint32_t kExitModeBoundMs = 3000;

QString Q(const std::string& s) { return QString::fromStdString(s); }
QString T(const char* key) { return QString::fromStdString(Text(key)); }
QRect FromRect(const app::Rect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }
bool EmptyRect(const app::Rect& r) { return r.right <= r.left || r.bottom <= r.top; }
uint8_t* Bytes(profiles::ProfileRecord* r) { return reinterpret_cast<uint8_t*>(r); }
bool Connected(const device::DevicePair& p) { return p && p.drv->GetCmdHandle() != device::kNoHandle; }

// A text button: the parts of the window's two backgrounds under it give its looks.
void MakeTextButton(CPngBtn* b, QWidget* parent, const QImage& nr, const QImage& dn, const QRect& r,
                    const QString& text) {
    b->setParent(parent);
    b->SetImages(r.x(), r.y(), r.width(), r.height(), &nr, &dn, &dn);
    b->SetText(text);
    b->SetTextColours(gVar.opt.Btn_txt_clr_ov, gVar.opt.Btn_txt_clr_nr, gVar.opt.Btn_txt_clr_dn);
    if (const QFont* f = AppFont()) b->SetButtonFont(*f);
    b->SetFrameDebug(gVar.opt.FrameDebug != 0);
    b->setGeometry(r);
    b->MarkCreated(true);
    b->show();
}

// Gives the attached key-switch keyboard its own keys back (mode 0); a refusal is answered with one
// more try after the pause the keyboard needs. Runs off the UI thread.
bool SendOwnMode(device::CHidDev* sw) {
    if (sw->UpdateMatrix(0)) return true;
    platform::GetClock().SleepMs(device::kKbModeRetryMs);
    return sw->UpdateMatrix(0) != 0;
}

// Lift-off value of level L in tenths of a millimetre (the lift-off page's table), or -1.
int LodTenthsOfLevel(int level) {
    const int levels = std::min(gVar.ms.LOD & 0xFF, gVar.ms.nLODSet);
    return level >= 0 && level < levels ? gVar.ms.LODSet[level] : -1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void InstallGuiHooks() {
    InstallDialogHooks([] { return DialogOwner(); });
}

CTarselDlg::CTarselDlg(std::unique_ptr<device::HotplugMonitor> hotplug, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_hotplug(std::move(hotplug)) {
    m_target = std::make_shared<QtMessageTarget>(this);
    m_search = std::make_unique<CDeviceSearch>(this);
    m_bShownAtStart = gVar.opt.TrayIcon != 1;
    setFocusPolicy(Qt::StrongFocus);
    SetDialogMainWindow(this);  // a dialog opened with no window of its own goes over this one
    m_dialogs.confirm = [](QWidget* p, const QString& t) { return Confirm(p, t); };
    m_dialogs.askText = [](QWidget* p, const QString& t, QString* out) {
        return AskText(p, t, out, kDefaultProfileNameMax);
    };
    m_dialogs.openUrl = [](const QString& url) { QDesktopServices::openUrl(QUrl::fromUserInput(url)); };
    m_dialogs.trayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    m_dialogs.chooseFile = [](QWidget* p, const FileRequest& r) {
        QFileDialog d(p);
        d.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        d.setFileMode(r.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        d.setNameFilter(r.filter);
        d.setDefaultSuffix(r.suffix);
        d.setDirectory(QDir::homePath());
        if (!r.proposed.isEmpty()) d.selectFile(r.proposed);
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return QString();
        return d.selectedFiles().front();
    };
}

CTarselDlg::~CTarselDlg() { Destroy(); }

profiles::ProfileRecord* CTarselDlg::CurrentProfile() const { return m_store ? m_store->Current() : nullptr; }

void CTarselDlg::ShowText(const QString& text, const char* caption) {
    // Every message the window gives is also in the log, where tests and bug reports find it.
    Log("Message: %s", text.toUtf8().constData());
    if (m_msSettings) m_msSettings->HoldPreview(true);  // the preview stands still while the box is open
    platform::ShowMessage(text.toStdString(), caption);
    if (m_msSettings) m_msSettings->HoldPreview(false);
}

// The function picked for keyboard key k: stored in the current profile, the key redrawn and,
// with ApplyNow, the keys sent to the keyboard.
void CTarselDlg::StoreKbKey(int k, const keys::KeyInfo& ki) {
    auto* rec = reinterpret_cast<uint8_t*>(CurrentProfile());
    if (!rec || k < 0) return;
    const device::tolm::KbStoreResult r = device::tolm::StoreKeyFunction(rec, k, ki);
    if (r == device::tolm::KbStoreResult::kTooManyMacros) return ShowText(T("tc_msg26"));
    if (r == device::tolm::KbStoreResult::kTwoKeys) return ShowText(Q(keys::kOneKeyOnlyText));
    if (r != device::tolm::KbStoreResult::kStored && r != device::tolm::KbStoreResult::kStoredDefault) return;
    if (auto* kb = dynamic_cast<CKbSettingDlg*>(m_kbDlg))
        kb->MarkKey(k, r == device::tolm::KbStoreResult::kStored);
    if (gVar.opt.ApplyNow) m_workers[1].Request(1);
}

void CTarselDlg::PostClose() {
    m_bClosing = true;
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

bool CTarselDlg::Start() {
    // Tray modes need a notification area: without one the window would stay out of reach, so it
    // then behaves as without a tray icon (shown at start, Exit ends the program).
    const bool wantsTray = gVar.opt.TrayIcon == 1 || gVar.opt.TrayIcon == 3;
    m_bTrayMode = wantsTray && m_dialogs.trayAvailable && m_dialogs.trayAvailable();
    if (wantsTray && !m_bTrayMode)
        Log("TrayIcon: no notification area on this desktop; the window stays reachable");
    m_bShownAtStart = !(m_bTrayMode && gVar.opt.TrayIcon == 1);
    setWindowTitle(Q(gVar.pszTitle));

    for (auto& lod : app::g_nCurLODLevel) lod = (gVar.ms.LOD >> 8) & 0xFF;

    m_store = std::make_unique<profiles::CProfileStore>(app::gPaths.userDataFolder);

    // Device pairs; the drivers post their notices to this window.
    m_pairs = device::CreateDevicePairs(gVar, m_target.get());
    if (m_pairs.ms || m_pairs.kb || m_pairs.pad)
        m_store = std::make_unique<profiles::CProfileStore>(app::gPaths.userDataFolder,
                                                            profiles::FamilyInitOf(m_pairs));
    const char* missing = nullptr;
    if (gVar.opt.MsFw != 0 && !m_pairs.ms)
        missing = "No Mouse Assigned";
    else if (gVar.opt.KbFw != 0 && !m_pairs.kb)
        missing = "No Keyboard Assigned";
    else if (gVar.opt.PadFw != 0 && !m_pairs.pad)
        missing = "No Mouse Pad Assigned";
    if (missing) {
        ShowText(missing);
        PostClose();
        return false;
    }

    // The window first, its pages busy; the devices are searched meanwhile on the search thread
    // (each search pauses as the device needs, up to several hundred milliseconds per device).
    // Without the skin's background the controls are not made (the user was told); the window
    // still starts, shows and handles its devices.
    // The first frame shows the frame of the window only (background, left panel, buttons); the
    // pages are built right after it (BuildPages), their larger pictures decoded meanwhile on the
    // preload thread. A click that needs a page before then builds the pages at once.
    BuildUi();
    m_bStarting = true;
    SetBusy(true);
    if (m_hotplug) {
        m_hotplugNotifier = new QSocketNotifier(m_hotplug->Fd(), QSocketNotifier::Read, this);
        connect(m_hotplugNotifier, &QSocketNotifier::activated, this, [this] { OnHotplugReadable(); });
    } else {
        Log("no device notifications: the device must be present at start");
    }
    if (m_bTrayMode) SetupTray();
    if (m_bShownAtStart)
        ShowWindowFromTray();
    else  // no first frame to wait for
        QTimer::singleShot(0, this, [this] {
            PreloadPagePictures();
            EnsurePages();
        });

    device::CHidDrv* sw = m_pairs.kbSw ? m_pairs.kbSw.drv.get() : nullptr;
    device::CHidDrv* ms = m_pairs.ms ? m_pairs.ms.drv.get() : nullptr;
    device::CHidDrv* kb = m_pairs.kb ? m_pairs.kb.drv.get() : nullptr;
    device::CHidDrv* pad = m_pairs.pad ? m_pairs.pad.drv.get() : nullptr;
    m_search->Run(
        [sw, ms, kb, pad] {
            if (sw) sw->FindDev();
            int found = 0;
            if (ms && ms->FindDev() == 1) found |= 1;
            if (kb && kb->FindDev() == 1) found |= 2;
            if (pad && pad->FindDev() == 1) found |= 4;
            return found;
        },
        [this](int found) { FinishStart(found); });
    return true;
}

bool CTarselDlg::Init() {
    if (!Start()) return false;
    if (m_bStarting) {
        QEventLoop loop;
        connect(this, &CTarselDlg::Started, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return m_bStartOk;
}

int CTarselDlg::SearchesPending() const { return m_search ? m_search->Pending() : 0; }

void CTarselDlg::FinishStart(int found) {
    EnsurePages();  // the profiles, the mode and the busy mark go to the pages
    // Devices unplugged while the search ran are dropped now that it is back.
    bool removed = false;
    for (int kind = 0; kind < 3; ++kind)
        if (m_arrivals[static_cast<size_t>(kind)].removeWhenBack) {
            m_arrivals[static_cast<size_t>(kind)].removeWhenBack = false;
            DropDevice(kind);
            found &= ~(1 << kind);
            removed = true;
        }
    m_nFound = found;
    Log("Device search: found 0x%x", static_cast<unsigned>(found));
    const std::string denied = device::LastAccessDenied();
    if (m_nFound == 0 && !denied.empty())
        std::fprintf(stderr, "tarsel: %s\n", device::AccessDeniedMessage(denied).c_str());
    if (m_nFound == 0 && gVar.opt.Suwnd == 0) {
        ShowText(denied.empty() ? T("tc_msg13") : Q(device::AccessDeniedMessage(denied)));
        PostClose();
        EndStart(false);
        return;
    }
    UpdateDeviceStatus();
    StartWorkers();
    keys::LoadMacroLibraries(app::gPaths.userDataFolder, gVar.opt.MacroDir, gVar.opt.MacroHasMsKey);
    auto finish = [this, removed] {
        if (gVar.ms.KeySwVk[0] != 0) m_kbMonitor.Start(m_target.get(), this, gVar.ms.KeySwVk);
        PlaceDeviceTabs();
        if (m_bShownAtStart) {  // shown at start or from the tray meanwhile: the profiles now
            LoadProfileList();
            PlayProfileSound();
        }
        SyncMode();
        StartFollow();
        EndStart(true);
        if (removed) AfterRemoval();
    };
    if (gVar.ms.KeySwVk[0] == 0) return finish();
    // The companion keyboard: its switch channel and mode 1 for its matrix (which needs the current
    // profile), then its reader. The start ends once the keyboard has its mode.
    LoadProfileList();
    OpenKeySwitchChannel(finish);
}

void CTarselDlg::EndStart(bool ok) {
    if (!m_bStarting) return;
    m_bStarting = false;
    m_bStartOk = ok;
    SetBusy(false);
    emit Started(ok);
}

void CTarselDlg::PreloadPagePictures() {
    // The large pictures of the pages, decoded while the pages are being made; the small ones are
    // quicker decoded where they are used.
    const std::string skins = GetSkinFolder(), fixed = FixedSkinFolder(), device = DevicePictureFolder();
    std::vector<std::string> files{skins + "main_dn.png"};
    if (m_pairs.ms) {
        for (const std::string& f : {device + "mouse_nr.png", SkinMaskPath("ms_mk"), device + "mouse_dn.png",
                                     device + "mouse2_nr.png", device + "mouse3_nr.png"})
            files.push_back(f);
        if (gVar.ms.ShowLOD) files.push_back(skins + "height_nr.png");
    }
    if (m_pairs.kb) files.insert(files.end(), {fixed + "keyimg.png", fixed + "keylabel.png"});
    if (m_pairs.pad) files.push_back(fixed + "pad_nr.png");
    PreloadPictures(std::move(files));
}

bool CTarselDlg::BuildUi() {
    const std::string skins = GetSkinFolder();
    // The background is still being decoded on the preload thread: the buttons' own pictures are
    // decoded here meanwhile, so that they are ready when the buttons are put on the background.
    std::vector<ButtonPictures> all{kMinPictures,  kExitPictures, kAddPictures, kDelPictures,
                                    kEditPictures, kLinkPictures, kModePictures};
    all.insert(all.end(), std::begin(kNaviPictures), std::end(kNaviPictures));
    all.insert(all.end(), std::begin(kTabPictures), std::end(kTabPictures));
    for (const ButtonPictures& b : all)
        for (const char* file : {b.normal, b.hovered, b.pressed}) LoadPicture(skins + file);
    // The profile list needs no picture: it is made meanwhile too.
    m_list = new QListWidget(this);
    m_list->setGeometry(kListRect);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setIconSize(QSize(16, 16));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setFocusPolicy(Qt::NoFocus);
    const QColor txt = QColorFromGdi(gVar.opt.LstBox_txt_clr_nr),
                 sel = QColorFromGdi(gVar.opt.Btn_txt_clr_dn);
    m_list->setStyleSheet(QString("QListWidget{background:transparent;color:%1;}"
                                  "QListWidget::item{height:20px;}"
                                  "QListWidget::item:selected{color:%2;background:rgba(255,255,255,24);}")
                              .arg(txt.name(), sel.name()));
    if (const QFont* f = AppFont()) m_list->setFont(*f);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        SendUiMessage(this, kMsgListItem, kListCtrlId, reinterpret_cast<intptr_t>(item));
    });
    // The pressed background is not drawn in the first frame: it is decoded meanwhile and handed
    // to the text buttons when the pages are built (UsePressedBackground).
    m_bgNormal = LoadPicture(skins + "main_nr.png");
    m_bgDown = m_bgNormal;
    if (!HasPicture(m_bgNormal) || platform::FindFileNoCase(skins, "main_dn.png").empty()) {
        delete m_list;  // no controls without the skin
        m_list = nullptr;
        ShowText("Load skins failed.", "Error");
        resize(640, 480);
        return false;
    }
    resize(m_bgNormal.size());
    EnableDragByBackground(this);
    const auto& o = gVar.opt;
    const bool tips = o.BtnTips != 0;
    auto image = [&](std::unique_ptr<CPngBtn>& b, const ButtonPictures& pictures, QPoint at) {
        b = std::make_unique<CPngBtn>();
        CreateImageButton(b.get(), this, &m_bgNormal, &at, pictures.normal, pictures.hovered,
                          pictures.pressed, false, tips, nullptr, at.x(), at.y());
        if (!b->IsCreated()) b->hide();
    };

    image(m_min, kMinPictures, QPoint(o.ptMinBtn.x, o.ptMinBtn.y));
    image(m_exit, kExitPictures, QPoint(o.ptMinBtn.x + 27, o.ptMinBtn.y));
    m_reset = std::make_unique<CPngBtn>();
    MakeTextButton(m_reset.get(), this, m_bgNormal, m_bgDown, QRect(o.ptResetBtn.x, o.ptResetBtn.y, 120, 27),
                   T("tc_restore"));
    m_apply = std::make_unique<CPngBtn>();
    MakeTextButton(m_apply.get(), this, m_bgNormal, m_bgDown,
                   QRect(o.ptResetBtn.x + 120 + 15, o.ptResetBtn.y, 110, 27), T("tc_apply"));
    m_home = std::make_unique<CPngBtn>();
    if (!EmptyRect(o.rcHomePageBtn)) {
        MakeTextButton(m_home.get(), this, m_bgNormal, m_bgNormal, FromRect(o.rcHomePageBtn), QString());
    } else {
        MakeTextButton(m_home.get(), this, m_bgNormal, m_bgNormal, kHomeDefault, T("tc_web"));
        if (Text("tc_web").empty()) m_home->hide();
    }
    if (!EmptyRect(o.rcWebFacebook)) {
        m_facebook = std::make_unique<CPngBtn>();
        MakeTextButton(m_facebook.get(), this, m_bgNormal, m_bgNormal, FromRect(o.rcWebFacebook), QString());
    }
    if (!EmptyRect(o.rcWebTwitter)) {
        m_twitter = std::make_unique<CPngBtn>();
        MakeTextButton(m_twitter.get(), this, m_bgNormal, m_bgNormal, FromRect(o.rcWebTwitter), QString());
    }
    for (CPngBtn* link : {m_home.get(), m_facebook.get(), m_twitter.get()})
        if (link) link->setCursor(Qt::PointingHandCursor);
    if (!EmptyRect(o.rcDevStatusBtn)) {
        m_status = std::make_unique<CPngBtn>();
        MakeTextButton(m_status.get(), this, m_bgNormal, m_bgDown, FromRect(o.rcDevStatusBtn), T("tc_msg13"));
    }

    for (int i = 0; i < 6; ++i) {
        if (i == kPageLod - 1 && gVar.ms.ShowLOD == 0) continue;
        image(m_navi[static_cast<size_t>(i)], kNaviPictures[i], QPoint(o.ptNavi.x, o.ptNavi.y));
    }
    if (m_navi[kPageRecoil - 1] && !config::VeskVariant(o.MsFw).IsGun()) m_navi[kPageRecoil - 1]->hide();
    if (m_navi[kPageLight - 1] && gVar.ms.ShowLED == 0) m_navi[kPageLight - 1]->hide();

    for (int i = 0; i < 3; ++i) {
        image(m_tabs[static_cast<size_t>(i)], kTabPictures[i], kTabRects[i].topLeft());
        m_tabs[static_cast<size_t>(i)]->hide();
    }

    image(m_add, kAddPictures, kAddPos);
    image(m_del, kDelPictures, QPoint(kAddPos.x() + kSmallBtn + kSmallGap, kAddPos.y()));
    image(m_edit, kEditPictures, QPoint(kAddPos.x() + 2 * (kSmallBtn + kSmallGap), kAddPos.y()));
    image(m_link, kLinkPictures, QPoint(kAddPos.x() + 3 * (kSmallBtn + kSmallGap), kAddPos.y()));
    m_link->setToolTip(T("tc_follow_button"));
    m_link->setAccessibleName(T("tc_follow_button"));
    if (o.HideDrvOpt & 2) {
        m_list->hide();
        m_add->hide(), m_del->hide(), m_edit->hide(), m_link->hide();
    }

    // Mode buttons.
    const int modes = ModeCount();
    int spacing = gVar.ms.ModeSp != 0 ? gVar.ms.ModeSp : (modes == 2 ? 100 : 64);
    // Without a configured spacing three buttons 64 apart leave each caption 38 pixels, too few for
    // "Mode 1" in the program font (a keyboard or pad product has no mouse section to set it):
    // they are spread over the panel instead.
    if (gVar.ms.ModeSp == 0 && modes == 3)
        spacing = std::max(spacing, (kPanelInnerRight - kFirstMode.x()) / 3);
    for (int i = 0; i < 3; ++i) {
        const QPoint at(kFirstMode.x() + i * spacing, kFirstMode.y());
        image(m_modes[static_cast<size_t>(i)], kModePictures, at);
        if (i >= modes) m_modes[static_cast<size_t>(i)]->hide();
    }

    m_nCurTab = m_pairs.ms ? kTabMouse : (m_pairs.kb ? kTabKeyboard : kTabPad);
    m_bUiBuilt = true;
    PlaceNaviButtons();
    // The first frame already marks the page that BuildPages shows first.
    if (CPngBtn* b = m_navi[static_cast<size_t>((m_nCurTab == kTabMouse ? kPageDpi : kPageLight) - 1)].get())
        b->SetChecked(true);
    return true;
}

void CTarselDlg::EnsurePages() {
    if (m_bUiBuilt && !m_bPagesBuilt) BuildPages();
}

void CTarselDlg::UsePressedBackground() {
    const QImage down = LoadPicture(GetSkinFolder() + "main_dn.png");
    if (!HasPicture(down)) return;  // unreadable: the buttons keep the normal look when pressed
    m_bgDown = down;
    for (CPngBtn* b : {m_reset.get(), m_apply.get(), m_status.get()})
        if (b) b->SetImages(b->x(), b->y(), b->width(), b->height(), &m_bgNormal, &m_bgDown, &m_bgDown);
}

void CTarselDlg::BuildPages() {
    m_bPagesBuilt = true;
    // Window icon: appico.ico of the program folder, else the built-in one. Not drawn in the
    // caption-less window itself, so it is decoded after the first frame too.
    QIcon icon(Q(platform::FindFileNoCase(app::gPaths.programFolder, "appico.ico")));
    if (icon.isNull() || icon.availableSizes().isEmpty()) {
        Log("Load Icon err=%x", static_cast<unsigned>(ENOENT));
        icon = QApplication::windowIcon();  // the built-in one
    }
    setWindowIcon(icon);
    if (m_tray) m_tray->setIcon(icon);
    UsePressedBackground();
    if (m_pairs.ms) m_popup = std::make_unique<CNotifyDlg>(this, QPoint(50, 50));  // the mouse's reports
    const auto& o = gVar.opt;
    // Pages, hidden until their navigation button is chosen.
    // Every page's window shape leaves the left panel to the window (PageContainer.h).
    auto page = [&](CPageContainer*& c, const char* name, bool exists) {
        if (!exists) return;
        c = new CPageContainer(this, name);
        c->setGeometry(FromRect(o.rcSubDlg));
        c->setMask(PageRegion(c->size()));
        c->hide();
    };
    bool pagesOk = true;
    if (m_pairs.ms) {
        MsPageHooks hooks;
        hooks.profile = [this] { return CurrentProfile(); };
        hooks.applyWorker = [this](uint32_t flags) { m_workers[0].Request(flags); };
        hooks.model = m_pairs.ms.dev.get();
        hooks.connected = [this] { return Connected(m_pairs.ms); };
        m_msSettings = new CMsSettingDlg(this, std::move(hooks));
        m_msDlg = m_msSettings;
        pagesOk = m_msSettings->Init(FromRect(o.rcSubDlg));
        m_msDlg->hide();
    }
    if (m_pairs.kb) {
        KbPageHooks hooks;
        hooks.profile = [this] { return CurrentProfile(); };
        hooks.apply = [this](uint32_t flags) { m_workers[1].Request(flags); };
        hooks.model = m_pairs.kb.dev.get();
        hooks.storeKey = [this](int k, const keys::KeyInfo& ki) { StoreKbKey(k, ki); };
        auto* kb = new CKbSettingDlg(this, std::move(hooks));
        m_kbDlg = kb;
        pagesOk = kb->Init(FromRect(o.rcSubDlg), m_pairs.kb.dev->GetNumEnterPos()) && pagesOk;
        kb->hide();
    }
    if (m_pairs.pad) {
        PadPageHooks hooks;
        hooks.profile = [this] { return CurrentProfile(); };
        hooks.apply = [this](uint32_t flags) {
            if (!m_workers[2].Busy()) m_workers[2].Request(flags);  // a busy pad drops quick applies
        };
        hooks.model = m_pairs.pad.dev.get();
        auto* pad = new CPadSettingDlg(this, std::move(hooks));
        m_padDlg = pad;
        pagesOk = pad->Init(FromRect(o.rcSubDlg)) && pagesOk;
        pad->hide();
    }
    page(m_macroDlg, "CMacroDlg", true);
    page(m_bulletDlg, "CBulletDlg", true);
    m_macroPage = new CMacroDlg(m_macroDlg);
    m_bulletPage = new CBulletDlg(m_bulletDlg);
    for (CLibraryPage* p :
         {static_cast<CLibraryPage*>(m_macroPage), static_cast<CLibraryPage*>(m_bulletPage)}) {
        p->setGeometry(QRect(QPoint(0, 0), p->parentWidget()->size()));
        p->currentProfile = [this] { return CurrentProfile(); };
        p->renamed = [this] { RefreshPages(); };
    }
    macroRecording = [this] { return m_macroPage && m_macroPage->Recording(); };
    qApp->installEventFilter(this);

    SelectPage(m_nCurTab == kTabMouse ? kPageDpi : kPageLight);
    if (m_bStarting) SetBusy(true);  // busy until the devices have answered
    if (m_msSettings) {
        // The device's report-rate and lift-off reports reach the settings pages.
        showReportRate = [this](int code) { m_msSettings->ShowReportRate(code); };
        if (m_msSettings->SubPage(CMsSettingDlg::kKindLod)) lodValueTenths = LodTenthsOfLevel;
        // The DPI and lift-off pages mark the level the mouse reports and give the popup its value.
        if (auto* dpi = qobject_cast<CDpiDlg*>(m_msSettings->SubPage(CMsSettingDlg::kKindDpi)))
            setDpiLevel = [dpi](int level) { dpi->OnDeviceLevel(level); };
        if (auto* lod = qobject_cast<CLODDlg*>(m_msSettings->SubPage(CMsSettingDlg::kKindLod)))
            lodValueTenths = [lod](int level) { return lod->OnDeviceLevel(level); };
    }
    Log("Pages built");
    if (!pagesOk) PostClose();  // the mouse picture's mask does not fit it (the user was told)
}

int CTarselDlg::ModeCount() const {
    const config::SensorCfg* s = config::pSensorCfg.load();
    return s ? std::clamp(s->nModes, 1, 3) : 3;
}

void CTarselDlg::PlaceNaviButtons() {
    for (auto& b : m_navi)
        if (b) b->hide();
    m_naviCaptionRects.assign(6, QRect());
    const auto& o = gVar.opt;
    int slot = 0;
    auto put = [&](int page) {
        CPngBtn* b = m_navi[static_cast<size_t>(page - 1)].get();
        const QRect r(o.ptNavi.x + slot * (kNaviSize.width() + o.NaviSpc), o.ptNavi.y, kNaviSize.width(),
                      kNaviSize.height());
        ++slot;
        if (!b || !b->IsCreated()) return;
        b->setGeometry(r);
        if (page == kPageLight && gVar.ms.ShowLED == 0) return;
        b->show();
        m_naviCaptionRects[static_cast<size_t>(page - 1)] =
            QRect(r.x() - 20, r.bottom() + 3, r.width() + 40, 16);
    };
    if (m_nCurTab == kTabMouse) {
        put(kPageLight), put(kPageDpi), put(kPageSetting), put(kPageMacro);
        if (config::VeskVariant(o.MsFw).IsGun()) put(kPageRecoil);
        if (gVar.ms.ShowLOD) put(kPageLod);
    } else {
        put(kPageLight);
        if (m_nCurTab == kTabKeyboard) put(kPageMacro);
    }
    update();
}

void CTarselDlg::PlaceDeviceTabs() {
    if (!m_bUiBuilt) return;
    const bool show[3] = {Connected(m_pairs.ms), Connected(m_pairs.kb),
                          Connected(m_pairs.pad) || (m_pairs.pad && gVar.opt.Debug != 0)};
    int slot = 0, first = 0;
    for (int i = 0; i < 3; ++i) {
        CPngBtn* b = m_tabs[static_cast<size_t>(i)].get();
        if (!gVar.opt.bCombined || !show[i] || !b->IsCreated()) {
            b->hide();
            continue;
        }
        b->move(kTabRects[slot++].topLeft());
        b->SetChecked(m_nCurTab == i + 1);
        b->show();
        if (!first) first = i + 1;
    }
    // The shown tab's device went away: a remaining device's page takes its place (none left: the
    // page stays, and Apply says that the device is missing). Not while a macro is being recorded.
    const bool recording = macroRecording && macroRecording();
    if (first && !m_tabs[static_cast<size_t>(m_nCurTab - 1)]->isVisibleTo(this) && !recording)
        SelectTab(first);
}

QString CTarselDlg::NoDeviceText(int tab) const {
    return T(tab == kTabKeyboard ? "tc_msg29" : tab == kTabPad ? "tc_msg30" : "tc_msg1");
}

void CTarselDlg::SelectTab(int tab) {
    if (!m_bUiBuilt || tab < kTabMouse || tab > kTabPad) return;
    EnsurePages();
    // While the macro page records nothing changes: the tab, its buttons and its page switch
    // together or not at all.
    if (RecordingRefused()) return;
    m_nCurTab = tab;
    for (int i = 0; i < 3; ++i) m_tabs[static_cast<size_t>(i)]->SetChecked(i + 1 == tab);
    PlaceNaviButtons();
    SelectPage(tab == kTabMouse ? m_nLastMousePage : kPageLight);
    UpdateDeviceStatus();
}

bool CTarselDlg::RecordingRefused() {
    if (macroRecording && macroRecording()) {
        ShowText(T("tc_macro_msg17"));
        return true;
    }
    return false;
}

bool CTarselDlg::RefuseWithoutDevice(int tab) {
    const device::DevicePair* pair = TabPair(tab);
    if (!*pair || Connected(*pair) || gVar.opt.GoWithNoDev != 0) return false;
    // The keyboard and the pad name themselves; the mouse's text says where the settings stay.
    QString text = tab == kTabMouse ? T("tc_nodev_apply") : NoDeviceText(tab);
    if (text.isEmpty())
        text =
            "The device is not connected. The settings are kept in the profile and written to the "
            "device with the next Apply.";
    ShowText(text, "Error");
    return true;
}

void CTarselDlg::ShowApplyFailure(int cause) {
    static const char* const kCauseKeys[] = {nullptr, "tc_err_gone", "tc_err_noanswer", "tc_err_refused"};
    const auto why = static_cast<app::ApplyFailure>(cause >= 0 && cause <= 3 ? cause : 0);
    QString text = app::kApplyFailedText;
    if (const char* key = kCauseKeys[static_cast<int>(why)]) {
        QString reason = T(key);
        if (reason.isEmpty()) reason = app::ApplyFailureText(why);
        text += "\n" + reason;
    }
    ShowText(text, "Error");
}

void CTarselDlg::SelectPage(int n) {
    DestroyMenuEx();
    if (!m_bUiBuilt || n < kPageLight || n > kPageRecoil) return;
    EnsurePages();
    if (RecordingRefused()) return;
    CPngBtn* light = m_navi[kPageLight - 1].get();
    if (n == kPageLight && (!light || !light->IsCreated() || gVar.ms.ShowLED == 0) && m_nCurTab == kTabMouse)
        n = kPageDpi;
    if (n == kPageLod && !m_navi[kPageLod - 1]) n = kPageDpi;
    const bool mouseKeeps = m_nCurTab == kTabMouse && n >= kPageLight && n <= kPageLod;
    if (m_msDlg && !mouseKeeps) m_msDlg->hide();
    for (CPageContainer* c : {m_kbDlg, m_padDlg, m_macroDlg, m_bulletDlg})
        if (c) c->hide();
    for (auto& b : m_navi)
        if (b) b->SetChecked(false);
    CPageContainer* shown = nullptr;
    if (n == kPageMacro)
        shown = m_macroDlg;
    else if (n == kPageRecoil)
        shown = m_bulletDlg;
    else if (m_nCurTab == kTabKeyboard)
        shown = m_kbDlg;
    else if (m_nCurTab == kTabPad)
        shown = m_padDlg;
    else
        shown = m_msDlg;
    if (shown) {
        if (shown == m_msDlg) m_msDlg->ShowPage(n);
        shown->show();
    }
    if (CPngBtn* b = m_navi[static_cast<size_t>(n - 1)].get()) b->SetChecked(true);
    m_nCurPage = n;
    if (m_nCurTab == kTabMouse) m_nLastMousePage = n;
    update();
}

device::DevicePair* CTarselDlg::TabPair(int tab) {
    return tab == kTabMouse ? &m_pairs.ms : (tab == kTabKeyboard ? &m_pairs.kb : &m_pairs.pad);
}

void CTarselDlg::UpdateDeviceStatus() {
    // The status names the device of the tab shown: a keyboard or pad product has no mouse.
    const device::DevicePair* pair = TabPair(m_nCurTab);
    SetDeviceStatus(*pair && Connected(*pair));
}

void CTarselDlg::SetDeviceStatus(bool connected) {
    const bool changed = m_bDevConnected != connected || !m_bStatusShown;
    m_bDevConnected = connected;
    m_bStatusShown = true;
    if (changed) Log("Device status: %s", connected ? "connected" : "not connected");
    if (!m_status) return;
    m_status->SetText(T(connected ? "tc_msg14" : "tc_msg13"));
    m_status->SetChecked(!connected);
}

bool CTarselDlg::Busy() const {
    const CPageContainer* c =
        m_nCurTab == kTabMouse ? m_msDlg : (m_nCurTab == kTabKeyboard ? m_kbDlg : m_padDlg);
    if (!c) return m_bStarting;  // pages not built yet: they will be busy until the search ends
    return c->Busy();
}

void CTarselDlg::SetBusy(bool on) {
    CPageContainer* c = m_nCurTab == kTabMouse ? m_msDlg : (m_nCurTab == kTabKeyboard ? m_kbDlg : m_padDlg);
    if (c) c->SetBusy(on);
}

void CTarselDlg::StartWorkers() {
    auto profile = [this]() -> uint8_t* { return Bytes(CurrentProfile()); };
    auto find = [] { return FindWindowTarget(app::kProgressTitle); };
    std::weak_ptr<QtMessageTarget> weak = m_target;
    auto fail = [weak](const std::string&, const std::string&, app::ApplyFailure why) {
        if (auto t = weak.lock()) t->PostMessage(kMsgApplyFailed, static_cast<uintptr_t>(why), 0);
    };
    const bool go = gVar.opt.GoWithNoDev != 0;
    device::DevicePair* pairs[3] = {&m_pairs.ms, &m_pairs.kb, &m_pairs.pad};
    for (int i = 0; i < 3; ++i)
        if (*pairs[i]) m_workers[static_cast<size_t>(i)].Start(pairs[i]->dev.get(), profile, find, fail, go);
}

bool CTarselDlg::SwitchKeySet(int index) {
    // Runs on the keyboard monitor thread while the UI thread may work: it touches only the
    // current profile's mode-1 key set index and the mouse worker's request queue.
    profiles::ProfileRecord* p = CurrentProfile();
    if (!p || index < 0 || index > 2) return false;
    if (p->ms.currentMode == 1 && p->ms.modes[1].activeKeySet == static_cast<uint32_t>(index)) return false;
    p->ms.modes[1].activeKeySet = static_cast<uint32_t>(index);
    if (m_pairs.ms) m_workers[0].Request(3);
    return true;
}

// ---- commands -------------------------------------------------------------------------------

void CTarselDlg::OnCommand(QObject* sender, uintptr_t id) {
    DestroyMenuEx();
    if (id == kCmdTrayShow) return ShowWindowFromTray();
    if (id == kCmdTrayExit) return ExitProgram();
    if (!sender) return;
    auto is = [&](const std::unique_ptr<CPngBtn>& b) { return b && sender == b.get(); };
    if (is(m_exit)) return OnExitButton();
    if (is(m_min)) return showMinimized();
    // Until the start-up search has ended there is no profile and no worker to act on.
    // Choosing another page of the device's own container is fine: the container is marked busy.
    bool devicePage = false;
    for (int page : {kPageLight, kPageDpi, kPageSetting, kPageLod}) devicePage |= is(m_navi[page - 1]);
    if (m_bStarting && !is(m_home) && !is(m_facebook) && !is(m_twitter) && !devicePage) {
        Log("Command ignored: the devices are still being searched");
        return;
    }
    if (is(m_apply)) return ApplyRun();
    if (is(m_reset)) return ResetRun();
    if (is(m_add)) return AddProfile();
    if (is(m_del)) return DeleteProfile();
    if (is(m_edit)) return OpenProfileMenu();
    if (is(m_link)) return OpenAppLinks();
    auto open = [&](const char* key) {
        const QString url = T(key);
        if (!url.isEmpty() && m_dialogs.openUrl) m_dialogs.openUrl(url);
    };
    if (is(m_home)) return open("tc_web");
    if (is(m_facebook)) return open("tc_facebook");
    if (is(m_twitter)) return open("tc_twitter");
    for (int i = 0; i < 3; ++i) {
        if (is(m_modes[static_cast<size_t>(i)])) return RecordingRefused() ? void() : OnModeButton(i + 1);
        if (is(m_tabs[static_cast<size_t>(i)])) return SelectTab(i + 1);
    }
    for (int i = 0; i < 6; ++i)
        if (is(m_navi[static_cast<size_t>(i)])) return SelectPage(i + 1);
}

void CTarselDlg::OnExitButton() {
    if (RecordingRefused()) return;
    StopProfileSound();
    if (m_bTrayMode)
        hide();
    else
        ExitProgram();
}

void CTarselDlg::OnModeButton(int mode) {
    if (gVar.ms.ShowOnlyModeString != 0) return;
    for (int i = 0; i < 3; ++i) m_modes[static_cast<size_t>(i)]->SetChecked(i + 1 == mode);
    if (m_msSettings && m_msSettings->MarkView()) m_msSettings->MarkView()->ShowModePicture(mode - 1);
    SwitchMode(mode - 1, true);
}

bool CTarselDlg::RunProgress(int tab, bool request, uint32_t flags) {
    const std::string skins = platform::WithSlash(app::gPaths.programFolder + "skins");
    CProgressDlg dlg(this, skins + "progress_nr.png", skins + "progress_ov.png", T("tc_msg12"));
    dlg.SetRange(0, 100);
    dlg.Init();
    if (request) m_workers[static_cast<size_t>(tab - 1)].Request(flags);
    if (!request) return false;
    dlg.exec();
    return true;
}

void CTarselDlg::ApplyRun() {
    if (RecordingRefused()) return;
    profiles::ProfileRecord* p = CurrentProfile();
    if (config::ConfiguredVeskVariant().IsGun() && p && p->ms.modes[1].gunValue != 0 &&
        m_nCurTab == kTabMouse) {
        bool preset = false, presetOff = false;
        for (const auto& set : p->ms.modes[1].keySets)
            for (const auto& k : set) {
                preset |= k.FunID == kFunGamePreset;
                presetOff |= k.FunID == kFunGamePresetOff;
            }
        if (preset && !presetOff) {
            ShowText(T("tc_chiji7"));
            return;
        }
    }
    const int tab = m_nCurTab;
    device::DevicePair* pair = TabPair(tab);
    if (!*pair) return;
    // Without its device (and without GoWithNoDev) the apply would write nothing: it says so, and
    // what the pages changed is kept on disk all the same.
    if (RefuseWithoutDevice(tab)) {
        if (!m_store->SaveAll()) ShowText(Q("Saving the profiles failed: " + m_store->ProFilePath()));
        return;
    }
    app::ApplyWorker& worker = m_workers[static_cast<size_t>(tab - 1)];
    if (tab == kTabPad && worker.Busy()) return;
    SetBusy(true);
    RunProgress(tab, true, tab == kTabMouse ? app::kApplyFullMouse : app::kApplyFullOther);
    RefreshPages();
    const app::AfterApplyResult done =
        tab == kTabMouse ? app::FinishApply(CurrentProfile(), m_pairs.ms.drv.get(), *m_store)
                         : app::FinishApply(nullptr, nullptr, *m_store);
    if (done.modeChanged) RefreshPages();
    if (!done.saved) ShowText(Q("Saving the profiles failed: " + m_store->ProFilePath()));
    SetBusy(false);
}

void CTarselDlg::ResetRun() {
    if (RecordingRefused()) return;
    SetBusy(true);
    const int tab = m_nCurTab;
    device::DevicePair* pair = TabPair(tab);
    profiles::ProfileRecord* p = CurrentProfile();
    if (m_dialogs.confirm(this, T("tc_msg7")) && *pair && p) {
        p->SetSoundPath(app::gPaths.programFolder + "DrvSound.wav");
        if (tab == kTabMouse)
            profiles::MouseProfileInit(pair->dev.get())(*p);
        else
            pair->dev->InitProfile(Bytes(p));
        pair->dev->m_bWriteAllModes = 1;
        RefreshPages();
        if (tab == kTabMouse) {
            const config::SensorCfg* s = config::pSensorCfg.load();
            if (s && s->DEFLEVEL >= 0) {
                for (auto& l : app::g_nCurDpiLevel) l = s->DEFLEVEL;
                if (setDpiLevel) setDpiLevel(s->DEFLEVEL);
            }
        }
        const bool run = Connected(*pair) || gVar.opt.ApplyNow != 0;
        RunProgress(tab, run, tab == kTabMouse ? app::kApplyFullMouse : app::kApplyFullOther);
        if (!m_store->SaveAll()) ShowText(Q("Saving the profiles failed: " + m_store->ProFilePath()));
        RefuseWithoutDevice(tab);  // the defaults are in the profile; the device gets them later
    }
    SetBusy(false);
}

// ---- profiles -------------------------------------------------------------------------------

void CTarselDlg::AddTreeItem(profiles::ProfileRecord* r) {
    if (!m_list) return;
    auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(LoadPicture(GetSkinFolder() + "proico.png"))),
                                     Q(r->Name()), m_list);
    item->setData(Qt::UserRole, static_cast<qulonglong>(r->dwID));
}

void CTarselDlg::SyncTreeSelection() {
    if (!m_list) return;
    profiles::ProfileRecord* cur = CurrentProfile();
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* it = m_list->item(i);
        if (cur && it->data(Qt::UserRole).toULongLong() == cur->dwID) {
            m_list->setCurrentItem(it);
            return;
        }
    }
}

void CTarselDlg::LoadProfileList() {
    if (m_bProfilesLoaded || !m_store) return;
    m_bProfilesLoaded = true;
    if (m_store->List().Empty()) {
        const int made = m_store->StartUp(gVar.opt.ProfileNum, Text("tc_proname"), app::gPaths.programFolder);
        Log("Profiles: %d loaded, %d made", static_cast<int>(m_store->List().Count()) - made, made);
    }
    if (m_list) {
        m_list->clear();
        for (const auto& r : m_store->List()) AddTreeItem(r.get());
    }
    SelectProfile(m_store->Current() ? m_store->Current() : m_store->First());
}

void CTarselDlg::SelectProfile(profiles::ProfileRecord* record) {
    if (!record || !m_store) return;
    m_store->SetCurrent(record);
    SyncTreeSelection();
    RefreshPages();
}

void CTarselDlg::AddProfile() {
    if (RecordingRefused() || !m_store) return;
    if (m_store->List().Count() >= static_cast<size_t>(kMaxProfiles)) {
        ShowText("The number of profile has reached it's maximum");
        return;
    }
    SetBusy(true);
    QString name;
    if (m_dialogs.askText(this, T("tc_msg3"), &name)) {
        bool dup = false;
        for (const auto& r : m_store->List()) dup |= Q(r->Name()).compare(name, Qt::CaseInsensitive) == 0;
        if (dup) {
            ShowText(T("tc_msg20"));
        } else if (profiles::ProfileRecord* p =
                       m_store->List().Append(m_store->NewRecord(name.toStdString()))) {
            m_store->SetCurrent(p);
            if (!m_store->SaveAll()) ShowText(Q("Saving the profiles failed: " + m_store->ProFilePath()));
            AddTreeItem(p);
            SelectProfile(p);
        }
    }
    SetBusy(false);
}

void CTarselDlg::DeleteProfile() {
    if (RecordingRefused() || !m_store) return;
    SetBusy(true);
    if (m_store->List().Count() > 1) {
        if (m_dialogs.confirm(this, T("tc_msg8")) && CurrentProfile()) {
            const uint32_t id = CurrentProfile()->dwID;
            if (m_list)
                for (int i = 0; i < m_list->count(); ++i)
                    if (m_list->item(i)->data(Qt::UserRole).toULongLong() == id) {
                        delete m_list->takeItem(i);
                        break;
                    }
            m_store->List().Remove(CurrentProfile());
            m_store->SetCurrent(m_store->First());
            if (!m_store->SaveAll()) ShowText(Q("Saving the profiles failed: " + m_store->ProFilePath()));
            SelectProfile(m_store->First());
            if (m_follow) m_follow->ProfilesChanged();  // its links go, and the user is told
        }
    } else {
        ShowText(T("tc_msg6"));
    }
    SetBusy(false);
}

void CTarselDlg::OpenProfileMenu() {
    if (!m_edit || RecordingRefused()) return;
    std::vector<MenuItemEx> items;
    items.push_back(MakeMenuItem(3, Text("tc_msg4")));
    items.push_back(MakeMenuItem(4, Text("tc_msg5")));
    if (config::ConfiguredVeskVariant().IsGun()) {
        if (!Text("tc_ms19").empty()) items.push_back(MakeMenuItem(5, Text("tc_ms19")));
        if (!Text("tc_ms20").empty()) items.push_back(MakeMenuItem(6, Text("tc_ms20")));
    }
    items.push_back(MakeMenuItem(7, Text("tc_macro_msg20")));
    const auto& o = gVar.opt;
    MenuColours colours{o.Menu_txt_clr_nr, o.Menu_txt_clr_ov, o.Menu_txt_clr_dn};
    CreateMenuEx(this, kMenuWidth, m_edit->mapToGlobal(QPoint(0, m_edit->height())), colours,
                 MenuBitmapPaths(), kMenuStyle, kMenuFrameColour, items, AppFont());
}

void CTarselDlg::OnProfileMenu(int cmd) {
    if (RecordingRefused()) return;
    switch (cmd) {
        case 3:
            ExportProfileToFile();
            break;
        case 4:
            ImportProfileFromFile();
            break;
        case 5:
            ExportKeyConfigToFile();
            break;
        case 6:
            ImportKeyConfigFromFile();
            break;
        case 7:
            RenameProfile();
            break;
        default:
            break;
    }
}

namespace {
constexpr int kProposedNameMax = 19;  // characters of the profile name in the proposed file name

FileRequest Request(bool save, const char* suffix, const QString& proposed = {}) {
    return {save, QString("%1(*.%1)").arg(suffix), suffix, proposed};
}
}  // namespace

QString CTarselDlg::ChooseFile(const FileRequest& request) {
    return m_dialogs.chooseFile ? m_dialogs.chooseFile(this, request) : QString();
}

void CTarselDlg::ExportProfileToFile() {
    profiles::ProfileRecord* cur = CurrentProfile();
    if (!cur) return;
    // A '/' in the name would make the proposed name a path.
    QString name = Q(cur->Name()).left(kProposedNameMax).replace('/', '_');
    const QString path = ChooseFile(Request(true, "bkm", name + ".bkm"));
    if (path.isEmpty()) return;
    const profiles::TransferResult res = profiles::ExportProfile(*cur, path.toStdString());
    if (!res.ok) return ShowText(Q(res.error));
    Log("Profile \"%s\" exported to %s with %d macro(s)", cur->Name().c_str(), path.toUtf8().constData(),
        res.nMacros);
}

void CTarselDlg::ImportProfileFromFile() {
    if (!m_store) return;
    const QString path = ChooseFile(Request(false, "bkm"));
    if (path.isEmpty()) return;
    // The core asks before replacing a macro file (question hook), makes the new profile current
    // and saves the store; a refused import leaves the store as it was.
    const profiles::TransferResult res =
        profiles::ImportProfile(*m_store, path.toStdString(), app::gPaths.userDataFolder);
    if (!res.ok || !res.record) return ShowText(Q(res.error));
    Log("Profile \"%s\" imported from %s with %d macro(s)", res.record->Name().c_str(),
        path.toUtf8().constData(), res.nMacros);
    AddTreeItem(res.record);
    SelectProfile(res.record);
}

void CTarselDlg::ExportKeyConfigToFile() {
    profiles::ProfileRecord* cur = CurrentProfile();
    if (!cur || !config::ConfiguredVeskVariant().IsGun()) return;
    const QString path = ChooseFile(Request(true, "kyg", "keycfg.kyg"));
    if (path.isEmpty()) return;
    const profiles::TransferResult res = profiles::ExportKeyConfig(*cur, path.toStdString());
    if (!res.ok) return ShowText(Q(res.error));
    Log("Key configuration of \"%s\" exported to %s with %d macro(s)", cur->Name().c_str(),
        path.toUtf8().constData(), res.nMacros);
}

void CTarselDlg::ImportKeyConfigFromFile() {
    // The key configuration is the mouse's: only on the mouse tab, with a profile to take it.
    if (!m_store || !CurrentProfile() || m_nCurTab != kTabMouse || !config::ConfiguredVeskVariant().IsGun())
        return;
    const QString path = ChooseFile(Request(false, "kyg"));
    if (path.isEmpty()) return;
    const auto init = profiles::MouseProfileInit(m_pairs.ms ? m_pairs.ms.dev.get() : nullptr);
    bool changed = false;
    auto mouseInit = [&init, &changed](profiles::ProfileRecord& r) {
        changed = true;
        if (init) init(r);
    };
    const profiles::TransferResult res =
        profiles::ImportKeyConfigFile(*m_store, path.toStdString(), app::gPaths.userDataFolder, mouseInit);
    // A failed save comes after the profile took the new keys: the pages show them either way.
    if (changed) RefreshPages();
    if (!res.ok) return ShowText(Q(res.error));
    Log("Key configuration imported from %s with %d macro(s)", path.toUtf8().constData(), res.nMacros);
}

void CTarselDlg::RenameProfile() {
    if (!m_list || !m_list->currentItem() || !CurrentProfile()) return;
    SetBusy(true);
    QString name = Q(CurrentProfile()->Name());  // the box starts with the current name
    if (m_dialogs.askText(this, T("tc_msg3"), &name)) {
        profiles::ProfileRecord* cur = CurrentProfile();
        bool dup = false;
        for (const auto& r : m_store->List())
            dup |= r.get() != cur && Q(r->Name()).compare(name, Qt::CaseInsensitive) == 0;
        if (dup) {
            ShowText(T("tc_msg20"));
        } else {
            cur->SetName(name.left(static_cast<int>(profiles::kProfileNameMax)).toStdString());
            m_list->currentItem()->setText(Q(cur->Name()));
            if (!m_store->SaveAll()) ShowText(Q("Saving the profiles failed: " + m_store->ProFilePath()));
            if (m_follow) m_follow->ProfilesChanged();  // the links name it anew
        }
    }
    SetBusy(false);
}

// ---- tray, show and exit ---------------------------------------------------------------------

void CTarselDlg::SetupTray() {
    m_tray = new QSystemTrayIcon(windowIcon(), this);
    m_tray->setToolTip(Q(gVar.pszTitle));
    m_trayMenu = new QMenu(this);
    m_trayMenu->addAction(T("tc_config"), this,
                          [this] { PostUiMessage(this, kMsgCommand, kCmdTrayShow, 0); });
    m_pauseAction = m_trayMenu->addAction(T("tc_follow_pause"));
    m_pauseAction->setCheckable(true);
    connect(m_pauseAction, &QAction::toggled, this, [this](bool paused) {
        if (m_follow) m_follow->SetPaused(paused);
    });
    m_trayMenu->addSeparator();
    m_trayMenu->addAction(T("tc_exit"), this, [this] { PostUiMessage(this, kMsgCommand, kCmdTrayExit, 0); });
    m_tray->setContextMenu(m_trayMenu);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger) PostUiMessage(this, kMsgTray, 0, kTrayLeftUp);
    });
    m_tray->show();
}

void CTarselDlg::ShowWindowFromTray() {
    Log("OnConfig hWnd=%x", static_cast<unsigned>(winId()));
    if (isVisible() && !isMinimized()) {
        raise();
        activateWindow();
        return;
    }
    if (isVisible()) {
        showNormal();
        raise();
        activateWindow();
        return;
    }
    show();
    if (!m_bStarting) {  // during start-up the profiles come once the device search has ended
        LoadProfileList();
        PlayProfileSound();
    }
    m_bShownAtStart = true;
    showNormal();
    raise();
    activateWindow();
}

void CTarselDlg::PlayProfileSound() {
    profiles::ProfileRecord* p = CurrentProfile();
    if (!p || p->SoundPath().empty() || gVar.lists.PlaySound == 0) return;
    const std::string path = p->SoundPath();
    if (!platform::FileExists(path)) {
        ShowText(Q("Open file failed, " + path));
        return;
    }
    m_sound.PlayLooping(path);
}

void CTarselDlg::StopProfileSound() { m_sound.Stop(); }

// ---- profiles that follow the application in use ----------------------------------------------

void CTarselDlg::StartFollow() {
    if (m_follow || !m_store || m_bDestroyed) return;
    LoadProfileList();  // also while hidden in the tray: the links name profiles
    CAppFollow::Hooks h;
    h.busy = [this] { return FollowBusy(); };
    h.store = [this] { return m_store.get(); };
    h.switched = [this](profiles::ProfileRecord* r, const QString& note) { FollowSwitched(r, note); };
    h.tell = [this](const QString& text) { ShowText(text); };
    h.makeSource = makeActiveAppSource;
    m_follow = std::make_unique<CAppFollow>(nullptr, app::gPaths.configFolder, std::move(h));
    connect(m_follow.get(), &CAppFollow::Changed, this, [this] {
        if (!m_follow) return;
        if (m_pauseAction) m_pauseAction->setChecked(m_follow->Paused());
        // The link button shows whether profiles follow applications now, and what is in use.
        const profiles::AppLinks& links = m_follow->Engine().Store().Links();
        if (m_link) {
            m_link->SetChecked(!m_follow->Paused() && (!links.links.empty() || links.HasDesktop()));
            m_link->setToolTip(T("tc_follow_button") + "\n" + m_follow->StatusText());
        }
    });
    m_follow->Start();
}

bool CTarselDlg::FollowBusy() const {
    if (m_bStarting || QApplication::activeModalWidget() || (macroRecording && macroRecording())) return true;
    for (const app::ApplyWorker& w : m_workers)
        if (w.Busy()) return true;
    return Busy();
}

void CTarselDlg::FollowSwitched(profiles::ProfileRecord* record, const QString& note) {
    Log("Follow: %s", note.toUtf8().constData());
    SelectProfile(record);
    // Each device gets the whole profile, the way a quick apply sends it (no progress window over
    // the application in use).
    if (Connected(m_pairs.ms)) m_workers[0].Request(app::kApplyFullMouse & ~app::kApplyShowProgress);
    if (Connected(m_pairs.kb)) m_workers[1].Request(app::kApplyFullOther & ~app::kApplyShowProgress);
    if (Connected(m_pairs.pad) && !m_workers[2].Busy())
        m_workers[2].Request(app::kApplyFullOther & ~app::kApplyShowProgress);
    if (!m_store->SaveAll()) Log("Follow: %s", m_store->LastError().c_str());  // no box over a game
    const std::string sound = record->SoundPath();
    if (!sound.empty() && gVar.lists.PlaySound != 0 && platform::FileExists(sound)) m_sound.PlayOnce(sound);
    if (m_tray && m_tray->isVisible())
        m_tray->showMessage(Q(gVar.pszTitle), note, QSystemTrayIcon::Information, 3000);
    else if (m_popup && isVisible())
        ShowPopup(T("tc_protitle"), Q(record->Name()), QString(), QString(), true);
}

void CTarselDlg::OpenAppLinks() {
    if (RecordingRefused() || !m_follow || !CurrentProfile()) return;
    SetBusy(true);
    CAppLinkDlg dlg(this, *m_follow, CurrentProfile());
    if (dlg.Init()) dlg.exec();
    SetBusy(false);
}

void CTarselDlg::ExitProgram() {
    if (m_exitMode) return;  // already on its way out: waiting for the attached keyboard
    if (m_store && m_bProfilesLoaded && !m_store->SaveAll()) {
        Log("Exit: saving the profiles failed (%s)", m_store->ProFilePath().c_str());
        ShowText(Q("Saving the profiles failed: " + m_store->ProFilePath()), "Error");
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && (w->windowTitle() == kMacroTopTitle || w->windowTitle() == kMsgTopWindowTitle))
            w->close();
    if (!(m_pairs.kbSw && CurrentProfile() && Connected(m_pairs.kbSw))) return PostClose();
    // The attached keyboard goes back to its own mode 0, once more after a pause when it refuses.
    // That runs on the search thread with the window already hidden, and the window closes once
    // the mode is in; should the search thread not get to it within the bound (a device search
    // hanging in its retries), the window closes anyway and Destroy sends the mode itself.
    device::CHidDev* sw = m_pairs.kbSw.dev.get();
    m_exitMode = std::make_shared<std::atomic<bool>>(false);
    hide();
    m_search->Run(
        [sw, sent = m_exitMode] {
            SendOwnMode(sw);
            sent->store(true);
            return 0;
        },
        [this](int) { PostClose(); });
    After(kExitModeBoundMs, [this] {
        if (!m_bDestroyed) PostClose();
    });
}

bool CTarselDlg::OnQueryEndSession() {
    Log("OnQueryEndSession");
    if (gVar.opt.ApplyNow != 0) return ExitProgram(), true;
    // The user's logon ends: the profiles are saved whatever ApplyNow says (without it the changes
    // made since the last apply would be lost); the program itself goes when the session closes it.
    if (m_store && m_bProfilesLoaded && !m_store->SaveAll())
        Log("OnQueryEndSession: saving the profiles failed (%s)", m_store->ProFilePath().c_str());
    return true;
}

void CTarselDlg::Destroy() {
    if (m_bDestroyed) return;
    m_bDestroyed = true;
    Log("DestroyWindow START");
    m_search->Stop();  // before the drivers go: a search may be using them
    if (m_exitMode && !m_exitMode->load()) SendOwnMode(m_pairs.kbSw.dev.get());  // the search thread did not
    EndStart(false);
    StopProfileSound();
    if (qApp) qApp->removeEventFilter(this);
    if (m_macroPage) m_macroPage->FlushAll();  // the library keeps what the pages changed
    if (m_bulletPage) m_bulletPage->FlushAll();
    m_follow.reset();  // no switch from here on
    m_target->Close();
    m_kbMonitor.Stop();
    for (auto& w : m_workers) w.Stop();
    DestroyMenuEx();
    m_popup.reset();
    if (m_tray) {
        m_tray->hide();
        delete m_tray;
        m_tray = nullptr;
    }
    delete m_hotplugNotifier;
    m_hotplugNotifier = nullptr;
    m_hotplug.reset();
    m_pairs = device::DevicePairs();  // stops every driver (and the listener) before freeing it
    Log("DestroyWindow END");
}

void CTarselDlg::closeEvent(QCloseEvent* e) {
    // A close the program did not start itself (the window manager's close, Alt+F4, the task bar)
    // takes the exit command's steps, so that the profiles and what the pages changed are saved and
    // the attached keyboard gets its keys back; the window closes once they are done.
    if (!m_bClosing && !m_bDestroyed) {
        Log("Close request from outside: the exit steps run");
        e->ignore();
        if (RecordingRefused()) return;
        StopProfileSound();
        ExitProgram();
        return;
    }
    Destroy();
    e->accept();
    if (QCoreApplication::instance() && parent() == nullptr && m_bQuitOnClose) QCoreApplication::quit();
}

// ---- keyboard and painting -------------------------------------------------------------------

void CTarselDlg::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Space:
        case Qt::Key_F1:
            e->accept();  // neither closes the window nor presses a button
            return;
        default:
            QWidget::keyPressEvent(e);
    }
}

bool CTarselDlg::eventFilter(QObject* watched, QEvent* e) {
    if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) && m_macroPage &&
        m_macroPage->Recording()) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w->window() == this) {
            m_macroPage->RecordKey(*static_cast<QKeyEvent*>(e));
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void CTarselDlg::keyReleaseEvent(QKeyEvent* e) {
    // The letter A picks another sensor for encoding DPI values: a test aid kept for Debug builds of
    // the configuration only, since a stray key would otherwise send wrong DPI codes to the device.
    if (e->key() == Qt::Key_A && !e->isAutoRepeat() && gVar.opt.Debug != 0) {
        static std::mt19937 rng(static_cast<unsigned>(platform::GetClock().NowMs()));
        SwitchSensorByKey(kSensorChoices[rng() % 3]);
        return;
    }
    QWidget::keyReleaseEvent(e);
}

void CTarselDlg::SwitchSensorByKey(int sensorCode) {
    if (!config::FindSensorCfg(sensorCode)) return;  // the previous sensor stays current
    config::set_cur_sensor(sensorCode);
    Log("Set to %x", static_cast<unsigned>(sensorCode));
    if (m_msDlg) m_msDlg->Refresh();
}

QImage CTarselDlg::Render() {
    QImage img(size(), QImage::Format_ARGB32);
    img.fill(Qt::black);
    render(&img);
    return img;
}

void CTarselDlg::paintEvent(QPaintEvent*) {
    if (m_bUiBuilt && !m_bPagesBuilt && !m_bPagesQueued) {  // the first frame: the pages right after it
        m_bPagesQueued = true;
        PreloadPagePictures();
        QTimer::singleShot(0, this, [this] {
            if (!m_bClosing) EnsurePages();
        });
    }
    // Straight onto the window's own buffer, which is already drawn off screen.
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (gVar.opt.clrMask != 0) p.fillRect(rect(), QColor(255, 255, 255, 200));
    if (isMinimized()) {
        windowIcon().paint(&p, rect());
        return;
    }
    if (HasPicture(m_bgNormal)) p.drawImage(0, 0, m_bgNormal);
    QFont f = *UiFont();
    p.setFont(f);
    p.setPen(QColorFromGdi(gVar.opt.Txt_clr));
    if (!app::gPaths.versionCaption.empty())
        p.drawText(QRect(20, 768, 400, 24), Qt::AlignLeft | Qt::AlignVCenter, Q(app::gPaths.versionCaption));
    // Captions under the navigation buttons, in a smaller face so that neighbours do not touch.
    QFont small = f;
    small.setPixelSize(std::max(9, f.pixelSize() > 0 ? f.pixelSize() - 3 : 11));
    p.setFont(small);
    static const char* const kCaptions[6] = {"tc_ms3", "tc_dpi", "tc_ms4", nullptr, "tc_macro", "tc_bullet4"};
    for (int i = 0; i < 6; ++i) {
        const QRect& r = m_naviCaptionRects.size() > static_cast<size_t>(i)
                             ? m_naviCaptionRects[static_cast<size_t>(i)]
                             : QRect();
        if (r.isNull()) continue;
        // The lift-off button has no caption text of its own: it shows its page's title, "LOD".
        const QString text = kCaptions[i] ? T(kCaptions[i]) : QStringLiteral("LOD");
        const QRect cr = r.adjusted(10, 0, -10, 0);  // the button's width plus half the gap on each side
        p.drawText(cr, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(text, Qt::ElideRight, cr.width()));
    }
    p.setFont(f);
    // Mode captions: each ends before the next mode button (the last at the panel's edge); when
    // one does not fit, all take the same smaller face, and an ellipsis as the last resort.
    struct Caption {
        QString text;
        QRect box;
    };
    std::vector<Caption> captions;
    QFont fit = f;
    for (int i = 0; i < 3; ++i) {
        CPngBtn* b = m_modes[static_cast<size_t>(i)].get();
        if (!b || b->isHidden()) continue;
        QString caption;
        if (gVar.ms.PopByte1 == 3)
            caption = T(i == 0 ? "tc_ms17" : "tc_ms18");
        else if (gVar.ms.ShowOnlyModeString)
            caption = T(i == 0 ? "tc_chiji17" : "tc_chiji19");
        else
            caption = QString("%1%2").arg(T("tc_ms7")).arg(i + 1);
        const int left = b->x() + b->width() + 5;
        CPngBtn* next = i < 2 ? m_modes[static_cast<size_t>(i + 1)].get() : nullptr;
        const int right = next && !next->isHidden() ? next->x() - 4 : kPanelInnerRight;
        const QRect box(left, b->y() - 2, std::max(0, right - left), b->height() + 4);
        p.setFont(fit);
        while (fit.pixelSize() > 10 && p.fontMetrics().horizontalAdvance(caption) > box.width()) {
            fit.setPixelSize(fit.pixelSize() - 1);
            p.setFont(fit);
        }
        captions.push_back({caption, box});
    }
    p.setFont(fit);
    for (const Caption& c : captions)
        p.drawText(c.box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(c.text, Qt::ElideRight, c.box.width()));
}

// ---- message dispatch ------------------------------------------------------------------------

bool CTarselDlg::event(QEvent* e) {
    if (e->type() != UiMessageEvent::EventType()) return QWidget::event(e);
    auto* m = static_cast<UiMessageEvent*>(e);
    switch (m->Msg()) {
        case kMsgCommand:
            OnCommand(reinterpret_cast<QObject*>(m->LParam()), m->WParam());
            return true;
        case kMsgTray:
            if (m->LParam() == kTrayLeftUp)
                ShowWindowFromTray();
            else if (m->LParam() == kTrayRightUp && m_trayMenu)
                m_trayMenu->popup(QCursor::pos());
            return true;
        case kMsgMenuChoice:
            if (m->LParam() == 0 || m->LParam() == kMenuStyle) OnProfileMenu(static_cast<int>(m->WParam()));
            return true;
        case kMsgListItem: {
            if (m->WParam() != kListCtrlId) return true;
            auto* item = reinterpret_cast<QListWidgetItem*>(m->LParam());
            profiles::ProfileRecord* r = nullptr;
            if (item && m_store && m_list && m_list->row(item) >= 0)
                r = m_store->List().FindById(static_cast<uint32_t>(item->data(Qt::UserRole).toULongLong()));
            if (!r) {
                ShowText("OnListItemClick: pItem=0");
            } else if (r != CurrentProfile() && RecordingRefused()) {
                SyncTreeSelection();  // the list shows the profile that stays current
            } else {
                SelectProfile(r);
                if (m_follow)
                    m_follow->ManualChoice(r->dwID);  // it stays until another application is in use
            }
            return true;
        }
        case kMsgKeySet:
            SwitchKeyMode(static_cast<int>(m->WParam()));
            return true;
        case kMsgSwatchBusy:
            SetBusy(m->WParam() != 0);
            return true;
        case kMsgBehavior:
            OnDeviceBehavior(m->WParam());
            return true;
        case kMsgMonitor:
            Log("OnMonitorNotify  nMajor=%x, nMinor=%x", static_cast<unsigned>(m->WParam() & 0xFF),
                static_cast<unsigned>((m->WParam() >> 8) & 0xFF));
            return true;
        case kMsgApplyFailed:
            // The worker's failure, shown on the UI thread (above the progress window when it is
            // still open: the box goes to the topmost modal window).
            ShowApplyFailure(static_cast<int>(m->WParam()));
            return true;
        case app::kMsgClose:
            PostClose();
            return true;
        default:
            return true;
    }
}

}  // namespace tarsel::gui
