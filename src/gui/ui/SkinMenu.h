#pragma once
// The skinned popup menu: one open at a time, drawn from the skin's menu bitmaps, reporting the
// chosen item id to its owner with message 0x477 (wParam = id, lParam = 0), sent synchronously.
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "gui/ui/Pixels.h"

class QFont;

namespace tarsel::gui {

#pragma pack(push, 1)
// One menu entry as the menu has always received it.
struct MenuItemEx {
    uint32_t flags = 0xFF;   // always 0xFF
    uint32_t id = 0;         // reported back with 0x477
    char16_t text[40] = {};  // UTF-16, at most 39 characters, zero-terminated
};
#pragma pack(pop)
static_assert(sizeof(MenuItemEx) == 88);
static_assert(offsetof(MenuItemEx, id) == 4);
static_assert(offsetof(MenuItemEx, text) == 8);

// Fills an entry; the text is cut to 39 UTF-16 units.
MenuItemEx MakeMenuItem(uint32_t id, const std::string& utf8Text);

constexpr int kMenuItemHeight = 20;  // pixels per entry
constexpr GdiColour kMenuFrameColour = 0x505050;

struct MenuColours {
    GdiColour normal = 0, over = 0, down = 0;
};

// The eight bitmap paths in their fixed order: menu_nr, menu_ov, menu_ov, menu_nr, menusub_nr,
// menusub_ov, menusub_ov, menusub_nr (selected skin folder).
std::vector<std::string> MenuBitmapPaths();
// MenuAlign: 0 left-aligned entry text, 1 centred, 2 right-aligned.
void SetMenuAlign(int align);

// Opens the menu (closing any open one) at the screen point `topLeft`, `width` pixels wide.
// `style` is the caller's list index; it is only kept. Returns the menu widget, or null when there
// are no items.
QWidget* CreateMenuEx(QWidget* owner, int width, QPoint topLeft, const MenuColours& colours,
                      const std::vector<std::string>& bitmapPaths, int style, GdiColour frameColour,
                      const std::vector<MenuItemEx>& items, const QFont* font);
// Closes the open menu, if any.
void DestroyMenuEx();
// The open menu (tests and pages that must know).
QWidget* OpenSkinMenu();

class CSkinMenu : public QWidget {
    Q_OBJECT
  public:
    CSkinMenu(QWidget* owner, int width, const MenuColours& colours,
              const std::vector<std::string>& bitmapPaths, int style, GdiColour frameColour,
              const std::vector<MenuItemEx>& items, const QFont* font);

    int ItemCount() const { return static_cast<int>(m_items.size()); }
    uint32_t ItemId(int index) const { return m_items.at(static_cast<size_t>(index)).id; }
    QString ItemText(int index) const;
    int HotIndex() const { return m_hot; }
    int Style() const { return m_style; }
    // Chooses the entry as a click would: closes the menu and sends 0x477 to the owner.
    void Choose(int index);
    // The entry under a point in menu coordinates, -1 for none.
    int IndexAt(QPoint p) const;

  protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void leaveEvent(QEvent*) override;

  private:
    QPointer<QWidget> m_owner;  // the owner may go away while its menu is open
    MenuColours m_colours;
    QImage m_bkNormal, m_bkOver;
    int m_style;
    GdiColour m_frame;
    std::vector<MenuItemEx> m_items;
    QFont m_font;
    int m_hot = -1;
    int m_pressed = -1;
};

}  // namespace tarsel::gui
