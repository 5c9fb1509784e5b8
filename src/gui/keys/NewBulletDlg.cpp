#include "gui/keys/NewBulletDlg.h"

#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>

#include "core/app/MacroRules.h"
#include "core/app/Texts.h"
#include "gui/ui/PngBtn.h"

namespace tarsel::gui {
namespace {

QString Tx(const char* key) { return QString::fromStdString(app::Text(key)); }

// Two columns of three rows: label left of its field.
constexpr int kRowY[3] = {62, 100, 138};
constexpr int kLabelX[2] = {24, 270};
constexpr int kEditX[2] = {150, 396};
constexpr int kEditW = 105;

QRect FieldRect(int i) { return QRect(kEditX[i % 2], kRowY[i / 2], kEditW, 24); }
QRect LabelRect(int i) { return QRect(kLabelX[i % 2], kRowY[i / 2], kEditX[i % 2] - kLabelX[i % 2] - 6, 24); }

}  // namespace

CNewBulletDlg::CNewBulletDlg(QWidget* parent) : CSkinDialog(parent) {}
CNewBulletDlg::~CNewBulletDlg() = default;

bool CNewBulletDlg::Init() {
    if (!CSkinDialog::Init()) return false;
    BuildFrame(37, Buttons::kOkOnly);
    SetTitle(Tx("tc_bullet4"));
    for (int i = 0; i < 5; ++i) {
        m_edits[static_cast<size_t>(i)] = MakeEdit(FieldRect(i), 300 + i);
        if (i > 0)
            m_edits[static_cast<size_t>(i)]->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("-?[0-9]{0,6}")), m_edits[static_cast<size_t>(i)]));
    }
    m_edits[0]->setMaxLength(259);
    m_edits[1]->setText(QStringLiteral("30"));
    m_edits[2]->setText(QStringLiteral("30"));
    m_edits[3]->setText(QStringLiteral("90"));
    m_edits[4]->setText(QStringLiteral("5"));
    connect(m_edits[0], &QLineEdit::textEdited, this, [this] { OnNameEdited(); });
    connect(m_edits[1], &QLineEdit::textEdited, this, [this] { LimitCount(); });
    m_oneClick = std::make_unique<CPngBtn>();
    const QRect box = FieldRect(5);
    CreateImageButtonEx(m_oneClick.get(), this, "check_nr.png", "check_ov.png", "check_dn.png", true, false,
                        false, nullptr, nullptr, box.x(), box.y() + 3);
    m_oneClick->SetCheckMode(true);
    m_oneClick->SetToggleOnClick(true);
    return true;
}

void CNewBulletDlg::OnNameEdited() {
    bool cut = false;
    const std::string kept = app::CutPatternName(m_edits[0]->text().toStdString(), &cut);
    if (cut) m_edits[0]->setText(QString::fromStdString(kept));
    m_bHint = cut;
    update();
}

void CNewBulletDlg::LimitCount() {
    const int limit = keys::RecoilCountLimit(m_oneClick && m_oneClick->Checked());
    if (m_edits[1]->text().toInt() > limit) m_edits[1]->setText(QString::number(limit));
}

QString CNewBulletDlg::Name() const { return m_edits[0]->text(); }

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
    if (sender == m_ok.get() && Name().trimmed().isEmpty()) return;  // a name is needed
    CSkinDialog::OnCommand(sender);
}

void CNewBulletDlg::PaintContent(QPainter& p) {
    p.setFont(m_textFont);
    p.setPen(QColor(0xE6, 0xE8, 0xEC));
    static const char* kLabels[] = {"tc_bullet10", "tc_bullet11", "tc_bullet12", "tc_bullet13",
                                    "tc_bullet17"};
    for (int i = 0; i < 5; ++i)
        p.drawText(LabelRect(i), Qt::AlignRight | Qt::AlignVCenter | Qt::TextWordWrap, Tx(kLabels[i]));
    const QRect box = FieldRect(5);
    p.drawText(QRect(box.x() + 24, box.y(), 200, 24), Qt::AlignLeft | Qt::AlignVCenter, Tx("tc_bullet18"));
    if (m_bHint)
        p.drawText(QRect(24, kRowY[2] + 34, 480, 20), Qt::AlignLeft | Qt::AlignVCenter, Tx("tc_tips2"));
}

}  // namespace tarsel::gui
