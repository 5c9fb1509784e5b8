#pragma once
// The part the macro page and the recoil page share: the library tree of "Mac" (.mcf) or "BMac"
// (.mcb) and its operations (new macro, new folder, rename, delete, import and export of files and
// folders, drag to another folder), the context menu, the user's answers, and the rescan that
// keeps the tree in step with files changed outside the window while it runs.
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "core/keys/MacroFiles.h"
#include "gui/keys/TreeCtrlEx.h"
#include "gui/ui/SkinMenu.h"

class QLineEdit;
class QPainter;
class QTreeWidgetItem;

namespace tarsel::profiles {
struct ProfileRecord;
}

namespace tarsel::gui {

class CPngBtn;

// How the pages ask the user; tests replace them. The defaults show the skinned boxes and the
// file dialogs.
struct MacroPageDialogs {
    std::function<bool(const QString& prompt, QString* out)> askText;  // starts with *out
    std::function<bool(const QString& text)> confirm;
    std::function<bool(const QString& prompt, int* value)> askNumber;
    // One or two signed numbers under their labels (the query dialog), starting from *values.
    std::function<bool(const QStringList& labels, std::array<int, 2>* values)> askValues;
    // One key (prompt tc_msg10): its stored code, 0 when nothing was captured.
    std::function<int(const QString& prompt)> askKey;
    // Wheel (mode 6) or movement (mode 7) dialog: code and amount.
    std::function<bool(int mode, int* code, int* amount)> askWheel;
    // A file to open (`save` false) or to save to (`proposed` name); empty when cancelled.
    std::function<QString(bool save, const QString& filter, const QString& proposed)> chooseFile;
    std::function<QString()> chooseFolder;
};

// Library menu command bits.
enum : uint32_t {
    kLibNew = 0x001,
    kLibNewFolder = 0x002,
    kLibDelete = 0x004,
    kLibExport = 0x008,
    kLibImport = 0x010,
    kLibRename = 0x020,
    kLibImportFolder = 0x100,
    kLibExportFolder = 0x200,
    kLibExportSealed = 0x800,
    kLibExportFolderSealed = 0x1000,
    kEntryEdit = 0x040,
    kEntryInsert = 0x080,
    kEntryDelete = 0x400,
};
constexpr int kLibraryTreeId = 261;
constexpr int kEntryListId = 262;

class CLibraryPage : public QWidget {
    Q_OBJECT
  public:
    CLibraryPage(QWidget* parent, const keys::MacroFileKind& kind);
    ~CLibraryPage() override;

    CTreeCtrlEx* Library() const { return m_tree; }
    CPngBtn* LoopRadio(int i) const { return m_loop[static_cast<size_t>(i)].get(); }
    QLineEdit* RepeatEdit() const { return m_repeat; }
    QRect RepeatHintRect() const { return m_repeatHint; }
    CTreeCtrlEx* EntryList() const { return m_list; }
    MacroPageDialogs& Dialogs() { return m_dialogs; }
    // The current profile, for the in-use test of delete (may return null).
    std::function<profiles::ProfileRecord*()> currentProfile;
    // Called after a rename (the button page refreshes its captions).
    std::function<void()> renamed;

    // Rebuilds the tree from disk, keeping unsaved edits and the selection; new files join the
    // list. Runs when the page is shown.
    void Rescan();
    // The selected macro record (in the list) and its node, or null.
    keys::StMacro* Selected() const;
    QTreeWidgetItem* SelectedNode() const { return m_selNode; }
    void SelectNode(QTreeWidgetItem* item);

    // The library operations (menus and buttons run these).
    virtual void NewMacro();
    void NewFolder();
    void RenameSelected();
    void DeleteSelected();
    void ImportFile();
    void ExportFile(bool sealed = false);
    void ImportFolder();
    void ExportFolder(bool sealed = false);
    // Moves a macro or folder into `target` (null: the top), on disk first.
    bool MoveNode(QTreeWidgetItem* item, QTreeWidgetItem* target);
    void RunLibraryCommand(uint32_t bits);
    // Opens the library menu for a click on `item` (null: empty space) at `globalPos`.
    void OpenLibraryMenu(QTreeWidgetItem* item, QPoint globalPos);
    // Writes every dirty macro of the tree.
    void FlushAll();
    // The entry menu choice (0x477 from the page's menus).
    virtual void OnMenuChoice(uint32_t id, bool fromInsertButton) = 0;

