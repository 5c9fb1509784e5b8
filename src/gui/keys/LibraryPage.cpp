/*
 * Manages one macro library as a page: a tree of folders and macro leaves that mirrors the files
 * under the user data folder plus the kind's folder, next to an entry list for the selected macro.
 * `m_kind.list` holds the in-memory records, found by the id stored in each leaf, and `m_selNode`
 * is the selection that every command acts on. Commands reach the page as UiMessageEvent menu
 * choices or tree signals, and every question to the user goes through the `m_dialogs` functions.
 * Dirty records are flushed before any file is renamed, moved, exported or rescanned, so that the
 * disk and the tree agree.
 */
#include "gui/keys/LibraryPage.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "core/app/MacroRules.h"
#include "core/config/GlobalVars.h"
#include "core/keys/KeyCatalogue.h"
#include "core/keys/MacroLibrary.h"
#include "core/keys/MacroLimits.h"
#include "core/platform/Folders.h"
#include "core/platform/Hooks.h"
#include "core/platform/Texts.h"
#include "gui/ui/MsgDlg.h"
#include "gui/ui/Picture.h"
#include "gui/ui/PngBtn.h"
#include "gui/ui/SkinMenu.h"
#include "gui/ui/UiMessage.h"

namespace tarsel::gui {

using app::gVar;

namespace {

// Pixel width of the popup menus that OpenMenu passes to CreateMenuEx.
constexpr int kMenuWidth = 180;
constexpr int kLoopRow = 40;          // pixels between the loop radios
constexpr int kOptionsWidth = 236;    // the settings column right of Macro_Opt_X, inside the panel
constexpr int kRepeatEditWidth = 46;  // five digits

// app::Rect has exclusive right and bottom edges and QRect's corners are inclusive, so left 10 and
// right 110 give a QRect 100 pixels wide.
QRect FromRect(const app::Rect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

// Asks for one key and returns its virtual-key code; 0 when the dialog is cancelled or neither a
// key nor a known modifier was given.
int KeyFromDialog(QWidget* parent, const QString& prompt) {
    CMsgDlg dlg(parent);
    dlg.SetMode(CMsgDlg::kKeyCombo);
    dlg.SetMessage(prompt);
    dlg.SetSingleKey(true);
    if (dlg.exec() != QDialog::Accepted) return 0;
    const KeyCombo c = dlg.Combo();
    // A main key wins over any modifiers held with it.
    if (c.key1) return c.key1;
    // Only modifiers: the first of left Ctrl, left Shift, left Alt, left Win that is present.
    const std::pair<uint8_t, int> order[] = {{kModLCtrl | kModRCtrl, kVkLControl},
                                             {kModLShift | kModRShift, kVkLShift},
                                             {kModLAlt | kModRAlt, kVkLMenu},
                                             {kModLWin | kModRWin, kVkLWin}};
    // Either side's bit maps to the left-hand key, so a lone right Shift returns kVkLShift.
    for (const auto& [bits, vk] : order)
        if (c.modifiers & bits) return vk;
    return 0;
}

}  // namespace

QString UiText(const char* key) { return QString::fromStdString(app::Text(key)); }

// Codes 0xF0 to 0xF6 are mouse actions named from the text table by offset (0xF5 gives
// "tc_scrollup"); any other code is narrowed to a byte and named as a key.
QString CodeText(int code) {
    static const char* kButtons[] = {"tc_click", "tc_menu",     "tc_middle",    "tc_forward",
                                     "tc_back",  "tc_scrollup", "tc_scrolldown"};
    if (code >= 0xF0 && code <= 0xF6) return UiText(kButtons[code - 0xF0]);
    return QString::fromStdString(keys::KeyName(static_cast<uint8_t>(code)));
}

// Builds the library tree and the entry list at the option rectangles, wires the tree signals and
// fills `m_dialogs`, so that the commands below never open a dialog directly.
CLibraryPage::CLibraryPage(QWidget* parent, const keys::MacroFileKind& kind) : QWidget(parent), m_kind(kind) {
    setAttribute(Qt::WA_StyledBackground, false);
    const auto& o = gVar.opt;
    m_tree = new CTreeCtrlEx(this, kLibraryTreeId);
    m_tree->setGeometry(FromRect(o.rcMacroList));
    m_tree->SetLibrary(app::gPaths.userDataFolder, kind.folder, kind.extension);
    // Dragging moves files only when folders are enabled (MacroDir).
    m_tree->SetDropMoves(o.MacroDir != 0);
    m_list = new CTreeCtrlEx(this, kEntryListId);
    m_list->setGeometry(FromRect(o.rcKeyList));
    m_list->setRootIsDecorated(false);

    // While Refused() is true, a click leaves the selection as it is.
    connect(m_tree, &CTreeCtrlEx::ItemClicked, this, [this](QTreeWidgetItem* it) {
        if (Refused()) return;
        SelectNode(it);
    });
    connect(m_tree, &CTreeCtrlEx::RightClicked, this,
            [this](QTreeWidgetItem* it, QPoint at) { OpenLibraryMenu(it, at); });
    connect(m_tree, &CTreeCtrlEx::DeletePressed, this, [this] {
        // The Delete key removes only macros; folders are deleted through the menu.
        if (m_selNode && CTreeCtrlEx::IsLeaf(m_selNode)) DeleteSelected();
    });
    connect(m_tree, &CTreeCtrlEx::MoveRequested, this,
            [this](QTreeWidgetItem* it, QTreeWidgetItem* target) { MoveNode(it, target); });

    m_dialogs.askText = [this](const QString& prompt, QString* out) {
        return AskText(this, prompt, out, 259);
    };
    m_dialogs.confirm = [this](const QString& text) { return Confirm(this, text); };
    m_dialogs.askNumber = [this](const QString& prompt, int* value) {
        CMsgDlg dlg(this);
        dlg.SetMode(CMsgDlg::kNumber);
        dlg.SetMessage(prompt);
        if (dlg.exec() != QDialog::Accepted) return false;
        *value = dlg.NumberResult();
        return true;
    };
    m_dialogs.askValues = [this](const QStringList& labels, std::array<int, 2>* values) {
        CQueryDlg dlg(this, labels, *values);
        if (dlg.exec() != QDialog::Accepted) return false;
        *values = dlg.Values();
        return true;
    };
    m_dialogs.askKey = [this](const QString& prompt) { return KeyFromDialog(this, prompt); };
    m_dialogs.askWheel = [this](int mode, int* code, int* amount) {
        CTempDlg dlg(this, mode);
        if (dlg.exec() != QDialog::Accepted) return false;
        *code = dlg.ChosenId();
        *amount = dlg.RepeatValue();
        return true;
    };
    // The save dialog proposes a file name and the open dialog starts empty; both return an empty
    // string on cancel, which callers treat as abandon.
    m_dialogs.chooseFile = [this](bool save, const QString& filter, const QString& proposed) {
        return save ? QFileDialog::getSaveFileName(this, QString(), proposed, filter)
                    : QFileDialog::getOpenFileName(this, QString(), QString(), filter);
    };
    m_dialogs.chooseFolder = [this] { return QFileDialog::getExistingDirectory(this); };
}

CLibraryPage::~CLibraryPage() = default;

// The kind is told apart by the list it points at; recoil macros use the MCB flush and save
// functions.
bool CLibraryPage::IsRecoil() const { return m_kind.list == &keys::BulletList; }

void CLibraryPage::Say(const QString& text) { platform::ShowMessage(text.toStdString(), ""); }

// Null and folder nodes count as flushed; otherwise the result of the kind's flush for that leaf's
// node.
bool CLibraryPage::Flush(QTreeWidgetItem* node) {
    if (!node || !CTreeCtrlEx::IsLeaf(node)) return true;
    return IsRecoil() ? keys::Flush_Dirty_Macro_MCB(m_tree, CTreeCtrlEx::NodeOf(node))
                      : keys::Flush_Dirty_Macro(m_tree, CTreeCtrlEx::NodeOf(node));
}

// A failing leaf does not stop the others, and failures are not reported here.
void CLibraryPage::FlushAll() {
    for (QTreeWidgetItem* it : m_tree->Leaves(m_tree->invisibleRootItem())) Flush(it);
}

// Null for no selection, a folder, or an id the list no longer holds.
keys::StMacro* CLibraryPage::Selected() const {
    if (!m_selNode || !CTreeCtrlEx::IsLeaf(m_selNode)) return nullptr;
    return m_kind.list->FindById(m_selNode->data(0, CTreeCtrlEx::kRoleData).toUInt());
}

void CLibraryPage::SelectNode(QTreeWidgetItem* item) {
    if (IsRecoil() && item != m_selNode) FlushAll();  // dirty recoil macros are saved on a change
    m_selNode = item;
    if (item) {
        m_tree->setCurrentItem(item);
        // The parent is expanded so that the selected leaf is visible.
        if (item->parent()) item->parent()->setExpanded(true);
    } else {
        m_tree->clearSelection();
        m_tree->setCurrentItem(nullptr);
    }
    // The entry list always follows the selection: a macro is shown, anything else clears it.
    if (Selected())
        ShowSelectedMacro();
    else
        ClearEntries();
}

// Each show first lays out the repeat edit and then re-reads the library from disk.
void CLibraryPage::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    PlaceRepeat();
    Rescan();
}

namespace {
// With MaxRepeat at 500 the hint reads "1 ~ 500".
QString RepeatHint() { return QStringLiteral("1 ~ %1").arg(app::gMacroLimits.MaxRepeat); }
QFont LabelFont(QFont f) {  // the font of the labels beside the settings controls (PaintTexts)
    f.setPixelSize(13);
    f.setWeight(QFont::Normal);
    return f;
}
}  // namespace

// Keeps the repeat edit and its hint inside the settings column. With x 500, Macro_Opt_X 480 and a
// wide page, right is 716; a 60-pixel hint gives hintX min(682, 656) = 656, editX min(628, 606) =
// 606, and the first loop label gets 606 - 2 - 526 = 78 pixels.
void CLibraryPage::PlaceRepeat() {
    // Nothing to place before BuildLoopControls has made the edit.
    if (!m_repeat) return;
    const int x = m_loopAt.x(), y = m_loopAt.y();
    // The settings column ends inside the page's panel, kOptionsWidth right of Macro_Opt_X.
    const int right = std::min(width(), gVar.opt.Macro_Opt_X + kOptionsWidth);
    const int hintWidth = QFontMetrics(LabelFont(font())).horizontalAdvance(RepeatHint()) + 2;
    const int hintX = std::min(x + 182, right - hintWidth);
    const int editX = std::min(x + 128, hintX - 4 - kRepeatEditWidth);
    m_repeat->setGeometry(editX, y - 3, kRepeatEditWidth, 22);
    m_repeatHint = QRect(hintX, y - 3, hintWidth, 22);
    m_firstLoopLabelWidth = editX - 2 - (x + 26);
}

// Rebuilds the tree from disk while keeping the selection and the open folders. Records are
// flushed first so that the scan reads current files.
void CLibraryPage::Rescan() {
    FlushAll();
    const keys::StMacro* sel = Selected();
    const uint32_t selId = sel ? sel->dwID : 0;
    std::vector<std::string> openFolders;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->isExpanded()) openFolders.push_back(m_tree->FolderPath(*it));
    m_tree->clear();
    m_selNode = nullptr;
    // New files (written by tarselctl, say) join the list; records already known keep their
    // in-memory state.
    keys::CMacroList fresh;
    keys::MacroFileKind kind = m_kind;
    kind.list = &fresh;
    // What the start-up scan reads (LoadMacroLibraries), so that the tree shows what the next start
    // loads.
    const keys::ScanOptions options = keys::LibraryScanOptions(gVar.opt.MacroDir, gVar.opt.MacroHasMsKey);
    keys::ScanMacroFolder(app::gPaths.userDataFolder + m_kind.folder, m_tree, 0, options, kind);
    for (const auto& m : fresh)
        if (!m_kind.list->FindById(m->dwID) && !m_kind.list->Full()) m_kind.list->Add(*m);
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if (std::find(openFolders.begin(), openFolders.end(), m_tree->FolderPath(*it)) != openFolders.end())
            (*it)->setExpanded(true);
    // The selection comes back by id; if that macro is gone, SelectNode(nullptr) clears the
    // entries.
    SelectNode(selId ? m_tree->FindById(selId) : nullptr);
}

