#pragma once
// CAppLinkDlg: links the current profile to applications. Left, the applications running now
// (windows where the desktop tells, else programs) with their icons; right, every link of every
// profile and the desktop profile. Below: what a new link matches (program, window class or window
// title), its pattern (filled from the chosen application, or typed), the desktop profile switch
// and automatic switching on or off. What is in use now, and through which source, heads the
// dialog. Changes are saved at once.
#include <QFont>
#include <QPointer>
#include <array>
#include <memory>
#include <vector>

#include "core/platform/activeapp/ActiveApp.h"
#include "core/profiles/AppLinks.h"
#include "gui/ui/MsgDlg.h"

class QLineEdit;
class QListWidget;

namespace tarsel::gui {

class CAppFollow;

class CAppLinkDlg : public CSkinDialog {
    Q_OBJECT
  public:
    // Places in linkdlg.png (640 x 530).
    static constexpr QRect kTitleRect{16, 8, 520, 22};
    static constexpr QRect kStatusRect{20, 44, 600, 18};
    static constexpr QRect kNoteRect{20, 63, 600, 18};
    static constexpr QRect kRunHeading{32, 90, 266, 20};
    static constexpr QRect kLinkHeading{342, 90, 266, 20};
    static constexpr QRect kRunList{26, 118, 278, 252};
    static constexpr QRect kLinkList{336, 118, 278, 212};
    static constexpr QPoint kRemoveAt{490, 340};
    static constexpr int kKindTop = 392;
    static constexpr int kKindLeft[3] = {20, 200, 410};
    static constexpr QRect kPatternRect{20, 420, 464, 26};
    static constexpr QPoint kLinkAt{490, 420};
    static constexpr int kOptionTop = 462;
    static constexpr int kLabelWidth[3] = {156, 186, 186};  // the kind labels
    static constexpr QRect kDesktopLabel{46, 458, 270, 26};
    static constexpr QRect kAutoLabel{374, 458, 246, 26};

    CAppLinkDlg(QWidget* parent, CAppFollow& follow, profiles::ProfileRecord* profile);
    ~CAppLinkDlg() override;
    bool Init() override;

    // The controls, for tests and the gallery.
    QListWidget* RunningList() const { return m_running; }
    QListWidget* LinkList() const { return m_links; }
    QLineEdit* PatternEdit() const { return m_pattern; }
    CPngBtn* KindButton(profiles::LinkKind k) const { return m_kinds[static_cast<size_t>(k)].get(); }
    CPngBtn* KindLabel(profiles::LinkKind k) const { return m_kindLabels[static_cast<size_t>(k)].get(); }
    CPngBtn* LinkButton() const { return m_link.get(); }
    CPngBtn* RemoveButton() const { return m_remove.get(); }
    CPngBtn* DesktopBox() const { return m_desktop.get(); }
    CPngBtn* DesktopLabel() const { return m_desktopLabel.get(); }
    CPngBtn* AutoSwitch() const { return m_auto.get(); }
    CPngBtn* AutoLabel() const { return m_autoLabel.get(); }
    profiles::LinkKind Kind() const { return m_kind; }
    const std::vector<platform::ActiveApp>& RunningApps() const { return m_apps; }
    // Texts that do not fit their places (headings, labels, buttons); empty when all fit.
    QStringList CutTexts() const;

  protected:
    void OnCommand(CPngBtn* sender) override;
    void PaintContent(QPainter& p) override;

  private:
    void FillRunning();
    void FillLinks();
    void SetKind(profiles::LinkKind kind);
    void FillPattern();
    void AddLink();
    void RemoveSelected();
    void ToggleDesktop();
    void Refresh();
    std::unique_ptr<CPngBtn> Label(const QRect& r, const QString& text);
    std::unique_ptr<CPngBtn> TextButton(QPoint at, const QString& text);
    bool Save();

    CAppFollow& m_follow;
    profiles::ProfileRecord* m_profile;
    std::vector<platform::ActiveApp> m_apps;
    profiles::LinkKind m_kind = profiles::LinkKind::kExe;
    bool m_focus = true;  // the source tells which window has the focus (else: programs only)
    QListWidget* m_running = nullptr;
    QListWidget* m_links = nullptr;
    QLineEdit* m_pattern = nullptr;
    std::array<std::unique_ptr<CPngBtn>, 3> m_kinds, m_kindLabels;
    std::unique_ptr<CPngBtn> m_link, m_remove, m_desktop, m_desktopLabel, m_auto, m_autoLabel;
    QFont m_headingFont;
    QFont m_noteFont;  // the lines about what is in use
};

}  // namespace tarsel::gui
