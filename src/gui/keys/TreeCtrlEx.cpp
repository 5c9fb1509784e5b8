/*
 * A single-column skinned QTreeWidget that works either as the macro library, filled through the
 * keys::MacroTree node calls, or as a flat list of entries added with AddEntry. Nodes handed to
 * the library code are item pointers cast to keys::MacroTreeNode and back, and node 0 stands for
 * the invisible top. Each item keeps its kind, data and entry kind in user data roles, which
 * IsFolder, IsLeaf, FindById and the path code read back. Mouse input and key releases, gated by
 * m_bInput, become signals to the owner; even a drop only emits MoveRequested and leaves the tree
 * unchanged.
 */
#include "gui/keys/TreeCtrlEx.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

#include "core/config/GlobalVars.h"
#include "gui/ui/SkinPaths.h"
#include "gui/ui/SkinStyle.h"

namespace tarsel::gui {

QIcon CTreeCtrlEx::ListIcon(const QString& path) {
    // The same picture on a selected row: the style would otherwise tint it with its highlight
    // colour and wash out the outline that keeps it readable on the light selection bar.
    const QPixmap pm(path);
    QIcon icon;
    // A picture that fails to load gives an empty icon, so the row shows none.
    if (pm.isNull()) return icon;
    icon.addPixmap(pm, QIcon::Normal);
    icon.addPixmap(pm, QIcon::Selected);
    return icon;
}

CTreeCtrlEx::CTreeCtrlEx(QWidget* parent, int id) : QTreeWidget(parent), m_nId(id) {
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setIconSize(QSize(16, 16));
    setFocusPolicy(Qt::StrongFocus);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont f("MS Shell Dlg");
    f.setPixelSize(15);
    f.setWeight(QFont::DemiBold);
    setFont(f);
    // Drawn over the page's dark background: light text, a translucent white selection bar
    // (alpha 0x96) and a fainter hover highlight; 20-pixel items.
    setStyleSheet(
        "QTreeWidget { background: #141414; color: #C8C8C8; border: 1px solid #3C3C3C; }"
        "QTreeWidget::item { height: 20px; }"
        "QTreeWidget::item:hover { background: rgba(255,255,255,40); }"
        "QTreeWidget::item:selected { background: rgba(255,255,255,150); color: #000000; }" +
        QString(kDarkScrollBarStyle));
    // Debug frame mode appends a dotted red border to every item, on top of the style above.
    if (app::gVar.opt.FrameDebug)
        setStyleSheet(styleSheet() + "QTreeWidget::item { border: 1px dotted red; }");
    // Expanding or collapsing refreshes a folder's picture; FolderIcon ignores leaves.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* it) { FolderIcon(it); });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* it) { FolderIcon(it); });
}

void CTreeCtrlEx::FolderIcon(QTreeWidgetItem* it) {
    if (!IsFolder(it)) return;
    // A folder's own picture, else the skin's open or closed folder by its state.
    const QString own = it->data(0, kRoleFolderPicture).toString();
    const char* skin = it->isExpanded() ? "open.png" : "close.png";
    it->setIcon(0, ListIcon(!own.isEmpty() ? own : QString::fromStdString(GetSkinFolder() + skin)));
}

// Only stored here. Until a top folder is set, NodeFilePath gives no path.
void CTreeCtrlEx::SetLibrary(const std::string& userFolder, const char* top, const char* ext) {
    m_userFolder = userFolder;
    m_top = top;
    m_ext = ext;
}

void CTreeCtrlEx::SetDropMoves(bool on) {
    setDragEnabled(on);
    setAcceptDrops(on);
    setDropIndicatorShown(on);
    setDragDropMode(on ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
    // Move is the default even when drops are off; dropEvent never lets Qt carry out the move
    // itself.
    setDefaultDropAction(Qt::MoveAction);
}

QTreeWidgetItem* CTreeCtrlEx::ItemOf(keys::MacroTreeNode n) const {
    return reinterpret_cast<QTreeWidgetItem*>(n);
}
// Node 0 stands for the invisible top item, so nodes added with parent 0 become top-level rows.
QTreeWidgetItem* CTreeCtrlEx::Parent(keys::MacroTreeNode n) const {
    return n ? ItemOf(n) : invisibleRootItem();
}

// Counts ancestors: a top-level item has depth 0 and its child 1; null also gives 0.
int CTreeCtrlEx::Depth(const QTreeWidgetItem* it) {
    int d = 0;
    for (const QTreeWidgetItem* p = it ? it->parent() : nullptr; p; p = p->parent()) ++d;
    return d;
}

// Builds the path from the top folder down. For example, folder A inside folder B gives userFolder
// + top + "/B/A/", and null gives userFolder + top + "/".
std::string CTreeCtrlEx::FolderPath(QTreeWidgetItem* folder) const {
    std::vector<std::string> parts;
    for (QTreeWidgetItem* p = folder; p; p = p->parent())
        parts.insert(parts.begin(), p->text(0).toStdString());
    std::string path = m_userFolder + m_top + "/";
    for (const auto& s : parts) path += s + "/";
    return path;
}

keys::MacroTreeNode CTreeCtrlEx::AddFolderNode(keys::MacroTreeNode parent, const std::string& name,
                                               const std::string& picturePath) {
    QTreeWidgetItem* p = Parent(parent);
    // With kMaxFolderDepth 5, a parent at depth 3 takes a sub-folder (3 + 1 = 4), but one at depth
    // 4 does not (4 + 1 = 5), and the caller gets node 0. Folders added at the top are never
    // refused.
    if (parent && Depth(p) + 1 >= kMaxFolderDepth) return 0;  // nesting limit: silently dropped
    auto* it = new QTreeWidgetItem(p, QStringList{QString::fromStdString(name)});
    it->setData(0, kRoleKind, kFolder);
    it->setData(0, kRoleData, 0u);
    const QString pic = QString::fromStdString(picturePath);
    // A picture path is kept only when the file exists; otherwise FolderIcon uses the skin's open
    // or closed folder.
    if (QFileInfo::exists(pic)) it->setData(0, kRoleFolderPicture, pic);
    FolderIcon(it);
    // Folders can be dragged and accept drops. Macros below can be dragged but are not drop
    // targets.
    it->setFlags(it->flags() | Qt::ItemIsDropEnabled | Qt::ItemIsDragEnabled);
    return NodeOf(it);
}

keys::MacroTreeNode CTreeCtrlEx::AddMacroNode(keys::MacroTreeNode parent, const std::string& fileName,
                                              uint32_t id) {
    auto* it = new QTreeWidgetItem(Parent(parent), QStringList{QString::fromStdString(fileName)});
    it->setData(0, kRoleKind, kLeaf);
    it->setData(0, kRoleData, id);
    it->setFlags((it->flags() | Qt::ItemIsDragEnabled) & ~Qt::ItemIsDropEnabled);
    return NodeOf(it);
}

bool CTreeCtrlEx::IsMacroNode(keys::MacroTreeNode node) const { return node && IsLeaf(ItemOf(node)); }
uint32_t CTreeCtrlEx::NodeMacroId(keys::MacroTreeNode node) const {
    // A null node gives 0, and so does a folder, whose data was set to 0.
    return node ? ItemOf(node)->data(0, kRoleData).toUInt() : 0;
}

std::optional<std::string> CTreeCtrlEx::NodeFilePath(keys::MacroTreeNode node) const {
    if (!node || m_top.empty()) return std::nullopt;
    QTreeWidgetItem* it = ItemOf(node);
    std::vector<std::string> ancestors;
    for (QTreeWidgetItem* p = it->parent(); p; p = p->parent())
        ancestors.insert(ancestors.begin(), p->text(0).toStdString());
    // A folder gives its own path without the trailing '/'. A macro's path is built by
    // MacroItemPath from its ancestors' names, its text and the extension.
    if (IsFolder(it)) {
        // A folder's path: the folder itself (no extension).
        std::string path = FolderPath(it);
        path.pop_back();
        return path;
    }
    return keys::MacroItemPath(m_userFolder, m_top, ancestors, it->text(0).toStdString(), m_ext);
}

// Looks one level deep and returns the first exact text match.
QTreeWidgetItem* CTreeCtrlEx::FindChild(QTreeWidgetItem* parent, const QString& name) const {
    QTreeWidgetItem* p = parent ? parent : invisibleRootItem();
    for (int i = 0; i < p->childCount(); ++i)
        if (p->child(i)->text(0) == name) return p->child(i);
    return nullptr;
}

// Searches every leaf in the tree, entries included, in Leaves order, and returns the first whose
// data equals id.
QTreeWidgetItem* CTreeCtrlEx::FindById(uint32_t id) const {
    for (QTreeWidgetItem* it : Leaves(invisibleRootItem()))
        if (it->data(0, kRoleData).toUInt() == id) return it;
    return nullptr;
}

// Pre-order walk: the item first, then each child's leaves in child order. Folders are walked
// through but not returned.
std::vector<QTreeWidgetItem*> CTreeCtrlEx::Leaves(QTreeWidgetItem* item) const {
    std::vector<QTreeWidgetItem*> out;
    if (!item) return out;
    if (IsLeaf(item)) out.push_back(item);
    for (int i = 0; i < item->childCount(); ++i) {
        auto sub = Leaves(item->child(i));
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

QTreeWidgetItem* CTreeCtrlEx::AddEntry(const QString& text, const QString& picture, uint32_t value, int kind,
                                       int at) {
    auto* it = new QTreeWidgetItem(QStringList{text});
    it->setData(0, kRoleKind, kLeaf);
    it->setData(0, kRoleData, value);
    it->setData(0, kRoleEntry, kind);
    it->setToolTip(0, text);  // lines wider than the list are read in full here
    if (!picture.isEmpty()) it->setIcon(0, ListIcon(QString::fromStdString(GetSkinFolder()) + picture));
    // A position below 0 or past the end appends, so the default -1 adds at the bottom; a position
    // equal to the count also appends, through insertTopLevelItem.
    if (at < 0 || at > topLevelItemCount())
        addTopLevelItem(it);
    else
        insertTopLevelItem(at, it);
    return it;
}

void CTreeCtrlEx::mousePressEvent(QMouseEvent* e) {
    // With input off, every press is dropped, so nothing is selected or signalled.
    if (!m_bInput) return;
    QTreeWidgetItem* it = itemAt(e->pos());
    if (e->button() == Qt::LeftButton) {
        QTreeWidget::mousePressEvent(e);
        // A click on empty space clears the selection and the current item, and ItemClicked then
        // carries null.
        if (!it) clearSelection(), setCurrentItem(nullptr);
        setFocus();
        emit ItemClicked(it);
        return;
    }
    // A right press only makes the item under the pointer current; the menu signal waits for the
    // release.
    if (e->button() == Qt::RightButton && it) setCurrentItem(it);
}

void CTreeCtrlEx::mouseReleaseEvent(QMouseEvent* e) {
    if (!m_bInput) return;
    if (e->button() == Qt::RightButton) {
        // Sent even over empty space, with a null item, and with the pointer position in screen
        // coordinates.
        emit RightClicked(itemAt(e->pos()), mapToGlobal(e->pos()));
        return;
    }
    QTreeWidget::mouseReleaseEvent(e);
}

void CTreeCtrlEx::mouseDoubleClickEvent(QMouseEvent* e) {
    if (!m_bInput) return;
    QTreeWidgetItem* it = itemAt(e->pos());
    // The base handler is not called, so this toggle is the only expand or collapse a double click
    // causes.
    if (it && IsFolder(it)) it->setExpanded(!it->isExpanded());
    if (it) emit ItemDoubleClicked(it);
}

void CTreeCtrlEx::mouseMoveEvent(QMouseEvent* e) {
    if (m_bInput) QTreeWidget::mouseMoveEvent(e);
}

void CTreeCtrlEx::keyPressEvent(QKeyEvent* e) {
    // Every key is the owner's; Escape goes on to the window it is in (a dialog ends with it).
    if (e->key() == Qt::Key_Escape)
        e->ignore();
    else
        e->accept();
}

// Arrow keys act here on release because keyPressEvent swallows the presses, which keeps the base
// class's own navigation out. The event is accepted even with input off.
void CTreeCtrlEx::keyReleaseEvent(QKeyEvent* e) {
    e->accept();
    if (!m_bInput) return;
    if (e->key() == Qt::Key_Delete) emit DeletePressed();
    if (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) MoveToSibling(e->key() == Qt::Key_Up ? -1 : 1);
}

void CTreeCtrlEx::MoveToSibling(int step) {
    QTreeWidgetItem* it = currentItem();
    if (!it) return;
    QTreeWidgetItem* parent = it->parent() ? it->parent() : invisibleRootItem();
    // child() gives null for an index out of range, such as index 0 with step -1, and that ends
    // the move.
    QTreeWidgetItem* next = parent->child(parent->indexOfChild(it) + step);
    if (!next) return;  // the first or last of its folder stays selected
    setCurrentItem(next);
    scrollToItem(next);
    emit ItemClicked(next);  // as if clicked: the owner shows what is selected now
}

void CTreeCtrlEx::wheelEvent(QWheelEvent* e) {
    QTreeWidget::wheelEvent(e);
    viewport()->update();
}

void CTreeCtrlEx::dropEvent(QDropEvent* e) {
    // Ignore as the drop action keeps the base view from moving or removing the dragged row. The
    // tree changes only when the owner acts on MoveRequested.
    e->setDropAction(Qt::IgnoreAction);
    e->accept();  // the owner moves the item when the disk move succeeds
    // The dragged row is taken to be the current item, which the press that started the drag set.
    QTreeWidgetItem* dragged = currentItem();
    // Only the tree's own items move (a drag from elsewhere carries no item of this tree).
    if (!dragged || !m_bInput || (e->source() && e->source() != this) ||
        !e->mimeData()->hasFormat(QStringLiteral("application/x-qabstractitemmodeldatalist")))
        return;
    QTreeWidgetItem* target = itemAt(e->position().toPoint());
    // A drop on a macro means the macro's folder. On empty space the target stays null, meaning
    // the top.
    if (target && !IsFolder(target)) target = target->parent();
    for (QTreeWidgetItem* p = target; p; p = p->parent())
        if (p == dragged) return;  // not into itself
    // Dropping an item into the folder it is already in requests nothing.
    if (target == dragged->parent()) return;
    emit MoveRequested(dragged, target);
}

}  // namespace tarsel::gui