// New items go into the selected folder; with a macro or nothing selected they go to the top level
// (null).
QTreeWidgetItem* CLibraryPage::TargetFolder() const {
    return CTreeCtrlEx::IsFolder(m_selNode) ? m_selNode : nullptr;
}

// Returns the cleaned, unique name, or nullopt after telling the user why; `self` is the node
// being renamed, or null.
std::optional<QString> CLibraryPage::AskName(const char* promptKey, QTreeWidgetItem* parent,
                                             QTreeWidgetItem* self) {
    QString typed = self ? self->text(0) : QString();  // a rename starts with the current name
    // A cancelled or empty answer ends the command without a message.
    if (!m_dialogs.askText(UiText(promptKey), &typed) || typed.isEmpty()) return std::nullopt;
    const std::optional<std::string> clean = app::CleanMacroName(typed.toStdString());
    if (!clean) {
        Say(QString(app::kInvalidName));
        return std::nullopt;
    }
    const QString name = QString::fromStdString(*clean);
    // The node being renamed is excluded, so keeping its own name passes here and RenameSelected
    // then returns unchanged.
    QTreeWidgetItem* same = m_tree->FindChild(parent, name);
    if (same && same != self) {
        Say(UiText("tc_macro_msg8"));
        return std::nullopt;
    }
    return name;
}

