/*
 * Builds the skinned dialogs drawn on msg_nr.png. CSkinDialog loads the background in Init and
 * places itself over its owner; BuildFrame adds the close, OK and Cancel buttons. It turns
 * kMsgCommand messages from the picture buttons into OnCommand calls and keeps itself above the
 * window it blocks. CMsgDlg adds information, confirmation, text, number and key-combination
 * prompts, CQueryDlg one or two signed number fields, and CTempDlg a choice list with a 0..127
 * value; ShowInfo, Confirm and AskText wrap CMsgDlg. CNotifyDlg is a separate popup that takes no
 * focus, shows up to four lines and fades out.
 */
#include "gui/ui/MsgDlg.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <algorithm>

#include "core/config/GlobalVars.h"
#include "core/platform/Hooks.h"
#include "core/platform/Texts.h"
#include "gui/ui/Picture.h"
#include "gui/ui/PngBtn.h"
#include "gui/ui/SkinMenu.h"
#include "gui/ui/SkinPaths.h"
#include "gui/ui/UiMessage.h"

namespace tarsel::gui {

namespace {
constexpr GdiColour kHintRed = 0x0000FF;
constexpr int kEditId = 513;
constexpr int kMaxTextRead = 50;  // characters of the text box looked at per change
constexpr int kMaxNameChars = 259;

QString Tr(const char* key) { return QString::fromStdString(app::Text(key)); }

// When no primary screen is reported, a 1920 x 1080 screen is assumed for placement.
QSize ScreenSize() {
    if (const QScreen* s = QGuiApplication::primaryScreen()) return s->geometry().size();
    return {1920, 1080};
}
}  // namespace

namespace {
// A QPointer, so a destroyed main window reads as null rather than as a dangling pointer.
QPointer<QWidget> g_mainWindow;
}  // namespace

void SetDialogMainWindow(QWidget* w) { g_mainWindow = w; }

QWidget* DialogOwner() {
    // The first visible candidate wins: the active modal dialog, then the active window unless it
    // is a popup, then the main window; null when none of them is visible.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) return modal;
    if (QWidget* active = QApplication::activeWindow();
        active && active->isVisible() && active->windowType() != Qt::Popup)
        return active;
    return g_mainWindow && g_mainWindow->isVisible() ? g_mainWindow.data() : nullptr;
}

QPoint PlaceDialog(const QRect& parent, int w, int h, const QSize& screen) {
    // Centres the dialog on the parent: a parent at (100, 100) sized 800 x 600 and a 400 x 300
    // dialog give (300, 250).
    int x = parent.left() + (parent.width() - w) / 2;
    int y = parent.top() + (parent.height() - h) / 2;
    const bool offParent = w > parent.width() || h > parent.height();
    // A dialog larger than its parent, or one whose centred corner falls off the screen, is
    // centred on the screen instead: 400 wide on a 1920-wide screen gives x = 760.
    if (offParent || x < 0 || x > screen.width() || y < 0 || y > screen.height()) {
        const int dx = screen.width() - w;
        x = dx / 2;
        // When the screen is not at least 2 pixels wider than the dialog, the left edge goes to
        // 10; y follows the same rule with the heights.
        if (dx < 2 || x < 0 || x > screen.width()) x = 10;
        const int dy = screen.height() - h;
        y = dy / 2;
        if (dy < 2 || y < 0 || y > screen.height()) y = 10;
    }
    return {x, y};
}

// Reads only the digits at the start: "12ab" gives 12, "" and "-5" give 0, and a value past the
// largest int stops at 0x7FFFFFFF.
int LeadingDecimal(const QString& s) {
    long long v = 0;
    for (QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
        v = v * 10 + (c.unicode() - '0');
        if (v > 0x7FFFFFFF) return 0x7FFFFFFF;
    }
    return static_cast<int>(v);
}

bool IsForbiddenNameChar(QChar c) {
    // Punctuation that names may not contain, plus two more characters given by code point.
    static const QString kForbidden =
        QStringLiteral("&%$#@*!()+=<>[]{}|.,?;:\"'/\\") + QChar(0xFF01) + QChar(0xFFE5);
    return kForbidden.contains(c);
}

// ---------------------------------------------------------------------------------------------

CSkinDialog::CSkinDialog(QWidget* parent)
    : QDialog(parent ? parent : DialogOwner(), Qt::Dialog | Qt::FramelessWindowHint),
      m_textFont(OwnFont(14, QFont::DemiBold)) {
    // With no parent given, the dialog belongs to and centres on the window that DialogOwner
    // picks.
    setWindowTitle(QString::fromLatin1(kMsgTopWindowTitle));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The application font, when one is set, replaces the default text font.
    if (const QFont* f = AppFont()) m_textFont = *f;
    // The window has no frame, so it is moved by dragging its background.
    EnableDragByBackground(this);
}

CSkinDialog::~CSkinDialog() = default;

bool CSkinDialog::Init() {
    // Set before anything can fail, so exec never retries a failed Init; it then rejects at once
    // because there is no background.
    m_bInited = true;
    m_bg = LoadPicture(FixedSkinFolder() + "msg_nr.png");
    m_bHaveBackground = HasPicture(m_bg);
    if (!m_bHaveBackground) {
        // Without msg_nr.png the dialog gets a small fixed size and reports failure, and exec
        // never shows it.
        resize(180, 120);
        return false;
    }
    resize(m_bg.size());
    // With no parent, the whole screen is the rectangle the dialog centres on.
    QRect parentRect =
        parentWidget() ? parentWidget()->window()->frameGeometry() : QRect(QPoint(0, 0), ScreenSize());
    move(PlaceDialog(parentRect, m_bg.width(), m_bg.height(), ScreenSize()));
    return true;
}

int CSkinDialog::exec() {
    // Init runs at the first exec; a failing Init gives Rejected without the dialog ever showing.
    if (!m_bInited && !Init()) {
        setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    if (!m_bHaveBackground) return QDialog::Rejected;
    return QDialog::exec();
}

void CSkinDialog::BuildFrame(int fromBottom, Buttons buttons) {
    const int W = m_bg.width();
    const int H = m_bg.height();
    const bool tips = app::gVar.opt.BtnTips != 0;
    m_close = std::make_unique<CPngBtn>();
    // The close button sits 36 pixels from the right edge and 10 from the top.
    QPoint src(W - 36, 10);
    CreateImageButton(m_close.get(), this, &m_bg, &src, "exit_nr.png", "exit_ov.png", "exit_ov.png", false,
                      tips, nullptr, src.x(), src.y());
    const QString ok = Tr("tc_ok");
    const QString cancel = Tr("tc_cancel");
    // Cancel stands 154 pixels from the right edge and fromBottom above the bottom edge; OK stands
    // 288 from the right, or on Cancel's spot. For example, a 300-high picture with fromBottom 42
    // puts both at y = 258.
    const QPoint cancelAt(W - 154, H - fromBottom);
    const QPoint okAt = buttons == Buttons::kOkInCancelPlace ? cancelAt : QPoint(W - 288, H - fromBottom);
    m_cancel = std::make_unique<CPngBtn>();
    CreateImageButton(m_cancel.get(), this, &m_bg, &cancelAt, "button_nr.png", "button_ov.png",
                      "button_nr.png", false, tips, &cancel, cancelAt.x(), cancelAt.y());
    m_ok = std::make_unique<CPngBtn>();
    CreateImageButton(m_ok.get(), this, &m_bg, &okAt, "button_nr.png", "button_ov.png", "button_nr.png",
                      false, tips, &ok, okAt.x(), okAt.y());
    // Cancel is still created for the other layouts but hidden, so keyPressEvent tells them apart
    // by its visibility.
    if (buttons != Buttons::kOkAndCancel) m_cancel->hide();
}

QLineEdit* CSkinDialog::MakeEdit(const QRect& r, int id) {
    // Owned by the dialog through Qt parenting; its object name is "edit" plus the id, such as
    // "edit513".
    auto* e = new QLineEdit(this);
    e->setObjectName(QStringLiteral("edit%1").arg(id));
    e->setGeometry(r);
    e->setAlignment(Qt::AlignCenter);
    e->setFont(m_textFont);
    e->setStyleSheet(
        QStringLiteral("QLineEdit{background:#101216;color:#e6e8ec;border:1px solid #3c4250;}"
                       "QLineEdit:focus{border:1px solid #2f9bd8;}"));
    e->show();
    return e;
}

void CSkinDialog::OnCommand(CPngBtn* sender) {
    // Close and Cancel reject and OK accepts; any other sender is ignored here.
    if (sender == m_close.get() || sender == m_cancel.get())
        reject();
    else if (sender == m_ok.get())
        accept();
}

bool CSkinDialog::event(QEvent* e) {
    if (e->type() == UiMessageEvent::EventType()) {
        auto* m = static_cast<UiMessageEvent*>(e);
        if (m->Msg() == kMsgCommand) {
            // The message's LParam carries the pressed button.
            OnCommand(reinterpret_cast<CPngBtn*>(m->LParam()));
            return true;
        }
    }
    return QDialog::event(e);
}

void CSkinDialog::PaintContent(QPainter&) {}

QImage CSkinDialog::Render() {
    // Draws the dialog into an off-screen ARGB image with the same Draw the screen uses.
    QImage off(size(), QImage::Format_ARGB32);
    QPainter p(&off);
    Draw(p);
    p.end();
    return off;
}

void CSkinDialog::Draw(QPainter& p) {
    // The dark fill comes first, so a missing or transparent background still paints every pixel
    // of this opaque-painted widget.
    p.fillRect(rect(), QColor(20, 22, 26));
    if (HasPicture(m_bg)) p.drawImage(rect(), m_bg);
    p.setFont(m_textFont);
    p.setPen(QColorFromGdi(app::gVar.opt.Txt_clr));
    // The title gets 100 x 20 pixels at the top left and is cut with an ellipsis beyond that.
    const QRect titleRect(12, 9, 100, 20);
    p.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               p.fontMetrics().elidedText(m_title, Qt::ElideRight, titleRect.width()));
    PaintContent(p);
}

void CSkinDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    Draw(p);
}

