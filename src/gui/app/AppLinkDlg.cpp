/*
 * A skinned dialog that links one profile (m_profile, which may be null) to applications. Init
 * loads the background and closes the dialog when there is none; otherwise it builds the lists,
 * the kind radios, the pattern edit and the options, then takes a snapshot of the running
 * applications from the engine. Choosing a running application fills the pattern according to the
 * selected kind. The link button or Enter adds a link to the engine's store. Add, remove, the
 * desktop box and the auto switch each commit through CAppFollow::Commit and then Refresh, which
 * rebuilds the view from the store; Refresh also runs on every Changed. CutTexts reports texts too
 * wide for their place.
 */
#include "gui/app/AppLinkDlg.h"

#include <QFileInfo>
#include <QIcon>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "core/config/GlobalVars.h"
#include "core/platform/Hooks.h"
#include "core/platform/Texts.h"
#include "core/platform/activeapp/DesktopEntries.h"
#include "gui/app/AppFollow.h"
#include "gui/ui/Picture.h"
#include "gui/ui/PngBtn.h"
#include "gui/ui/SkinPaths.h"
#include "gui/ui/SkinStyle.h"

namespace tarsel::gui {

using app::gVar;
using profiles::LinkKind;

namespace {

// The control identifier passed to MakeEdit for the pattern edit.
constexpr int kPatternId = 640;
constexpr int kIconSize = 16;
// Indexed by LinkKind's integer value, since kinds are cast to and from ints; the order must stay
// equal to the enum's.
constexpr const char* kKindTexts[3] = {"tc_follow_by_exe", "tc_follow_by_class", "tc_follow_by_title"};
// Both roles are Qt::UserRole, but they are stored on different lists, so they do not collide.
constexpr int kRoleLink = Qt::UserRole;   // links list: index of the link, -1 the desktop profile
constexpr int kRoleApp = Qt::UserRole;    // running list: index into the applications
constexpr int kKindLabelGap = 22;         // from a radio button to its label
constexpr GdiColour kOffText = 0x6A625A;  // a label that cannot be chosen (0x00BBGGRR)

QString T(const char* key) { return QString::fromStdString(app::Text(key)); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

QString ListStyle() {
    return QString(
               "QListWidget { background: #121519; color: #C8C8C8; border: 1px solid #2c323d; outline: 0; }"
               "QListWidget::item { padding: 2px 4px; }"
               "QListWidget::item:hover { background: rgba(255,255,255,24); }"
               "QListWidget::item:selected { background: #1d4a63; color: #ffffff; }") +
           kDarkScrollBarStyle;
}

// The icon of a desktop entry: a theme icon name or a picture file.
QIcon EntryIcon(const std::string& icon) {
    // An empty name gives a null icon, which FillRunning replaces with the generic picture.
    if (icon.empty()) return {};
    const QString i = Q(icon);
    // An absolute path becomes an icon only when the file exists; any other text is looked up as a
    // theme icon name.
    if (i.startsWith('/')) return QFileInfo(i).isFile() ? QIcon(i) : QIcon();
    return QIcon::fromTheme(i);
}

}  // namespace

CAppLinkDlg::CAppLinkDlg(QWidget* parent, CAppFollow& follow, profiles::ProfileRecord* profile)
    : CSkinDialog(parent),
      m_follow(follow),
      m_profile(profile),
      m_headingFont(m_textFont),
      m_noteFont(m_textFont) {
    setObjectName("CAppLinkDlg");
    // Qt reports a pixel size of -1 for a font set in points, so 14 is used then; the heading is
    // never below 12 px.
    m_headingFont.setPixelSize(std::max(12, m_textFont.pixelSize() > 0 ? m_textFont.pixelSize() : 14));
    m_noteFont.setWeight(QFont::Normal);
    // The note font is one pixel smaller than the heading and no smaller than 11 px.
    m_noteFont.setPixelSize(std::max(11, m_headingFont.pixelSize() - 1));
    setAccessibleName(T("tc_follow_button"));
}

CAppLinkDlg::~CAppLinkDlg() = default;

std::unique_ptr<CPngBtn> CAppLinkDlg::Label(const QRect& r, const QString& text) {
    // A text on the dialog's own background that answers clicks like the control beside it.
    auto b = std::make_unique<CPngBtn>();
    b->setParent(this);
    // All three states show the dialog background, so the label looks like plain text while still
    // acting as a button.
    b->SetImages(r.x(), r.y(), r.width(), r.height(), &m_bg, &m_bg, &m_bg);
    b->SetText(text, 1);
    b->SetTextFormat(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine);
    b->SetTextColours(gVar.opt.Btn_txt_clr_ov, gVar.opt.Txt_clr, gVar.opt.Txt_clr);
    b->SetButtonFont(m_textFont);
    b->setGeometry(r);
    b->setAccessibleName(text);
    b->setCursor(Qt::PointingHandCursor);
    b->MarkCreated(true);
    b->show();
    return b;
}

std::unique_ptr<CPngBtn> CAppLinkDlg::TextButton(QPoint at, const QString& text) {
    auto b = std::make_unique<CPngBtn>();
    CreateImageButton(b.get(), this, &m_bg, &at, "button_nr.png", "button_ov.png", "button_nr.png", false,
                      gVar.opt.BtnTips != 0, &text, at.x(), at.y());
    b->SetButtonFont(m_textFont);
    b->setAccessibleName(text);
    return b;
}

bool CAppLinkDlg::Init() {
    m_bInited = true;
    m_bg = LoadPicture(FixedSkinFolder() + "linkdlg.png");
    m_bHaveBackground = HasPicture(m_bg);
    if (!m_bHaveBackground) {
        // No picture, no dialog: it closes at once and the links stay as they are.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return false;
    }
    resize(m_bg.size());
    if (QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr)
        move(PlaceDialog(owner->frameGeometry(), m_bg.width(), m_bg.height(), screen()->size()));
    BuildFrame(40, Buttons::kOkInCancelPlace);
    m_ok->setAccessibleName(T("tc_ok"));
    m_close->setAccessibleName(T("tc_ok"));
    const bool tips = gVar.opt.BtnTips != 0;

    m_running = new QListWidget(this);
    m_running->setObjectName("runningList");
    m_running->setAccessibleName(T("tc_follow_running"));
    m_running->setGeometry(kRunList);
    m_running->setIconSize(QSize(kIconSize, kIconSize));
    m_running->setStyleSheet(ListStyle());
    m_running->setFont(m_noteFont);
    m_running->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_running->setTextElideMode(Qt::ElideRight);
    connect(m_running, &QListWidget::currentRowChanged, this, [this] { FillPattern(); });

    m_links = new QListWidget(this);
    m_links->setObjectName("linkList");
    m_links->setAccessibleName(T("tc_follow_links"));
    m_links->setGeometry(kLinkList);
    m_links->setStyleSheet(ListStyle());
    m_links->setFont(m_noteFont);
    m_links->setWordWrap(false);
    m_links->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_links->setTextElideMode(Qt::ElideRight);
    m_remove = TextButton(kRemoveAt, T("tc_follow_remove"));

    // Builds three radio buttons, each with a clickable label kKindLabelGap to its right;
    // OnCommand treats the radio and its label alike.
    for (int k = 0; k < 3; ++k) {
        const QPoint at(kKindLeft[k], kKindTop + 4);
        auto& b = m_kinds[static_cast<size_t>(k)];
        b = std::make_unique<CPngBtn>();
        CreateImageButton(b.get(), this, &m_bg, &at, "radio_nr.png", "radio_ov.png", "radio_dn.png", true,
                          tips, nullptr, at.x(), at.y());
        b->setAccessibleName(T(kKindTexts[k]));
        m_kindLabels[static_cast<size_t>(k)] =
            Label(QRect(kKindLeft[k] + kKindLabelGap, kKindTop, kLabelWidth[k], 26), T(kKindTexts[k]));
    }
    m_pattern = MakeEdit(kPatternRect, kPatternId);
    m_pattern->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // FillPattern cuts text from a running application to the same limit.
    m_pattern->setMaxLength(static_cast<int>(profiles::kMaxPatternBytes));
    m_pattern->setPlaceholderText(T("tc_follow_pattern"));
    m_pattern->setAccessibleName(T("tc_follow_pattern"));
    connect(m_pattern, &QLineEdit::returnPressed, this, [this] { AddLink(); });
    m_link = TextButton(kLinkAt, T("tc_follow_link"));

    const QPoint box(20, kOptionTop + 1);
    m_desktop = std::make_unique<CPngBtn>();
    CreateImageButton(m_desktop.get(), this, &m_bg, &box, "check_nr.png", "check_ov.png", "check_dn.png",
                      true, tips, nullptr, box.x(), box.y());
    m_desktop->setAccessibleName(T("tc_follow_desktop"));
    m_desktopLabel = Label(kDesktopLabel, T("tc_follow_desktop"));
    const QPoint sw(330, kOptionTop + 1);
    m_auto = std::make_unique<CPngBtn>();
    CreateImageButton(m_auto.get(), this, &m_bg, &sw, "sw_off.png", "sw_off.png", "sw_on.png", true, tips,
                      nullptr, sw.x(), sw.y());
    m_auto->setAccessibleName(T("tc_follow_auto"));
    m_autoLabel = Label(kAutoLabel, T("tc_follow_auto"));

    // Tab order: the lists, the kinds' pattern, the link button is reached by Enter in the pattern.
    setTabOrder(m_running, m_pattern);
    setTabOrder(m_pattern, m_links);

    // What runs now (this starts listening to the desktop when nothing did yet).
    m_apps = m_follow.Engine().RunningApps();
    // m_focus decides which kinds can be chosen and whether the note about programs only is drawn.
    m_focus = m_follow.Engine().Source() && m_follow.Engine().Source()->FollowsFocus();
    FillRunning();
    // The default kind is the window class when the source follows the focus, else the program.
    SetKind(m_focus ? LinkKind::kClass : LinkKind::kExe);
    Refresh();
    // Keeps the links, the desktop box and the auto switch current when the engine reports a
    // change.
    connect(&m_follow, &CAppFollow::Changed, this, [this] { Refresh(); });
    return true;
}

void CAppLinkDlg::FillRunning() {
    const platform::DesktopEntries entries = platform::DesktopEntries::Load();
    const QIcon generic(QPixmap::fromImage(LoadPicture(GetSkinFolder() + "appwin.png")));
    struct Row {
        QString text;
        QIcon icon;
        int index;
    };
    std::vector<Row> rows;
    for (size_t i = 0; i < m_apps.size(); ++i) {
        const platform::ActiveApp& a = m_apps[i];
        const platform::DesktopEntry* e = entries.Find(a);
        // Uses the desktop entry's name, else the executable name, else the window class.
        QString name = e ? Q(e->name) : Q(!a.exeName.empty() ? a.exeName : a.windowClass);
        // The window's own words where there is one: its title, else its program.
        const QString detail = !a.title.empty() ? Q(a.title) : Q(a.exeName);
        // Example: name "Firefox" and title "Start Page" give "Firefox — Start Page"; a detail
        // equal to the name is not repeated.
        if (!detail.isEmpty() && detail != name) name += QStringLiteral(" \u2014 ") + detail;
        QIcon icon = e ? EntryIcon(e->icon) : QIcon();
        if (icon.isNull()) icon = generic;
        rows.push_back({name, icon, static_cast<int>(i)});
    }
    // Rows are sorted case-insensitively by their shown text, and each keeps its index in m_apps,
    // so the sort does not break the mapping.
    std::sort(rows.begin(), rows.end(),
              [](const Row& x, const Row& y) { return x.text.compare(y.text, Qt::CaseInsensitive) < 0; });
    m_running->clear();
    for (const Row& r : rows) {
        auto* item = new QListWidgetItem(r.icon, r.text, m_running);
        item->setData(kRoleApp, r.index);
        item->setToolTip(Q(m_apps[static_cast<size_t>(r.index)].Describe()));
    }
}

void CAppLinkDlg::FillLinks() {
    // Two lines a link: the profile, then what it matches (each cut at the list's edge).
    const profiles::AppLinks& l = m_follow.Engine().Store().Links();
    // The selection is restored by row position, not by link, and only when that row still exists
    // after the refill.
    const int keep = m_links->currentRow();
    m_links->clear();
    auto add = [&](const QString& profile, const QString& what, int index) {
        auto* item = new QListWidgetItem(profile + "\n" + what, m_links);
        item->setData(kRoleLink, index);
        item->setToolTip(profile + ": " + what);
    };
    // The desktop profile comes first, with index -1, which RemoveSelected treats as the desktop
    // profile.
    if (l.HasDesktop()) add(Q(l.desktopName), T("tc_follow_when_none"), -1);
    for (size_t i = 0; i < l.links.size(); ++i) {
        const profiles::AppLink& k = l.links[i];
        // The second line shows the kind's text, a colon and the pattern.
        add(Q(k.profileName), QString("%1: %2").arg(T(kKindTexts[static_cast<int>(k.kind)]), Q(k.pattern)),
            static_cast<int>(i));
    }
    if (keep >= 0 && keep < m_links->count()) m_links->setCurrentRow(keep);
}

void CAppLinkDlg::Refresh() {
    FillLinks();
    const profiles::AppLinks& l = m_follow.Engine().Store().Links();
    // Checked only when a desktop profile exists and it is this dialog's profile.
    m_desktop->SetChecked(m_profile && l.HasDesktop() && l.desktopId == m_profile->dwID);
    // The auto switch shows the inverse of the pause.
    m_auto->SetChecked(!m_follow.Paused());
    update();
}

void CAppLinkDlg::SetKind(LinkKind kind) {
    // Without the focus only programs can match: the window's class and title are not known.
    if (!m_focus && kind != LinkKind::kExe) return;
    m_kind = kind;
    for (int k = 0; k < 3; ++k) {
        const bool on = m_focus || k == static_cast<int>(LinkKind::kExe);
        CPngBtn* label = m_kindLabels[static_cast<size_t>(k)].get();
        m_kinds[static_cast<size_t>(k)]->SetChecked(k == static_cast<int>(kind));
        m_kinds[static_cast<size_t>(k)]->setEnabled(on);
        label->setEnabled(on);
        // Disabled labels are drawn in the off colour; enabled labels keep the colours Label gave
        // them.
        if (!on) label->SetTextColours(kOffText, kOffText, kOffText);  // what cannot be chosen looks so
    }
    // Refills the pattern for the new kind from the selected application.
    FillPattern();
}

void CAppLinkDlg::FillPattern() {
    QListWidgetItem* item = m_running ? m_running->currentItem() : nullptr;
    // With no application selected, the text the user typed stays.
    if (!item) return;
    const platform::ActiveApp& a = m_apps[static_cast<size_t>(item->data(kRoleApp).toInt())];
    std::string text;
    switch (m_kind) {
        case LinkKind::kExe:
            // Under Wine the executable is the loader; the name the program was started as tells.
            text = !a.commandName.empty() && a.commandName != a.exeName &&
                           a.commandName.find('.') != std::string::npos
                       ? a.commandName
                       : a.exeName;
            break;
        case LinkKind::kClass:
            // Falls back to the window instance when the class is empty.
            text = !a.windowClass.empty() ? a.windowClass : a.instance;
            break;
        case LinkKind::kTitle:
            text = a.title;
            break;
    }
    // The text is cut to kMaxPatternBytes characters, matching the edit's maximum length.
    m_pattern->setText(Q(text).left(static_cast<int>(profiles::kMaxPatternBytes)));
}

bool CAppLinkDlg::Save() {
    QString error;
    // On failure the commit's reason is shown; callers refresh the view in both cases.
    if (m_follow.Commit(&error)) return true;
    platform::ShowMessage(error.toStdString(), "Error");
    return false;
}

void CAppLinkDlg::AddLink() {
    if (!m_profile) return;
    // Surrounding spaces are trimmed; a pattern that is empty after trimming only shows the
    // prompt.
    const QString pattern = m_pattern->text().trimmed();
    if (pattern.isEmpty()) {
        platform::ShowMessage(app::Text("tc_follow_choose"), "");
        return;
    }
    // Add returns a reason when it refuses the link; the reason is shown and nothing is saved.
    if (auto why = m_follow.Engine().Store().Add(*m_profile, m_kind, pattern.toStdString())) {
        platform::ShowMessage(*why, "");
        return;
    }
    Save();
    Refresh();
    // Selects the last row of the refreshed list.
    m_links->setCurrentRow(m_links->count() - 1);
}

void CAppLinkDlg::RemoveSelected() {
    QListWidgetItem* item = m_links->currentItem();
    if (!item) return;
    profiles::AppLinkStore& store = m_follow.Engine().Store();
    const int i = item->data(kRoleLink).toInt();
    // Index -1 is the desktop profile row, so the desktop profile is cleared.
    if (i < 0) {
        store.SetDesktop(nullptr);
    } else if (static_cast<size_t>(i) < store.Links().links.size()) {
        // Copied by value, so the profile, kind and pattern stay valid while Remove changes the
        // vector.
        const profiles::AppLink l = store.Links().links[static_cast<size_t>(i)];
        store.Remove(l.profileId, l.kind, l.pattern);
    }
    Save();
    Refresh();
}

void CAppLinkDlg::ToggleDesktop() {
    if (!m_profile) return;
    // A checked box clears the desktop profile and an unchecked one makes this profile the desktop
    // profile; Refresh then sets the box from the store.
    m_follow.Engine().Store().SetDesktop(m_desktop->Checked() ? nullptr : m_profile);
    Save();
    Refresh();
}

void CAppLinkDlg::OnCommand(CPngBtn* sender) {
    for (int k = 0; k < 3; ++k)
        if (sender == m_kinds[static_cast<size_t>(k)].get() ||
            sender == m_kindLabels[static_cast<size_t>(k)].get())
            return SetKind(static_cast<LinkKind>(k));
    if (sender == m_link.get()) return AddLink();
    if (sender == m_remove.get()) return RemoveSelected();
    if (sender == m_desktop.get() || sender == m_desktopLabel.get()) return ToggleDesktop();
    if (sender == m_auto.get() || sender == m_autoLabel.get()) {
        // Refresh then sets the switch again from the engine's pause state.
        m_follow.SetPaused(m_auto->Checked());
        return Refresh();
    }
    // Any other sender, such as OK or close, goes to the base dialog.
    CSkinDialog::OnCommand(sender);
}

// Each text is drawn on one line, elided at its rectangle's right edge.
void CAppLinkDlg::PaintContent(QPainter& p) {
    const QColor text = QColorFromGdi(gVar.opt.Txt_clr);
    auto line = [&](const QRect& r, const QString& s, const QFont& f) {
        p.setFont(f);
        p.setPen(text);
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(s, Qt::ElideRight, r.width()));
    };
    const QString name = m_profile ? Q(m_profile->Name()) : QString();
    line(kTitleRect, T("tc_follow_title").arg(name), m_headingFont);
    line(kStatusRect, m_follow.StatusText(), m_noteFont);
    // The note that only programs can match is drawn only when the source does not follow the
    // focus.
    if (!m_focus) line(kNoteRect, T("tc_follow_only_exe"), m_noteFont);
    line(kRunHeading, T("tc_follow_running"), m_headingFont);
    line(kLinkHeading, T("tc_follow_links"), m_headingFont);
}

// Lists each text wider than its place. Buttons lose 4 px and the pattern placeholder 8 px of
// their width as margin.
QStringList CAppLinkDlg::CutTexts() const {
    QStringList cut;
    auto check = [&](const QString& s, const QFont& f, int width) {
        if (QFontMetrics(f).horizontalAdvance(s) > width) cut << s;
    };
    check(T("tc_follow_running"), m_headingFont, kRunHeading.width());
    check(T("tc_follow_links"), m_headingFont, kLinkHeading.width());
    check(T("tc_follow_title").arg(m_profile ? Q(m_profile->Name()) : QString()), m_headingFont,
          kTitleRect.width());
    if (!m_focus) check(T("tc_follow_only_exe"), m_noteFont, kNoteRect.width());
    for (const CPngBtn* b :
         {m_kindLabels[0].get(), m_kindLabels[1].get(), m_kindLabels[2].get(), m_desktopLabel.get(),
          m_autoLabel.get(), m_link.get(), m_remove.get(), m_ok.get()})
        if (b) check(b->Text(), m_textFont, b->width() - 4);
    check(m_pattern ? m_pattern->placeholderText() : QString(), m_textFont, kPatternRect.width() - 8);
    return cut;
}

}  // namespace tarsel::gui
