/*
 * The recoil-pattern page edits the entries (moves, delays, clicks, presses, releases) of the
 * macro selected in the library. m_entries is the working copy: ShowSelectedMacro fills it from
 * the macro, RebuildList and ShowFields draw the list and value fields from it, and each edit ends
 * in MarkChanged, which stores the entries back into the macro and writes the file when
 * AutoSaveMacro is set. A missing or sealed macro blocks editing through SettingsLocked. Buttons
 * and menus reach Insert through OnCommand and OnMenuChoice, and InsertEntries puts new lines
 * after the selected row.
 */
#include "gui/keys/BulletDlg.h"

#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <climits>

#include "core/app/MacroRules.h"
#include "core/config/GlobalVars.h"
#include "core/keys/KeyCatalogue.h"
#include "core/keys/MacroLimits.h"
#include "core/platform/Texts.h"
#include "gui/keys/NewBulletDlg.h"
#include "gui/ui/Picture.h"
#include "gui/ui/PngBtn.h"
#include "gui/ui/SkinMenu.h"
#include "gui/ui/UiMessage.h"

namespace tarsel::gui {

using app::gVar;
using keys::RecoilKind;

namespace {

// A click's value keeps its button code in the low byte and the hold time from bit 16 up. For
// example, code 0xF0 with this hold gives 0xF0 | (20 << 16) = 0x1400F0.
constexpr uint32_t kFireHold = 20;  // the fire button's click: hold 20 ms

// Returns the list icon for each entry kind. A value outside the enum gets no icon.
QString Picture(RecoilKind k) {
    switch (k) {
        case RecoilKind::Move:
            return QStringLiteral("flag.png");
        case RecoilKind::Click:
            return QStringLiteral("fire.png");
        case RecoilKind::Delay:
            return QStringLiteral("mac_delay.png");
        case RecoilKind::Press:
            return QStringLiteral("mac_keydn.png");
        case RecoilKind::Release:
            return QStringLiteral("mac_keyup.png");
    }
    return {};
}

}  // namespace

// A code equal to fireCode is shown with the fire text, not its key name. For example, a click of
// 0x1400F0 with fireCode 0xF0 reads as the fire text followed by "20 ms".
QString RecoilEntryText(const keys::RecoilEntry& e, uint8_t fireCode) {
    auto code = [&](int c) { return c == fireCode ? UiText("tc_bullet5") : CodeText(c); };
    switch (e.kind) {
        case RecoilKind::Move:
            return QStringLiteral("%1     X= %2,   Y= %3")
                .arg(UiText("tc_bullet1"))
                .arg(keys::RecoilMoveX(e.value))
                .arg(keys::RecoilMoveY(e.value));
        case RecoilKind::Delay:
            return QStringLiteral("%1 ms").arg(e.value);
        case RecoilKind::Click:
            return QStringLiteral("%1        %2 ms").arg(code(e.value & 0xFF)).arg(e.value >> 16);
        case RecoilKind::Press:
        case RecoilKind::Release:
            return code(static_cast<int>(e.value & 0xFF));
    }
    return {};
}

// Controls are placed at offsets from Macro_Opt_X and rcKeyList.top. The two value fields start
// hidden; ShowFields shows them for the selected entry's kind.
CBulletDlg::CBulletDlg(QWidget* parent) : CLibraryPage(parent, keys::RecoilMacros()) {
    setObjectName(QStringLiteral("CBulletDlg"));
    setWindowTitle(QStringLiteral("TarselMsgTopWindow"));
    const int x = gVar.opt.Macro_Opt_X;
    const int y = gVar.opt.rcKeyList.top;
    m_new = MakeButton("btn_nr.png", "btn_ov.png", "btn_ov.png", QPoint(x, y), UiText("tc_macro_msg5"));
    m_fire = MakeButton("btn_nr.png", "btn_ov.png", "btn_ov.png", QPoint(x, y + 36), UiText("tc_bullet5"));
    m_insert = MakeButton("keymenu_nr.png", "keymenu_ov.png", "keymenu_ov.png", QPoint(x, y + 264),
                          UiText("tc_macro_loop"));
    BuildLoopControls(x, y + 110);
    for (int i = 0; i < 2; ++i) {
        auto* f = new QLineEdit(this);
        f->setGeometry(x + i * 110, y + 334, 70, 22);
        // The validator accepts only an optional minus and up to six digits, so a typed number can
        // still be out of range; SetRecoilValues decides what is kept.
        f->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,6}")), f));
        f->setStyleSheet(
            QStringLiteral("QLineEdit { color: #C8C8C8; background: #141414; border: 1px solid #505050; }"));
        f->hide();
        // Each keystroke in a field is written back at once, with the field's index.
        connect(f, &QLineEdit::textEdited, this, [this, i] { OnFieldEdited(i); });
        m_fields[static_cast<size_t>(i)] = f;
    }
    connect(m_list, &CTreeCtrlEx::RightClicked, this,
            [this](QTreeWidgetItem* it, QPoint at) { OpenEntryMenu(it, at); });
    connect(m_list, &CTreeCtrlEx::ItemClicked, this, [this](QTreeWidgetItem*) { ShowFields(); });
    connect(m_list, &CTreeCtrlEx::DeletePressed, this, [this] { DeleteEntry(); });
    // A double click opens the entry's values in the query dialog.
    connect(m_list, &CTreeCtrlEx::ItemDoubleClicked, this, [this](QTreeWidgetItem* it) { EditEntry(it); });
    // Starts with an empty list and hidden fields until a macro is selected.
    ClearEntries();
}