void CSkinDialog::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter acts as a press of OK through OnCommand.
            OnCommand(m_ok.get());
            return;
        case Qt::Key_Escape:
            // As the Cancel button (or, where there is none, the close button): the dialog's own
            // cancel steps run.
            OnCommand(m_cancel && m_cancel->isVisible() ? m_cancel.get() : m_close.get());
            // Without a close button, OnCommand may leave the dialog open; it is then rejected
            // here directly.
            if (isVisible() && !m_close) reject();
            return;
        case Qt::Key_Space:
        case Qt::Key_F1:
            return;  // swallowed: they neither press a button nor end the dialog
        default:
            QDialog::keyPressEvent(e);
    }
}

void CSkinDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The opener's window is watched while the dialog is open: when it comes to the front (a click
    // on it, the task bar), the dialog goes over it again, so it never hides behind the window it
    // blocks.
    if (QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr; owner && owner != m_watched) {
        // Only one window is watched at a time; a new owner replaces the old filter.
        if (m_watched) m_watched->removeEventFilter(this);
        m_watched = owner;
        owner->installEventFilter(this);
    }
    // Raised at every showing as well, not only when the owner is activated.
    KeepAbove();
}

void CSkinDialog::hideEvent(QHideEvent* e) {
    // The filter is removed on hiding, so a hidden dialog never reacts to its owner.
    if (m_watched) m_watched->removeEventFilter(this);
    m_watched = nullptr;
    QDialog::hideEvent(e);
}

