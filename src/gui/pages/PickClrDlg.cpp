/*
 * Provides the modal pick-colour chooser. Init builds the skin frame, replaces the frame's OK
 * button with one that has its own pictures at the same place, and lays out one swatch per
 * configured pick colour, centred in a row. Swatch clicks arrive as UiMessageEvent
 * kMsgSwatchClick, and event() then selects only the clicked index. OK copies the first selected
 * swatch's colour to m_clr and accepts; without a selection m_clr keeps its initial 0x0000FF.
 */
#include "gui/pages/PickClrDlg.h"

#include <QPainter>

#include "core/config/GlobalVars.h"
#include "core/platform/Texts.h"
#include "gui/pages/ColorBtnDlg.h"
#include "gui/ui/Picture.h"
#include "gui/ui/PngBtn.h"
#include "gui/ui/UiMessage.h"

namespace tarsel::gui {

namespace {
constexpr GdiColour kTextColour = 0xC8C8C8;
// The message stands above the row of swatches (at the swatches' height it would be hidden by them).
constexpr QRect kMessageRect{QPoint(40, 50), QPoint(484, 70)};
constexpr int kMaxPickColours = 15;
}  // namespace

// For example, 9 colours get 20-pixel gaps, 12 get 10 and 15 get 6.
int CPickClrDlg::SwatchGap(int n) { return n <= 9 ? 20 : (n <= 12 ? 10 : 6); }

CPickClrDlg::CPickClrDlg(QWidget* parent, const QString& message, const QString& title)
    : CSkinDialog(parent), m_message(message) {
    m_title = title;
}

CPickClrDlg::~CPickClrDlg() = default;

bool CPickClrDlg::Init() {
    if (!CSkinDialog::Init()) {
        // The reject is queued, so the dialog closes once its event loop runs instead of inside
        // Init.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return false;
    }
    BuildFrame(42, Buttons::kOkOnly);
    // The chooser's OK button has pictures of its own.
    const QPoint okAt = m_ok->pos();
    const QString ok = QString::fromStdString(app::Text("tc_ok"));
    m_ok = std::make_unique<CPngBtn>();
    CreateImageButton(m_ok.get(), this, &m_bg, &okAt, "btn_nr.png", "btn_ov.png", "btn_nr.png", false,
                      app::gVar.opt.BtnTips != 0, &ok, okAt.x(), okAt.y());
    // At most 15 swatches; a zero or negative count makes none.
    const int n = std::min(app::gVar.ms.nPickColor, kMaxPickColours);
    const int gap = SwatchGap(n);
    // Centres the row on the background: 10 swatches with 10-pixel gaps take 380 pixels, so on a
    // 520-pixel background x starts at 70.
    int x = (m_bg.width() - n * (gap + kSwatchSize)) / 2;
    for (int i = 0; i < n; ++i, x += gap + kSwatchSize) {
        auto s = std::make_unique<CColorBtnDlg>(this, i);
        s->setGeometry(x, kSwatchTop, kSwatchSize, kSwatchSize);
        s->SetColour(app::gVar.ms.PickColor[i].clr);
        s->SetOpenMode(CColorBtnDlg::kNeverOpens);
        // The first swatch starts selected, so OK without any click gives colour 0.
        s->SetSelected(i == 0);
        s->show();
        m_swatches.push_back(std::move(s));
    }
    return true;
}

bool CPickClrDlg::event(QEvent* e) {
    if (e->type() == UiMessageEvent::EventType()) {
        auto* m = static_cast<UiMessageEvent*>(e);
        if (m->Msg() == kMsgSwatchClick) {
            // Only the swatch whose index equals the message's lParam stays selected; an index no
            // swatch has clears all of them.
            for (auto& s : m_swatches) s->SetSelected(s->Index() == m->LParam());
            return true;
        }
    }
    return CSkinDialog::event(e);
}

void CPickClrDlg::OnCommand(CPngBtn* sender) {
    if (sender == m_ok.get()) {
        for (auto& s : m_swatches)
            if (s->Selected()) {
                m_clr = s->Colour();
                break;
            }
        accept();
        return;
    }
    CSkinDialog::OnCommand(sender);
}

void CPickClrDlg::PaintContent(QPainter& p) {
    // The frame drew the title; the message is in the panel's text colour.
    p.setPen(QColorFromGdi(kTextColour));
    // The message is elided to the rectangle's width, so it stays on one line.
    p.drawText(kMessageRect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
               p.fontMetrics().elidedText(m_message, Qt::ElideRight, kMessageRect.width()));
}

}  // namespace tarsel::gui