CBulletDlg::~CBulletDlg() = default;

// These are the bounds StoreRecoilEntries works within: event count and repeat come from
// gMacroLimits, and delays must be 1 to 65535 ms.
keys::MacroWriteLimits CBulletDlg::Limits() const {
    const app::MacroLimits& l = app::gMacroLimits;
    keys::MacroWriteLimits w;
    w.maxEvents = l.MaxEvents;
    w.minDelay = 1;
    w.maxDelay = 65535;
    w.maxRepeat = static_cast<uint32_t>(l.MaxRepeat);
    return w;
}

// Editing is locked with no selected macro or a sealed one. Each editing path checks this before
// touching m_entries.
bool CBulletDlg::SettingsLocked() const {
    const keys::StMacro* m = Selected();
    return !m || m->IsSealed();
}

// Passes one of three fixed masks to LibraryMenuBits: empty space (which also depends on
// MacroDir), a folder, or a macro.
uint32_t CBulletDlg::MenuBits(QTreeWidgetItem* item) const {
    if (!item) return LibraryMenuBits(gVar.opt.MacroDir ? 0x1312 : 0x010);
    return LibraryMenuBits(CTreeCtrlEx::IsFolder(item) ? 0x1337 : 0x1B28);
}

// Returns -1 unless the current item is also selected. Rows follow m_entries in order, except a
// sealed macro's single placeholder row, which callers rule out through the sealed check.
int CBulletDlg::SelectedEntry() const {
    QTreeWidgetItem* it = m_list->currentItem();
    return it && it->isSelected() ? m_list->indexOfTopLevelItem(it) : -1;
}

// An out-of-range select leaves no row current. That covers -1, and also min(0, -1) after the last
// entry is deleted. ShowFields runs last so the fields follow the new selection.
void CBulletDlg::RebuildList(int select) {
    m_list->clear();
    const keys::StMacro* m = Selected();
    if (m && m->IsSealed()) {
        m_list->AddEntry(UiText("tc_macro_msg34"), QString(), 0, -1);
    } else {
        // With no macro, the left-button code stands in as the fire code.
        const uint8_t fire = m ? m->FireCode() : uint8_t{keys::kEvLeftButton};
        for (const keys::RecoilEntry& e : m_entries)
            m_list->AddEntry(RecoilEntryText(e, fire), Picture(e.kind), e.value, static_cast<int>(e.kind));
        if (select >= 0 && select < m_list->topLevelItemCount())
            m_list->setCurrentItem(m_list->topLevelItem(select));
    }
    ShowFields();
}

// Both fields are hidden and both headings cleared first. A press, a release or no selection
// therefore shows nothing. update() repaints the headings that paintEvent draws.
void CBulletDlg::ShowFields() {
    const int i = SelectedEntry();
    const keys::StMacro* m = Selected();
    for (QLineEdit* f : m_fields) f->hide();
    m_fieldHeads[0].clear();
    m_fieldHeads[1].clear();
    if (i >= 0 && i < static_cast<int>(m_entries.size()) && m && !m->IsSealed()) {
        const keys::RecoilEntry& e = m_entries[static_cast<size_t>(i)];
        switch (e.kind) {
            case RecoilKind::Move:
                m_fieldHeads[0] = UiText("tc_bullet7");
                m_fieldHeads[1] = UiText("tc_bullet8");
                m_fields[0]->setText(QString::number(keys::RecoilMoveX(e.value)));
                m_fields[1]->setText(QString::number(keys::RecoilMoveY(e.value)));
                m_fields[0]->show();
                m_fields[1]->show();
                break;
            case RecoilKind::Delay:
                m_fieldHeads[0] = UiText("tc_bullet2");
                m_fields[0]->setText(QString::number(e.value));
                m_fields[0]->show();
                break;
            case RecoilKind::Click:
                m_fieldHeads[0] = UiText("tc_bullet6");
                m_fields[0]->setText(QString::number(e.value >> 16));
                m_fields[0]->show();
                break;
            default:
                break;
        }
    }
    update();
}