bool CSkinDialog::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_watched && isVisible()) {
        // The window itself took the keyboard (the window manager raised it), or it was shown again
        // (from the tray): the dialog goes back over it. A window counts as active while a dialog
        // of its own is, so only the window's own focus counts.
        const bool ownFocus = e->type() == QEvent::WindowActivate && m_watched->windowHandle() &&
                              QGuiApplication::focusWindow() == m_watched->windowHandle();
        // Queued, so KeepAbove runs after the owner has finished handling this event.
        if (ownFocus || e->type() == QEvent::Show)
            QMetaObject::invokeMethod(this, &CSkinDialog::KeepAbove, Qt::QueuedConnection);
    }
    // Events pass on unchanged; the filter only reacts to them.
    return QDialog::eventFilter(watched, e);
}

void CSkinDialog::KeepAbove() {
    if (!isVisible()) return;
    raise();
    // A modal dialog opened over this one (a message it raised) stays over it.
    QWidget* top = QApplication::activeModalWidget();
    // When no other modal dialog is visible, this dialog is the top one.
    if (!top || !top->isVisible()) top = this;
    if (top != this) top->raise();
    // Activates only when the keyboard focus is elsewhere.
    if (QGuiApplication::focusWindow() != top->windowHandle()) top->activateWindow();
}

// ---------------------------------------------------------------------------------------------

CMsgDlg::CMsgDlg(QWidget* parent) : CSkinDialog(parent) {}
CMsgDlg::~CMsgDlg() = default;

