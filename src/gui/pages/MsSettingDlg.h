#pragma once
// CMsSettingDlg: the mouse's container page at rcSubDlg. It holds the mouse picture with the key
// marks (CKeyMarkDlg), the button list and four sub-pages (lighting, DPI, settings, lift-off), of
// which one is shown at a time. Its window shape leaves the main window's left panel free.
//
// A sub-page derives from CMsSubPage and is made by the container (MakeSubPages); until a page
// exists its slot holds an empty CMsSubPage of the same size, so that navigation always has a page
// to show. A page reaches the profile, the quick apply, the busy flag and the preview through the
// protected helpers of CMsSubPage.
#include <QImage>
#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>

#include "gui/ui/PageContainer.h"

namespace tarsel::profiles {
struct ProfileRecord;
}
namespace tarsel::device {
class CHidDev;
struct VeskModeRecord;
}  // namespace tarsel::device

namespace tarsel::gui {

class CKeyMarkDlg;
class CKeyMsDlg;
class CMsSettingDlg;
class CSysDlg;

// What the mouse pages need of the main window.
struct MsPageHooks {
    std::function<profiles::ProfileRecord*()> profile;  // the current profile; may return null
    std::function<void(uint32_t flags)> applyWorker;    // queues a mouse apply request without window
    device::CHidDev* model = nullptr;                   // the mouse model (defaults for resets)
    std::function<bool()> connected;                    // the mouse is open (may be empty)
};

// Base of every mouse sub-page: fills the container, paints the container's background by default.
class CMsSubPage : public QWidget {
    Q_OBJECT
  public:
    // `kind`: the slot it fills (CMsSettingDlg::kKindLight .. kKindLod).
    CMsSubPage(CMsSettingDlg* container, int kind, const char* name);
    int Kind() const { return m_nKind; }
    // Loads the page's controls from the current profile (on every profile, mode or sensor change,
    // and whenever the page is shown: another page may have changed a value they share).
    virtual void Reload() {}

  protected:
    CMsSettingDlg* Container() const { return m_container; }
    profiles::ProfileRecord* Profile() const;
    // The record of the current profile's current mode, and its index 0..2; null/-1 without profile.
    device::VeskModeRecord* CurrentMode() const;
    int CurrentModeIndex() const;
    device::CHidDev* Model() const;
    // With ApplyNow, asks the mouse's apply worker for a quick apply of `flags` (no progress window).
    // Returns whether a request was made.
    bool RequestQuickApply(uint32_t flags) const;
    // Set while the main window runs a modal operation: pages ignore input then.
    bool Busy() const;
    // The mouse picture view (previews, highlights).
    CKeyMarkDlg* MarkView() const;
    // The container's background as it lies under this page (page-sized).
    const QImage& Background() const;
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent* e) override;

  private:
    CMsSettingDlg* m_container;
    int m_nKind;
};

class CMsSettingDlg : public CPageContainer {
    Q_OBJECT
  public:
    enum Kind { kKindLight = 1, kKindDpi = 2, kKindSystem = 3, kKindLod = 4 };
    // The button list's standard place and width in the container (below the window's left panel
    // no list can stand: that part of the page is cut away for the panel).
    static constexpr QPoint kKeyListAt{790, 60};
    static constexpr int kKeyListWidth = 260;
    static constexpr int kKeySetRow = 30;  // the key-set selectors' row under the captions

    // Where the button list stands: at ptKeyMsDlg (in this page, as ptMsMarkDlg) unless that would
    // put it under the left panel or past the page's edge, then at its standard place; as high as
    // its rows (config::KeyListHeight), plus the selectors' row on mice with key sets.
    QRect KeyListRect() const;

    CMsSettingDlg(QWidget* parent, MsPageHooks hooks);
    ~CMsSettingDlg() override;

    // Takes `rect` (rcSubDlg in the parent), loads the backgrounds, makes the mark view, the key list
    // and the sub-pages. False when the mouse picture's mask does not fit the picture (the user was
    // told; the main window closes).
    bool Init(const QRect& rect);

    // Shows the container with sub-page `kind`; the lift-off page hides the key list and the marks.
    void ShowPage(int kind) override;
    // Reloads every sub-page from the current profile and shows the current mode's mouse picture.
    void Refresh() override;
    // Busy also holds the preview (a modal dialog is open).
    void SetBusy(bool on) override;
    // Holds the preview while a message box is open (nests).
    void HoldPreview(bool on);

    CMsSubPage* SubPage(int kind) const;
    CSysDlg* SystemPage() const;
    CKeyMarkDlg* MarkView() const { return m_mark; }
    QWidget* KeyList() const;
    // The button page (the column of captions).
    CKeyMsDlg* KeyPage() const { return m_keyList; }
    const MsPageHooks& Hooks() const { return m_hooks; }
    // The background under a sub-page of `kind` (the lift-off page: the lift-off background).
    const QImage& BackgroundFor(int kind) const;

    // Device reports: a report-rate code 1..4 for the settings page.
    void ShowReportRate(int code);

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    // Makes the sub-pages. A page of its own replaces the empty page of its slot here.
    void MakeSubPages();
    void Install(CMsSubPage* page);

    MsPageHooks m_hooks;
    QImage m_bgMain;  // main_nr.png cut to the container
    QImage m_bgLod;   // height_nr.png stretched to the container (only with ShowLOD)
    CKeyMarkDlg* m_mark = nullptr;
    CKeyMsDlg* m_keyList = nullptr;
    std::array<QPointer<CMsSubPage>, 4> m_pages;
    int m_nHold = 0;
};

}  // namespace tarsel::gui
