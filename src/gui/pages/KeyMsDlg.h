#pragma once
// CKeyMsDlg: the button page's column of captions beside the mouse picture. One caption button per
// mouse button shows its function; a click opens the function menu (skinned menu), whose choice,
// completed by a sub-dialog where needed (key capture, fire key, macro picker, game preset, colour
// panel), is stored in the active key set of the current mode. Numbered badges sit left of the
// captions; three key-set selectors appear on mice with key sets. Every 300 ms the caption under
// the pointer is marked on the mouse picture. The menu and store rules are keys::ButtonMenu.
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "core/config/KeyInfo.h"

namespace tarsel::gui {

class CPngBtn;
class CMsSettingDlg;

class CKeyMsDlg : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kButtons = 21;
    static constexpr int kHoverTimerId = 112;
    static constexpr int kHoverMs = 300;
    static constexpr int kMenuWidth = 204;

    explicit CKeyMsDlg(CMsSettingDlg* container);
    ~CKeyMsDlg() override;

    // Re-places the captions, re-cuts the key-set selectors and shows the active key set of the
    // current mode (after a device, mode, profile or sensor change).
    void Refresh();
    // Shows key set k (0..2) of the current mode and applies, as a key-set selector does.
    void SelectKeySet(int k);
    // Opens the function menu of caption button i, as its click does.
    void OpenMenu(int i);
    // One tick of the hover timer.
    void OnHoverTimer();

    CPngBtn* Caption(int i) const { return m_captions[static_cast<size_t>(i)].get(); }
    CPngBtn* KeySetSelector(int k) const { return m_sets[static_cast<size_t>(k)].get(); }
    int ShownKeySet() const { return m_nShownSet; }
    int MenuButton() const { return m_nMenuButton; }
    bool HoverTimerActive() const { return m_hover.isActive(); }

  protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;

  private:
    QPoint InsideWindow(QPoint at, int rows) const;
    // Takes the list's place and size from the container (KeyListRect) and the background under it.
    void Place();
    void OnCommand(CPngBtn* sender);
    void OnMenuChoice(uint32_t id);
    // Runs the sub-dialog or message of a choice and stores the result on the menu's button.
    void Complete(uint32_t id);
    void Store(int i, keys::KeyInfo ki);
    void ShowKeySet();
    void Tell(const QString& text);
    // The shown key set of the current mode, or null without profile.
    keys::KeyInfo* ShownSet() const;
    // Holds the mouse picture's preview while a sub-dialog is open.
    void Hold(bool on);

    CMsSettingDlg* m_container;
    QImage m_bg;
    std::array<std::unique_ptr<CPngBtn>, kButtons> m_captions;
    std::array<QImage, kButtons> m_badges;
    std::array<std::unique_ptr<CPngBtn>, 3> m_sets;
    int m_nKeys = 0;
    int m_nShownSet = 0;
    int m_nMenuButton = -1;
    int m_nOpenSubMenu = 0;  // id of the sub-menu that is open (0: the top menu)
    QTimer m_hover;
};

}  // namespace tarsel::gui
