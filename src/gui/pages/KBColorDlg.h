#pragma once
// CKBColorDlg: the keyboard picture of the keyboard tab, one record per key of the key layout. In
// lighting mode it shows the key colours and the live lighting preview, and (when the page allows
// it) lets the user drag a selection over keys; in key-assignment mode it frames the keys that
// carry a function and the key under the mouse. Clicks and selections go to the settings page as
// 0x481 (key index) and 0x482 (the selected-key list holds the keys).
#include <QImage>
#include <QPainterPath>
#include <QWidget>
#include <array>
#include <vector>

#include "core/keys/KbPreview.h"
#include "gui/ui/AnimationTimer.h"
#include "gui/ui/Pixels.h"

namespace tarsel::gui {

constexpr uint32_t kMsgKeyClicked = 0x481;    // view -> settings page -> lighting page: wParam = key
constexpr uint32_t kMsgKeysSelected = 0x482;  // view -> settings page -> lighting page

class CKBColorDlg : public QWidget {
    Q_OBJECT
  public:
    enum Mode { kModeNone = 0, kModeAssign = 1, kModeLight = 2 };
    static constexpr int kMaxKeys = 150;
    static constexpr int kPreviewTimer = 122;

    struct Key {
        GdiColour colour = 0;  // 0 = unlit
        int alpha = 200;
        bool hasFunction = false;
        int code = 0;  // virtual-key code; 253 the keypad Enter
        int matrix = 0;
        QRect rc;
    };

    // `background`: the settings page's background cut under the view.
    CKBColorDlg(QWidget* parent, const QImage& background);
    ~CKBColorDlg() override;

    void SetKeys(std::vector<Key> keys);
    // The key at `index` is drawn and hit-tested along `outline` (view pixels).
    void SetSpecialKey(int index, const QPolygon& outline);
    void SetMode(int mode);
    int Mode() const { return m_mode; }
    void SetSelectionAllowed(bool on) { m_bSelectAllowed = on; }
    bool SelectionAllowed() const { return m_bSelectAllowed; }

    // --- key colours ---
    void SetKeyColour(int i, GdiColour c);
    GdiColour KeyColour(int i) const;
    int KeyAlpha(int i) const;
    void ClearKeyColours();
    void SetKeyFunction(int i, bool has);
    const std::vector<Key>& Keys() const { return m_keys; }
    int KeyAt(QPoint p) const;
    // The keys of the last selection (the settings page reads it on 0x482); -1 = empty slot.
    const std::array<int16_t, kMaxKeys>& SelectedKeys() const { return m_selected; }
    void ForgetClickedKey() { m_nClicked = -1; }
    int ClickedKey() const { return m_nClicked; }
    int HoverKey() const { return m_nHover; }

    // --- preview ---
    void SetPreview(const std::vector<uint32_t>& description);
    bool ReactivePreview() const { return m_bReactive; }
    // A key went down while a reactive preview runs (its code as the preview counts it).
    void KeyPressed(int code);
    // Runs `n` timer steps at once (the later frames, for tests and pictures).
    void StepFrames(int n);
    int TimerPeriod() const { return m_timer->IsActive() ? m_timer->Period() : 0; }
    const keys::KbPreview& Preview() const { return m_preview; }

    QImage Render() const;

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent*) override;

  private:
    void Tick();
    void TakePreviewColours();
    bool Contains(int i, QPoint p) const;
    void FillKey(QPainter& p, int i, const QRect& r, const QColor& c) const;
    void FrameKey(QPainter& p, int i, const QRect& r, const QColor& c) const;
    QRect KeyArea() const;
    // The key captions over the lit keys, each in the shade that stands out from its light.
    void DrawCaptions(QPainter& p, const QImage& lit) const;

    QImage m_bg, m_imgKeys;
    // keylabel.png (the captions of keyimg.png alone) made light with a dark edge and dark with a
    // light edge; null when the skin has no caption layer (its captions then stay in keyimg.png).
    QImage m_captionsLight, m_captionsDark;
    std::vector<Key> m_keys;
    int m_mode = kModeNone;
    int m_nHover = -1, m_nClicked = -1;
    int m_nSpecial = -1;
    QPainterPath m_specialPath;
    bool m_bSelectAllowed = false, m_bSelecting = false;
    QPoint m_ptStart, m_ptEnd;
    QRect m_rcSelect;
    std::array<int16_t, kMaxKeys> m_selected;
    keys::KbPreview m_preview;
    bool m_bReactive = false, m_bHasPreview = false;
    AnimationTimer* m_timer;  // owned by this view
};

}  // namespace tarsel::gui
