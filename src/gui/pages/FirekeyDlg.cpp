/*
 * Edits a fire key. Init reads the target and two byte settings out of the button's record, a
 * skinned menu sets the target, and two digit fields hold the settings. OK accepts only after
 * TakeFields has read both fields and a target is set. The chosen values stay in m_target, m_first
 * and m_second for the caller to read after the dialog closes.
 */
#include "gui/pages/FirekeyDlg.h"

#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>

#include "core/config/GlobalVars.h"
#include "core/keys/ButtonMenu.h"
#include "core/keys/KeyCatalogue.h"
#include "core/platform/Hooks.h"
#include "core/platform/Texts.h"
#include "gui/ui/Picture.h"
#include "gui/ui/PngBtn.h"
#include "gui/ui/SkinMenu.h"
#include "gui/ui/SkinPaths.h"
#include "gui/ui/UiMessage.h"

namespace tarsel::gui {

using app::gVar;

namespace {

QString Txt(const char* key) { return QString::fromStdString(app::Text(key)); }

// The five targets the menu offers: 0xF0 + id - 1.
const char* const kTargetTexts[] = {"tc_click", "tc_menu", "tc_middle", "tc_forward", "tc_back"};

// A whole decimal number of at most 40 characters, or -1.
long long ReadNumber(const QString& text) {
    // Empty text and text longer than 40 characters give -1 before any parsing; so does text
    // toLongLong cannot read, such as a number beyond the range of long long, and so does a
    // negative value.
    if (text.isEmpty() || text.size() > 40) return -1;
    bool ok = false;
    const long long v = text.toLongLong(&ok);
    return ok && v >= 0 ? v : -1;
}

}  // namespace

CFirekeyDlg::CFirekeyDlg(QWidget* parent, const keys::KeyInfo& current)
    : CSkinDialog(parent), m_current(current) {
    setObjectName("CFirekeyDlg");
    m_textFont = OwnFont(16, QFont::DemiBold);
}

CFirekeyDlg::~CFirekeyDlg() = default;

bool CFirekeyDlg::Init() {
    // Without the base dialog's pictures the page cannot be built, so a message names the missing
    // picture and Init fails.
    if (!CSkinDialog::Init()) {
        platform::ShowMessage("msg_nr.png missed", "");
        return false;
    }
    BuildFrame(42, Buttons::kOkInCancelPlace);
    SetTitle(Txt("tc_fire"));
    m_logo = LoadPicture(FixedSkinFolder() + "firekeylogo.png");
    // Only a record that already is this fire key is unpacked: bits 16 to 23 of Param are the
    // target, 8 to 15 the first setting and 0 to 7 the second. Param 0xF13205 gives target 0xF1,
    // first 50 and second 5. Any other record keeps the defaults 0xF0, 50 and 0.
    if (m_current.Group() == keys::kGroupSpecial && m_current.Code() == 0xA4) {
        m_target = static_cast<uint8_t>(m_current.Param >> 16);
        m_first = static_cast<uint8_t>(m_current.Param >> 8);
        m_second = static_cast<uint8_t>(m_current.Param);
    }
    m_targetBtn = std::make_unique<CPngBtn>();
    const QPoint at = kTargetRect.topLeft();
    const QString name = QString::fromStdString(keys::KeyName(m_target));
    CreateImageButton(m_targetBtn.get(), this, &m_bg, &at, "keymenu_nr.png", "keymenu_ov.png",
                      "keymenu_ov.png", false, false, &name, at.x(), at.y());
    m_targetBtn->setObjectName("target");
    m_targetBtn->SetTextColours(gVar.opt.Btn_txt_clr_ov, gVar.opt.Btn_txt_clr_nr, gVar.opt.Btn_txt_clr_dn);
    // One validator, owned by the dialog, serves both fields and lets only digits be typed.
    const auto digits = new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this);
    m_firstEdit = MakeEdit(kFirstRect, 131);
    m_secondEdit = MakeEdit(kSecondRect, 132);
    for (QLineEdit* e : {m_firstEdit, m_secondEdit}) {
        e->setValidator(digits);
        e->setStyleSheet("QLineEdit{background:#000000;color:rgb(200,200,200);border:1px solid #3c4250;}");
        // textEdited fires on typing only, not on setText, so the clamp in OnEdited and the
        // initial values set below do not call back into the handler.
        connect(e, &QLineEdit::textEdited, this, [this, e] { OnEdited(e); });
    }
    m_firstEdit->setText(QString::number(m_first));
    m_secondEdit->setText(QString::number(m_second));
    return true;
}

