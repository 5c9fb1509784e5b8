/*
 * The macro page keeps a working copy of the selected macro's entries in m_entries and shows it as
 * the entry list. Recording, menu inserts, edits and deletes each change m_entries, call
 * RebuildList, then call MarkChanged. MarkChanged sets dirty bits, and StoreMacro copies the
 * controls and entries back into the record. The file is written at once with AutoSaveMacro,
 * otherwise by the save button or by hideEvent. While recording, Refused blocks every entry
 * operation, and ShowSelectedMacro refills everything when another macro is selected.
 */
#include "gui/keys/MacroDlg.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include "core/config/GlobalVars.h"
#include "core/keys/KeyCatalogue.h"
#include "core/keys/MacroLimits.h"
#include "core/platform/Clock.h"
#include "core/platform/Hooks.h"
#include "core/platform/Log.h"
#include "core/platform/Texts.h"
#include "gui/ui/KeyCapture.h"
#include "gui/ui/Picture.h"
#include "gui/ui/PngBtn.h"
#include "gui/ui/SkinMenu.h"
#include "gui/ui/UiMessage.h"

namespace tarsel::gui {

using app::gVar;
using keys::EntryKind;

namespace {
constexpr int kOperSize = 24, kOperGap = 8;  // the operation buttons' pictures are 24 x 24
}  // namespace

QString EntryText(const keys::MacroEntry& e) {
    const int code = static_cast<int>(e.value & 0xFF);
    const int amount = static_cast<int>((e.value >> 8) & 0xFF);
    switch (e.kind) {
        case EntryKind::Press:
        case EntryKind::Release:
            return CodeText(code);
        case EntryKind::Delay:
            return QStringLiteral("%1 ms").arg(e.value);
        case EntryKind::Move:
        case EntryKind::Wheel: {
            static const char* kTexts[] = {"tc_scrollup",    "tc_scrolldown",  "tc_macro_msg27",
                                           "tc_macro_msg28", "tc_macro_msg25", "tc_macro_msg26"};
            if (code == keys::kEvMsg29) return UiText("tc_macro_msg29");
            if (code >= 0xF5 && code <= 0xFA)
                return QStringLiteral("%1 %2").arg(UiText(kTexts[code - 0xF5])).arg(amount);
            return QStringLiteral("0x%1 %2").arg(code, 2, 16, QLatin1Char('0')).arg(amount);
        }
    }
    // Reached only for a kind value outside the enumerated cases; the line then has no text.
    return {};
}

QString EntryPicture(EntryKind kind) {
    switch (kind) {
        case EntryKind::Press:
            return QStringLiteral("mac_keydn.png");
        case EntryKind::Release:
            return QStringLiteral("mac_keyup.png");
        case EntryKind::Delay:
            return QStringLiteral("mac_delay.png");
        case EntryKind::Move:
            return QStringLiteral("MV_N.png");
        case EntryKind::Wheel:
            return QStringLiteral("SR_N.png");
    }
    // A kind outside the enumerated cases gets no picture.
    return {};
}

// Every control is placed from Macro_Opt_X and the top of the entry list. The record button sits
// at +0, the auto-delay box at +70, the loop radios at +110, the insert button at +264 and the
// save button at +304.
CMacroDlg::CMacroDlg(QWidget* parent) : CLibraryPage(parent, keys::OrdinaryMacros()) {
    setObjectName(QStringLiteral("CMacroDlg"));
    const int x = gVar.opt.Macro_Opt_X;
    const int y = gVar.opt.rcKeyList.top;
    m_record = MakeButton("btn_nr.png", "btn_ov.png", "btn_ov.png", QPoint(x, y), UiText("tc_macro_start"));
    m_auto = MakeButton("check_nr.png", "check_ov.png", "check_dn.png", QPoint(x, y + 70));
    m_auto->SetCheckMode(true);
    m_auto->SetToggleOnClick(true);
    BuildLoopControls(x, y + 110);
    m_insert = MakeButton("keymenu_nr.png", "keymenu_ov.png", "keymenu_ov.png", QPoint(x, y + 264),
                          UiText("tc_macro_loop"));
    m_save =
        MakeButton("btn_nr.png", "btn_ov.png", "btn_ov.png", QPoint(x, y + 304), UiText("tc_macro_msg19"));
    // The save button appears only while an unsaved change is pending and AutoSaveMacro is off.
    m_save->hide();
    if (gVar.opt.MacOperBtn != 0) MakeOperationButtons();

    connect(m_list, &CTreeCtrlEx::RightClicked, this,
            [this](QTreeWidgetItem* it, QPoint at) { OpenEntryMenu(it, at); });
    connect(m_list, &CTreeCtrlEx::ItemDoubleClicked, this, [this](QTreeWidgetItem*) { EditEntry(); });
    connect(m_list, &CTreeCtrlEx::DeletePressed, this, [this] { DeleteEntry(); });
    // This must come after m_save is made, because ClearEntries hides it.
    ClearEntries();
}

CMacroDlg::~CMacroDlg() = default;

void CMacroDlg::MakeOperationButtons() {
    // A row under each list: new and delete macro under the library, edit and delete entry under
    // the entry list.
    struct Oper {
        const char* stem;
        const char* tip;
        bool underEntries;
    };
    // Index parity picks the column: even indices sit at the list's left edge, odd ones one button
    // plus one gap to the right.
    static constexpr Oper kOpers[kOperButtons] = {{"mac_add", "tc_macro_msg5", false},
                                                  {"mac_del", "tc_macro_msg10", false},
                                                  {"mac_edit", "tc_macro_msg7", true},
                                                  {"mac_rec", "tc_macro_msg10", true}};
    const auto& o = gVar.opt;
    for (int i = 0; i < kOperButtons; ++i) {
        const Oper& op = kOpers[i];
        const int left = op.underEntries ? o.rcKeyList.left : o.rcMacroList.left;
        // Both rows use the library list's bottom edge. For example, i = 3 lands at rcKeyList.left
        // + 32, rcMacroList.bottom + 8.
        const QPoint at(left + (i % 2) * (kOperSize + kOperGap), o.rcMacroList.bottom + kOperGap);
        const std::string stem = op.stem;
        auto b = MakeButton((stem + "_nr.png").c_str(), (stem + "_ov.png").c_str(),
                            (stem + "_dn.png").c_str(), at);
        b->SetTooltip(UiText(op.tip));
        b->show();
        m_oper[static_cast<size_t>(i)] = std::move(b);
    }
}

// minDelay is at least 1 and maxDelay never falls below MinDelay. For example, MinDelay 0 and
// MaxDelay 500 give the range 1..500.
keys::MacroWriteLimits CMacroDlg::Limits() const {
    const app::MacroLimits& l = app::gMacroLimits;
    keys::MacroWriteLimits w;
    w.maxEvents = l.MaxEvents;
    w.minDelay = static_cast<uint32_t>(std::max(l.MinDelay, 1));
    w.maxDelay = static_cast<uint32_t>(std::max(l.MaxDelay, l.MinDelay));
    w.maxRepeat = static_cast<uint32_t>(l.MaxRepeat);
    return w;
}

bool CMacroDlg::Refused() {
    if (!m_bRecording) return false;
    Say(UiText("tc_macro_msg17"));
    return true;
}

int CMacroDlg::SelectedEntry() const {
    QTreeWidgetItem* it = m_list->currentItem();
    // A current item that is not selected counts as no selection (-1).
    return it && it->isSelected() ? m_list->indexOfTopLevelItem(it) : -1;
}

// Rebuilds every line from m_entries. An out-of-range select, such as -1 or the result of min(i,
// size - 1) on an empty list, leaves no current item.
void CMacroDlg::RebuildList(int select) {
    m_list->clear();
    for (const keys::MacroEntry& e : m_entries)
        m_list->AddEntry(EntryText(e), EntryPicture(e.kind), e.value, static_cast<int>(e.kind));
    if (select >= 0 && select < m_list->topLevelItemCount()) {
        m_list->setCurrentItem(m_list->topLevelItem(select));
        m_list->scrollToItem(m_list->topLevelItem(select));
    }
}

void CMacroDlg::ClearEntries() {
    m_entries.clear();
    m_list->clear();
    m_save->hide();
}

void CMacroDlg::ShowSelectedMacro() {
    const keys::StMacro* m = Selected();
    if (!m) return ClearEntries();
    m_auto->SetChecked(m->dwAutoDelay != 0);
    ShowLoop(*m);
    // The record's events are turned into entry lines, with EventsPerRecording passed as the count
    // parameter.
    m_entries = keys::EntriesFromMacro(*m, app::EventsPerRecording());
    RebuildList(-1);
    // The save button shows only when the record already holds unsaved changes and nothing would
    // write them automatically.
    m_save->setVisible(m->IsDirty() && gVar.opt.AutoSaveMacro == 0);
}

void CMacroDlg::StoreMacro() {
    keys::StMacro* m = Selected();
    // Sealed records are never changed from the page.
    if (!m || m->IsSealed()) return;
    // Settings and entries are copied only when their own dirty bit is set, so a settings click
    // does not rewrite the events.
    if (m->dwState & keys::kMacroSettingsChanged) {
        m->dwAutoDelay = m_auto->Checked() ? 1 : 0;
        StoreLoop(*m);
    }
    if (m->dwState & keys::kMacroEventsChanged) {
        const int sel = SelectedEntry();
        // A positive return from StoreEntries is logged as "Capture keycode=0", and with Debug it
        // is also shown as a warning box.
        if (keys::StoreEntries(m_entries, *m, Limits()) > 0) {
            app::Log("Capture keycode=0");
            if (gVar.opt.Debug) platform::ShowMessage("Capture keycode=0", "Warning");
        }
        // The list is rebuilt from m_entries, keeping the selected index but never past the last
        // line.
        RebuildList(std::min(sel, static_cast<int>(m_entries.size()) - 1));
    }
}

void CMacroDlg::MarkChanged(uint32_t bits) {
    keys::StMacro* m = Selected();
    if (!m) return;
    m->dwState |= bits;
    // The record always follows the list, so switching macros never loses an edit; the file is
    // written at once with AutoSaveMacro, else by the save button or when the page closes.
    StoreMacro();
    if (gVar.opt.AutoSaveMacro) {
        if (!Flush(m_selNode)) Say(QStringLiteral("Write macro file failed."));
        // With autosave, the save button stays visible only while the record is still dirty after
        // the flush.
        m_save->setVisible(m->IsDirty());
    } else {
        m_save->show();
    }
}

void CMacroDlg::SaveClicked() {
    // On a failed write the save button stays visible so the user can try again.
    if (!Flush(m_selNode)) {
        Say(QStringLiteral("Write macro file failed."));
        return;
    }
    m_save->hide();
}

void CMacroDlg::hideEvent(QHideEvent* e) {
    // Leaving the page writes every dirty macro of the tree, so unsaved edits are not lost when
    // the page is hidden.
    FlushAll();
    CLibraryPage::hideEvent(e);
}

void CMacroDlg::ToggleRecord() {
    // Starting needs a selected macro. Recording replaces the macro's entries, so the working list
    // is emptied at once, while the record itself changes only when recording stops.
    if (!m_bRecording) {
        if (!Selected()) {
            Say(UiText("tc_macro_msg1"));
            return;
        }
        m_bRecording = true;
        m_recorder.Start();
        m_entries.clear();
        RebuildList(-1);
        m_record->SetText(UiText("tc_macro_stop"));
        // Tree and list input are off while recording, and the page takes focus so key events
        // reach it.
        m_tree->SetInputEnabled(false);
        m_list->SetInputEnabled(false);
        m_repeat->hide();
        setFocus();
        return;
    }
    m_bRecording = false;
    m_record->SetText(UiText("tc_macro_start"));
    m_tree->SetInputEnabled(true);
    m_list->SetInputEnabled(true);
    // The repeat-count edit comes back only when the first loop radio is the checked one.
    m_repeat->setVisible(m_loop[0]->Checked());
    // Both dirty bits are set, so the recorded entries and the current settings are stored
    // together.
    MarkChanged(keys::kMacroDirtyBits);
}

void CMacroDlg::RecordKey(const QKeyEvent& e) {
    // Auto-repeated key events are ignored, so holding a key records one press and one release.
    if (!m_bRecording || e.isAutoRepeat()) return;
    // The key's position (scan code), never the character the layout gives it.
    const int vk = StoredKeyFromEvent(e);
    // Only codes 1..0xEF are recorded; codes from 0xF0 up are the insert codes of the mouse items
    // in InsertItems.
    if (vk <= 0 || vk > 0xEF) return;
    const auto code = static_cast<uint8_t>(vk);
    // The recorder gets the release flag, the time in milliseconds and the auto-delay setting. It
    // returns true when it added lines, and the list then selects the newest one.
    if (m_recorder.Key(code, e.type() == QEvent::KeyRelease, platform::GetClock().NowMs(), m_auto->Checked(),
                       Limits(), m_entries))
        RebuildList(static_cast<int>(m_entries.size()) - 1);
}

// Keystroke and delay are always offered. Bit i of MacroHasMsKey adds one mouse item with code
// 0xF0 + i: 0x21, for example, adds tc_click (0xF0) and tc_scrollup (0xF5). ShowMovingItem adds
// the wheel and move dialog items.
std::vector<std::pair<const char*, int>> CMacroDlg::InsertItems() {
    std::vector<std::pair<const char*, int>> out{{"tc_stroke", keys::kInsertKeystroke},
                                                 {"tc_macro_msg16", keys::kInsertDelay}};
    static const char* kButtons[] = {"tc_click", "tc_menu",     "tc_middle",    "tc_forward",
                                     "tc_back",  "tc_scrollup", "tc_scrolldown"};
    for (int i = 0; i < 7; ++i)
        if (gVar.opt.MacroHasMsKey & (1 << i)) out.push_back({kButtons[i], 0xF0 + i});
    if (gVar.opt.ShowMovingItem) {
        out.push_back({"tc_macro_msg23", keys::kInsertWheelDialog});
        out.push_back({"tc_macro_msg24", keys::kInsertMoveDialog});
    }
    return out;
}

void CMacroDlg::OpenInsertMenu() {
    std::vector<MenuItemEx> items;
    for (const auto& [key, code] : InsertItems())
        items.push_back(MakeMenuItem(kEntryInsert | (static_cast<uint32_t>(code) << 16), app::Text(key)));
    OpenMenu(items, m_insert->mapToGlobal(QPoint(0, m_insert->height())), true);
}

void CMacroDlg::OpenEntryMenu(QTreeWidgetItem* item, QPoint globalPos) {
    if (Refused()) return;
    std::vector<MenuItemEx> items;
    for (const auto& [key, code] : InsertItems())
        items.push_back(MakeMenuItem(kEntryInsert | (static_cast<uint32_t>(code) << 16), app::Text(key)));
    // Edit and delete are offered only when the click landed on an entry.
    if (item) {
        items.push_back(MakeMenuItem(kEntryEdit, app::Text("tc_macro_msg7")));
        items.push_back(MakeMenuItem(kEntryDelete, app::Text("tc_macro_msg10")));
    }
    OpenMenu(items, globalPos, false);
}

void CMacroDlg::OnMenuChoice(uint32_t id, bool) {
    m_bInsertButtonMenu = false;
    // The low 16 bits choose the command and ids with any other low value are ignored.
    switch (id & 0xFFFF) {
        case kEntryInsert:
            return Insert(static_cast<int>(id >> 16));
        case kEntryEdit:
            return EditEntry();
        case kEntryDelete:
            return DeleteEntry();
        default:
            return;
    }
}

void CMacroDlg::Insert(int code) {
    if (Refused()) return;
    if (!Selected()) {
        Say(UiText("tc_macro_msg1"));
        return;
    }
    // Inserting stops once the entries reach the MaxMacroBytes limit. If the limit message text is
    // empty, a fixed English message is shown instead.
    if (keys::InsertRefused(m_entries, app::gMacroLimits.MaxMacroBytes)) {
        const QString t = UiText("tc_macro_msg36");
        Say(t.isEmpty() ? QStringLiteral("The number of key has reached its maximum.") : t);
        return;
    }
    int key = 0, number = 0;
    // Mouse-button codes need no dialog, so key and number stay 0 for them; cancelling any dialog
    // inserts nothing.
    if (code == keys::kInsertKeystroke) {
        key = m_dialogs.askKey(UiText("tc_msg10"));  // the stored code of the key's position
        if (key <= 0) return;
    } else if (code == keys::kInsertDelay) {
        if (!m_dialogs.askNumber(UiText("tc_macro_msg12"), &number)) return;
    } else if (code == keys::kInsertWheelDialog || code == keys::kInsertMoveDialog) {
        if (!m_dialogs.askWheel(code == keys::kInsertWheelDialog ? 6 : 7, &key, &number)) return;
    }
    // InsertLines builds the actual lines from the code and the answers; the selected record's
    // auto-delay flag and the write limits are passed as well.
    const keys::MacroEntries lines =
        keys::InsertLines(code, static_cast<uint8_t>(key), static_cast<uint32_t>(std::max(number, 0)),
                          Selected()->dwAutoDelay != 0, Limits());
    if (lines.empty()) return;
    const int sel = SelectedEntry();
    const int at = sel < 0 ? static_cast<int>(m_entries.size()) : sel + 1;
    m_entries.insert(m_entries.begin() + at, lines.begin(), lines.end());
    RebuildList(at + static_cast<int>(lines.size()) - 1);
    MarkChanged(keys::kMacroEventsChanged);
}

void CMacroDlg::EditEntry() {
    if (Refused()) return;
    const int i = SelectedEntry();
    if (i < 0 || i >= static_cast<int>(m_entries.size())) return;
    keys::MacroEntry& e = m_entries[static_cast<size_t>(i)];
    const keys::MacroWriteLimits l = Limits();
    switch (e.kind) {
        case EntryKind::Delay: {
            int n = 0;
            if (!m_dialogs.askNumber(UiText("tc_macro_msg12"), &n)) return;
            // A negative answer becomes 0 before clamping, so it ends up at minDelay.
            e.value = std::clamp(static_cast<uint32_t>(std::max(n, 0)), l.minDelay, l.maxDelay);
            break;
        }
        case EntryKind::Move:
        case EntryKind::Wheel: {
            int code = 0, amount = 0;
            if (!m_dialogs.askWheel(e.kind == EntryKind::Wheel ? 6 : 7, &code, &amount)) return;
            // The answered code goes in the low byte and the amount, clamped to 0..127, goes in
            // bits 8..15.
            e.value =
                static_cast<uint32_t>(code & 0xFF) | (static_cast<uint32_t>(std::clamp(amount, 0, 127)) << 8);
            break;
        }
        case EntryKind::Press:
        case EntryKind::Release: {
            const int key = m_dialogs.askKey(UiText("tc_msg10"));
            if (key <= 0) return;
            // The kind stays the same; only the key code is replaced.
            e.value = static_cast<uint32_t>(key);
            break;
        }
    }
    RebuildList(i);
    MarkChanged(keys::kMacroEventsChanged);
}

void CMacroDlg::DeleteEntry() {
    if (Refused()) return;
    const int i = SelectedEntry();
    if (i < 0 || i >= static_cast<int>(m_entries.size())) return;
    m_entries.erase(m_entries.begin() + i);
    // The selection moves to the entry now at the same index, or to the new last one.
    RebuildList(std::min(i, static_cast<int>(m_entries.size()) - 1));
    MarkChanged(keys::kMacroEventsChanged);
}

void CMacroDlg::OnCommand(QObject* sender) {
    // The record button is handled before Refused so that it can stop a recording.
    if (sender == m_record.get()) return ToggleRecord();
    if (Refused()) {
        // The check box has already toggled itself on click, so a refused click flips it back.
        if (sender == m_auto.get()) m_auto->SetChecked(!m_auto->Checked());  // undo the toggle
        return;
    }
    if (sender == m_insert.get()) {
        if (!Selected()) return Say(UiText("tc_macro_msg1"));
        return OpenInsertMenu();
    }
    if (sender == m_save.get()) return SaveClicked();
    if (sender == m_oper[kOperNewMacro].get()) return RunLibraryCommand(kLibNew);
    if (sender == m_oper[kOperDeleteMacro].get()) return RunLibraryCommand(kLibDelete);
    if (sender == m_oper[kOperEditEntry].get()) return EditEntry();
    if (sender == m_oper[kOperDeleteEntry].get()) return DeleteEntry();
    if (sender == m_auto.get()) return MarkChanged(keys::kMacroSettingsChanged);
    // Any other sender is offered to the loop radios.
    OnLoopCommand(sender);
}

void CMacroDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The headings are drawn 42 and 238 pixels below the list top; the auto-delay label sits 26
    // pixels to the right of its check box.
    PaintTexts(p, "tc_macro_list", {{42, "tc_macro_msg9"}, {238, "tc_macro_loop"}});
    const auto& o = gVar.opt;
    p.drawText(QRect(o.Macro_Opt_X + 26, o.rcKeyList.top + 69, 200, 20), Qt::AlignLeft | Qt::AlignVCenter,
               UiText("tc_macro_auto"));
}

}  // namespace tarsel::gui