bool CMsgDlg::Init() {
    // Without a background, the dialog rejects through the event loop and none of its controls are
    // built.
    if (!CSkinDialog::Init()) {
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return false;
    }
    // An information box shows msgerr.png for errors; when that picture is missing, or for other
    // messages, msgico.png is loaded, and a missing icon is simply not drawn.
    if (m_nMode == kInfo && m_bErrorIcon) m_icon = LoadPicture(FixedSkinFolder() + "msgerr.png");
    if (m_nMode == kInfo && !HasPicture(m_icon)) m_icon = LoadPicture(FixedSkinFolder() + "msgico.png");
    // Information boxes put OK on Cancel's spot; every other mode shows OK and Cancel, 42 pixels
    // above the bottom.
    BuildFrame(42, m_nMode == kInfo ? Buttons::kOkInCancelPlace : Buttons::kOkAndCancel);
    const int W = m_bg.width();
    // Left margin that centres the 360-wide controls: a 540-wide picture gives M = 90.
    const int M = (W - 360) / 2;
    // Modes whose enum values lie from kText to kKeyCombo get the edit box at y = 150.
    if (m_nMode >= kText && m_nMode <= kKeyCombo) {
        m_edit = MakeEdit(QRect(M, 150, 360, 24), kEditId);
        if (m_nMode == kNumber)
            m_edit->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_edit));
        if (m_nMode == kKeyCombo) {
            // The key-combination box is read-only and filtered, so keys are captured instead of
            // typed; it starts with m_capture's current combination.
            m_edit->setReadOnly(true);
            m_edit->installEventFilter(this);
            m_edit->setText(m_capture.Text());
        }
        // The limit is set before the initial text, so QLineEdit cuts a longer initial text to it.
        if (m_nMaxLen > 0) m_edit->setMaxLength(m_nMaxLen);
        if (m_nMode == kText) {
            m_edit->setText(m_initialText);
            m_edit->selectAll();  // typing replaces it; an arrow key keeps it to change a part
            // Every change is checked for forbidden characters.
            connect(m_edit, &QLineEdit::textChanged, this, [this] { OnTextEdited(); });
        }
        m_edit->setFocus();
    }
    if (m_nMode == kKeyCombo) {
        const bool tips = app::gVar.opt.BtnTips != 0;
        // Boxes start 2 pixels right of the margin, 67 pixels apart and 15 below the edit (y =
        // 189), leaving room for the labels that PaintContent draws 6 pixels right of each box.
        int left = M + 2;
        const int top = 150 + 24 + 15;
        for (auto& box : m_boxes) {
            box = std::make_unique<CPngBtn>();
            CreateImageButton(box.get(), this, nullptr, nullptr, "Check_nr.png", "Check_nr.png",
                              "Check_dn.png", true, tips, nullptr, left, top);
            // The boxes are created in every key-combination dialog but shown only when modifier
            // boxes are asked for.
            box->setVisible(m_bShowModBoxes && box->IsCreated());
            left += 17 + 50;
        }
        // The dialog filters its own key events too, so keys that reach it rather than the edit
        // are captured.
        installEventFilter(this);
    }
    if (m_nMode >= kText && m_nMode <= kKeyCombo) {
        // The hint line: a label whose pictures are the background under it, so only its text shows.
        m_hint = std::make_unique<CPngBtn>(this);
        // The hint sits at y = 209, below the edit and any modifier boxes.
        const QRect r(M, 209, 120, 15);
        m_hint->setGeometry(r);
        m_hint->SetImages(r.x(), r.y(), r.width(), r.height(), &m_bg, &m_bg, &m_bg);
        m_hint->SetTextColours(kHintRed, kHintRed, kHintRed);
        m_hint->SetFrameDebug(app::gVar.opt.FrameDebug != 0);
        m_hint->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_hint->show();
    }
    return true;
}

QRect CMsgDlg::MessageRect() const {
    if (m_edit) {
        const QRect e = m_edit->geometry();
        // The prompt runs in a strip from 32 to 12 pixels above the edit, from 5 right of its left
        // edge to 10 past its right: an edit at (90, 150) sized 360 x 24 gives (95, 118) to (459,
        // 138).
        return QRect(QPoint(e.left() + 5, e.top() - 32), QPoint(e.right() + 10, e.top() - 12));
    }
    // Without an edit, the message stands beside the icon.
    return QRect(QPoint(100, 140), QPoint(439, 169));
}

