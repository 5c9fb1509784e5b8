/*
 * Draws a colour swatch and turns clicks on it into messages to its parent page, and can run a
 * modal colour picker. Render builds the whole look off-screen and paintEvent only copies it,
 * which fits the opaque-paint attribute because every pixel is drawn. A release reports the click
 * first and then, in click mode, opens the picker. OpenPicker brackets the modal run with busy
 * messages to the main window and reports a new colour to the parent.
 */
#include "gui/pages/ColorBtnDlg.h"

#include <QMouseEvent>
#include <QPainter>

#include "gui/pages/ColorPanelDlg.h"
#include "gui/pages/PickClrDlg.h"
#include "gui/ui/Picture.h"
#include "gui/ui/UiMessage.h"

namespace tarsel::gui {

CColorBtnDlg::CColorBtnDlg(QWidget* parent, int index) : QWidget(parent), m_nIndex(index) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CColorBtnDlg::SetColour(GdiColour c) {
    // Only the low 24 bits are kept, so a high byte never reaches the painted colour or the colour
    // message.
    m_clr = c & 0xFFFFFF;
    update();
}

QImage CColorBtnDlg::Render() const {
    QImage img(size(), QImage::Format_ARGB32);
    QPainter p(&img);
    const int w = width(), h = height();
    // A disabled swatch is covered by its colour alone, with no background border, cross or frame.
    if (!m_bEnabled) {
        p.fillRect(rect(), QColorFromGdi(m_clr));
        return img;
    }
    p.fillRect(rect(), QColorFromGdi(m_clrBackground));
    // A crossed swatch shows one diagonal, bottom-left to top-right, over the background instead
    // of its colour. Otherwise the colour is inset 3 px, so a 20 x 20 swatch gets a 14 x 14 fill.
    if (m_bCrossed) {
        p.setPen(QColorFromGdi(0x0000FF));
        p.drawLine(1, h - 1, w - 1, 1);
    } else {
        p.fillRect(QRect(3, 3, w - 6, h - 6), QColorFromGdi(m_clr));
    }
    if (m_bSelected) {
        p.setPen(QColorFromGdi(m_clrFrame));
        p.drawRect(0, 0, w - 1, h - 1);
    }
    return img;
}

void CColorBtnDlg::paintEvent(QPaintEvent*) { QPainter(this).drawImage(0, 0, Render()); }

void CColorBtnDlg::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const bool wasSelected = m_bSelected;
    // The swatch only reports the click and does not change its own selection; the parent decides
    // that.
    PostUiMessage(parentWidget(), kMsgSwatchClick, wasSelected ? 0 : 1, m_nIndex);
    if (m_nOpenMode == kOpensOnClick) OpenPicker();
}

void CColorBtnDlg::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && m_nOpenMode == kOpensOnDoubleClick) OpenPicker();
}

bool CColorBtnDlg::OpenPicker() {
    // The main window: the one given, else the top-level window the swatch is in.
    QObject* main = m_mainWindow ? m_mainWindow : window();
    SendUiMessage(main, kMsgSwatchPickerBusy, 1, 0);
    bool chosen = false;
    GdiColour picked = m_clr;
    if (m_bUsePanel) {
        CColorPanelDlg panel(window(), m_clr);
        if (panel.exec() == QDialog::Accepted) chosen = true, picked = panel.Colour();
    } else {
        CPickClrDlg chooser(window(), m_prompt);
        if (chooser.exec() == QDialog::Accepted) chosen = true, picked = chooser.Colour();
    }
    if (chosen) {
        SetColour(picked);
        PostUiMessage(parentWidget(), kMsgSwatchColour, m_clr, m_nIndex);
    }
    // Sent on both paths, so the main window leaves its busy state whether the user picked a
    // colour or cancelled.
    SendUiMessage(main, kMsgSwatchPickerBusy, 0, 0);
    return chosen;
}

}  // namespace tarsel::gui