void CFirekeyDlg::OnEdited(QLineEdit* edit) {
    const long long v = ReadNumber(edit->text());
    // Typing past 255, say 300, replaces the text with 255 and puts the cursor after its three
    // digits; text that ReadNumber cannot read is left as typed for TakeFields to judge.
    if (v > 255) {
        edit->setText("255");
        edit->setCursorPosition(3);
    }
}

bool CFirekeyDlg::TakeFields() {
    const long long first = ReadNumber(m_firstEdit->text());
    if (first < 0 || first >= 256) return false;
    const long long second = ReadNumber(m_secondEdit->text());
    if (second < 0 || second > 255) return false;
    // A first setting of 0 to 4 is raised to 5, so "3" is stored as 5; the second setting is kept
    // as typed.
    m_first = static_cast<uint8_t>(first <= 4 ? 5 : first);
    m_second = static_cast<uint8_t>(second);
    return true;
}

void CFirekeyDlg::OnCommand(CPngBtn* sender) {
    // Any command first closes an open menu, so at most one menu is up at a time.
    DestroyMenuEx();
    if (sender == m_targetBtn.get()) {
        std::vector<MenuItemEx> items;
        for (uint32_t id = 1; id <= 5; ++id)
            items.push_back(MakeMenuItem(id, app::Text(kTargetTexts[id - 1])));
        const auto& opt = gVar.opt;
        // The menu opens just under the target button, and its ids 1 to 5 index kTargetTexts from
        // 0.
        CreateMenuEx(this, kMenuWidth, m_targetBtn->mapToGlobal(QPoint(0, m_targetBtn->height())),
                     {opt.Menu_txt_clr_nr, opt.Menu_txt_clr_ov, opt.Menu_txt_clr_dn}, MenuBitmapPaths(), 0,
                     kMenuFrameColour, items, AppFont());
        return;
    }
    if (sender == m_ok.get()) {
        if (!TakeFields()) return;  // unreadable or too large: the page stays open
        // Menu choices always give 0xF0 to 0xF4, so a target of 0 can only come from an unpacked
        // Param.
        if (m_target == 0) {
            platform::ShowMessage("The value of key is invalid", "");
            return;
        }
        accept();
        return;
    }
    CSkinDialog::OnCommand(sender);
}

bool CFirekeyDlg::event(QEvent* e) {
    if (e->type() == UiMessageEvent::EventType()) {
        auto* m = static_cast<UiMessageEvent*>(e);
        if (m->Msg() == kMsgMenuChoice) {
            DestroyMenuEx();
            // The menu choice is consumed even when its id lies outside 1 to 5, and the target is
            // then left as it was; id 3 gives 0xF2 and the text of tc_middle.
            const auto id = m->WParam();
            if (id >= 1 && id <= 5) {
                m_target = static_cast<uint8_t>(0xF0 + id - 1);
                m_targetBtn->SetText(Txt(kTargetTexts[id - 1]));
            }
            return true;
        }
    }
    return CSkinDialog::event(e);
}

void CFirekeyDlg::PaintContent(QPainter& p) {
    if (HasPicture(m_logo)) p.drawImage(35, 60, m_logo);
    auto heading = [&](const QRect& r, const char* key) {
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(Txt(key), Qt::ElideRight, r.width()));
    };
    const QRect t = kTargetRect;
    // The heading sits in a 26-pixel band 30 pixels above the target button and is elided to one
    // line; the explanation below the button may wrap over up to 60 pixels.
    heading(QRect(t.left(), t.top() - 30, t.width(), 26), "tc_fire");
    p.drawText(QRect(t.left(), t.bottom() + 8, t.width() + 20, 60), Qt::AlignLeft | Qt::TextWordWrap,
               Txt("tc_fire3"));
    // The field headings run to the window's right edge and wrap onto a second line above the
    // field where a language needs it ("Fire Count (0 = while held)").
    const int right = width() - 12;
    auto fieldHeading = [&](const QRect& field, const char* key) {
        // The band ends 4 pixels above its field and its text is bottom-aligned, so a one-line
        // heading sits on the field and a second line grows upward.
        p.drawText(QRect(field.left(), field.top() - 46, right - field.left(), 42),
                   Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap, Txt(key));
    };
    fieldHeading(kFirstRect, "tc_fire2");
    fieldHeading(kSecondRect, "tc_fire1");
}

}  // namespace tarsel::gui