void CMsgDlg::PaintContent(QPainter& p) {
    if (m_nMode == kInfo && HasPicture(m_icon)) p.drawImage(45, 85, m_icon);
    if (!m_message.isEmpty() && m_edit) {
        const QRect r = MessageRect();
        // Cut to three widths of the strip, roughly three wrapped lines.
        const QString shown = p.fontMetrics().elidedText(m_message, Qt::ElideRight, r.width() * 3);
        p.drawText(r, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, shown);
    } else if (!m_message.isEmpty()) {
        QRect r = MessageRect();
        const QFontMetrics fm = p.fontMetrics();
        auto needs = [&](const QRect& in) {
            return fm.boundingRect(in.left(), in.top(), in.width(), 10000, Qt::TextWordWrap, m_message)
                .height();
        };
        if (needs(r) > r.height()) {
            // A message that does not fit the two lines beside the icon takes the free part of the
            // box, from below the title bar down to the buttons, so that it is read whole.
            const int bottom = (m_ok ? m_ok->geometry().top() : height() - 50) - 8;
            r = QRect(QPoint(r.left(), 50), QPoint(width() - 26, bottom));
        }
        // The number of lines that fit, at least one: 160 pixels at a 20-pixel line spacing give
        // 8.
        const int lines = std::max(1, r.height() / fm.lineSpacing());
        // A message too long even for the larger area is cut to that many line widths, less eight
        // average characters.
        const QString shown =
            needs(r) > r.height()
                ? fm.elidedText(m_message, Qt::ElideRight, r.width() * lines - 8 * fm.averageCharWidth())
                : m_message;
        p.drawText(r, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, shown);
    }
    // Labels stand right of each created box, in box order Shift, Ctrl, Alt, Win.
    if (m_nMode == kKeyCombo && m_bShowModBoxes) {
        static const char* kLabels[] = {"Shift", "Ctrl", "Alt", "Win"};
        for (size_t i = 0; i < m_boxes.size(); ++i) {
            if (!m_boxes[i] || !m_boxes[i]->IsCreated()) continue;
            const QRect b = m_boxes[i]->geometry();
            p.drawText(QRect(b.right() + 1 + 5, b.top(), 35, b.height()), Qt::AlignLeft | Qt::AlignVCenter,
                       QString::fromLatin1(kLabels[i]));
        }
    }
}

void CMsgDlg::OnTextEdited() {
    // Only the first 50 characters are looked at.
    const QString text = m_edit->text().left(kMaxTextRead);
    int cut = -1;
    for (int i = 0; i < text.size(); ++i) {
        if (IsForbiddenNameChar(text[i])) {
            cut = i;
            break;
        }
    }
    if (cut >= 0) {
        // Blocked, so that the corrected setText does not call OnTextEdited again.
        const QSignalBlocker block(m_edit);
        // Everything from the first forbidden character on is dropped, together with any text past
        // 50 characters: "ab#cd" becomes "ab", and the hint is shown.
        m_edit->setText(text.left(cut));
        m_edit->setCursorPosition(cut);
        m_hint->SetText(Tr("tc_tips2"));
    } else if (m_hint) {
        // A text without forbidden characters clears an earlier hint.
        m_hint->SetText(QString());
    }
}

void CMsgDlg::OnCommand(CPngBtn* sender) {
    for (size_t i = 0; i < m_boxes.size(); ++i) {
        if (m_boxes[i] && sender == m_boxes[i].get()) {
            // Modifier boxes toggle and never end the dialog.
            sender->SetChecked(!sender->Checked());
            return;
        }
    }
    if (sender != m_ok.get()) {
        CSkinDialog::OnCommand(sender);
        return;
    }
    switch (m_nMode) {
        case kNumber:
            // Only the leading digits count; an empty box gives 0.
            m_nNumberResult = LeadingDecimal(m_edit->text());
            accept();
            break;
        case kText:
            m_textResult = m_edit->text();
            // An empty text counts as cancelled.
            if (m_textResult.isEmpty())
                reject();
            else
                accept();
            break;
        case kKeyCombo:
            if (m_bShowModBoxes) {
                // Box order Shift, Ctrl, Alt, Win; their bits Ctrl 0x01, Shift 0x02, Alt 0x04, Win 0x08.
                static const uint8_t kBits[] = {kModLShift, kModLCtrl, kModLAlt, kModLWin};
                KeyCombo c = m_capture.Combo();
                for (size_t i = 0; i < m_boxes.size(); ++i)
                    if (m_boxes[i] && m_boxes[i]->Checked()) c.modifiers |= kBits[i];
                m_capture.SetCombo(c);
            }
            accept();
            break;
        default:
            accept();
    }
}