  protected:
    // Refuses an operation while the page records (tc_macro_msg17).
    virtual bool Refused() { return false; }
    virtual void ShowSelectedMacro() = 0;  // fills the entry list and settings from Selected()
    virtual void ClearEntries() = 0;
    // Marks dirty bits of the selected record and saves as the configuration says.
    virtual void MarkChanged(uint32_t bits) = 0;
    virtual uint32_t MenuBits(QTreeWidgetItem* item) const;
    bool Flush(QTreeWidgetItem* node);
    bool IsRecoil() const;
    void Say(const QString& text);
    void Say(const std::string& text) { Say(QString::fromStdString(text)); }
    QTreeWidgetItem* TargetFolder() const;
    // A name typed for a node: the cleaned name, or nothing after showing why.
    std::optional<QString> AskName(const char* promptKey, QTreeWidgetItem* parent, QTreeWidgetItem* self);
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    // Puts the repeat-count edit and its range hint after the first loop label, inside the page:
    // a long largest count ("1 ~ 65535") moves them left into the label's spare room.
    void PlaceRepeat();
    void AddNodeFor(keys::StMacro* m, QTreeWidgetItem* parent, const QString& name);

    // The loop settings both pages show: three radios (tc_macro_loop1 with the repeat-count edit,
    // tc_macro_loop2, tc_macro_loop3) from (x, y), one row every 40 pixels.
    void BuildLoopControls(int x, int y);
    void SetLoop(int radio);  // 0 loop1 (mode 0), 1 loop2 (mode 2), 2 loop3 (mode 1)
    void ShowLoop(const keys::StMacro& m);
    void StoreLoop(keys::StMacro& m) const;
    void PaintLoopTexts(QPainter& p) const;
    // A click on a loop radio: true when `sender` was one (the change is marked unless refused).
    bool OnLoopCommand(QObject* sender);
    void OnRepeatEdited();
    // A skinned button of the page at `at`: pictures nr/ov/dn of the skin, an optional text in the
    // window's button colours.
    std::unique_ptr<CPngBtn> MakeButton(const char* nr, const char* ov, const char* dn, QPoint at,
                                        const QString& text = QString());
    // Opens a skinned menu of the page; `insertButton` marks the insert button's flat menu.
    void OpenMenu(const std::vector<MenuItemEx>& items, QPoint globalPos, bool insertButton);
    // A click of one of the page's buttons (kMsgCommand).
    virtual void OnCommand(QObject* sender) = 0;
    // The page's texts: the two list headings, option headings at (Macro_Opt_X, list top + dy),
    // the loop labels. Leaves the label font set for what the page draws after.
    void PaintTexts(QPainter& p, const char* libraryHeading,
                    std::initializer_list<std::pair<int, const char*>> headings);
    // Whether settings of the selected record may not change now (sealed records).
    virtual bool SettingsLocked() const { return false; }

    const keys::MacroFileKind& m_kind;
    MacroPageDialogs m_dialogs;
    CTreeCtrlEx* m_tree = nullptr;
    CTreeCtrlEx* m_list = nullptr;
    QTreeWidgetItem* m_selNode = nullptr;
    bool m_bInsertButtonMenu = false;
    bool m_bShowing = false;  // filling the controls: edits are not changes
    std::array<std::unique_ptr<CPngBtn>, 3> m_loop;
    QLineEdit* m_repeat = nullptr;
    QPoint m_loopAt;  // the open menu is the insert button's
    // Where the first loop label, the repeat-count edit's range hint ("1 ~ %d") go (PlaceRepeat).
    int m_firstLoopLabelWidth = 100;
    QRect m_repeatHint;
};

// The library menu's command bits as the configuration allows them: without MacroDir no folder
// commands.
uint32_t LibraryMenuBits(uint32_t bits);

// Line texts shared by the pages: the name of a key or button code.
QString CodeText(int code);
QString UiText(const char* key);

}  // namespace tarsel::gui