// Adds and selects the node without SelectNode, so there is no flush and no refresh of the
// entries; callers show the macro themselves.
void CLibraryPage::AddNodeFor(keys::StMacro* m, QTreeWidgetItem* parent, const QString& name) {
    const keys::MacroTreeNode n =
        m_tree->AddMacroNode(CTreeCtrlEx::NodeOf(parent), name.toStdString(), m->dwID);
    if (parent) parent->setExpanded(true);
    m_selNode = m_tree->ItemOf(n);
    m_tree->setCurrentItem(m_selNode);
}

void CLibraryPage::NewMacro() {
    if (Refused()) return;
    // The capacity is checked before the user is asked for a name.
    if (m_kind.list->Full()) {
        Say(QStringLiteral("The number of macro is up to the maximum"));
        return;
    }
    QTreeWidgetItem* parent = TargetFolder();
    const std::optional<QString> name = AskName("tc_macro_msg11", parent, nullptr);
    if (!name) return;
    ClearEntries();
    keys::StMacro* m = m_kind.list->Add(keys::NewMacro(name->toStdString()));
    AddNodeFor(m, parent, *name);
    ShowSelectedMacro();
    // Nothing is written here; the record only carries kMacroDirtyBits.
    MarkChanged(keys::kMacroDirtyBits);
}

