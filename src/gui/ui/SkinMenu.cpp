/*
 * Keeps at most one skinned popup menu open, recorded in g_openMenu: CreateMenuEx first closes any
 * open menu through DestroyMenuEx, then builds, places, shows and records a CSkinMenu. The menu
 * paints one kMenuItemHeight row per item inside a one-pixel frame. It tracks the hot row from
 * mouse moves and arrow keys, and the pressed row between press and release. Choose closes the
 * menu before it sends kMsgMenuChoice with the item's id to the owner. Text alignment comes from
 * the shared g_menuAlign and applies to whichever menu paints next.
 */
#include "gui/ui/SkinMenu.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <cstddef>

#include "gui/ui/Picture.h"
#include "gui/ui/SkinPaths.h"
#include "gui/ui/UiMessage.h"

namespace tarsel::gui {
namespace {
// A guarded pointer: it turns null by itself once the menu is deleted, so DestroyMenuEx and Choose
// never reach a freed menu.
QPointer<CSkinMenu> g_openMenu;
// Any value other than 1 or 2 gives left alignment in paintEvent.
int g_menuAlign = 0;
}  // namespace

MenuItemEx MakeMenuItem(uint32_t id, const std::string& utf8Text) {
    MenuItemEx item;
    item.id = id;
    const std::u16string u = QString::fromStdString(utf8Text).toStdU16String();
    // The cap keeps text[n] inside the 40-unit array. A 50-unit text copies units 0–38 and puts
    // the terminator at text[39]; a 5-unit text ends at text[5].
    const size_t n = std::min<size_t>(u.size(), 39);
    std::copy_n(u.begin(), n, item.text);
    item.text[n] = 0;
    return item;
}

std::vector<std::string> MenuBitmapPaths() {
    const std::string f = GetSkinFolder();
    // CSkinMenu's constructor loads only entries 0 and 1, the normal and hover row pictures.
    return {f + "menu_nr.bmp",    f + "menu_ov.bmp",    f + "menu_ov.bmp",    f + "menu_nr.bmp",
            f + "menusub_nr.bmp", f + "menusub_ov.bmp", f + "menusub_ov.bmp", f + "menusub_nr.bmp"};
}

void SetMenuAlign(int align) { g_menuAlign = align; }

QWidget* CreateMenuEx(QWidget* owner, int width, QPoint topLeft, const MenuColours& colours,
                      const std::vector<std::string>& bitmapPaths, int style, GdiColour frameColour,
                      const std::vector<MenuItemEx>& items, const QFont* font) {
    // Closing first keeps the one-menu rule even when this call then returns null for an empty
    // list.
    DestroyMenuEx();
    if (items.empty()) return nullptr;
    auto* menu = new CSkinMenu(owner, width, colours, bitmapPaths, style, frameColour, items, font);
    menu->move(topLeft);
    menu->show();
    g_openMenu = menu;
    return menu;
}

void DestroyMenuEx() {
    if (g_openMenu) {
        // The record is cleared before hide(), so any call that reaches DestroyMenuEx again while
        // the menu goes away finds no open menu. deleteLater waits for the event loop, so a menu
        // closed from inside its own handler is not deleted while that handler still runs.
        CSkinMenu* m = g_openMenu;
        g_openMenu = nullptr;
        m->hide();
        m->deleteLater();
    }
}

QWidget* OpenSkinMenu() { return g_openMenu; }

CSkinMenu::CSkinMenu(QWidget* owner, int width, const MenuColours& colours,
                     const std::vector<std::string>& bitmapPaths, int style, GdiColour frameColour,
                     const std::vector<MenuItemEx>& items, const QFont* font)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
      m_owner(owner),
      m_colours(colours),
      m_style(style),
      m_frame(frameColour),
      m_items(items),
      m_font(font ? *font : OwnFont(13)) {
    // Closing deletes the widget. The opaque flag holds because paintEvent fills the whole
    // rectangle first. Mouse tracking lets hover follow the cursor without a button held.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    // With fewer than two paths, both pictures stay empty and the rows show only the plain fill.
    if (bitmapPaths.size() >= 2) {
        m_bkNormal = LoadPicture(bitmapPaths[0]);
        m_bkOver = LoadPicture(bitmapPaths[1]);
    }
    // The height is one row per item plus 2 for the top and bottom frame pixels, so 3 items give
    // 62.
    resize(std::max(width, 20), kMenuItemHeight * static_cast<int>(m_items.size()) + 2);
}

QString CSkinMenu::ItemText(int index) const {
    return QString::fromStdU16String(std::u16string(m_items.at(static_cast<size_t>(index)).text));
}

int CSkinMenu::IndexAt(QPoint p) const {
    if (p.x() < 0 || p.x() >= width()) return -1;
    // Rows start at y = 1, below the frame. The p.y() < 1 test is needed because (0 - 1) / 20
    // truncates to 0 and would pick the first row for the frame line. The bottom frame pixel gives
    // i == ItemCount and is rejected.
    const int i = (p.y() - 1) / kMenuItemHeight;
    if (p.y() < 1 || i >= ItemCount()) return -1;
    return i;
}

void CSkinMenu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(24, 26, 30));
    p.setFont(m_font);
    for (int i = 0; i < ItemCount(); ++i) {
        const QRect r(1, 1 + i * kMenuItemHeight, width() - 2, kMenuItemHeight);
        const bool hot = i == m_hot;
        // Without a hover picture, the hot row uses the normal one.
        const QImage& bk = hot && HasPicture(m_bkOver) ? m_bkOver : m_bkNormal;
        if (HasPicture(bk)) p.drawImage(r, bk);
        // The pressed colour wins over the hot colour.
        const GdiColour c = (i == m_pressed) ? m_colours.down : hot ? m_colours.over : m_colours.normal;
        p.setPen(QColorFromGdi(c));
        Qt::Alignment align = Qt::AlignVCenter;
        align |= g_menuAlign == 1 ? Qt::AlignHCenter : g_menuAlign == 2 ? Qt::AlignRight : Qt::AlignLeft;
        // There is a 10-pixel margin on each side; text wider than the rest is cut with an
        // ellipsis.
        const QRect tr = r.adjusted(10, 0, -10, 0);
        p.drawText(tr, static_cast<int>(align),
                   p.fontMetrics().elidedText(ItemText(i), Qt::ElideRight, tr.width()));
    }
    // The frame is drawn last so the row pictures cannot cover it; width() - 1 keeps the outline
    // inside the widget.
    p.setPen(QColorFromGdi(m_frame));
    p.drawRect(0, 0, width() - 1, height() - 1);
}

