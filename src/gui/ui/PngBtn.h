#pragma once
// CPngBtn: the one push button, check box, radio button, label and icon button of the program,
// drawn from skin pictures by state. CComboBtn turns it into a drop-down chooser whose list opens as
// a skinned popup menu. Clicks reach the parent as kMsgCommand (wParam 0, lParam = the button),
// sent synchronously; the chooser also sends kMsgCommand after the user picks an item.
#include <QAbstractButton>
#include <QImage>
#include <QRegion>
#include <optional>
#include <string>
#include <vector>

#include "gui/ui/Pixels.h"

class QPainter;

namespace tarsel::gui {

class CPngBtn : public QAbstractButton {
    Q_OBJECT
  public:
    explicit CPngBtn(QWidget* parent = nullptr);

    // Area (x, y, w, h) of each given picture becomes that state's picture (an empty crop counts as
    // none); the disabled picture is another crop of the normal picture.
    void SetImages(int x, int y, int w, int h, const QImage* normal, const QImage* over, const QImage* down);
    void SetText(const QString& text, int textXOffset = 0, int userValue = 0);
    bool SetIcon(const QImage& icon, int x);
    void SetChecked(bool checked);
    // Copy of the parent's background under the button, drawn first; none without a picture.
    void SetBackground(const QImage* parentBackground, int left, int top, int right, int bottom);
    void SetTooltip(const QString& text);
    void SetTextColours(GdiColour over, GdiColour normal, GdiColour down);
    void SetCheckMode(bool on) { m_bCheckMode = on; }
    void SetToggleOnClick(bool on) { m_bToggleOnClick = on; }
    void SetPressOffset(bool on) { m_bPressOffset = on; }
    void SetFrameDebug(bool on) {
        m_bFrameDebug = on;
        update();
    }
    void SetTextRect(std::optional<QRect> r) {
        m_textRect = r;
        update();
    }
    // Qt alignment and text flags; 0 = vertically centred single line with end ellipsis, centred
    // horizontally when the text x offset is 0 or less.
    void SetTextFormat(int flags) {
        m_textFormat = flags;
        update();
    }
    void SetAlternate(const QImage& img, bool use);
    void SetUseAlternate(bool use) {
        m_bUseAlternate = use;
        update();
    }
    void SetClipRegion(const QRegion& region, bool clip);
    void SetButtonFont(const QFont& font);

    bool Checked() const { return m_bChecked; }
    bool Hover() const { return m_bHover; }
    bool CheckMode() const { return m_bCheckMode; }
    QString Text() const { return m_text; }
    int UserValue() const { return m_nUserValue; }
    int TextXOffset() const { return m_nTextXOffset; }
    const QImage& NormalImage() const { return m_imgNormal; }
    const QImage& OverImage() const { return m_imgOver; }
    const QImage& DownImage() const { return m_imgDown; }
    const QImage& DisabledImage() const { return m_imgDisabled; }
    // Whether the creation operation made the window (all pictures present).
    bool IsCreated() const { return m_bCreated; }
    void MarkCreated(bool on) { m_bCreated = on; }

    // What the current state shows: the picture and the text colour (for pages and tests).
    struct Look {
        const QImage* picture = nullptr;
        GdiColour textColour = 0;
        bool shifted = false;
    };
    Look CurrentLook() const;
    // Renders the button as it paints itself.
    QImage Render() const;
    // Draws the button as Render() shows it, onto `p` (the widget, or Render()'s image).
    void Draw(QPainter& p) const;

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

    QImage m_imgNormal, m_imgOver, m_imgDown, m_imgDisabled, m_imgIcon, m_imgAlternate, m_imgBackground;
    bool m_bUseAlternate = false;
    int m_nIconX = 5;
    std::optional<QRect> m_textRect;
    QString m_text;
    int m_nTextXOffset = 0;
    int m_nUserValue = 0;
    GdiColour m_clrOver = 0x646464;
    GdiColour m_clrNormal = 0xC8C8C8;
    GdiColour m_clrDown = 0x000000;
    bool m_bChecked = false;
    bool m_bCheckMode = false;
    bool m_bHover = false;
    int m_textFormat = 0;
    bool m_bToggleOnClick = false;
    bool m_bPressOffset = false;
    bool m_bClipToRegion = false;
    QRegion m_region;
    bool m_bFrameDebug = false;
    bool m_bCreated = false;
    QFont m_ownFont;
};

// One item of a chooser list.
struct ComboItem {
    int id = 0;
    QString text;
};

class CComboBtn : public CPngBtn {
    Q_OBJECT
  public:
    static constexpr int kLists = 4;
    static constexpr int kMaxMenuItems = 20;

    explicit CComboBtn(QWidget* parent = nullptr);

    void AddItem(int list, int id, const QString& text);
    void ClearList(int list);
    const std::vector<ComboItem>& List(int list) const { return m_lists[static_cast<size_t>(list)]; }
    void SetActiveList(int list);
    int ActiveList() const { return m_nActiveList; }
    void SetItemTextXOffset(int x) { m_nItemTextX = x; }
    void SetMenuWidth(int w) { m_nMenuWidth = w; }
    // 0: below the button, above it when there is no room; 1: centred on the top edge.
    void SetMenuPlacement(int p) { m_nPlacement = p; }

    void SelectIndex(int index);
    bool SelectById(int id);
    int CurrentIndex() const { return m_nCurIndex; }
    int CurrentId() const { return m_nCurId; }

    // Opens the popup menu as a left-button release does; returns whether a menu opened.
    bool OpenMenu();

  protected:
    bool event(QEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent*) override {}

  private:
    std::vector<ComboItem> m_lists[kLists];
    int m_nActiveList = 0;
    int m_nCurIndex = -1;
    int m_nCurId = -1;
    int m_nItemTextX = 0;
    int m_nMenuWidth = 0;
    int m_nPlacement = 0;
};

// Top-left point of a chooser's menu: B = button's screen rectangle (right/bottom exclusive),
// n = items, workHeight = height of the work area.
QPoint ComboMenuPosition(const QRect& buttonScreenRect, int itemCount, int placement, int workAreaHeight);

// Builds a button from three skin pictures (selected skin folder). Shows "The size of %s is not
// equal" when the over or down picture differs in size from the normal one (the button is still
// made). Without all three pictures no window is made (IsCreated() false). Always true.
bool CreateImageButton(CPngBtn* btn, QWidget* parent, const QImage* parentBackground,
                       const QPoint* sourcePoint, const std::string& normal, const std::string& over,
                       const std::string& down, bool checkMode, bool tooltips, const QString* text, int x,
                       int y);
// As CreateImageButton, but silent when a picture is missing; `area` picks a part of the pictures
// (sprite sheets) and gives the size; no background copy. Returns whether the window was made.
bool CreateImageButtonEx(CPngBtn* btn, QWidget* parent, const std::string& normal, const std::string& over,
                         const std::string& down, bool checkMode, bool pressOffset, bool tooltips,
                         const QRect* area, const QString* text, int x, int y);
// Re-skins existing buttons of a page (lighting pages): missing over/down fall back to normal.
void ReskinButtons(QWidget* page, const QImage* parentBackground, CPngBtn* const* buttons, int count,
                   const std::string& normal, const std::string& over, const std::string& down);

}  // namespace tarsel::gui
