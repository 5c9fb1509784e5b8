/*
 * Builds and runs the function picker of one keyboard key. Init lays out four tab buttons over the
 * skin picture, a read-only combination display with four modifier boxes, a macro tree and a media
 * list. SelectTab then shows only the chosen tab's controls. Button presses reach OnCommand, which
 * switches tabs, toggles boxes or calls OnOk. Key messages from the dialog and its watched
 * controls pass through eventFilter or the key handlers into TakeKey, which feeds the capture only
 * while the keystroke tab is open. OnOk gathers the state of every tab into one PickState and lets
 * keys::PickedFunction choose by the current tab.
 */
#include "gui/keys/KeyFunPickDlg.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>

#include "core/config/GlobalVars.h"
#include "core/keys/KeyCatalogue.h"
#include "core/platform/Hooks.h"
#include "core/platform/Texts.h"
#include "gui/keys/MacroPickDlg.h"
#include "gui/keys/TreeCtrlEx.h"
#include "gui/ui/KeyCapture.h"
#include "gui/ui/Picture.h"
#include "gui/ui/PngBtn.h"
#include "gui/ui/SkinPaths.h"

namespace tarsel::gui {

using app::gVar;

namespace {
constexpr int kTreeId = 17;
// Media entry texts are cut to this many characters before they enter the list.
constexpr int kMediaTextChars = 39;
constexpr GdiColour kActiveTabText = 0xFFFFFF;
constexpr const char* kTabTexts[4] = {"tc_stroke", "tc_mac_def", "tc_media", "tc_kb4"};
// Modifier boxes in their order on the tab, with the bits a ticked box adds.
constexpr const char* kBoxLabels[4] = {"Ctrl", "Shift", "Alt", "Win"};
// OR'd into boxModifiers by OnOk in the order of kBoxLabels; ticking Ctrl and Alt gives 0x05.
constexpr uint8_t kBoxBits[4] = {0x01, 0x02, 0x04, 0x08};

QString Txt(const char* key) { return QString::fromStdString(app::Text(key)); }

// Escape is not among them: outside a capture it ends the picker as its close button does.
bool SwallowedOutsideCapture(int key) {
    // On a press these keys are dropped instead of reaching QDialog's own key handling.
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space || key == Qt::Key_F1;
}
}  // namespace

CKeyFunPickDlg::CKeyFunPickDlg(QWidget* parent, const keys::KeyInfo& current, Options options)
    : CSkinDialog(parent),
      m_current(current),
      m_result(current),
      m_options(options),
      m_capture({options.modifierBoxes, options.freshCapture}) {
    setObjectName("CKeyFunPickDlg");
}

CKeyFunPickDlg::~CKeyFunPickDlg() = default;

bool CKeyFunPickDlg::Init() {
    if (!CSkinDialog::Init()) {
        // No picture, no picker: it closes at once and the key keeps its function.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return false;
    }
    // The dialog is placed only when an owner is set, using the owner's frame, the picture size
    // and the screen size.
    if (m_owner) move(PlaceDialog(m_owner->frameGeometry(), m_bg.width(), m_bg.height(), screen()->size()));
    BuildFrame(42, Buttons::kOkAndCancel);
    const bool tips = gVar.opt.BtnTips != 0;

    // Button i stands for Tab value i+1, as TabButton and OnCommand assume; tab 0 sits at x 7 and
    // tab 3 at 7 + 3 * 129 = 394.
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        const QString text = Txt(kTabTexts[i]);
        const QPoint at(kTabLeft + kTabStep * static_cast<int>(i), kTabTop);
        m_tabs[i] = std::make_unique<CPngBtn>();
        CreateImageButton(m_tabs[i].get(), this, &m_bg, &at, "button_nr.png", "button_ov.png",
                          "button_ov.png", false, tips, &text, at.x(), at.y());
        m_tabs[i]->SetTextColours(0x646464, 0xC8C8C8, kActiveTabText);
    }
    if (m_options.macroOnly)
        for (Tab t : {Tab::kKeystroke, Tab::kMedia, Tab::kDefault}) TabButton(t)->setEnabled(false);
    // OnOk and DefaultText test this button's enabled state before indexing g_defKEY, so disabling
    // it keeps an out-of-range defaultIndex from being used.
    if (m_options.defaultIndex < 0 || m_options.defaultIndex >= config::kKbKeyRecords)
        TabButton(Tab::kDefault)->setEnabled(false);

    // Keystroke tab: the combination display and the modifier boxes under it.
    m_combo = MakeEdit(kComboRect, 513);
    m_combo->setReadOnly(true);
    // Filtered so key messages reach TakeKey even while the display holds focus.
    m_combo->installEventFilter(this);
    // Four boxes with their labels, spread under the display.
    int left = kComboRect.left() + 30;
    for (auto& box : m_boxes) {
        box = std::make_unique<CPngBtn>();
        CreateImageButton(box.get(), this, nullptr, nullptr, "Check_nr.png", "Check_nr.png", "Check_dn.png",
                          true, tips, nullptr, left, kComboRect.bottom() + 1 + 15);
        left += 17 + 70;
    }

