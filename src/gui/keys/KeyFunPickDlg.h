#pragma once
// CKeyFunPickDlg: the function picker of a keyboard key. Four tabs: a key or key combination typed
// on the keyboard (captured by physical position), a macro of the library, a media function, or the
// key's default. OK hands back one KeyInfo; Cancel and the close button change nothing.
#include "core/config/KeyInfo.h"
#include "gui/ui/MsgDlg.h"

namespace tarsel::gui {

class CKeyFunPickDlg : public CSkinDialog {
    Q_OBJECT
  public:
    struct Options {
        bool modifierBoxes = false;  // Ctrl/Shift/Alt/Win boxes shown; typed modifiers ignored
        bool freshCapture = false;   // the next key press starts a new combination
        bool macroOnly = false;      // only the macro tab, opened at once
        int defaultIndex = -1;       // entry of the keyboard key table the default tab restores
    };

    CKeyFunPickDlg(QWidget* parent, const keys::KeyInfo& current, Options options);
    ~CKeyFunPickDlg() override;
    // The window the picker centres itself on (its parent's window when none is set).
    void SetOwnerWindow(QWidget* owner) { m_owner = owner; }
    bool Init() override;
    // The key's function: the one handed in until OK, then the chosen one.
    const keys::KeyInfo& Result() const { return m_result; }

  private:
    QWidget* m_owner = nullptr;
    keys::KeyInfo m_result;
    Options m_options;
};

}  // namespace tarsel::gui