void CLibraryPage::NewFolder() {
    // Folders exist only with MacroDir on.
    if (Refused() || !gVar.opt.MacroDir) return;
    QTreeWidgetItem* parent = TargetFolder();
    const std::optional<QString> name = AskName("tc_macro_msg13", parent, nullptr);
    if (!name) return;
    // The new folder's depth, parent depth plus one, must stay below kMaxFolderDepth; otherwise
    // the command ends silently.
    if (parent && CTreeCtrlEx::Depth(parent) + 1 >= CTreeCtrlEx::kMaxFolderDepth) return;  // too deep
    // The folder is made on disk at once, so that it survives the rescan done when the page is
    // shown again even while it holds no macro.
    const std::string path = m_tree->FolderPath(parent) + name->toStdString();
    if (!keys::MakeSureFolderExist(path + "/")) {
        Say(QStringLiteral("Create folder failed."));
        return;
    }
    // The folder's picture path lies inside the folder itself, as `<folder>/<name>.png`.
    const keys::MacroTreeNode n = m_tree->AddFolderNode(CTreeCtrlEx::NodeOf(parent), name->toStdString(),
                                                        path + "/" + name->toStdString() + ".png");
    if (parent) parent->setExpanded(true);
    SelectNode(m_tree->ItemOf(n));
}

// Renames the file or folder on disk first, then the node, and for a macro the record as well.
void CLibraryPage::RenameSelected() {
    if (Refused() || !m_selNode) return;
    QTreeWidgetItem* node = m_selNode;
    const bool folder = CTreeCtrlEx::IsFolder(node);
    const std::optional<QString> name =
        AskName(folder ? "tc_macro_msg13" : "tc_macro_msg11", node->parent(), node);
    // An unchanged name does nothing.
    if (!name || *name == node->text(0)) return;
    FlushAll();  // what is dirty is on disk before its file moves
    const std::optional<std::string> from = m_tree->NodeFilePath(CTreeCtrlEx::NodeOf(node));
    if (!from) {
        Say(QStringLiteral("Rename failed."));
        return;
    }
    const std::string dir = m_tree->FolderPath(node->parent());
    const std::string newName = name->toStdString();
    // Folders take no extension; macros get "." plus the kind's extension.
    const std::string to = dir + newName + (folder ? "" : std::string(".") + m_kind.extension);
    const int err = keys::MoveLibraryEntry(*from, to);
    if (err && !(err == ENOENT && !folder)) {  // a macro never written yet just takes the new name
        Say(QString::asprintf("Rename failed. err=0x%x", err));
        return;
    }
    node->setText(0, *name);
    if (folder) {
        // The folder's own picture follows its name; a failure leaves it without one.
        const std::string oldName = QFileInfo(QString::fromStdString(*from)).fileName().toStdString();
        const std::string pic = to + "/" + newName + ".png";
        // The result of std::rename is not checked; the icon is set only if the picture exists
        // under the new name.
        std::rename((to + "/" + oldName + ".png").c_str(), pic.c_str());
        if (QFileInfo::exists(QString::fromStdString(pic)))
            node->setIcon(0, CTreeCtrlEx::ListIcon(QString::fromStdString(pic)));
    } else if (keys::StMacro* m = Selected()) {
        // The record takes the new name and is marked changed, so the flush below writes it at its
        // new path.
        m->SetName(newName);
        m->dwState |= keys::kMacroSettingsChanged;
        Flush(node);  // the file at its new place holds the new name
    }
    // `renamed` is an optional callback, called only after a successful rename.
    if (renamed) renamed();
}

// Deletes the selected macro or folder after a confirmation, refusing while any macro under it is
// used by the current profile.
void CLibraryPage::DeleteSelected() {
    if (Refused() || !m_selNode) return;
    QTreeWidgetItem* node = m_selNode;
    if (!m_dialogs.confirm(UiText("tc_msg6"))) return;
    const uint8_t group = IsRecoil() ? keys::kGroupRecoil : keys::kGroupMacro;
    const std::vector<QTreeWidgetItem*> leaves = m_tree->Leaves(node);
    // Without a profile source or a current profile, the in-use check is skipped.
    if (profiles::ProfileRecord* p = currentProfile ? currentProfile() : nullptr) {
        for (QTreeWidgetItem* leaf : leaves)
            if (app::MacroInUse(*p, leaf->data(0, CTreeCtrlEx::kRoleData).toUInt(), group,
                                gVar.opt.KbFw != 0)) {
                Say(UiText("tc_macro_msg18"));
                return;
            }
    }
    const std::optional<std::string> path = m_tree->NodeFilePath(CTreeCtrlEx::NodeOf(node));
    if (!path) {
        Say(QStringLiteral("Get file path failed."));
        return;
    }
    // The disk goes first: when it refuses, the library stays as it was.
    std::string error;
    const bool ok = CTreeCtrlEx::IsFolder(node) ? keys::DeleteMacroFolder(*path, error)
                                                : keys::DeleteMacroFile(*path, error);
    if (!ok) {
        Say(error);
        return;
    }
    // The records of every leaf are removed only after the disk delete succeeded.
    for (QTreeWidgetItem* leaf : leaves) m_kind.list->Remove(leaf->data(0, CTreeCtrlEx::kRoleData).toUInt());
    // Deleting a QTreeWidgetItem also removes it, and its children, from the tree.
    delete node;
    // `m_selNode` pointed at the deleted item, so it is cleared before SelectNode clears the tree
    // selection and the entries.
    m_selNode = nullptr;
    SelectNode(nullptr);
}