// Reads both current values, replaces the edited one and writes the pair back. Text such as "-"
// converts to 0. When SetRecoilValues returns this field's bit, the field is reset to "0". Only
// the row's text is updated, because a full rebuild would rewrite the fields through ShowFields.
void CBulletDlg::OnFieldEdited(int fi) {
    const int i = SelectedEntry();
    if (SettingsLocked() || i < 0 || i >= static_cast<int>(m_entries.size())) return;
    keys::RecoilEntry& e = m_entries[static_cast<size_t>(i)];
    if (e.kind == RecoilKind::Press || e.kind == RecoilKind::Release) return;
    std::array<int, 2> v = EntryValues(e);
    const long typed = m_fields[static_cast<size_t>(fi)]->text().toLong();
    v[static_cast<size_t>(fi)] = static_cast<int>(std::clamp<long>(typed, INT_MIN, INT_MAX));
    if (keys::SetRecoilValues(e, v[0], v[1]) & (1 << fi)) m_fields[static_cast<size_t>(fi)]->setText("0");
    const uint8_t fire = Selected()->FireCode();
    if (QTreeWidgetItem* it = m_list->topLevelItem(i)) it->setText(0, RecoilEntryText(e, fire));
    MarkChanged(keys::kMacroEventsChanged);
}

// Returns the values in the order the fields and the value dialog use. A click yields its hold
// time from the upper bits; a press or release yields zeros.
std::array<int, 2> CBulletDlg::EntryValues(const keys::RecoilEntry& e) {
    switch (e.kind) {
        case RecoilKind::Move:
            return {keys::RecoilMoveX(e.value), keys::RecoilMoveY(e.value)};
        case RecoilKind::Delay:
            return {static_cast<int>(e.value), 0};
        case RecoilKind::Click:
            return {static_cast<int>(e.value >> 16), 0};
        default:
            return {0, 0};
    }
}

// Selects the row and shows its fields before asking. A cancelled dialog leaves the entry
// unchanged.
void CBulletDlg::EditEntry(QTreeWidgetItem* item) {
    const int i = item ? m_list->indexOfTopLevelItem(item) : -1;
    if (SettingsLocked() || i < 0 || i >= static_cast<int>(m_entries.size())) return;  // sealed: silently
    keys::RecoilEntry& e = m_entries[static_cast<size_t>(i)];
    QStringList labels;
    switch (e.kind) {
        case RecoilKind::Move:
            labels = {QStringLiteral("X  (-127 ~ 127)"), QStringLiteral("Y  (-127 ~ 127)")};
            break;
        case RecoilKind::Delay:
            labels = {UiText("tc_bullet2")};
            break;
        case RecoilKind::Click:
            labels = {UiText("tc_bullet6")};
            break;
        default:
            return;  // a press or release has no value
    }
    m_list->setCurrentItem(item);
    ShowFields();
    std::array<int, 2> values = EntryValues(e);
    if (!m_dialogs.askValues(labels, &values)) return;
    keys::SetRecoilValues(e, values[0], values[1]);
    RebuildList(i);
    MarkChanged(keys::kMacroEventsChanged);
}

void CBulletDlg::ClearEntries() {
    m_entries.clear();
    RebuildList(-1);
}

// Loop settings are shown first. The macro's events are then split into entries, using
// EventsPerRecording.
void CBulletDlg::ShowSelectedMacro() {
    const keys::StMacro* m = Selected();
    if (!m) return ClearEntries();
    ShowLoop(*m);
    m_entries = keys::RecoilEntriesFromMacro(*m, app::EventsPerRecording());
    RebuildList(-1);
}