void CMsgDlg::CaptureKey(int vk, bool released) {
    // Keys without a stored code (0) are ignored.
    if (vk <= 0) return;
    // The edit is rewritten only when Capture reports a change.
    if (m_capture.Capture(vk, released, m_bShowModBoxes, m_bSingleKey) && m_edit)
        m_edit->setText(m_capture.Text());
}

bool CMsgDlg::eventFilter(QObject* obj, QEvent* e) {
    if (m_nMode == kKeyCombo && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease ||
                                 e->type() == QEvent::ShortcutOverride)) {
        if (e->type() == QEvent::ShortcutOverride) {
            // ShortcutOverride is accepted, so no shortcut takes the key and Qt delivers it as an
            // ordinary KeyPress.
            e->accept();
            return true;
        }
        auto* ke = static_cast<QKeyEvent*>(e);
        // Repeated releases are skipped; repeated presses reach Capture, which drops them as the
        // same key in the same state.
        if (!ke->isAutoRepeat() || e->type() == QEvent::KeyPress)
            CaptureKey(StoredKeyFromEvent(*ke), e->type() == QEvent::KeyRelease);
        // Every key event is consumed in this mode, so neither the edit nor the dialog's key
        // handling sees it.
        return true;
    }
    return CSkinDialog::eventFilter(obj, e);
}

void CMsgDlg::keyPressEvent(QKeyEvent* e) {
    if (m_nMode == kKeyCombo) {
        // Presses that reach the dialog itself are captured as well, so Enter and Escape become
        // keys of the combination instead of closing the dialog.
        CaptureKey(StoredKeyFromEvent(*e), false);
        return;
    }
    CSkinDialog::keyPressEvent(e);
}

bool CMsgDlg::event(QEvent* e) {
    if (e->type() == UiMessageEvent::EventType()) {
        auto* m = static_cast<UiMessageEvent*>(e);
        // System-reported key messages are consumed in every mode; WParam carries the key, and
        // LParam bit 0x80 marks a release.
        if (m->Msg() == kMsgKeyEvent) {
            if (m_nMode == kKeyCombo)  // a key the system reported: no position known
                CaptureKey(StoredKeyFromLayoutKey(static_cast<int>(m->WParam())), (m->LParam() & 0x80) != 0);
            return true;
        }
    }
    // Releases are caught here, because keyPressEvent sees presses only.
    if (m_nMode == kKeyCombo && e->type() == QEvent::KeyRelease) {
        CaptureKey(StoredKeyFromEvent(*static_cast<QKeyEvent*>(e)), true);
        return true;
    }
    return CSkinDialog::event(e);
}

int ShowInfo(QWidget* parent, const QString& text) {
    CMsgDlg dlg(parent);
    dlg.SetMode(CMsgDlg::kInfo);
    dlg.SetMessage(text);
    // Returns the exec result, which is Rejected when the skin has no msg_nr.png.
    return dlg.exec();
}

bool Confirm(QWidget* parent, const QString& text) {
    CMsgDlg dlg(parent);
    dlg.SetMode(CMsgDlg::kConfirm);
    dlg.SetMessage(text);
    return dlg.exec() == QDialog::Accepted;
}

bool AskText(QWidget* parent, const QString& prompt, QString* out, int maxLength) {
    CMsgDlg dlg(parent);
    dlg.SetMode(CMsgDlg::kText);
    dlg.SetMessage(prompt);
    dlg.SetMaxLength(maxLength);
    if (out) dlg.SetInitialText(*out);
    // Gives false when the dialog is cancelled, the text is empty or the dialog never shows; *out
    // is then left unchanged.
    if (dlg.exec() != QDialog::Accepted || dlg.TextResult().isEmpty()) return false;
    // An accepted text is cut to 259 characters.
    if (out) *out = dlg.TextResult().left(kMaxNameChars);
    return true;
}

// ---------------------------------------------------------------------------------------------

CQueryDlg::CQueryDlg(QWidget* parent, const QStringList& labels, const std::array<int, 2>& values)
    : CSkinDialog(parent), m_labels(labels), m_values(values) {}

