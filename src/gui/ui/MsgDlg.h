#pragma once
// The skinned dialogs: message box, confirmation, text and number input and key-combination
// capture (CMsgDlg), one or two number inputs (CQueryDlg), scroll/special event choice (CTempDlg),
// and the fading on-screen popup (CNotifyDlg). Every modal one bears the window title
// "TarselMsgTopWindow", by which the main window finds and closes them.
#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <array>
#include <memory>
#include <string>

#include "gui/ui/KeyCapture.h"
#include "gui/ui/Pixels.h"

class QLineEdit;

class QPainter;

namespace tarsel::gui {

class CPngBtn;
class CComboBtn;

inline constexpr const char* kMsgTopWindowTitle = "TarselMsgTopWindow";

// The window a dialog belongs to when its opener gives none: the topmost modal dialog (a message
// raised by a dialog stays over that dialog), else the active window, else the program's main
// window. Never a window that is hidden.
QWidget* DialogOwner();
// The program's main window, the owner of last resort (registered by the window itself).
void SetDialogMainWindow(QWidget* w);

// Where a dialog of size w x h goes: centred on `parent` (screen rectangle), or centred on the
// screen when it does not fit the parent or would leave the screen; 10 when even that fails.
QPoint PlaceDialog(const QRect& parent, int w, int h, const QSize& screen);

// Shared frame of the modal dialogs: background, close/OK/Cancel buttons, title and text font.
// A dialog is a transient child of the window that opened it (DialogOwner when none is given) and
// keeps itself above that window while it is open, also without a window manager to do it;
// Escape ends it as its Cancel (or close) button does.
class CSkinDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CSkinDialog(QWidget* parent);
    ~CSkinDialog() override;
    void SetTitle(const QString& t) {
        m_title = t;
        update();
    }
    bool BackgroundMissing() const { return !m_bHaveBackground; }
    CPngBtn* OkButton() const { return m_ok.get(); }
    CPngBtn* CancelButton() const { return m_cancel.get(); }
    CPngBtn* CloseButton() const { return m_close.get(); }
    // Builds the window; false when msg_nr.png is missing (the dialog then ends with Rejected).
    virtual bool Init();
    int exec() override;
    QImage Render();
    // Draws the dialog as Render() shows it, onto `p`.
    void Draw(QPainter& p);

  protected:
    enum class Buttons {
        kOkAndCancel,      // OK at (W - 288, H - d), Cancel at (W - 154, H - d)
        kOkInCancelPlace,  // the information box: OK where Cancel would be, Cancel hidden
        kOkOnly,           // OK at its own place, Cancel hidden
    };
    // Close button at (W - 36, 10) and the OK/Cancel buttons `fromBottom` pixels above the bottom.
    void BuildFrame(int fromBottom, Buttons buttons);
    virtual void OnCommand(CPngBtn* sender);
    virtual void PaintContent(QPainter& p);
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    // Raises the dialog (and any modal dialog open over it) and gives it the keyboard.
    void KeepAbove();
    QLineEdit* MakeEdit(const QRect& r, int id);

    QImage m_bg;
    bool m_bHaveBackground = false;
    bool m_bInited = false;
    QString m_title;
    QFont m_textFont;
    std::unique_ptr<CPngBtn> m_close, m_ok, m_cancel;

  private:
    QPointer<QWidget> m_watched;  // the opener's window, watched while the dialog is shown
};

class CMsgDlg : public CSkinDialog {
    Q_OBJECT
  public:
    enum Mode { kInfo = 1, kText = 2, kNumber = 3, kKeyCombo = 4, kConfirm = 5 };
    explicit CMsgDlg(QWidget* parent = nullptr);
    ~CMsgDlg() override;

    void SetMode(int mode) { m_nMode = mode; }
    // Information box: the error picture (msgerr.png) instead of the information one; a failure.
    void SetErrorIcon(bool on) { m_bErrorIcon = on; }
    bool ErrorIcon() const { return m_bErrorIcon; }
    void SetMessage(const QString& m) {
        m_message = m;
        update();
    }
    void SetMaxLength(int n) { m_nMaxLen = n; }
    // Text input: the text the box starts with, selected (a rename shows the current name).
    void SetInitialText(const QString& t) { m_initialText = t; }
    void SetSingleKey(bool on) { m_bSingleKey = on; }
    void SetShowModifierBoxes(bool on) { m_bShowModBoxes = on; }
    void SetCombo(const KeyCombo& c) { m_capture.SetCombo(c); }

    int Mode() const { return m_nMode; }
    QString TextResult() const { return m_textResult; }
    int NumberResult() const { return m_nNumberResult; }
    KeyCombo Combo() const { return m_capture.Combo(); }
    QLineEdit* Edit() const { return m_edit; }
    CPngBtn* HintLine() const { return m_hint.get(); }
    CPngBtn* ModifierBox(int i) const { return m_boxes[static_cast<size_t>(i)].get(); }

