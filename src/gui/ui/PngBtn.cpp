/*
 * Skinned push and check buttons, together with their setup from skin files. CPngBtn paints a cut
 * of its parent's background, then the state picture chosen by CurrentLook (hover, pressed,
 * checked, disabled, alternate), then an optional icon and text. A click is passed to the parent
 * as a kMsgCommand UI message. CComboBtn keeps several item lists and opens a skinned menu next to
 * itself on a left release; it takes the kMsgMenuChoice reply, selects that item by id and then
 * notifies the parent. The free functions load the three state pictures from the skin folder and
 * configure a button (CreateImageButton, CreateImageButtonEx), re-skin existing buttons
 * (ReskinButtons), or give icon-only buttons a tool tip (NameIconButton).
 */
#include "gui/ui/PngBtn.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "core/config/GlobalVars.h"
#include "core/platform/Hooks.h"
#include "core/platform/Strings.h"
#include "core/platform/Texts.h"
#include "gui/ui/Picture.h"
#include "gui/ui/SkinMenu.h"
#include "gui/ui/SkinPaths.h"
#include "gui/ui/UiMessage.h"

namespace tarsel::gui {

namespace {
constexpr GdiColour kFrameDebugColour = 0xFF000A;
constexpr int kOwnFontPixels = 13;  // "MS Shell Dlg" height 15
}  // namespace

// The 13-pixel own font is the default; the constructor body replaces it with the program font
// when one is loaded, and only then calls setFont.
CPngBtn::CPngBtn(QWidget* parent) : QAbstractButton(parent), m_ownFont(OwnFont(kOwnFontPixels)) {
    setFocusPolicy(Qt::NoFocus);  // buttons are reached by mouse only
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    if (const QFont* f = AppFont()) m_ownFont = *f;
    setFont(m_ownFont);
    // Every click becomes a kMsgCommand message to the parent widget, with SenderParam(this)
    // identifying which button was clicked.
    connect(this, &QAbstractButton::clicked, this,
            [this] { SendUiMessage(parentWidget(), kMsgCommand, 0, SenderParam(this)); });
}

void CPngBtn::SetImages(int x, int y, int w, int h, const QImage* normal, const QImage* over,
                        const QImage* down) {
    // CropPicture gives a null picture when the area does not lie inside the source, and a button
    // without a normal picture paints nothing.
    auto crop = [&](const QImage* src) { return src ? CropPicture(*src, x, y, w, h) : QImage(); };
    m_imgNormal = crop(normal);
    m_imgOver = crop(over);
    m_imgDown = crop(down);
    // The disabled look is the same cut as the normal one.
    m_imgDisabled = crop(normal);
    setFocusPolicy(Qt::NoFocus);
    update();
}

void CPngBtn::SetText(const QString& text, int textXOffset, int userValue) {
    m_text = text;
    m_nTextXOffset = textXOffset;
    m_nUserValue = userValue;
    update();
}

bool CPngBtn::SetIcon(const QImage& icon, int x) {
    // copy() detaches the icon from the caller's image; the return value tells whether an icon is
    // now set.
    m_imgIcon = HasPicture(icon) ? icon.copy() : QImage();
    m_nIconX = x;
    update();
    return HasPicture(m_imgIcon);
}

void CPngBtn::SetChecked(bool checked) {
    // Setting the same state again causes no repaint.
    if (checked == m_bChecked) return;
    m_bChecked = checked;
    update();
}

void CPngBtn::SetBackground(const QImage* parentBackground, int left, int top, int right, int bottom) {
    // The area is given by its edges: left 10, top 20, right 40, bottom 30 cuts a 30 x 10 piece
    // whose corner is at (10, 20).
    m_imgBackground =
        parentBackground ? CropPicture(*parentBackground, left, top, right - left, bottom - top) : QImage();
    update();
}

void CPngBtn::SetTooltip(const QString& text) { setToolTip(text); }

void CPngBtn::SetTextColours(GdiColour over, GdiColour normal, GdiColour down) {
    m_clrOver = over;
    m_clrNormal = normal;
    m_clrDown = down;
    update();
}

void CPngBtn::SetAlternate(const QImage& img, bool use) {
    m_imgAlternate = img;
    m_bUseAlternate = use;
    update();
}

void CPngBtn::SetClipRegion(const QRegion& region, bool clip) {
    m_region = region;
    m_bClipToRegion = clip;
    // The widget mask is set only when clipping is asked for and the region is non-empty;
    // otherwise any earlier mask is removed. paintEvent clips to the same region.
    if (clip && !region.isEmpty())
        setMask(region);
    else
        clearMask();
}

void CPngBtn::SetButtonFont(const QFont& font) {
    m_ownFont = font;
    setFont(font);
    update();
}

// Chooses the picture, text colour and one-pixel shift of the current state. Outside check mode,
// checked beats pressed and pressed beats the plain look. In check mode, a checked and disabled
// button shows the disabled picture. In the plain look, hover comes before disabled, so a hovered
// disabled button still shows its over picture.
CPngBtn::Look CPngBtn::CurrentLook() const {
    Look look;
    const bool disabled = !isEnabled();
    const bool pressed = isDown();
    auto plain = [&] {
        if (m_bHover) {
            look.picture = &m_imgOver;
            look.textColour = m_clrOver;
        } else if (disabled) {
            look.picture = &m_imgDisabled;
            look.textColour = m_clrNormal;
        } else {
            // The alternate picture is used only when it exists and its use is switched on.
            look.picture = (HasPicture(m_imgAlternate) && m_bUseAlternate) ? &m_imgAlternate : &m_imgNormal;
            look.textColour = m_clrNormal;
        }
    };
    if (!m_bCheckMode) {
        if (m_bChecked) {
            look.picture = &m_imgDown;
            look.textColour = m_clrDown;
        } else if (pressed) {
            look.picture = &m_imgDown;
            look.textColour = m_clrDown;
            // Outside check mode, the shift applies only while the button is held down, not while
            // it is merely checked.
            look.shifted = m_bPressOffset;
        } else {
            plain();
        }
    } else if (m_bChecked && disabled) {
        look.picture = &m_imgDisabled;
        look.textColour = m_clrNormal;
    } else if (m_bChecked) {
        look.picture = &m_imgDown;
        look.textColour = m_clrDown;
        look.shifted = m_bPressOffset;
    } else {
        plain();
    }
    return look;
}

QImage CPngBtn::Render() const {
    const QRect R = rect();
    // A zero-sized button still gets a 1 x 1 transparent image; with no normal picture, that
    // transparent image is the result.
    QImage off(R.size().isEmpty() ? QSize(1, 1) : R.size(), QImage::Format_ARGB32);
    off.fill(Qt::transparent);
    if (!HasPicture(m_imgNormal)) return off;
    QPainter p(&off);
    Draw(p);
    p.end();
    return off;
}

void CPngBtn::Draw(QPainter& p) const {
    const QRect R = rect();
    const int w = m_imgNormal.width();
    const int h = m_imgNormal.height();
    // Every layer is drawn with the source rectangle of the normal picture's size, so a larger
    // background or state picture is cut to it.
    if (HasPicture(m_imgBackground)) p.drawImage(QPoint(0, 0), m_imgBackground, QRect(0, 0, w, h));
    const Look look = CurrentLook();
    const bool pressed = isDown();
    if (look.picture && HasPicture(*look.picture))
        p.drawImage(look.shifted ? QPoint(-1, 1) : QPoint(0, 0), *look.picture, QRect(0, 0, w, h));
    if (!m_bCheckMode && HasPicture(m_imgIcon)) {
        // Vertically centred: a button 20 pixels high with a 12-pixel icon gives iy = 4.
        int iy = static_cast<int>(static_cast<unsigned>(R.height() - m_imgIcon.height()) / 2u);
        if (R.height() < m_imgIcon.height()) iy = 0;  // the unsigned halving would throw it far away
        QPoint at(m_nIconX, iy);
        if (m_bPressOffset && pressed) at += QPoint(-1, 1);
        p.drawImage(at, m_imgIcon);
    }
    if (!m_text.isEmpty()) {
        p.setFont(m_ownFont);
        p.setPen(QColorFromGdi(look.textColour));
        // The text box is m_textRect when it is set, otherwise the whole button; its left edge is
        // then moved right by the text offset.
        QRect tr = m_textRect.value_or(R);
        tr.setLeft(tr.left() + m_nTextXOffset);
        if (pressed && m_bPressOffset) tr.translate(-1, 1);
        int flags = m_textFormat;
        // A format of 0 means the default: one line, vertically centred, and horizontally centred
        // when the offset is 0 or less, otherwise left-aligned from the offset.
        if (flags == 0) {
            flags = Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip;
            flags |= m_nTextXOffset <= 0 ? Qt::AlignHCenter : Qt::AlignLeft;
        }
        // The width is kept at 1 or more, so a text box with no width still gets an
        // ellipsis-shortened string.
        const QString shown = p.fontMetrics().elidedText(m_text, Qt::ElideRight, std::max(tr.width(), 1));
        p.drawText(tr, flags, shown);
    }
    if (m_bFrameDebug) {
        p.setPen(QColorFromGdi(kFrameDebugColour));
        p.setBrush(Qt::NoBrush);
        // Shrunk by one pixel so the right and bottom edges of the frame fall inside the widget.
        p.drawRect(R.adjusted(0, 0, -1, -1));
    }
}

void CPngBtn::paintEvent(QPaintEvent*) {
    // With WA_OpaquePaintEvent off, skipping the paint leaves whatever lies behind the button
    // visible.
    if (!HasPicture(m_imgNormal)) return;
    QPainter p(this);
    if (m_bClipToRegion && !m_region.isEmpty()) p.setClipRegion(m_region);
    Draw(p);
}

QSize CPngBtn::sizeHint() const { return HasPicture(m_imgNormal) ? m_imgNormal.size() : QSize(0, 0); }

void CPngBtn::enterEvent(QEnterEvent*) {
    // A repaint happens only when the hover state actually changes.
    if (!m_bHover) {
        m_bHover = true;
        update();
    }
}

void CPngBtn::leaveEvent(QEvent*) {
    m_bHover = false;
    update();
}

void CPngBtn::mouseMoveEvent(QMouseEvent* e) {
    // Hover is also switched on here when a move inside the button arrives while hover is off, as
    // can happen after an earlier leave.
    if (!m_bHover && rect().contains(e->position().toPoint())) {
        m_bHover = true;
        update();
    }
    QAbstractButton::mouseMoveEvent(e);
}

void CPngBtn::mousePressEvent(QMouseEvent* e) {
    // In check mode with toggle-on-click, the checked flag flips before the base class handles the
    // press, so the repaint of the press already shows the new state. This flag is the button's
    // own and is separate from QAbstractButton's checked state.
    if (e->button() == Qt::LeftButton && m_bCheckMode && m_bToggleOnClick) {
        m_bChecked = !m_bChecked;
        update();
    }
    QAbstractButton::mousePressEvent(e);
}

void CPngBtn::mouseDoubleClickEvent(QMouseEvent* e) {
    // A double click is a second click, as the owner-drawn button always reported it.
    mousePressEvent(e);
}

// ---------------------------------------------------------------------------------------------

CComboBtn::CComboBtn(QWidget* parent) : CPngBtn(parent) {}

void CComboBtn::AddItem(int list, int id, const QString& text) {
    // A list number outside [0, kLists) is ignored and nothing is added.
    if (list < 0 || list >= kLists) return;
    m_lists[static_cast<size_t>(list)].push_back({id, text});
}

void CComboBtn::ClearList(int list) {
    if (list < 0 || list >= kLists) return;
    m_lists[static_cast<size_t>(list)].clear();
}

void CComboBtn::SetActiveList(int list) {
    // An out-of-range list number leaves the active list unchanged.
    if (list >= 0 && list < kLists) m_nActiveList = list;
}

// A negative index clears the selection, the text and, with BtnTips set, the tool tip. An index
// past the end of the active list leaves everything as it was. The text is drawn at m_nItemTextX.
void CComboBtn::SelectIndex(int index) {
    const bool tips = app::gVar.opt.BtnTips != 0;
    if (index < 0) {
        m_nCurIndex = -1;
        m_nCurId = -1;
        SetText(QString(), m_nItemTextX, UserValue());
        if (tips) SetTooltip(QString());
        return;
    }
    const auto& list = m_lists[static_cast<size_t>(m_nActiveList)];
    if (static_cast<size_t>(index) >= list.size()) return;
    const ComboItem& item = list[static_cast<size_t>(index)];
    m_nCurIndex = index;
    SetText(item.text, m_nItemTextX, UserValue());
    m_nCurId = item.id;
    if (tips) SetTooltip(item.text);
}

bool CComboBtn::SelectById(int id) {
    const auto& list = m_lists[static_cast<size_t>(m_nActiveList)];
    // Only the first kMaxMenuItems items are searched, the same limit OpenMenu shows; if an id
    // occurs twice, the first one is selected.
    const size_t n = std::min<size_t>(list.size(), kMaxMenuItems);
    for (size_t i = 0; i < n; ++i) {
        if (list[i].id == id) {
            SelectIndex(static_cast<int>(i));
            return true;
        }
    }
    return false;
}

// The menu starts 2 pixels inside the button's left edge. For a button with top 100 and height 24,
// and 3 items of height H: y is 124 when 124 + 3H still fits within workAreaHeight, otherwise 100
// − 3H. With placement 1 it is 100 − 3H/2, using integer division.
QPoint ComboMenuPosition(const QRect& b, int n, int placement, int workAreaHeight) {
    const int x = b.left() + 2;
    const int bottom = b.top() + b.height();  // exclusive bottom, as the platform's rectangles
    int y;
    if (placement == 1)
        y = b.top() - (kMenuItemHeight * n) / 2;
    else if (bottom + kMenuItemHeight * n <= workAreaHeight)
        y = bottom;
    else
        y = b.top() - kMenuItemHeight * n;
    return {x, y};
}

bool CComboBtn::OpenMenu() {
    const auto& list = m_lists[static_cast<size_t>(m_nActiveList)];
    std::vector<MenuItemEx> items;
    for (size_t i = 0; i < list.size() && i < static_cast<size_t>(kMaxMenuItems); ++i)
        items.push_back(MakeMenuItem(static_cast<uint32_t>(list[i].id), list[i].text.toStdString()));
    if (items.empty()) return false;
    const QRect b(mapToGlobal(QPoint(0, 0)), size());
    // Without a screen, the work height is exactly what a menu below the button needs, so the menu
    // opens below.
    int workHeight = b.bottom() + 1 + kMenuItemHeight * static_cast<int>(items.size());
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        workHeight = s->availableGeometry().height();
    const QPoint at = ComboMenuPosition(b, static_cast<int>(items.size()), m_nPlacement, workHeight);
    // The default width is the button width minus 4, which matches the 2-pixel inset on the left.
    const int width = m_nMenuWidth > 0 ? m_nMenuWidth : b.width() - 4;
    const auto& opt = app::gVar.opt;
    const MenuColours colours{opt.Menu_txt_clr_nr, opt.Menu_txt_clr_ov, opt.Menu_txt_clr_dn};
    // The result only says whether the menu was made; the choice arrives later as kMsgMenuChoice
    // and is handled in event().
    return CreateMenuEx(this, width, at, colours, MenuBitmapPaths(), m_nActiveList, kMenuFrameColour, items,
                        AppFont()) != nullptr;
}

void CComboBtn::mouseReleaseEvent(QMouseEvent* e) {
    // The menu opens only on a left release inside the button, and the base class still receives
    // the release afterwards.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) OpenMenu();
    CPngBtn::mouseReleaseEvent(e);
}

bool CComboBtn::event(QEvent* e) {
    if (e->type() == UiMessageEvent::EventType()) {
        auto* m = static_cast<UiMessageEvent*>(e);
        if (m->Msg() == kMsgMenuChoice) {
            // The menu is closed first; the parent is told only when the id is found in the active
            // list.
            DestroyMenuEx();
            if (SelectById(static_cast<int>(m->WParam())))
                SendUiMessage(parentWidget(), kMsgCommand, 0, SenderParam(this));
            // The message is consumed even when no item matches.
            return true;
        }
    }
    return CPngBtn::event(e);
}

// ---------------------------------------------------------------------------------------------

namespace {
void ApplyCommon(CPngBtn* btn, bool checkMode) {
    const auto& opt = app::gVar.opt;
    // The argument order is over, normal, down, which is not the order of the option names.
    btn->SetTextColours(opt.Btn_txt_clr_ov, opt.Btn_txt_clr_nr, opt.Btn_txt_clr_dn);
    btn->SetCheckMode(checkMode);
}
}  // namespace

// What a button that shows only a picture does, by its picture: its tool tip and accessible name
// (text key), so that no icon stands there unexplained. Text buttons keep their text and the
// BtnTips rule.
void NameIconButton(CPngBtn* btn, const std::string& normalPicture) {
    static const struct {
        const char* picture;
        const char* textKey;
    } kIcons[] = {
        {"exit_nr.png", "tc_icon_close"},
        {"min_nr.png", "tc_icon_minimise"},
        {"add_nr.png", "tc_icon_add"},
        {"del_nr.png", "tc_icon_delete"},
        {"edit_nr.png", "tc_icon_edit"},
        {"reset_nr.png", "tc_restore"},
        {"LOD_nr.png", "tc_ms10"},
        {"dev_ms_nr.png", "tc_ms1"},
        {"dev_kb_nr.png", "tc_kb2"},
        {"dev_pad_nr.png", "tc_icon_pad"},
        {"lightleft_nr.png", "tc_icon_left"},
        {"lightright_nr.png", "tc_icon_right"},
        {"sw_off.png", "tc_icon_switch"},
        {"levels_nr.png", "tc_icon_levels"},
        {"sub_nr.png", "tc_icon_remove"},
        {"lightup_nr.png", "tc_icon_up"},
        {"lightdown_nr.png", "tc_icon_down"},
    };
    // Only buttons with neither text nor tool tip are named. The picture name is compared whole,
    // ignoring case, so it must be the bare file name as it appears in the table.
    if (!btn || !btn->Text().isEmpty() || !btn->toolTip().isEmpty()) return;
    for (const auto& i : kIcons) {
        if (platform::EqualsNoCase(normalPicture, i.picture)) {
            const QString text = QString::fromStdString(app::Text(i.textKey));
            // If the text key has no text, the button is left unnamed. An accessible name that is
            // already set is kept.
            if (text.isEmpty()) return;
            btn->setToolTip(text);
            if (btn->accessibleName().isEmpty()) btn->setAccessibleName(text);
            return;
        }
    }
}

bool CreateImageButton(CPngBtn* btn, QWidget* parent, const QImage* parentBackground,
                       const QPoint* sourcePoint, const std::string& normal, const std::string& over,
                       const std::string& down, bool checkMode, bool tooltips, const QString* text, int x,
                       int y) {
    const std::string folder = GetSkinFolder();
    const QImage nr = LoadPicture(folder + normal);
    const QImage ov = LoadPicture(folder + over);
    const QImage dn = LoadPicture(folder + down);
    // A size mismatch only brings up a message; the button is still built from those pictures.
    if ((HasPicture(ov) && ov.size() != nr.size()) || (HasPicture(dn) && dn.size() != nr.size()))
        platform::ShowMessage("The size of " + normal + " is not equal", "");
    // A null button or any missing picture returns true with nothing built.
    if (!btn || !HasPicture(nr) || !HasPicture(ov) || !HasPicture(dn)) return true;
    const int w = nr.width();
    const int h = nr.height();
    btn->setParent(parent);
    // The button is placed at the origin at first and moved to (x, y) further down.
    btn->setGeometry(0, 0, w, h);
    btn->SetImages(0, 0, w, h, &nr, &ov, &dn);
    ApplyCommon(btn, checkMode);
    if (text) {
        btn->SetText(*text, 0, btn->UserValue());
        if (tooltips) btn->SetTooltip(*text);
    }
    if (!text) NameIconButton(btn, normal);
    btn->move(x, y);
    if (parentBackground) {
        // The background cut starts at sourcePoint, or at (0, 0), and has the size of the normal
        // picture.
        const QPoint src = sourcePoint ? *sourcePoint : QPoint(0, 0);
        btn->SetBackground(parentBackground, src.x(), src.y(), src.x() + w, src.y() + h);
    }
    btn->SetFrameDebug(app::gVar.opt.FrameDebug != 0);
    btn->MarkCreated(true);
    btn->show();
    return true;
}

bool CreateImageButtonEx(CPngBtn* btn, QWidget* parent, const std::string& normal, const std::string& over,
                         const std::string& down, bool checkMode, bool pressOffset, bool tooltips,
                         const QRect* area, const QString* text, int x, int y) {
    const std::string folder = GetSkinFolder();
    const QImage nr = LoadPicture(folder + normal);
    const QImage ov = LoadPicture(folder + over);
    const QImage dn = LoadPicture(folder + down);
    // Unlike CreateImageButton, this returns false when the button or any picture is missing, and
    // checks sizes only after that.
    if (!btn || !HasPicture(nr) || !HasPicture(ov) || !HasPicture(dn)) return false;
    if (ov.size() != nr.size() || dn.size() != nr.size())
        platform::ShowMessage("The size of " + normal + " is not equal", "");
    // The area picks part of each picture, and the button takes the area's size at (x, y): area
    // (0, 20, 30, 20) gives a 30 x 20 button showing rows 20 to 39.
    const QRect a = area ? *area : QRect(0, 0, nr.width(), nr.height());
    btn->setParent(parent);
    btn->setGeometry(x, y, a.width(), a.height());
    btn->SetImages(a.x(), a.y(), a.width(), a.height(), &nr, &ov, &dn);
    ApplyCommon(btn, checkMode);
    btn->SetPressOffset(pressOffset);
    if (text) {
        btn->SetText(*text, 0, btn->UserValue());
        if (tooltips) btn->SetTooltip(*text);
    } else {
        NameIconButton(btn, normal);
    }
    btn->SetFrameDebug(app::gVar.opt.FrameDebug != 0);
    btn->MarkCreated(true);
    btn->show();
    return true;
}

void ReskinButtons(QWidget* page, const QImage* parentBackground, CPngBtn* const* buttons, int count,
                   const std::string& normal, const std::string& over, const std::string& down) {
    const std::string folder = GetSkinFolder();
    const QImage nr = LoadPicture(folder + normal);
    QImage ov = LoadPicture(folder + over);
    QImage dn = LoadPicture(folder + down);
    // A missing over or down picture falls back to the normal one.
    if (!HasPicture(ov)) ov = nr;
    if (!HasPicture(dn)) dn = nr;
    for (int i = 0; i < count; ++i) {
        CPngBtn* b = buttons[i];
        if (!b) continue;
        // The background is cut only for buttons inside the page, at the button's position mapped
        // into page coordinates; this is done even when the normal picture is missing.
        if (parentBackground && page && page->isAncestorOf(b)) {
            const QRect r(b->mapTo(page, QPoint(0, 0)), b->size());
            b->SetBackground(parentBackground, r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
        }
        if (HasPicture(nr)) {
            // The whole picture is used, and the button's geometry is not changed.
            b->SetImages(0, 0, nr.width(), nr.height(), &nr, &ov, &dn);
            b->update();
        }
    }
}

}  // namespace tarsel::gui