// Sealed or missing macros are left untouched. For an events change, the entries are stored within
// Limits(). If the row count no longer matches m_entries afterwards, the list is rebuilt, keeping
// the old selection or the last row.
void CBulletDlg::MarkChanged(uint32_t bits) {
    keys::StMacro* m = Selected();
    if (!m || m->IsSealed()) return;
    m->dwState |= bits;
    if (bits & keys::kMacroSettingsChanged) StoreLoop(*m);
    if (bits & keys::kMacroEventsChanged) {
        const int sel = SelectedEntry();
        keys::StoreRecoilEntries(m_entries, *m, Limits());
        if (m_list->topLevelItemCount() != static_cast<int>(m_entries.size()))
            RebuildList(std::min(sel, static_cast<int>(m_entries.size()) - 1));
    }
    // With auto-save on, the selected node's file is written after each change.
    if (gVar.opt.AutoSaveMacro && !Flush(m_selNode)) Say(QStringLiteral("Write macro file failed."));
}

// Flushes all pending macro files before the page hides.
void CBulletDlg::hideEvent(QHideEvent* e) {
    FlushAll();
    CLibraryPage::hideEvent(e);
}

// Tests can run the name dialog through runNewPattern, after Init, instead of exec. The typed name
// is cut to kMacroNameMax and cleaned, and a name already in the target folder is refused. The new
// pattern gets the dirty bits before it is added and shown.
void CBulletDlg::NewMacro() {
    if (keys::BulletList.Full()) {
        Say(QStringLiteral("The number of bullet is up to the maximum"));
        return;
    }
    CNewBulletDlg dlg(this);
    bool ok = false;
    if (runNewPattern) {
        dlg.Init();
        ok = runNewPattern(dlg);
    } else {
        ok = dlg.exec() == QDialog::Accepted;
    }
    if (!ok) return;
    QString typed = dlg.Name().left(static_cast<int>(keys::kMacroNameMax));
    const std::optional<std::string> name = app::CleanMacroName(typed.toStdString());
    if (!name) {
        Say(QString(app::kInvalidName));
        return;
    }
    QTreeWidgetItem* parent = TargetFolder();
    const QString qname = QString::fromStdString(*name);
    if (m_tree->FindChild(parent, qname)) {
        Say(UiText("tc_macro_msg8"));
        return;
    }
    keys::StMacro pattern = keys::MakeRecoilPattern(*name, dlg.Request());
    pattern.dwState |= keys::kMacroDirtyBits;
    keys::StMacro* m = keys::BulletList.Add(pattern);
    AddNodeFor(m, parent, qname);
    ShowSelectedMacro();
    if (gVar.opt.AutoSaveMacro && !Flush(m_selNode)) Say(QStringLiteral("Write macro file failed."));
}

// Refuses when the entries' weight has already reached the maximum. New lines go after the
// selected row, or at the end with no selection, and the last inserted line is selected. For
// example, with row 2 selected, two lines land at 3 and 4, and row 4 is selected.
void CBulletDlg::InsertEntries(const keys::RecoilEntries& lines) {
    if (SettingsLocked() || lines.empty()) return;
    if (keys::RecoilWeight(m_entries) >= keys::kRecoilWeightMax) {
        Say(UiText("tc_bullet16"));
        return;
    }
    const int sel = SelectedEntry();
    const int at = sel < 0 ? static_cast<int>(m_entries.size()) : sel + 1;
    m_entries.insert(m_entries.begin() + at, lines.begin(), lines.end());
    RebuildList(at + static_cast<int>(lines.size()) - 1);
    MarkChanged(keys::kMacroEventsChanged);
}

// Inserts a click of the macro's own fire code with the standard hold.
void CBulletDlg::InsertFire() {
    const keys::StMacro* m = Selected();
    if (!m) return Say(UiText("tc_macro_msg1"));
    InsertEntries({{RecoilKind::Click, m->FireCode() | (kFireHold << 16)}});
}

// A keystroke inserts a press and a release of the same code; a key of 0 or below cancels. A move
// starts at 0,0. A delay is clamped to 1 to 65535. Mouse codes from left button to wheel down
// become clicks. Any other code is ignored.
void CBulletDlg::Insert(int code) {
    if (!Selected()) return Say(UiText("tc_macro_msg1"));
    if (SettingsLocked()) return;
    if (code == keys::kInsertKeystroke) {
        const int key = m_dialogs.askKey(UiText("tc_msg10"));  // the stored code of the key's position
        if (key <= 0) return;
        const auto c = static_cast<uint8_t>(key);
        return InsertEntries({{RecoilKind::Press, c}, {RecoilKind::Release, c}});
    }
    if (code == keys::kInsertMoveDialog)
        return InsertEntries({{RecoilKind::Move, keys::RecoilMoveValue(0, 0)}});
    if (code == keys::kInsertDelay) {
        int n = 0;
        if (!m_dialogs.askNumber(UiText("tc_bullet2"), &n)) return;
        return InsertEntries({{RecoilKind::Delay, static_cast<uint32_t>(std::clamp(n, 1, 65535))}});
    }
    if (code >= keys::kEvLeftButton && code <= keys::kEvWheelDown)
        return InsertEntries({{RecoilKind::Click, static_cast<uint32_t>(code) | (kFireHold << 16)}});
}