// Imports one macro file into the target folder: the name is checked, the file read and the
// capacity checked, then the record is added with a fresh id and written at once, or rolled back.
void CLibraryPage::ImportFile() {
    if (Refused()) return;
    QTreeWidgetItem* target = TargetFolder();
    const QString ext = QString::fromLatin1(m_kind.extension);
    // An extension "abc" gives the filter "abc(*.abc)".
    const QString path = m_dialogs.chooseFile(false, QStringLiteral("%1(*.%1)").arg(ext), QString());
    if (path.isEmpty()) return;
    // completeBaseName drops only the last suffix, so "a.b.abc" yields "a.b".
    const std::optional<std::string> name =
        app::CleanMacroName(QFileInfo(path).completeBaseName().toStdString());
    if (!name) {
        Say(QString(app::kInvalidName));
        return;
    }
    const QString qname = QString::fromStdString(*name);
    if (m_tree->FindChild(target, qname)) {
        Say(UiText("tc_macro_msg8"));
        return;
    }
    keys::ImportedMacro r = keys::ReadImportedMacro(path.toStdString(), IsRecoil(), gVar.opt.MacroHasMsKey);
    if (!r.ok) {
        Say(r.error);
        return;
    }
    if (m_kind.list->Full()) {
        Say(QStringLiteral("The number of macro is up to the maximum"));
        return;
    }
    r.macro.SetName(*name);
    // A fresh id keeps the import from colliding with a record already loaded.
    r.macro.dwID = keys::NewMacroId();
    r.macro.dwState |= keys::kMacroDirtyBits;
    keys::StMacro* m = m_kind.list->Add(r.macro);
    AddNodeFor(m, target, qname);
    if (!Flush(m_selNode)) {  // nothing half-imported: the record and its node go again
        m_kind.list->Remove(m->dwID);
        delete m_selNode;
        m_selNode = nullptr;
        SelectNode(nullptr);
        Say(QStringLiteral("Write macro file failed."));
        return;
    }
    ShowSelectedMacro();
}

// Saves a copy of the selected macro to a chosen file; `sealed` asks for a sealed copy.
void CLibraryPage::ExportFile(bool sealed) {
    if (Refused()) return;
    keys::StMacro* m = Selected();
    if (!m) return;
    const QString ext = QString::fromLatin1(m_kind.extension);
    QString path = m_dialogs.chooseFile(true, QStringLiteral("%1(*.%1)").arg(ext),
                                        QString::fromStdString(m->Name()) + "." + ext);
    if (path.isEmpty()) return;
    // An extension is added when the user typed none.
    if (QFileInfo(path).suffix().isEmpty()) path += "." + ext;
    // Flushed first so the file on disk matches the record.
    Flush(m_selNode);
    if (IsRecoil()) {
        keys::StMacro copy = *m;
        copy.dwID = keys::NewMacroId();
        // The copy gets a new id and is sealed if asked or if the macro already is, so a sealed
        // macro never leaves unsealed.
        keys::save_macro_to_file_mcb(path.toStdString(), copy, sealed || m->IsSealed());
        return;
    }
    // Other kinds copy the library file; with no file path, nothing is exported.
    if (const auto from = m_tree->NodeFilePath(CTreeCtrlEx::NodeOf(m_selNode)))
        keys::ExportMacroFile(*from, path.toStdString());
}

// Copies a chosen folder into the library under its own name, then scans it into the tree and the
// list.
void CLibraryPage::ImportFolder() {
    if (Refused() || !gVar.opt.MacroDir) return;
    QTreeWidgetItem* target = TargetFolder();
    const QString src = m_dialogs.chooseFolder();
    if (src.isEmpty()) return;
    const std::string last = keys::LastPathComponent(src.toStdString());
    const std::optional<std::string> clean = app::CleanMacroName(last);
    // The folder's name must already be clean: a name the cleaning would change is refused, not
    // altered.
    if (!clean || *clean != last) {
        Say(QString(app::kInvalidName));
        return;
    }
    const std::string dstParent = m_tree->FolderPath(target);
    // A clash is checked both in the tree and on disk.
    if (m_tree->FindChild(target, QString::fromStdString(last)) ||
        platform::DirectoryExists(dstParent + last)) {
        Say(UiText("tc_macro_msg8"));
        return;
    }
    if (target && CTreeCtrlEx::Depth(target) + 1 >= CTreeCtrlEx::kMaxFolderDepth) return;
    // A failed copy ends the command silently.
    if (!keys::CopyLibraryFolder(src.toStdString(), dstParent, false)) return;
    const keys::MacroTreeNode node =
        m_tree->AddFolderNode(CTreeCtrlEx::NodeOf(target), last, dstParent + last + "/" + last + ".png");
    // Imported macros join the list with fresh ids and take their file names as macro names.
    keys::ScanOptions options;
    options.recurse = gVar.opt.MacroDir != 0;
    options.addToList = true;
    options.newId = true;
    options.takeFileName = true;
    options.macroHasMsKey = gVar.opt.MacroHasMsKey;
    keys::ScanMacroFolder(dstParent + last, m_tree, node, options, m_kind);
    // Each imported leaf is written straight away.
    for (QTreeWidgetItem* leaf : m_tree->Leaves(m_tree->ItemOf(node))) Flush(leaf);
    if (target) target->setExpanded(true);
    SelectNode(m_tree->ItemOf(node));
}

