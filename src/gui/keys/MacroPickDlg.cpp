/*
 * The picker dialog lets the user choose one macro. Init loads the fixed-skin background, sizes
 * and centres the dialog on its owner, then builds the frame and a tree filled by FillTree.
 * Without the picture, Init returns false and a queued reject closes the dialog. OK accepts only a
 * selected leaf and stores the low 24 bits of its macro id.
 */
#include "gui/keys/MacroPickDlg.h"

#include <QPainter>

#include "core/config/GlobalVars.h"
#include "core/keys/MacroFiles.h"
#include "core/platform/Hooks.h"
#include "core/platform/Texts.h"
#include "gui/keys/TreeCtrlEx.h"
#include "gui/ui/Picture.h"
#include "gui/ui/PngBtn.h"
#include "gui/ui/SkinPaths.h"

namespace tarsel::gui {

using app::gVar;

namespace {
constexpr int kTreeId = 17;
QString Txt(const char* key) { return QString::fromStdString(app::Text(key)); }
}  // namespace

CPickMacroDlg::CPickMacroDlg(QWidget* parent) : CSkinDialog(parent), m_headingFont("MS Shell Dlg") {
    setObjectName("CPickMacroDlg");
    m_headingFont.setPixelSize(14);
}

CPickMacroDlg::~CPickMacroDlg() = default;

bool CPickMacroDlg::Init() {
    m_bInited = true;
    m_bg = LoadPicture(FixedSkinFolder() + "pickfundlg.png");
    m_bHaveBackground = HasPicture(m_bg);
    if (!m_bHaveBackground) {
        // No picture, no picker: it closes at once and nothing is assigned.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return false;
    }
    resize(m_bg.size());
    // An owner set with SetOwnerWindow comes first; otherwise the dialog centres on its parent's
    // window.
    QWidget* owner = m_owner ? m_owner.data() : (parentWidget() ? parentWidget()->window() : nullptr);
    if (owner) {
        const QRect o = owner->frameGeometry();
        move(o.left() + (o.width() - m_bg.width()) / 2, o.top() + (o.height() - m_bg.height()) / 2);
    }
    BuildFrame(42, Buttons::kOkInCancelPlace);
    m_tree = new CTreeCtrlEx(this, kTreeId);
    m_tree->setObjectName("macroTree");
    m_tree->setGeometry(kTreeRect);
    FillTree(m_tree);
    return true;
}

void CPickMacroDlg::FillTree(CTreeCtrlEx* tree) {
    tree->SetLibrary(app::gPaths.userDataFolder, "Mac", "mcf");
    keys::ScanOptions o;
    // Subfolders are scanned only when MacroDir is set.
    o.recurse = gVar.opt.MacroDir != 0;
    o.pickerScan = true;
    keys::ScanMacroFolder(app::gPaths.userDataFolder + "Mac", tree, 0, o, keys::OrdinaryMacros());
    tree->expandAll();
}

void CPickMacroDlg::OnCommand(CPngBtn* sender) {
    if (sender == m_ok.get()) {
        // The selected item (the focus alone gives the tree a current item, not a choice).
        const QList<QTreeWidgetItem*> chosen = m_tree->selectedItems();
        QTreeWidgetItem* it = chosen.isEmpty() ? nullptr : chosen.front();
        // Folders and an empty selection are refused with a tip, and the dialog stays open.
        if (!it || !CTreeCtrlEx::IsLeaf(it)) {
            platform::ShowMessage(app::Text("tc_macro_msg1"), "Tips");
            return;
        }
        m_id = m_tree->NodeMacroId(CTreeCtrlEx::NodeOf(it)) & 0xFFFFFF;
        accept();
        return;
    }
    CSkinDialog::OnCommand(sender);
}

void CPickMacroDlg::PaintContent(QPainter& p) {
    p.setFont(m_headingFont);
    p.drawText(kHeadingRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               p.fontMetrics().elidedText(Txt("tc_macro_list"), Qt::ElideRight, kHeadingRect.width()));
}

}  // namespace tarsel::gui
