/*
 * Builds a skinned OK/Cancel dialog with five line edits (a name and four numbers) and a one-click
 * check box. It keeps the name and the count within limits as the user types, and hands the values
 * back through Name and Request. Init must run first, because it creates every edit and the box
 * that the handlers and getters read. FieldRect and LabelRect give the layout, and PaintContent
 * draws the title, labels and hint onto the page, so the edits carry no text of their own.
 */
#include "gui/keys/NewBulletDlg.h"

#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>

#include "core/app/MacroRules.h"
#include "core/config/GlobalVars.h"
#include "core/platform/Texts.h"
#include "gui/ui/Picture.h"
#include "gui/ui/PngBtn.h"

namespace tarsel::gui {
namespace {

QString Tx(const char* key) { return QString::fromStdString(app::Text(key)); }

// The name on a row of its own, then two columns of label and field, then the one-click box and
// the hint about refused characters.
constexpr int kRowY[4] = {50, 86, 122, 158};
constexpr int kLabelX[2] = {16, 250};
constexpr int kEditX[2] = {140, 396};
constexpr int kEditW = 96;

// Field 0 is the name, 365 pixels wide from x 140 to x 505. Fields 1 to 4 fill two columns row by
// row, so field 2 sits at (396, 86) and field 4 at (396, 122), each 96 wide.
QRect FieldRect(int i) {
    if (i == 0) return QRect(kEditX[0], kRowY[0], 505 - kEditX[0], 24);
    return QRect(kEditX[(i - 1) % 2], kRowY[1 + (i - 1) / 2], kEditW, 24);
}
// A label ends 8 pixels left of its field. For example, label 2 runs from x 250 with width 396 -
// 250 - 8 = 138 and is drawn right-aligned against the edit.
QRect LabelRect(int i) {
    const QRect f = FieldRect(i);
    const int lx = i == 0 ? kLabelX[0] : kLabelX[(i - 1) % 2];
    return QRect(lx, f.y(), f.x() - lx - 8, 24);
}

}  // namespace

CNewBulletDlg::CNewBulletDlg(QWidget* parent) : CSkinDialog(parent) {}
CNewBulletDlg::~CNewBulletDlg() = default;

bool CNewBulletDlg::Init() {
    if (!CSkinDialog::Init()) return false;
    BuildFrame(37, Buttons::kOkAndCancel);
    SetTitle(QString());  // drawn by PaintContent: the frame's title place is too narrow
    for (int i = 0; i < 5; ++i) {
        m_edits[static_cast<size_t>(i)] = MakeEdit(FieldRect(i), 300 + i);
        // The four number fields take an optional minus sign and at most six digits; each
        // validator's parent is the edit it checks.
        if (i > 0)
            m_edits[static_cast<size_t>(i)]->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("-?[0-9]{0,6}")), m_edits[static_cast<size_t>(i)]));
    }
    m_edits[0]->setMaxLength(259);
    // Starting values of count, hold, interval and step.
    m_edits[1]->setText(QStringLiteral("30"));
    m_edits[2]->setText(QStringLiteral("30"));
    m_edits[3]->setText(QStringLiteral("90"));
    m_edits[4]->setText(QStringLiteral("5"));
    // textEdited fires only for user typing, not for the setText calls in the handlers, so these
    // slots do not call themselves again.
    connect(m_edits[0], &QLineEdit::textEdited, this, [this] { OnNameEdited(); });
    connect(m_edits[1], &QLineEdit::textEdited, this, [this] { LimitCount(); });
    m_oneClick = std::make_unique<CPngBtn>();
    const QRect box(kEditX[0], kRowY[3], 18, 18);
    CreateImageButtonEx(m_oneClick.get(), this, "check_nr.png", "check_ov.png", "check_dn.png", true, false,
                        false, nullptr, nullptr, box.x(), box.y() + 3);
    m_oneClick->SetCheckMode(true);
    m_oneClick->SetToggleOnClick(true);
    return true;
}

void CNewBulletDlg::OnNameEdited() {
    bool cut = false;
    const std::string kept = app::CutPatternName(m_edits[0]->text().toStdString(), &cut);
    // The text is rewritten only when CutPatternName cut something, so ordinary typing keeps its
    // cursor. The hint stays on until an edit comes through uncut.
    if (cut) m_edits[0]->setText(QString::fromStdString(kept));
    m_bHint = cut;
    update();
}

// Caps the count at the limit for the current one-click state and never raises it; text that does
// not parse reads as 0 and is left alone. It also runs when the box is clicked, so toggling the
// box reapplies the limit.
void CNewBulletDlg::LimitCount() {
    const int limit = keys::RecoilCountLimit(m_oneClick && m_oneClick->Checked());
    if (m_edits[1]->text().toInt() > limit) m_edits[1]->setText(QString::number(limit));
}

QString CNewBulletDlg::Name() const { return m_edits[0]->text(); }

// Fields that do not parse as numbers give 0 before the request goes through
// NormaliseRecoilRequest.
keys::RecoilPatternRequest CNewBulletDlg::Request() const {
    keys::RecoilPatternRequest r;
    r.count = m_edits[1]->text().toInt();
    r.holdMs = m_edits[2]->text().toInt();
    r.intervalMs = m_edits[3]->text().toInt();
    r.yStep = m_edits[4]->text().toInt();
    r.oneClick = m_oneClick->Checked();
    return keys::NormaliseRecoilRequest(r);
}

void CNewBulletDlg::OnCommand(CPngBtn* sender) {
    if (sender == m_oneClick.get()) {
        LimitCount();
        return;
    }
    // OK with an empty or blank name is swallowed and the dialog stays open; every other button
    // goes to the base dialog.
    if (sender == m_ok.get() && Name().trimmed().isEmpty()) return;  // a name is needed
    CSkinDialog::OnCommand(sender);
}

void CNewBulletDlg::PaintContent(QPainter& p) {
    p.setFont(m_textFont);
    p.setPen(QColorFromGdi(app::gVar.opt.Txt_clr));
    p.drawText(QRect(12, 9, 300, 20), Qt::AlignLeft | Qt::AlignVCenter, Tx("tc_bullet19"));
    p.setPen(QColor(0xE6, 0xE8, 0xEC));
    static const char* kLabels[] = {"tc_bullet10", "tc_bullet11", "tc_bullet12", "tc_bullet13",
                                    "tc_bullet17"};
    for (int i = 0; i < 5; ++i) p.drawText(LabelRect(i), Qt::AlignRight | Qt::AlignVCenter, Tx(kLabels[i]));
    // The box is 18 pixels wide, so its label starts 26 pixels right of it, leaving 8 pixels
    // clear.
    p.drawText(QRect(kEditX[0] + 26, kRowY[3], 300, 24), Qt::AlignLeft | Qt::AlignVCenter, Tx("tc_bullet18"));
    // The hint is drawn 28 pixels below the box's row, in a smaller orange font.
    if (m_bHint) {
        QFont small = m_textFont;
        small.setPixelSize(11);
        p.setFont(small);
        p.setPen(QColor(0xE0, 0x90, 0x60));
        p.drawText(QRect(16, kRowY[3] + 28, 493, 18), Qt::AlignLeft | Qt::AlignVCenter, Tx("tc_tips2"));
    }
}

}  // namespace tarsel::gui