bool CQueryDlg::Init() {
    if (!CSkinDialog::Init()) {
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return false;
    }
    BuildFrame(47, Buttons::kOkAndCancel);
    // With one label or none, a single centred box 420 pixels wide; with more, two 180-wide boxes
    // side by side.
    if (m_labels.size() <= 1) {
        m_edits[0] = MakeEdit(QRect((m_bg.width() - 420) / 2, 130, 420, 24), 547);
    } else {
        m_edits[0] = MakeEdit(QRect(40, 140, 180, 24), 547);
        m_edits[1] = MakeEdit(QRect(250, 140, 180, 24), 548);
    }
    for (size_t i = 0; i < m_edits.size(); ++i) {
        if (!m_edits[i]) continue;
        m_edits[i]->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,6}")), m_edits[i]));
        m_edits[i]->setText(QString::number(m_values[i]));
    }
    if (m_edits[0]) {
        m_edits[0]->setFocus();
        // Selected, so typing replaces the value shown.
        m_edits[0]->selectAll();
    }
    return true;
}

void CQueryDlg::PaintContent(QPainter& p) {
    for (int i = 0; i < 2 && i < m_labels.size(); ++i) {
        QLineEdit* e = m_edits[static_cast<size_t>(i)];
        if (!e) continue;
        // Each label stands in a 21-pixel strip 25 pixels above its box, and only where a box
        // exists.
        p.drawText(QRect(e->x(), e->y() - 25, 180, 21), Qt::AlignLeft | Qt::AlignVCenter, m_labels[i]);
    }
}

void CQueryDlg::OnCommand(CPngBtn* sender) {
    if (sender == m_ok.get()) {
        // Signed: a movement goes left or up with a minus.
        for (size_t i = 0; i < m_edits.size(); ++i) {
            if (!m_edits[i]) continue;
            const QString t = m_edits[i]->text();
            // The minus is handled here because LeadingDecimal stops at it: "-12" gives 12 and
            // then -12, and "-" alone gives 0.
            const int v = LeadingDecimal(t.startsWith('-') ? t.mid(1) : t);
            m_values[i] = t.startsWith('-') ? -v : v;
        }
        accept();
    } else if (sender == m_close.get() || sender == m_cancel.get()) {
        // Cancel or close leaves both values at 0.
        m_values = {0, 0};
        reject();
    }
}

// ---------------------------------------------------------------------------------------------

CTempDlg::CTempDlg(QWidget* parent, int mode) : CSkinDialog(parent), m_nMode(mode) {}
CTempDlg::~CTempDlg() = default;

bool CTempDlg::Init() {
    if (!CSkinDialog::Init()) {
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return false;
    }
    BuildFrame(37, Buttons::kOkOnly);
    const bool tips = app::gVar.opt.BtnTips != 0;
    m_combo = std::make_unique<CComboBtn>();
    const QPoint at(80, 145);
    CreateImageButton(m_combo.get(), this, &m_bg, &at, "keymenu_nr.png", "keymenu_ov.png", "keymenu_ov.png",
                      false, tips, nullptr, at.x(), at.y());
    // The first number picks the list: list 0 holds two entries and list 1 four; mode 7 shows list
    // 1, and every other mode shows list 0.
    m_combo->AddItem(0, 245, Tr("tc_scrollup"));
    m_combo->AddItem(0, 246, Tr("tc_scrolldown"));
    m_combo->AddItem(1, 249, Tr("tc_macro_msg25"));
    m_combo->AddItem(1, 250, Tr("tc_macro_msg26"));
    m_combo->AddItem(1, 247, Tr("tc_macro_msg27"));
    m_combo->AddItem(1, 248, Tr("tc_macro_msg28"));
    m_combo->SetActiveList(m_nMode == 7 ? 1 : 0);
    m_combo->SetMenuWidth(m_combo->width() - 4);
    // The first entry starts selected, and its id is the chosen one until the user picks another.
    m_combo->SelectIndex(0);
    m_nChosenId = m_combo->CurrentId();
    m_edit = MakeEdit(QRect(300, 145, 80, 24), kEditId);
    m_edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_edit));
    // The value starts at 1 and takes digits only.
    m_edit->setText(QStringLiteral("1"));
    return true;
}

void CTempDlg::OnCommand(CPngBtn* sender) {
    if (sender == m_combo.get()) {
        m_nChosenId = m_combo->CurrentId();
        update();
        return;
    }
    if (sender == m_ok.get()) {
        const int value = LeadingDecimal(m_edit->text());
        // A value of 128 or more shows a message and leaves the dialog open for another try.
        if (value >= 128) {
            platform::ShowMessage("Invalid value. 0~127", "");
            return;
        }
        m_nValue = value;
        accept();
        return;
    }
    CSkinDialog::OnCommand(sender);
}

