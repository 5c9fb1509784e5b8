/*
 * Paints one level tile from its skin pictures and values, and turns a left click into a message
 * to its parent. SetDisplay picks the pictures, the Set methods change what Draw shows, and
 * paintEvent and Render both go through Draw, so the screen and a rendered image come out the
 * same.
 */
#include "gui/pages/DpiGridDlg.h"

#include <QMouseEvent>
#include <QPainter>

#include "core/config/GlobalVars.h"
#include "gui/pages/PageCommon.h"
#include "gui/ui/Picture.h"
#include "gui/ui/PngSlider.h"
#include "gui/ui/SkinPaths.h"
#include "gui/ui/UiMessage.h"

namespace tarsel::gui {

CDpiGridDlg::CDpiGridDlg(QWidget* parent, int index)
    : QWidget(parent), m_nIndex(index), m_font(OwnFont(12, QFont::Light)) {
    // Loads the single-value pictures at once, so a tile can draw even if SetDisplay is never
    // called.
    SetDisplay(kValue);
}

void CDpiGridDlg::SetDisplay(Display d) {
    m_display = d;
    const std::string f = GetSkinFolder();
    const bool xy = d == kValueXY;
    m_imgNormal = LoadPicture(f + (xy ? "DpiGridXY_nr.png" : "dpigrid_nr.png"));
    m_imgDown = LoadPicture(f + (xy ? "DpiGridXY_dn.png" : "dpigrid_dn.png"));
    update();
}

GdiColour CDpiGridDlg::TextColour() const {
    // The device mark wins over the selection: a tile that is both draws in clrDpiMark, not white.
    if (m_bDevice) return app::gVar.ms.clrDpiMark;
    if (m_bSelected) return 0xFFFFFF;
    return app::gVar.opt.Txt_clr;
}

QString CDpiGridDlg::Text() const {
    switch (m_display) {
        case kTenths:
            return QString::fromStdString(FormatTenths(m_nX));
        case kValueXY:
            return QString("%1\n%2").arg(m_nX).arg(m_nY);
        default:
            return QString::number(m_nX);
    }
}

QImage CDpiGridDlg::Render() const {
    QImage img(size(), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    Draw(p);
    p.end();
    return img;
}

void CDpiGridDlg::Draw(QPainter& p) const {
    // The pressed picture is used only when it loaded; otherwise a selected tile falls back to the
    // normal picture.
    const QImage& pic = m_bSelected && HasPicture(m_imgDown) ? m_imgDown : m_imgNormal;
    if (HasPicture(pic)) p.drawImage(0, 0, pic);
    p.setFont(m_font);
    p.setPen(QColorFromGdi(TextColour()));
    if (m_display == kValueXY) {
        // Each value gets its own half, each nudged one pixel toward the middle; with a height of
        // 40, X is centred in rows 1 to 20 and Y in rows 19 to 38.
        const int h = height() / 2;
        p.drawText(QRect(0, 1, width(), h), Qt::AlignCenter, QString::number(m_nX));
        p.drawText(QRect(0, h - 1, width(), height() - h), Qt::AlignCenter, QString::number(m_nY));
    } else {
        p.drawText(rect(), Qt::AlignCenter, Text());
    }
}

void CDpiGridDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    Draw(p);
}

void CDpiGridDlg::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint())) return;
    // Only a release inside the tile counts, so dragging off cancels the click; the message
    // carries 0 for a tile already selected, 1 otherwise, and the tile's index.
    PostUiMessage(parentWidget(), kMsgTileClick, m_bSelected ? 0 : 1, m_nIndex);
}

}  // namespace tarsel::gui
