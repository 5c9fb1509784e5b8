#pragma once
// CKeyFunPickDlg: the function picker of a keyboard key. Four tabs: a key or key combination typed
// on the keyboard (captured by physical position), a macro of the library, a media function, or the
// key's default. OK hands back one KeyInfo; Cancel and the close button change nothing.
#include <QPointer>
#include <array>
#include <memory>

#include "core/config/KeyInfo.h"
#include "core/keys/KeyFunPick.h"
#include "gui/ui/MsgDlg.h"

class QLineEdit;
class QListWidget;

namespace tarsel::gui {

class CTreeCtrlEx;

class CKeyFunPickDlg : public CSkinDialog {
    Q_OBJECT
  public:
    struct Options {
        bool modifierBoxes = false;  // Ctrl/Shift/Alt/Win boxes shown; typed modifiers ignored
        bool freshCapture = false;   // every key press starts a new combination (one key alone)
        bool macroOnly = false;      // only the macro tab, opened at once
        int defaultIndex = -1;       // entry of the keyboard key table the default tab restores
        bool oneKey = false;         // the keyboard plays one key with its modifiers: OK refuses a
                                     // combination with a second key (and says so)
    };
    using Tab = keys::PickTab;
    // Placement of the controls in the picture msg_nr.png (525 x 260).
    static constexpr int kTabTop = 46, kTabLeft = 7, kTabStep = 129;
    static constexpr QRect kContentRect{14, 80, 497, 130};
    static constexpr QRect kComboRect{82, 104, 360, 24};

    CKeyFunPickDlg(QWidget* parent, const keys::KeyInfo& current, Options options);
    ~CKeyFunPickDlg() override;
    // The window the picker centres itself on (its parent's window when none is set).
    void SetOwnerWindow(QWidget* owner) { m_owner = owner; }
    bool Init() override;
    // The key's function: the one handed in until OK, then the chosen one.
    const keys::KeyInfo& Result() const { return m_result; }

    // The controls, for the pages' tests.
    Tab CurrentTab() const { return m_tab; }
    CPngBtn* TabButton(Tab t) const { return m_tabs[static_cast<size_t>(t) - 1].get(); }
    QLineEdit* ComboDisplay() const { return m_combo; }
    CPngBtn* ModifierBox(int i) const {
        return m_boxes[static_cast<size_t>(i)].get();
    }  // Ctrl, Shift, Alt, Win
    CTreeCtrlEx* Tree() const { return m_tree; }
    QListWidget* MediaList() const { return m_media; }
    const keys::KeyCombination& Captured() const { return m_capture.Combination(); }

  protected:
    void OnCommand(CPngBtn* sender) override;
    void PaintContent(QPainter& p) override;
    bool eventFilter(QObject* obj, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

  private:
    void SelectTab(Tab t);
    void OnOk();
    // A key message of the keystroke tab; true when it was taken.
    bool TakeKey(QKeyEvent* e);
    QString DefaultText() const;

    QPointer<QWidget> m_owner;
    keys::KeyInfo m_current;
    keys::KeyInfo m_result;
    Options m_options;
    Tab m_tab = Tab::kNone;
    keys::CKeyComboCapture m_capture;
    std::array<std::unique_ptr<CPngBtn>, 4> m_tabs;
    std::array<std::unique_ptr<CPngBtn>, 4> m_boxes;
    QLineEdit* m_combo = nullptr;
    CTreeCtrlEx* m_tree = nullptr;
    QListWidget* m_media = nullptr;
};

}  // namespace tarsel::gui