// ---------------------------------------------------------------------------------------------

CNotifyDlg::CNotifyDlg(QWidget* parent, QPoint position)
    : QWidget(parent,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
    // Shown without taking focus, as a frameless tool window that stays on top.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_pic = LoadPicture(FixedSkinFolder() + "notify.png");
    const QSize size = HasPicture(m_pic) ? m_pic.size() : QSize(180, 180);
    resize(size);
    // The stored position counts from the main window's client area, so the popup goes with the
    // window wherever it stands (placed again at every showing).
    if (position.x() != 0 && position.y() != 0) m_pos = position;
    // A stored position with a zero coordinate is not taken, so the popup centres on its parent.
    Place();
    // The mask cuts the window to the picture's shape.
    if (HasPicture(m_pic)) setMask(RegionFromPicture(m_pic, 0xFF222020, 0x222020, 0));
    m_show.setSingleShot(true);
    connect(&m_show, &QTimer::timeout, this, [this] { OnTimer(kTimerShow); });
    connect(&m_fade, &QTimer::timeout, this, [this] { OnTimer(kTimerFade); });
    hide();
}

void CNotifyDlg::ApplyOpacity(int op) {
    m_nApplied = op;
    setWindowOpacity(op / 255.0);
}

void CNotifyDlg::Place() {
    QWidget* parent = parentWidget() ? parentWidget()->window() : nullptr;
    // A stored position is taken relative to the parent window, or as a screen position without a
    // parent; with no stored position, the popup centres on its parent.
    if (!m_pos.isNull() && parent)
        move(parent->mapToGlobal(m_pos));
    else if (!m_pos.isNull())
        move(m_pos);
    else
        CenterOnParent(this, width(), height());
}

void CNotifyDlg::ShowPopup(const QString& l1, const QString& l2, const QString& l3, const QString& l4) {
    m_lines = {l1, l2, l3, l4};
    Place();
    // A new popup cancels any fade in progress and starts again at the initial opacity.
    m_fade.stop();
    m_nOpacity = m_nInitialOpacity;
    show();
    update();
    ApplyOpacity(m_nOpacity);
    // After m_nDisplayMs the fade timer takes over.
    m_show.start(m_nDisplayMs);
}

void CNotifyDlg::OnTimer(int id) {
    if (id == kTimerShow) {
        m_show.stop();
        m_fade.start(kFadePeriodMs);
    } else if (id == kTimerFade) {
        // Each tick applies the current opacity and then lowers it by kFadeStep; once it is 10 or
        // less, the popup hides and the timer stops.
        ApplyOpacity(m_nOpacity);
        m_nOpacity -= kFadeStep;
        if (m_nOpacity <= 10) {
            hide();
            m_fade.stop();
        }
    }
}

QImage CNotifyDlg::Render() const {
    QImage off(size(), QImage::Format_ARGB32);
    QPainter p(&off);
    Draw(p);
    p.end();
    return off;
}

void CNotifyDlg::Draw(QPainter& p) const {
    p.fillRect(rect(), QColor::fromRgba(0xFF222020));
    if (HasPicture(m_pic)) p.drawImage(rect(), m_pic);
    p.setPen(QColorFromGdi(m_clrText));
    // Three rows without a third line, four with it: a 180-pixel popup gives 60-pixel rows, or
    // 45-pixel rows.
    const int rows = m_lines[2].isEmpty() ? 3 : 4;
    const int r = height() / rows;
    QFont small = OwnFont(30, 800);
    QFont big = OwnFont(48, 800);
    int row = 0;
    auto line = [&](const QString& s, const QFont& f) {
        p.setFont(f);
        const QRect box(0, row * r, width(), r);
        p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(s, Qt::ElideRight, width()));
        ++row;
    };
    line(m_lines[0], small);
    // The second and third lines use the large font; the first and last use the small one.
    line(m_lines[1], big);
    if (!m_lines[2].isEmpty()) line(m_lines[2], big);
    line(m_lines[3], small);
}

void CNotifyDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    Draw(p);
}

void CNotifyDlg::mousePressEvent(QMouseEvent*) {
    // A click dismisses the popup at once and stops both timers, so no later tick runs.
    m_show.stop();
    m_fade.stop();
    hide();
}

}  // namespace tarsel::gui