    // Macro tab: the library tree, filled when the tab is first opened.
    m_tree = new CTreeCtrlEx(this, kTreeId);
    m_tree->setObjectName("macroTree");
    m_tree->setGeometry(kContentRect);
    m_tree->installEventFilter(this);

    // Media tab: twelve entries in three columns.
    m_media = new QListWidget(this);
    m_media->setObjectName("mediaList");
    m_media->setGeometry(kContentRect);
    m_media->setFlow(QListView::TopToBottom);
    m_media->setWrapping(true);
    m_media->setResizeMode(QListView::Adjust);
    // Each cell is (497 - 4) / 3 = 164 px wide and 31 px high. Four rows (124 px) fit in 130 px,
    // so the twelve entries wrap into three columns without scroll bars.
    m_media->setGridSize(QSize((kContentRect.width() - 4) / 3, 31));
    m_media->setUniformItemSizes(true);
    m_media->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_media->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_media->setFont(m_tree->font());
    m_media->setStyleSheet(
        "QListWidget { background: #141414; color: #C8C8C8; border: 1px solid #3C3C3C; }"
        "QListWidget::item { padding-left: 6px; }"
        "QListWidget::item:hover { background: rgba(255,255,255,40); }"
        "QListWidget::item:selected { background: rgba(255,255,255,150); color: #000000; }");
    for (const keys::MediaEntry& e : keys::kMediaList) {
        auto* item = new QListWidgetItem(Txt(e.textKey).left(kMediaTextChars), m_media);
        // OnOk reads the function id back from this role.
        item->setData(Qt::UserRole, e.funId);
        item->setSizeHint(QSize(m_media->gridSize().width() - 2, 29));
    }
    m_media->installEventFilter(this);

    installEventFilter(this);
    SelectTab(m_options.macroOnly ? Tab::kMacro : Tab::kNone);
    return true;
}

void CKeyFunPickDlg::SelectTab(Tab t) {
    m_tab = t;
    for (size_t i = 0; i < m_tabs.size(); ++i)
        if (m_tabs[i]) m_tabs[i]->SetChecked(static_cast<int>(i) + 1 == static_cast<int>(t));
    const bool keystroke = t == Tab::kKeystroke;
    m_combo->setVisible(keystroke);
    // A box that was not created stays hidden even on the keystroke tab.
    for (auto& box : m_boxes) box->setVisible(keystroke && m_options.modifierBoxes && box->IsCreated());
    // The tree is filled the first time the macro tab opens. An empty library is refilled on each
    // later opening.
    if (t == Tab::kMacro && m_tree->topLevelItemCount() == 0) CPickMacroDlg::FillTree(m_tree);
    m_tree->setVisible(t == Tab::kMacro);
    m_media->setVisible(t == Tab::kMedia);
    if (keystroke)
        m_combo->setFocus();
    else if (t == Tab::kMacro)
        m_tree->setFocus();
    else if (t == Tab::kMedia)
        m_media->setFocus();
    else
        setFocus();
    update();
}

void CKeyFunPickDlg::OnCommand(CPngBtn* sender) {
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        if (sender == m_tabs[i].get()) {
            SelectTab(static_cast<Tab>(i + 1));
            return;
        }
    }
    for (auto& box : m_boxes) {
        if (sender == box.get()) {
            box->SetChecked(!box->Checked());
            return;
        }
    }
    if (sender == m_ok.get()) {
        OnOk();
        return;
    }
    CSkinDialog::OnCommand(sender);
}

void CKeyFunPickDlg::OnOk() {
    keys::PickState s;
    s.tab = m_tab;
    // Every tab's state is collected whichever tab is open; PickedFunction uses s.tab to decide
    // which part counts.
    s.captured = m_capture.Combination();
    if (m_options.modifierBoxes)
        for (size_t i = 0; i < m_boxes.size(); ++i)
            if (m_boxes[i]->Checked()) s.boxModifiers |= kBoxBits[i];
    const QList<QTreeWidgetItem*> chosen = m_tree->selectedItems();
    // Only a leaf yields a macro id; with a folder selected, macroNode stays unset.
    if (!chosen.isEmpty() && CTreeCtrlEx::IsLeaf(chosen.front()))
        s.macroNode = m_tree->NodeMacroId(CTreeCtrlEx::NodeOf(chosen.front()));
    const QList<QListWidgetItem*> media = m_media->selectedItems();
    if (!media.isEmpty()) s.mediaFunId = media.front()->data(Qt::UserRole).toUInt();
    // The button is enabled only when defaultIndex lies inside the key table, so the index is in
    // range here.
    if (TabButton(Tab::kDefault)->isEnabled()) s.defaultEntry = &gVar.keys.g_defKEY[m_options.defaultIndex];
    const std::optional<keys::KeyInfo> picked = keys::PickedFunction(m_current, s);
    // The current tab gives no function: the message is shown and the dialog stays open.
    if (!picked) {
        platform::ShowMessage(app::Text("tc_kb6"), "");
        return;
    }
    // With oneKey set, a keystroke result that carries a second key is refused.
    if (m_options.oneKey && picked->Group() == keys::kGroupKey && picked->Key2 != 0) {
        platform::ShowMessage(keys::kOneKeyOnlyText, "");  // the keystroke tab stays for another try
        return;
    }
    // m_result changes only here, so Cancel and the close button leave the handed-in function.
    m_result = *picked;
    accept();
}