void CSkinMenu::mouseMoveEvent(QMouseEvent* e) {
    const int i = IndexAt(e->position().toPoint());
    if (i != m_hot) {
        m_hot = i;
        update();
    }
}

void CSkinMenu::leaveEvent(QEvent*) {
    m_hot = -1;
    update();
}

void CSkinMenu::mousePressEvent(QMouseEvent* e) {
    // A Qt::Popup also receives presses outside its area; such a click only closes the menu.
    if (!rect().contains(e->position().toPoint())) {
        DestroyMenuEx();
        return;
    }
    m_pressed = IndexAt(e->position().toPoint());
    update();
}

// The choice is the row under the release point, which need not be the pressed row; a release on
// the frame chooses nothing.
void CSkinMenu::mouseReleaseEvent(QMouseEvent* e) {
    const int i = IndexAt(e->position().toPoint());
    m_pressed = -1;
    if (i >= 0) Choose(i);
}

void CSkinMenu::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Down:
            // Down wraps from the last row to the first, and goes from no row (-1) to row 0.
            m_hot = (m_hot + 1) % ItemCount();
            update();
            break;
        case Qt::Key_Up:
            // Up from no row or from the first row wraps to the last.
            m_hot = m_hot <= 0 ? ItemCount() - 1 : m_hot - 1;
            update();
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (m_hot >= 0) Choose(m_hot);
            break;
        case Qt::Key_Escape:
            DestroyMenuEx();
            break;
        default:
            break;
    }
}

void CSkinMenu::Choose(int index) {
    if (index < 0 || index >= ItemCount()) return;
    // The id and owner are copied before closing, so nothing of the menu is read once it starts to
    // go away. Sending after the close lets the owner's handler open a new menu at once.
    const uint32_t id = m_items[static_cast<size_t>(index)].id;
    const QPointer<QWidget> owner = m_owner;
    // Only the recorded menu goes through DestroyMenuEx; a menu built directly is just hidden.
    if (g_openMenu == this)
        DestroyMenuEx();
    else
        hide();
    if (owner) SendUiMessage(owner, kMsgMenuChoice, id, 0);
}

}  // namespace tarsel::gui
