#pragma once
// CPickMacroDlg: the macro picker of the button page. It shows the macro library ("Mac") read-only
// as a tree and gives back the identifier stored in the chosen file. Only whole enciphered macro
// files are listed; the scan changes no list and no file.
#include <QFont>
#include <QImage>
#include <QPointer>
#include <cstdint>

#include "gui/ui/MsgDlg.h"

namespace tarsel::gui {

class CTreeCtrlEx;

class CPickMacroDlg : public CSkinDialog {
    Q_OBJECT
  public:
    static constexpr QRect kTreeRect{31, 79, 478, 243};
    static constexpr QRect kHeadingRect{33, 55, 198, 20};

    explicit CPickMacroDlg(QWidget* parent);
    ~CPickMacroDlg() override;
    // The window the picker centres itself on (its parent's window when none is set).
    void SetOwnerWindow(QWidget* owner) { m_owner = owner; }
    bool Init() override;
    // The chosen identifier (low 24 bits of the node's data), 0 until OK.
    uint32_t MacroId() const { return m_id; }
    CTreeCtrlEx* Tree() const { return m_tree; }
    // Fills `tree` with the read-only scan of the macro library (also the keyboard key picker's).
    static void FillTree(CTreeCtrlEx* tree);

  protected:
    void OnCommand(CPngBtn* sender) override;
    void PaintContent(QPainter& p) override;

  private:
    QPointer<QWidget> m_owner;
    CTreeCtrlEx* m_tree = nullptr;
    uint32_t m_id = 0;
    QFont m_headingFont;
};

}  // namespace tarsel::gui