// Copies the selected folder, the folder of the selected macro, or the whole library when nothing
// is selected.
void CLibraryPage::ExportFolder(bool sealed) {
    if (Refused()) return;
    const QString dst = m_dialogs.chooseFolder();
    if (dst.isEmpty()) return;
    FlushAll();
    QTreeWidgetItem* src =
        CTreeCtrlEx::IsFolder(m_selNode) ? m_selNode : (m_selNode ? m_selNode->parent() : nullptr);
    std::string path = m_tree->FolderPath(src);
    // Drops the trailing separator that FolderPath ends with.
    path.pop_back();
    keys::CopyLibraryFolder(path, dst.toStdString(), sealed);
}

// Moves a node under `target` (null: the top level) on disk and in the tree; returns true only
// when both moved.
bool CLibraryPage::MoveNode(QTreeWidgetItem* item, QTreeWidgetItem* target) {
    if (Refused() || !item) return false;
    if (m_tree->FindChild(target, item->text(0))) {
        Say(UiText("tc_macro_msg8"));
        return false;
    }
    // The iterator walks the item and the items after it that lie deeper, which is its subtree.
    // Item at depth 1 with a folder at depth 3 gives below = 2.
    int below = 0;  // folder levels inside the moved item
    for (QTreeWidgetItemIterator it(item);
         *it && (*it == item || CTreeCtrlEx::Depth(*it) > CTreeCtrlEx::Depth(item)); ++it)
        if (CTreeCtrlEx::IsFolder(*it))
            below = std::max(below, CTreeCtrlEx::Depth(*it) - CTreeCtrlEx::Depth(item));
    // Only folders are depth-checked: with a target at depth 1 and below = 2, the deepest folder
    // would reach 2 + 2 = 4, which must stay under kMaxFolderDepth.
    if (CTreeCtrlEx::IsFolder(item) &&
        (target ? CTreeCtrlEx::Depth(target) + 1 : 0) + below >= CTreeCtrlEx::kMaxFolderDepth)
        return false;
    FlushAll();
    const std::optional<std::string> from = m_tree->NodeFilePath(CTreeCtrlEx::NodeOf(item));
    if (!from) return false;
    const std::string dir = m_tree->FolderPath(target);
    const std::string to = dir + item->text(0).toStdString() +
                           (CTreeCtrlEx::IsLeaf(item) ? std::string(".") + m_kind.extension : "");
    // Makes sure the target directory exists; its result is not checked, and the move reports any
    // failure.
    keys::MakeSureFolderExist(dir);
    if (const int err = keys::MoveLibraryEntry(*from, to)) {
        Say(QString::asprintf("Rename failed. err=0x%x", err));
        return false;
    }
    // Top-level items have no parent(), so the invisible root stands in for it.
    QTreeWidgetItem* oldParent = item->parent() ? item->parent() : m_tree->invisibleRootItem();
    oldParent->removeChild(item);
    (target ? target : m_tree->invisibleRootItem())->addChild(item);
    if (target) target->setExpanded(true);
    SelectNode(item);
    return true;
}

uint32_t LibraryMenuBits(uint32_t bits) {
    // Without MacroDir the library is one folder: the scans read no sub-folder, so a folder made
    // or imported here would hide its macros from the tree and from the next start.
    constexpr uint32_t kFolderBits =
        kLibNewFolder | kLibImportFolder | kLibExportFolder | kLibExportFolderSealed;
    return gVar.opt.MacroDir ? bits : bits & ~kFolderBits;
}

uint32_t CLibraryPage::MenuBits(QTreeWidgetItem* item) const {
    // Empty space, a folder and a macro each get their own command set, filtered by
    // LibraryMenuBits.
    if (!item) return LibraryMenuBits(0x313);
    return LibraryMenuBits(CTreeCtrlEx::IsFolder(item) ? 0x337 : 0x33F);
}

// An image button with normal, hover and down pictures; an empty text gives no caption.
std::unique_ptr<CPngBtn> CLibraryPage::MakeButton(const char* nr, const char* ov, const char* dn, QPoint at,
                                                  const QString& text) {
    auto b = std::make_unique<CPngBtn>();
    CreateImageButtonEx(b.get(), this, nr, ov, dn, false, false, false, nullptr,
                        text.isEmpty() ? nullptr : &text, at.x(), at.y());
    b->SetTextColours(gVar.opt.Btn_txt_clr_ov, gVar.opt.Btn_txt_clr_nr, gVar.opt.Btn_txt_clr_dn);
    return b;
}

