/*
 * Runs the modal colour panel. A palette grid, a spectrum strip and three decimal channel fields
 * all write one colour, m_clr, which OK hands back. Palette and spectrum clicks set m_clr and
 * rewrite the fields through FillEdits. Typing goes the other way through TakeTypedColour, which
 * refuses an out-of-range channel and keeps the old colour. The panel's last on-screen position is
 * kept in one file-level point shared by all panels, so the next panel opens where the user left
 * this one.
 */
#include "gui/pages/ColorPanelDlg.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>

#include "core/app/ColourPick.h"
#include "core/config/GlobalVars.h"
#include "core/platform/Texts.h"
#include "core/platform/Hooks.h"
#include "gui/ui/Picture.h"
#include "gui/ui/PngBtn.h"

namespace tarsel::gui {

namespace {
constexpr GdiColour kPanelBackground = 0x0F0F0F;
constexpr GdiColour kLabelColour = 0xC8C8C8;
constexpr QRect kOkRect{275, 221, 90, 34};  // (275, 221)-(365, 255)
constexpr QPoint kClosePos{350, 5};
constexpr QRect kEditRects[3] = {QRect(300, 110, 55, 20), QRect(300, 138, 55, 20), QRect(300, 166, 55, 20)};
// Starts at (0, 0), which Init treats as nothing remembered.
QPoint g_remembered;  // where the user left the last panel
}  // namespace

QPoint CColorPanelDlg::RememberedPosition() { return g_remembered; }

CColorPanelDlg::CColorPanelDlg(QWidget* parent, GdiColour initial)
    : CSkinDialog(parent), m_clr(initial & 0xFFFFFF) {}

bool CColorPanelDlg::Init() {
    m_bInited = true;
    m_bHaveBackground = true;
    m_bg = QImage(kWidth, kHeight, QImage::Format_ARGB32);
    m_bg.fill(QColorFromGdi(kPanelBackground));
    resize(kWidth, kHeight);
    // A position is reused only when both coordinates are non-zero, so a panel left at x = 0 or y
    // = 0 reopens centred on its parent.
    if (g_remembered.x() != 0 && g_remembered.y() != 0)
        move(g_remembered);
    else if (parentWidget())
        CenterOnParent(this, kWidth, kHeight);
    const bool tips = app::gVar.opt.BtnTips != 0;
    m_close = std::make_unique<CPngBtn>();
    CreateImageButton(m_close.get(), this, &m_bg, &kClosePos, "exit_nr.png", "exit_ov.png", "exit_ov.png",
                      false, tips, nullptr, kClosePos.x(), kClosePos.y());
    // OK: its looks are cut from the panel's own background, with the text in the button colours.
    m_ok = std::make_unique<CPngBtn>(this);
    // All three states cut the same rectangle of m_bg, so the button differs from the panel only
    // by its text and text colours.
    m_ok->SetImages(kOkRect.x(), kOkRect.y(), kOkRect.width(), kOkRect.height(), &m_bg, &m_bg, &m_bg);
    m_ok->SetText(QString::fromStdString(app::Text("tc_ok")));
    m_ok->SetTextColours(app::gVar.opt.Btn_txt_clr_ov, app::gVar.opt.Btn_txt_clr_nr,
                         app::gVar.opt.Btn_txt_clr_dn);
    m_ok->SetButtonFont(m_textFont);
    m_ok->setGeometry(kOkRect);
    m_ok->MarkCreated(true);
    m_ok->show();
    for (int i = 0; i < 3; ++i) {
        QLineEdit* e = MakeEdit(kEditRects[i], kEditIds[i]);
        // Digits only and at most three of them, so a field holds 0 to 999; the 0 to 255 range is
        // checked later by ColourFromChannels.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
        e->setMaxLength(3);
        m_edits[static_cast<size_t>(i)] = e;
        connect(e, &QLineEdit::textEdited, this, [this] { OnEdited(); });
    }
    FillEdits();
    return true;
}

void CColorPanelDlg::FillEdits() {
    // The flag makes OnEdited return at once while the fields are rewritten from m_clr.
    m_bFilling = true;
    const int ch[3] = {RedOf(m_clr), GreenOf(m_clr), BlueOf(m_clr)};
    for (int i = 0; i < 3; ++i)
        if (m_edits[static_cast<size_t>(i)]) m_edits[static_cast<size_t>(i)]->setText(QString::number(ch[i]));
    m_bFilling = false;
}

void CColorPanelDlg::OnEdited() {
    if (m_bFilling) return;
    // A field being emptied to type a new number is no error yet; OK asks for all three.
    for (QLineEdit* e : m_edits)
        if (e->text().isEmpty()) return;
    // The colour follows every keystroke. If red is emptied and then typed as 3, 0, 0, the colour
    // takes 3 and then 30. The final 300 shows the warning and leaves 30 in the colour.
    if (TakeTypedColour()) update();
}

bool CColorPanelDlg::TakeTypedColour() {
    const auto c = app::ColourFromChannels(m_edits[0]->text().toStdString(), m_edits[1]->text().toStdString(),
                                           m_edits[2]->text().toStdString());
    if (!c) {
        platform::ShowMessage(app::kChannelRangeText, "Warning");
        return false;
    }
    m_clr = *c;
    return true;
}

void CColorPanelDlg::OnCommand(CPngBtn* sender) {
    if (sender == m_ok.get()) {
        // OK reads the fields once more. A refused channel shows the warning and keeps the panel
        // open.
        if (TakeTypedColour()) accept();
        return;
    }
    // Other buttons go to the skin dialog's own handling.
    CSkinDialog::OnCommand(sender);
}

void CColorPanelDlg::PaintContent(QPainter& p) {
    p.setPen(QColor(0x3A, 0x3A, 0x3A));
    p.drawRect(0, 0, width() - 1, height() - 1);
    // Cells are indexed row * 8 + column. For example, row 1, column 2 is entry 10, drawn at
    // CellRect(1, 2) = (90, 54, 20, 19).
    for (int r = 0; r < app::kPaletteRows; ++r)
        for (int c = 0; c < app::kPaletteCols; ++c)
            p.fillRect(CellRect(r, c), QColor::fromRgba(app::kPanelPalette[static_cast<size_t>(r * 8 + c)]));
    const QRect box(kSwatchBox, QSize(70, 70));
    p.setPen(QColor(0xC8, 0xC8, 0xC8));
    p.drawRect(box.adjusted(0, 0, -1, -1));
    // The frame takes the outer pixel ring of the 70 x 70 box, and the colour fills the 68 x 68
    // inside it.
    p.fillRect(box.adjusted(1, 1, -1, -1), QColorFromGdi(m_clr));
    // The spectrum, column by column, in the colours a click on it picks.
    for (int x = 0; x < kSpectrum.width(); ++x)
        p.fillRect(QRect(kSpectrum.x() + x, kSpectrum.y(), 1, kSpectrum.height()),
                   QColorFromGdi(app::SpectrumColour(x, kSpectrum.width())));
    p.setPen(QColorFromGdi(kLabelColour));
    static const char* const kLabels[3] = {"R", "G", "B"};
    for (int i = 0; i < 3; ++i) {
        const QRect& e = kEditRects[i];
        // Each letter is right-aligned in a strip ending 6 px left of its field, for example x 280
        // to 294 for a field at x 300.
        p.drawText(QRect(QPoint(e.left() - 20, e.top()), QPoint(e.left() - 6, e.bottom())),
                   Qt::AlignRight | Qt::AlignVCenter, kLabels[i]);
    }
}

void CColorPanelDlg::mousePressEvent(QMouseEvent* e) {
    // Only a left press arms the release, so releasing any other button picks nothing.
    m_bArmed = e->button() == Qt::LeftButton;
    CSkinDialog::mousePressEvent(e);
}

void CColorPanelDlg::mouseReleaseEvent(QMouseEvent* e) {
    const bool armed = m_bArmed;
    // Disarmed before the base class runs, so a press is used by at most one release.
    m_bArmed = false;
    CSkinDialog::mouseReleaseEvent(e);
    if (!armed) return;
    const QPoint pt = e->position().toPoint();
    bool picked = false;
    // Palette cells are tried before the spectrum, and the first cell that contains the point
    // wins.
    for (int r = 0; r < app::kPaletteRows && !picked; ++r)
        for (int c = 0; c < app::kPaletteCols && !picked; ++c)
            if (CellRect(r, c).contains(pt)) {
                m_clr = app::GdiFromArgb(app::kPanelPalette[static_cast<size_t>(r * 8 + c)]);
                picked = true;
            }
    if (!picked && kSpectrum.contains(pt)) {
        // Uses the same function and width as the painting, so the picked colour is the one of the
        // column under the pointer.
        m_clr = app::SpectrumColour(pt.x() - kSpectrum.x(), kSpectrum.width());
        picked = true;
    }
    if (!picked) return;
    FillEdits();
    update();
}

void CColorPanelDlg::moveEvent(QMoveEvent* e) {
    CSkinDialog::moveEvent(e);
    // Moves made while hidden are not recorded, so only positions the user has seen are
    // remembered.
    if (isVisible()) g_remembered = pos();
}

}  // namespace tarsel::gui
