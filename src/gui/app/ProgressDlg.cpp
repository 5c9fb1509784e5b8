/*
 * A frameless, always-on-top progress window drawn from two skin pictures: a full background and a
 * bar picture whose left part is shown up to the current position. Init loads both pictures once,
 * adds the close button and registers the window under the progress title, so that UI messages
 * sent to that title arrive in event(). There, kMsgProgress moves the bar, kMsgClose unregisters
 * and ends the dialog, and the close button rejects it. exec and Render both call Init first;
 * later calls only report whether the skin loaded.
 */
#include "gui/app/ProgressDlg.h"

#include <QKeyEvent>
#include <QPainter>

#include "core/app/ApplyWorker.h"
#include "core/config/GlobalVars.h"
#include "core/platform/Hooks.h"
#include "gui/ui/Picture.h"
#include "gui/ui/PngBtn.h"
#include "gui/ui/UiMessage.h"

namespace tarsel::gui {

CProgressDlg::CProgressDlg(QWidget* parent, const std::string& background, const std::string& bar,
                           const QString& caption)
    : QDialog(parent), m_bgPath(background), m_barPath(bar), m_caption(caption) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground, false);
    // The destructor unregisters this target before closing it.
    m_target = std::make_shared<QtMessageTarget>(this);
}

CProgressDlg::~CProgressDlg() {
    Unregister();
    m_target->Close();
}

void CProgressDlg::Unregister() { UnregisterWindowTarget(app::kProgressTitle, m_target.get()); }

bool CProgressDlg::Init() {
    if (m_bInited) return !m_bSkinLoss;
    m_bInited = true;
    setWindowTitle(app::kProgressTitle);
    m_bg = LoadPicture(m_bgPath);
    m_bar = LoadPicture(m_barPath);
    if (!HasPicture(m_bg) || !HasPicture(m_bar)) {
        m_bSkinLoss = true;
        platform::ShowMessage("ProgressDlg skin loss", "");
        // A missing picture posts kMsgClose to this dialog, so a following exec ends at once;
        // without a background the window still gets a fixed 530 x 140 size.
        PostUiMessage(this, app::kMsgClose, 0, 0);
        if (!HasPicture(m_bg)) resize(530, 140);
        return false;
    }
    RegisterWindowTarget(app::kProgressTitle, m_target);
    m_close = std::make_unique<CPngBtn>();
    const QPoint src = kCloseRect.topLeft();
    CreateImageButton(m_close.get(), this, &m_bg, &src, "exit_nr.png", "exit_ov.png", "exit_ov.png", false,
                      app::gVar.opt.BtnTips != 0, nullptr, kCloseRect.left(), kCloseRect.top());
    resize(m_bg.size());
    CenterOnParent(this, m_bg.width(), m_bg.height());
    return true;
}

int CProgressDlg::exec() {
    Init();
    return QDialog::exec();
}

void CProgressDlg::SetPos(int pos) {
    // An out-of-range value falls back to the minimum: with a range of 0 to 100, SetPos(150)
    // empties the bar. repaint draws at once rather than queueing the paint.
    m_nPos = (pos >= m_nMin && pos <= m_nMax) ? pos : m_nMin;
    repaint();
}

int CProgressDlg::BarRight() const {
    const int range = m_nMax - m_nMin;
    if (range <= 0) return kBarRect.left();
    // Integer scaling of the position onto the bar's pixel width. For a bar from x 10 to 409 (400
    // pixels) and a range of 0 to 100, position 25 gives 25 * 400 / 100 + 10 = 110.
    return (m_nPos - m_nMin) * (kBarRect.right() + 1 - kBarRect.left()) / range + kBarRect.left();
}

bool CProgressDlg::event(QEvent* e) {
    if (e->type() == UiMessageEvent::EventType()) {
        auto* m = static_cast<UiMessageEvent*>(e);
        if (m->Msg() == kMsgProgress) {
            SetPos(static_cast<int>(m->WParam()));
            return true;
        }
        if (m->Msg() == app::kMsgClose) {
            Unregister();
            // A close that arrives while the dialog is hidden only records Rejected as its result.
            if (isVisible())
                reject();
            else
                setResult(QDialog::Rejected);
            return true;
        }
        if (m->Msg() == kMsgCommand && reinterpret_cast<QObject*>(m->LParam()) == m_close.get()) {
            reject();  // the worker still finishes its apply
            return true;
        }
    }
    return QDialog::event(e);
}

QImage CProgressDlg::Render() {
    Init();
    QImage img(size(), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    render(&img);
    return img;
}

void CProgressDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (HasPicture(m_bg)) p.drawImage(rect(), m_bg);
    if (HasPicture(m_bar)) {
        const int w = BarRight();
        // The bar picture is drawn from x 0 and cut at BarRight, never wider than the picture
        // itself.
        if (w > 0) p.drawImage(QPoint(0, 0), m_bar, QRect(0, 0, std::min(w, m_bar.width()), m_bar.height()));
    }
    QFont f = OwnFont(14, QFont::Light);
    p.setFont(f);
    p.setPen(Qt::white);
    const QString text = p.fontMetrics().elidedText(m_caption, Qt::ElideRight, kCaptionRect.width());
    p.drawText(kCaptionRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

void CProgressDlg::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Space:
            return;  // swallowed: only the worker or the close button end the window
        default:
            QDialog::keyPressEvent(e);
    }
}

}  // namespace tarsel::gui