void CLibraryPage::OpenMenu(const std::vector<MenuItemEx>& items, QPoint globalPos, bool insertButton) {
    const auto& o = gVar.opt;
    // Remembers whether the menu came from the insert button, for event() to pass on with the
    // choice.
    m_bInsertButtonMenu = insertButton;
    CreateMenuEx(this, kMenuWidth, globalPos,
                 MenuColours{o.Menu_txt_clr_nr, o.Menu_txt_clr_ov, o.Menu_txt_clr_dn}, MenuBitmapPaths(), 0,
                 kMenuFrameColour, items, AppFont());
}

// Draws the two list headings 26 pixels above the entry list and each option heading at
// Macro_Opt_X, its `dy` measured from the entry list's top.
void CLibraryPage::PaintTexts(QPainter& p, const char* libraryHeading,
                              std::initializer_list<std::pair<int, const char*>> headings) {
    p.setPen(QColorFromGdi(gVar.opt.Btn_txt_clr_nr));
    QFont heading = font();
    heading.setPixelSize(14);
    heading.setWeight(QFont::DemiBold);
    const auto& o = gVar.opt;
    const int y = o.rcKeyList.top;
    const auto left = Qt::AlignLeft | Qt::AlignVCenter;
    p.setFont(heading);
    p.drawText(QRect(o.rcMacroList.left, y - 26, 240, 22), left, UiText(libraryHeading));
    p.drawText(QRect(o.rcKeyList.left, y - 26, 240, 22), left, UiText("tc_macro_key_list"));
    for (const auto& [dy, key] : headings)
        p.drawText(QRect(o.Macro_Opt_X, y + dy, 230, 20), left, UiText(key));
    // This label font must stay the same as LabelFont, which PlaceRepeat uses to measure the hint.
    QFont label = heading;
    label.setPixelSize(13);
    label.setWeight(QFont::Normal);
    p.setFont(label);
    PaintLoopTexts(p);
}

void CLibraryPage::OpenLibraryMenu(QTreeWidgetItem* item, QPoint globalPos) {
    if (Refused()) return;
    // The clicked item is selected first so that the chosen command acts on it; a click on empty
    // space selects nothing.
    SelectNode(item);
    const uint32_t bits = MenuBits(item);
    static const std::pair<uint32_t, const char*> kOrder[] = {
        {kLibNew, "tc_macro_msg5"},           {kLibNewFolder, "tc_macro_msg6"},
        {kLibExport, "tc_macro_msg4"},        {kLibExportSealed, "tc_macro_msg32"},
        {kLibImport, "tc_macro_msg3"},        {kLibRename, "tc_macro_msg20"},
        {kLibDelete, "tc_macro_msg10"},       {kLibImportFolder, "tc_macro_msg21"},
        {kLibExportFolder, "tc_macro_msg22"}, {kLibExportFolderSealed, "tc_macro_msg33"}};
    std::vector<MenuItemEx> items;
    for (const auto& [bit, key] : kOrder)
        if (bits & bit) items.push_back(MakeMenuItem(bit, app::Text(key)));
    OpenMenu(items, globalPos, false);
}

// Expects exactly one command bit; combined or unknown values do nothing.
void CLibraryPage::RunLibraryCommand(uint32_t bits) {
    switch (bits) {
        case kLibNew:
            return NewMacro();
        case kLibNewFolder:
            return NewFolder();
        case kLibDelete:
            return DeleteSelected();
        case kLibExport:
            return ExportFile(false);
        case kLibExportSealed:
            return ExportFile(true);
        case kLibImport:
            return ImportFile();
        case kLibRename:
            return RenameSelected();
        case kLibImportFolder:
            return ImportFolder();
        case kLibExportFolder:
            return ExportFolder(false);
        case kLibExportFolderSealed:
            return ExportFolder(true);
        default:
            return;
    }
}

// Makes three check-mode radios `kLoopRow` apart and the repeat-count edit, which accepts 0 to 5
// digits.
void CLibraryPage::BuildLoopControls(int x, int y) {
    m_loopAt = QPoint(x, y);
    for (int i = 0; i < 3; ++i) {
        auto& b = m_loop[static_cast<size_t>(i)];
        b = std::make_unique<CPngBtn>();
        CreateImageButtonEx(b.get(), this, "radio_nr.png", "radio_ov.png", "radio_dn.png", false, false,
                            false, nullptr, nullptr, x, y + i * kLoopRow);
        b->SetCheckMode(true);
    }
    m_repeat = new QLineEdit(this);
    m_repeat->setObjectName(QStringLiteral("263"));
    m_repeat->setGeometry(x + 128, y - 3, kRepeatEditWidth, 22);  // PlaceRepeat keeps it inside the page
    // A first hint rectangle; PlaceRepeat recomputes it and the edit's place on each show.
    m_repeatHint = QRect(x + 182, y - 3, 60, 22);
    m_repeat->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), m_repeat));
    m_repeat->setStyleSheet(
        QStringLiteral("QLineEdit { color: #C8C8C8; background: #141414; border: 1px solid #505050; }"));
    m_repeat->setText(QStringLiteral("1"));
    connect(m_repeat, &QLineEdit::textEdited, this, [this] { OnRepeatEdited(); });
}