    bool Init() override;

  protected:
    void OnCommand(CPngBtn* sender) override;
    void PaintContent(QPainter& p) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void OnTextEdited();
    void CaptureKey(int vk, bool released);
    QRect MessageRect() const;

    int m_nMode = -1;
    QString m_message;
    QString m_textResult;
    QString m_initialText;
    int m_nNumberResult = 0;
    int m_nMaxLen = 0;
    bool m_bSingleKey = false;
    bool m_bShowModBoxes = false;
    bool m_bErrorIcon = false;
    KeyCaptureState m_capture;
    QImage m_icon;
    QLineEdit* m_edit = nullptr;
    std::unique_ptr<CPngBtn> m_hint;
    std::array<std::unique_ptr<CPngBtn>, 4> m_boxes;
};

// Mode 1 box; returns the dialog result (QDialog::Accepted for OK, Rejected for Cancel or close).
int ShowInfo(QWidget* parent, const QString& text);
bool Confirm(QWidget* parent, const QString& text);
// True with the text (at most 259 characters) when OK was chosen with a non-empty text. The box
// starts with the text `out` holds on entry, selected (empty for a new name).
bool AskText(QWidget* parent, const QString& prompt, QString* out, int maxLength);

// Characters a name typed in the text box may not hold.
bool IsForbiddenNameChar(QChar c);

class CQueryDlg : public CSkinDialog {
    Q_OBJECT
  public:
    CQueryDlg(QWidget* parent, const QStringList& labels, const std::array<int, 2>& values);
    bool Init() override;
    std::array<int, 2> Values() const { return m_values; }
    QLineEdit* EditAt(int i) const { return m_edits[static_cast<size_t>(i)]; }

  protected:
    void OnCommand(CPngBtn* sender) override;
    void PaintContent(QPainter& p) override;

  private:
    QStringList m_labels;
    std::array<int, 2> m_values;
    std::array<QLineEdit*, 2> m_edits{};
};

class CTempDlg : public CSkinDialog {
    Q_OBJECT
  public:
    // mode 6: scroll events; mode 7: the four special events.
    CTempDlg(QWidget* parent, int mode);
    ~CTempDlg() override;
    bool Init() override;
    int ChosenId() const { return m_nChosenId; }
    int RepeatValue() const { return m_nValue; }
    CComboBtn* Chooser() const { return m_combo.get(); }
    QLineEdit* Edit() const { return m_edit; }

  protected:
    void OnCommand(CPngBtn* sender) override;

  private:
    int m_nMode;
    int m_nChosenId = -1;
    int m_nValue = 0;
    std::unique_ptr<CComboBtn> m_combo;
    QLineEdit* m_edit = nullptr;
};

// Decimal number at the start of a text (non-digits end it); 0 without digits.
int LeadingDecimal(const QString& s);

// The on-screen popup announcing device events: shaped from notify.png, shown at full opacity for
// the display time, then faded out in steps of 10 every 20 ms.
class CNotifyDlg : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kTimerShow = 1204;  // display time over
    static constexpr int kTimerFade = 1205;  // one fade step
    static constexpr int kFadePeriodMs = 20;
    static constexpr int kFadeStep = 10;

    explicit CNotifyDlg(QWidget* parent, QPoint position = {50, 50});
    void ShowPopup(const QString& l1, const QString& l2, const QString& l3, const QString& l4);
    // Moves the popup to its place relative to the main window.
    void Place();
    // Runs a timer's work as its expiry does (the timers call this; tests step it).
    void OnTimer(int id);
    int CurrentOpacity() const { return m_nOpacity; }
    int LastAppliedOpacity() const { return m_nApplied; }
    bool DisplayTimerActive() const { return m_show.isActive(); }
    bool FadeTimerActive() const { return m_fade.isActive(); }
    QString Line(int i) const { return m_lines[static_cast<size_t>(i)]; }
    const QImage& Picture() const { return m_pic; }
    QImage Render() const;
    void Draw(QPainter& p) const;
    void SetDisplayTime(int ms) { m_nDisplayMs = ms; }

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override {}
    void keyReleaseEvent(QKeyEvent*) override {}

  private:
    void ApplyOpacity(int op);

    QImage m_pic;
    std::array<QString, 4> m_lines;
    int m_nInitialOpacity = 200;
    int m_nOpacity = 200;
    int m_nApplied = 255;
    QPoint m_pos;  // placement in the parent window's client area; (0, 0): centred on it
    int m_nDisplayMs = 400;
    GdiColour m_clrText = 0xC09D00;
    GdiColour m_clrBackground = 0x0F0F0F;  // kept for skins that ask for it; the picture is drawn
    QTimer m_show, m_fade;
};

}  // namespace tarsel::gui