// After a delete, the selection moves to the row now at i, or to the new last row. Deleting the
// only entry selects nothing.
void CBulletDlg::DeleteEntry() {
    const int i = SelectedEntry();
    if (SettingsLocked() || i < 0 || i >= static_cast<int>(m_entries.size())) return;
    m_entries.erase(m_entries.begin() + i);
    RebuildList(std::min(i, static_cast<int>(m_entries.size()) - 1));
    MarkChanged(keys::kMacroEventsChanged);
}

namespace {
// Each item id packs kEntryInsert in the low 16 bits and the insert code in the upper 16;
// OnMenuChoice unpacks them. The first button (0xF0) is always listed. Button i, with code 0xF0 +
// i, is listed only when bit i of MacroHasMsKey is set.
std::vector<MenuItemEx> RecoilInsertItems() {
    std::vector<MenuItemEx> items;
    auto add = [&](const char* key, int code) {
        items.push_back(MakeMenuItem(kEntryInsert | (static_cast<uint32_t>(code) << 16), app::Text(key)));
    };
    add("tc_stroke", keys::kInsertKeystroke);
    add("tc_bullet1", keys::kInsertMoveDialog);
    add("tc_macro_msg16", keys::kInsertDelay);
    static const char* kButtons[] = {"tc_click", "tc_menu",     "tc_middle",    "tc_forward",
                                     "tc_back",  "tc_scrollup", "tc_scrolldown"};
    add(kButtons[0], 0xF0);
    for (int i = 1; i < 7; ++i)
        if (gVar.opt.MacroHasMsKey & (1 << i)) add(kButtons[i], 0xF0 + i);
    return items;
}
}  // namespace

// Opens just below the insert button.
void CBulletDlg::OpenInsertMenu() {
    OpenMenu(RecoilInsertItems(), m_insert->mapToGlobal(QPoint(0, m_insert->height())), true);
}

// The right-click menu holds the same insert items, plus delete when a row was hit.
void CBulletDlg::OpenEntryMenu(QTreeWidgetItem* item, QPoint globalPos) {
    std::vector<MenuItemEx> items = RecoilInsertItems();
    if (item) items.push_back(MakeMenuItem(kEntryDelete, app::Text("tc_macro_msg10")));
    OpenMenu(items, globalPos, false);
}

// Clears the insert-button flag, then dispatches on the low 16 bits of the id. Insert takes its
// code from the upper bits.
void CBulletDlg::OnMenuChoice(uint32_t id, bool) {
    m_bInsertButtonMenu = false;
    if ((id & 0xFFFF) == kEntryInsert) return Insert(static_cast<int>(id >> 16));
    if ((id & 0xFFFF) == kEntryDelete) return DeleteEntry();
}

// The insert button needs a selected macro. Any other sender goes to the loop controls.
void CBulletDlg::OnCommand(QObject* sender) {
    if (sender == m_new.get())
        NewMacro();
    else if (sender == m_fire.get())
        InsertFire();
    else if (sender == m_insert.get())
        Selected() ? OpenInsertMenu() : Say(UiText("tc_macro_msg1"));
    else
        OnLoopCommand(sender);
}

// Each visible field gets its heading 26 px above it: the heading sits at top + 308, the field at
// top + 334.
void CBulletDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintTexts(p, "tc_bullet9", {{80, "tc_bullet20"}, {238, "tc_macro_loop"}});
    for (int i = 0; i < 2; ++i)
        if (m_fields[static_cast<size_t>(i)]->isVisible())
            p.drawText(QRect(m_fields[static_cast<size_t>(i)]->x(), gVar.opt.rcKeyList.top + 308, 105, 22),
                       Qt::AlignLeft | Qt::AlignVCenter, m_fieldHeads[i]);
}

}  // namespace tarsel::gui
