/*
 * Installs ShowBox and AskBox as the core's message and question hooks, placing each box over the
 * window g_owner returns. Every box is built on the user-interface thread through OnUiThread, and
 * the calling thread waits until the user has closed it. The skinned CMsgDlg is used when
 * msg_nr.png loads; otherwise a standard QMessageBox shows the same text and caption.
 */
#include "gui/ui/DialogHooks.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include "core/platform/Hooks.h"
#include "gui/ui/MsgDlg.h"
#include "gui/ui/Picture.h"
#include "gui/ui/SkinPaths.h"

namespace tarsel::gui {
namespace {
std::function<QWidget*()> g_owner;

QWidget* Owner() { return g_owner ? g_owner() : nullptr; }

// Runs `fn` on the user-interface thread and waits for it.
template <typename Fn>
void OnUiThread(Fn&& fn) {
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object, or when already on its thread, the box is shown directly; a
    // blocking queued call to one's own thread would wait forever.
    if (!app || QThread::currentThread() == app->thread()) {
        fn();
        return;
    }
    // BlockingQueuedConnection returns only after fn has run, so the lambdas' by-reference
    // captures (text, caption, yes) stay valid throughout.
    QMetaObject::invokeMethod(app, std::forward<Fn>(fn), Qt::BlockingQueuedConnection);
}

// Checked again for every box, so the choice between skinned and plain boxes follows the skin
// folder as it is at that moment.
bool SkinnedBoxesAvailable() { return HasPicture(LoadPicture(FixedSkinFolder() + "msg_nr.png")); }

void ShowBox(const std::string& text, const std::string& caption) {
    OnUiThread([&] {
        const QString t = QString::fromStdString(text);
        // A failure ("Error" caption) shows the error picture; everything else the information one.
        const bool error = caption == "Error";
        if (!SkinnedBoxesAvailable()) {
            if (error)
                QMessageBox::critical(Owner(), QString::fromStdString(caption), t);
            else
                QMessageBox::information(Owner(), QString::fromStdString(caption), t);
            return;
        }
        CMsgDlg dlg(Owner());
        dlg.SetMode(CMsgDlg::kInfo);
        dlg.SetErrorIcon(error);
        dlg.SetTitle(QString::fromStdString(caption));
        dlg.SetMessage(t);
        dlg.exec();
    });
}

bool AskBox(const std::string& text, const std::string& caption) {
    bool yes = false;
    OnUiThread([&] {
        const QString t = QString::fromStdString(text);
        if (!SkinnedBoxesAvailable()) {
            yes = QMessageBox::question(Owner(), QString::fromStdString(caption), t) == QMessageBox::Yes;
            return;
        }
        CMsgDlg dlg(Owner());
        dlg.SetMode(CMsgDlg::kConfirm);
        dlg.SetTitle(QString::fromStdString(caption));
        dlg.SetMessage(t);
        // Only the OK button accepts; Cancel, the close button and Escape all give false.
        yes = dlg.exec() == QDialog::Accepted;
    });
    return yes;
}
}  // namespace

void InstallDialogHooks(std::function<QWidget*()> owner) {
    g_owner = std::move(owner);
    platform::SetMessageHook(ShowBox);
    platform::SetQuestionHook(AskBox);
}

void RemoveDialogHooks() {
    // The hooks are cleared before the owner function, so no hook runs with the owner function
    // already emptied.
    platform::SetMessageHook(nullptr);
    platform::SetQuestionHook(nullptr);
    g_owner = nullptr;
}

}  // namespace tarsel::gui