// Only the first radio, the repeat count, shows the edit; picking it by hand resets the count to
// 1.
void CLibraryPage::SetLoop(int radio) {
    for (int i = 0; i < 3; ++i) m_loop[static_cast<size_t>(i)]->SetChecked(i == radio);
    m_repeat->setVisible(radio == 0);
    if (!m_bShowing && radio == 0) m_repeat->setText(QStringLiteral("1"));
    update();
}

// `m_bShowing` stops SetLoop from resetting the count and OnRepeatEdited from marking a change
// while a macro is shown. A stored repeat of 0 is shown as 1.
void CLibraryPage::ShowLoop(const keys::StMacro& m) {
    m_bShowing = true;
    SetLoop(m.dwLoopMode == keys::kLoopMode2 ? 1 : m.dwLoopMode == keys::kLoopMode3 ? 2 : 0);
    m_repeat->setText(QString::number(std::max<int>(m.wRepeat, 1)));
    m_bShowing = false;
}

void CLibraryPage::StoreLoop(keys::StMacro& m) const {
    m.dwLoopMode = m_loop[1]->Checked() ? keys::kLoopMode2 : m_loop[2]->Checked() ? keys::kLoopMode3 : 0;
    if (m.dwLoopMode == keys::kLoopRepeatCount) {
        const int n = m_repeat->text().toInt();
        // Empty text reads as 0 and becomes 1; with MaxRepeat 100, 250 becomes 100. std::max keeps
        // the clamp's range valid when MaxRepeat is below 1.
        m.wRepeat = static_cast<uint16_t>(std::clamp(n, 1, std::max(1, app::gMacroLimits.MaxRepeat)));
    }
}

// Returns true whenever the sender is a loop radio, even when the change is refused, so the caller
// looks no further.
bool CLibraryPage::OnLoopCommand(QObject* sender) {
    for (int i = 0; i < 3; ++i)
        if (sender == m_loop[static_cast<size_t>(i)].get()) {
            if (Refused() || SettingsLocked()) return true;
            SetLoop(i);
            MarkChanged(keys::kMacroSettingsChanged);
            return true;
        }
    return false;
}

void CLibraryPage::OnRepeatEdited() {
    const QString t = m_repeat->text();
    // Empty text is left alone so the user can clear the field and type a new number.
    if (t.isEmpty() || m_bShowing) return;
    const int max = app::gMacroLimits.MaxRepeat;
    const long v = t.toLong();
    // With MaxRepeat 500, typing 900 becomes "500", and "0" becomes "1".
    if (v <= 0)
        m_repeat->setText(QStringLiteral("1"));
    else if (v > max)
        m_repeat->setText(QString::number(max));
    if (Selected() && !SettingsLocked() && m_repeat->hasFocus()) MarkChanged(keys::kMacroSettingsChanged);
}

void CLibraryPage::PaintLoopTexts(QPainter& p) const {
    const int x = m_loopAt.x(), y = m_loopAt.y();
    static const char* kLoops[] = {"tc_macro_loop1", "tc_macro_loop2", "tc_macro_loop3"};
    for (int i = 0; i < 3; ++i) {
        // The first label leaves room for the repeat-count edit; the others may take two lines.
        const QRect r(x + 26, y - 10 + i * kLoopRow, i == 0 ? m_firstLoopLabelWidth : 200, 36);
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, UiText(kLoops[i]));
    }
    // The hint shows only with the edit, that is, when the first radio is chosen.
    if (m_repeat->isVisible()) p.drawText(m_repeatHint, Qt::AlignLeft | Qt::AlignVCenter, RepeatHint());
}

bool CLibraryPage::event(QEvent* e) {
    if (e->type() == UiMessageEvent::EventType()) {
        auto* m = static_cast<UiMessageEvent*>(e);
        // For a command message the sending control travels in LParam.
        if (m->Msg() == kMsgCommand) {
            OnCommand(reinterpret_cast<QObject*>(m->LParam()));
            return true;
        }
        if (m->Msg() == kMsgMenuChoice) {
            const uint32_t id = static_cast<uint32_t>(m->WParam());
            const uint32_t low = id & 0xFFFF;
            // Entry-list commands get a flag set when LParam is 0x8000 or the menu came from the
            // insert button; every other low id is a library command.
            if (low == kEntryEdit || low == kEntryInsert || low == kEntryDelete)
                OnMenuChoice(id, m->LParam() == 0x8000 || m_bInsertButtonMenu);
            else
                RunLibraryCommand(low);
            return true;
        }
    }
    // Every other event keeps QWidget's handling.
    return QWidget::event(e);
}

}  // namespace tarsel::gui