QString CKeyFunPickDlg::DefaultText() const {
    if (!TabButton(Tab::kDefault)->isEnabled()) return {};
    keys::PickState s;
    s.tab = Tab::kDefault;
    s.defaultEntry = &gVar.keys.g_defKEY[m_options.defaultIndex];
    return QString::fromStdString(keys::FunctionText(*keys::PickedFunction(m_current, s)));
}

void CKeyFunPickDlg::PaintContent(QPainter& p) {
    // The title: what the key does now.
    const QRect title(12, 9, width() - 60, 20);
    // The title is elided to leave 60 px free at the right.
    const QString text = Txt("tc_kb3") + QString::fromStdString(keys::FunctionText(m_current));
    p.drawText(title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               p.fontMetrics().elidedText(text, Qt::ElideRight, title.width()));
    if (m_tab == Tab::kKeystroke && m_options.modifierBoxes) {
        for (size_t i = 0; i < m_boxes.size(); ++i) {
            if (!m_boxes[i]->IsCreated()) continue;
            const QRect b = m_boxes[i]->geometry();
            // Each label starts 5 px right of its box and is up to 40 px wide.
            p.drawText(QRect(b.right() + 1 + 5, b.top(), 40, b.height()), Qt::AlignLeft | Qt::AlignVCenter,
                       QString::fromLatin1(kBoxLabels[i]));
        }
    }
    if (m_tab == Tab::kDefault) {
        // The default tab has no control of its own; it shows only the function it would restore.
        p.drawText(kContentRect, Qt::AlignCenter | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(DefaultText(), Qt::ElideRight, kContentRect.width()));
    }
}

bool CKeyFunPickDlg::TakeKey(QKeyEvent* e) {
    if (m_tab != Tab::kKeystroke) return false;
    // Accepting ShortcutOverride makes Qt deliver the key as a normal press instead of firing a
    // shortcut.
    if (e->type() == QEvent::ShortcutOverride) {
        e->accept();  // no shortcut sees the keys being captured
        return true;
    }
    if (e->isAutoRepeat()) return true;  // a held key counts once
    const int vk = StoredKeyFromEvent(*e);
    // Keys outside 1..255 are still swallowed but not captured. The display is rewritten only when
    // OnKey reports that the combination changed.
    if (vk > 0 && vk < 256 && m_capture.OnKey(static_cast<uint8_t>(vk), e->type() == QEvent::KeyRelease))
        m_combo->setText(QString::fromStdString(m_capture.Text()));
    return true;
}

bool CKeyFunPickDlg::eventFilter(QObject* obj, QEvent* e) {
    const QEvent::Type t = e->type();
    // This runs for the dialog and for the display, tree and media list. Outside the keystroke
    // tab, TakeKey declines, but Return, Enter, Space and F1 presses are still dropped.
    if (t == QEvent::KeyPress || t == QEvent::KeyRelease || t == QEvent::ShortcutOverride) {
        auto* ke = static_cast<QKeyEvent*>(e);
        if (TakeKey(ke)) return true;
        if (t == QEvent::KeyPress && SwallowedOutsideCapture(ke->key())) return true;
    }
    return CSkinDialog::eventFilter(obj, e);
}

void CKeyFunPickDlg::keyPressEvent(QKeyEvent* e) {
    if (TakeKey(e) || SwallowedOutsideCapture(e->key())) return;
    // Escape goes to the skin dialog's handler, which ends the picker; other keys go to QDialog.
    if (e->key() == Qt::Key_Escape) return CSkinDialog::keyPressEvent(e);
    QDialog::keyPressEvent(e);
}

void CKeyFunPickDlg::keyReleaseEvent(QKeyEvent* e) {
    // Releases are taken only on the keystroke tab, where the capture needs them to finish a
    // combination.
    if (TakeKey(e)) return;
    QDialog::keyReleaseEvent(e);
}

}  // namespace tarsel::gui
