#pragma once
// CTreeCtrlEx: the skinned tree of the macro and recoil pages. As a library it shows the folders and
// macro files of "Mac" or "BMac" (folders first, then macros, as scanned), implements the library
// tree the file code fills and flushes through, and moves a macro or folder dropped on another
// folder (the owner does the move on disk). As an entry list it shows one line per entry.
//
// Every item carries its node record in its data roles: the node kind (1 leaf, 2 folder), the data
// (macro identifier, or the entry value) and, for entry lists, the entry kind.
#include <QTreeWidget>
#include <functional>
#include <string>

#include "core/keys/MacroFiles.h"

namespace tarsel::gui {

class CTreeCtrlEx : public QTreeWidget, public keys::MacroTree {
    Q_OBJECT
  public:
    static constexpr int kRoleKind = Qt::UserRole;               // 1 leaf, 2 folder
    static constexpr int kRoleData = Qt::UserRole + 1;           // identifier or entry value
    static constexpr int kRoleEntry = Qt::UserRole + 2;          // entry kind (entry lists)
    static constexpr int kRoleFolderPicture = Qt::UserRole + 3;  // a folder's own picture, if any
    static constexpr int kLeaf = 1, kFolder = 2;
    static constexpr int kMaxFolderDepth = 5;  // a folder with 5 ancestors gets no sub-folder

    // `id`: 261 library, 262 entry list.
    CTreeCtrlEx(QWidget* parent, int id);
    int Id() const { return m_nId; }

    // Library: where the files are ("Mac"/"BMac" inside the user data folder, extension).
    void SetLibrary(const std::string& userFolder, const char* top, const char* ext);
    std::string FolderPath(QTreeWidgetItem* folder) const;  // ends with '/'; null: the top
    QTreeWidgetItem* ItemOf(keys::MacroTreeNode n) const;
    static keys::MacroTreeNode NodeOf(QTreeWidgetItem* item) {
        return reinterpret_cast<keys::MacroTreeNode>(item);
    }

    // keys::MacroTree
    keys::MacroTreeNode AddFolderNode(keys::MacroTreeNode parent, const std::string& name,
                                      const std::string& picturePath) override;
    keys::MacroTreeNode AddMacroNode(keys::MacroTreeNode parent, const std::string& fileName,
                                     uint32_t id) override;
    bool IsMacroNode(keys::MacroTreeNode node) const override;
    uint32_t NodeMacroId(keys::MacroTreeNode node) const override;
    std::optional<std::string> NodeFilePath(keys::MacroTreeNode node) const override;

    static bool IsFolder(const QTreeWidgetItem* it) {
        return it && it->data(0, kRoleKind).toInt() == kFolder;
    }
    // A row picture shown alike on plain and selected rows.
    static QIcon ListIcon(const QString& path);
    static bool IsLeaf(const QTreeWidgetItem* it) { return it && it->data(0, kRoleKind).toInt() == kLeaf; }
    static int Depth(const QTreeWidgetItem* it);
    // A child of `parent` (null: top) whose text equals `name`.
    QTreeWidgetItem* FindChild(QTreeWidgetItem* parent, const QString& name) const;
    // The macro node whose identifier is `id`, or null.
    QTreeWidgetItem* FindById(uint32_t id) const;
    // Every leaf below `item` (itself when it is one).
    std::vector<QTreeWidgetItem*> Leaves(QTreeWidgetItem* item) const;

    // Entry lists: a line with a picture, a value and a kind.
    QTreeWidgetItem* AddEntry(const QString& text, const QString& picture, uint32_t value, int kind,
                              int at = -1);

    // The owner records: mouse input is ignored.
    void SetInputEnabled(bool on) { m_bInput = on; }
    // Whether a drop is allowed (library trees).
    void SetDropMoves(bool on);

  signals:
    // A click on an item, or the selection moved to it by Up or Down.
    void ItemClicked(QTreeWidgetItem* item);                     // 0x594 (null: empty space)
    void ItemDoubleClicked(QTreeWidgetItem* item);               // 0x591
    void RightClicked(QTreeWidgetItem* item, QPoint globalPos);  // 0x592
    void DeletePressed();                                        // 0x595
    // A drop of `item` onto folder `target` (null: the top); the owner moves it.
    void MoveRequested(QTreeWidgetItem* item, QTreeWidgetItem* target);

  protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

  private:
    QTreeWidgetItem* Parent(keys::MacroTreeNode n) const;
    // Sets a folder's picture: its own, else open.png or close.png by whether it is expanded.
    void FolderIcon(QTreeWidgetItem* it);
    // Up and Down (on release): the previous or next item of the same folder becomes selected.
    void MoveToSibling(int step);
    int m_nId;
    bool m_bInput = true;
    std::string m_userFolder, m_top, m_ext;
};

}  // namespace tarsel::gui
