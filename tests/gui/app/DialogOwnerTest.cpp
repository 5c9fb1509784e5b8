// Every dialog of the program in the real window on the emulated mouse: a transient child of the
// window that opened it, back over that window when the window comes to the front, and ended by
// Escape as by its Cancel button. A message a dialog raises goes over that dialog. Screens go to
// build/screens/dialog_*.png.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "core/platform/Hooks.h"
#include "gui/app/TarselDlg.h"
#include "gui/keys/KeyFunPickDlg.h"
#include "gui/keys/MacroPickDlg.h"
#include "gui/keys/NewBulletDlg.h"
#include "gui/pages/ChijiDlg.h"
#include "gui/pages/ColorPanelDlg.h"
#include "gui/pages/FirekeyDlg.h"
#include "gui/pages/MsSettingDlg.h"
#include "gui/pages/PickClrDlg.h"
#include "gui/ui/DialogHooks.h"
#include "gui/ui/MsgDlg.h"
#include "gui/ui/PngBtn.h"
#include "support/WindowFixture.h"

namespace tarsel::gui {
namespace {

class DialogOwnerTest : public test::WindowFixture {
  protected:
    void SetUp() override {
        WindowFixture::SetUp();
        StartOnMouse("", {});
        ASSERT_FALSE(HasFatalFailure());
        dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        dlg->activateWindow();
        test::Pump();
    }
    // Runs `inside` once a modal dialog other than `other` is open (the exec that opens it waits
    // meanwhile).
    static void WhenModal(std::function<void(QDialog*)> inside, QDialog* other = nullptr, int tries = 100) {
        QTimer::singleShot(0, [inside, other, tries] {
            auto* m = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!m || !m->isVisible() || m == other) {
                ASSERT_GT(tries, 0) << "no dialog appeared";
                WhenModal(inside, other, tries - 1);
                return;
            }
            inside(m);
        });
    }
    // A widget deep in the window (the button page) opens the dialogs, as the pages do.
    QWidget* Opener() { return dlg->MsSettings(); }
};

TEST_F(DialogOwnerTest, EveryDialogIsTheWindowsTransientChildAndEscapeCancelsIt) {
    keys::KeyInfo key{};
    uint8_t gun = 0;
    const std::function<std::unique_ptr<QDialog>()> makers[] = {
        [&] {
            auto d = std::make_unique<CMsgDlg>(Opener());
            d->SetMode(CMsgDlg::kInfo);
            return std::unique_ptr<QDialog>(std::move(d));
        },
        [&] {
            auto d = std::make_unique<CMsgDlg>(Opener());
            d->SetMode(CMsgDlg::kText);  // the focus is in its text box
            return std::unique_ptr<QDialog>(std::move(d));
        },
        [&] {
            auto d = std::make_unique<CMsgDlg>(Opener());
            d->SetMode(CMsgDlg::kConfirm);
            return std::unique_ptr<QDialog>(std::move(d));
        },
        [&] {
            return std::unique_ptr<QDialog>(new CQueryDlg(Opener(), {"X", "Y"}, {3, 4}));
        },
        [&] { return std::unique_ptr<QDialog>(new CTempDlg(Opener(), 6)); },
        [&] { return std::unique_ptr<QDialog>(new CNewBulletDlg(Opener())); },
        [&] { return std::unique_ptr<QDialog>(new CPickMacroDlg(Opener())); },
        [&] { return std::unique_ptr<QDialog>(new CColorPanelDlg(Opener(), 0x00FF00)); },
        [&] { return std::unique_ptr<QDialog>(new CPickClrDlg(Opener(), "Pick")); },
        [&] { return std::unique_ptr<QDialog>(new CFirekeyDlg(Opener(), key)); },
        [&] { return std::unique_ptr<QDialog>(new ChijiDlg(Opener(), key, &gun)); },
        [&] { return std::unique_ptr<QDialog>(new CKeyFunPickDlg(Opener(), key, {})); },
    };
    for (const auto& make : makers) {
        std::unique_ptr<QDialog> d = make();
        const std::string name = d->metaObject()->className();
        SCOPED_TRACE(name);
        bool checked = false;
        WhenModal([&](QDialog* m) {
            EXPECT_EQ(m, d.get());
            EXPECT_TRUE(m->isModal());
            ASSERT_NE(m->windowHandle(), nullptr);
            EXPECT_EQ(m->windowHandle()->transientParent(), dlg->windowHandle());
            // The window comes to the front (a click on it, the task bar): the dialog goes over it.
            dlg->windowHandle()->requestActivate();
            test::Pump();
            EXPECT_EQ(QGuiApplication::focusWindow(), m->windowHandle());
            checked = true;
            QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : m;
            QTest::keyClick(focus, Qt::Key_Escape);
        });
        EXPECT_EQ(d->exec(), QDialog::Rejected);
        EXPECT_TRUE(checked);
    }
}

TEST_F(DialogOwnerTest, AMessageRaisedByADialogGoesOverThatDialog) {
    InstallGuiHooks();
    CPickMacroDlg picker(dlg.get());
    QDialog* box = nullptr;
    WhenModal([&](QDialog* m) {
        ASSERT_EQ(m, &picker);
        WhenModal(
            [&](QDialog* b) {
                box = b;
                CPngBtn* ok = static_cast<CSkinDialog*>(b)->OkButton();
                ASSERT_NE(ok, nullptr);
                EXPECT_TRUE(ok->isVisible());
                EXPECT_TRUE(b->rect().contains(ok->geometry())) << ok->x() << "," << ok->y();
                EXPECT_EQ(b->parentWidget(), &picker);
                EXPECT_EQ(b->windowHandle()->transientParent(), picker.windowHandle());
                test::Pump();  // the box's first paint
                QImage shot = dlg->Render();
                QPainter p(&shot);
                p.drawImage(picker.pos() - dlg->pos(), picker.grab().toImage());
                p.drawImage(b->pos() - dlg->pos(), b->grab().toImage());
                p.end();
                SaveScreen("dialog_message_over_picker", shot);
                test::Click(static_cast<CSkinDialog*>(b)->OkButton());
            },
            &picker);
        test::Click(picker.OkButton());  // nothing chosen: the picker says so
        test::Click(picker.CloseButton());
    });
    picker.exec();
    EXPECT_NE(box, nullptr);
    RemoveDialogHooks();
}

TEST_F(DialogOwnerTest, ABoxWithNoWindowOfItsOwnGoesOverTheMainWindow) {
    InstallGuiHooks();
    QApplication::setActiveWindow(nullptr);  // nothing active: the box still has its window
    QDialog* box = nullptr;
    WhenModal([&](QDialog* b) {
        box = b;
        EXPECT_EQ(b->parentWidget(), dlg.get());
        b->reject();
    });
    platform::ShowMessage("Settings saved", "");
    EXPECT_NE(box, nullptr);
    RemoveDialogHooks();
}

TEST_F(DialogOwnerTest, TheNewRecoilDialogHasACancel) {
    CNewBulletDlg d(Opener());
    WhenModal([&](QDialog*) {
        ASSERT_NE(d.CancelButton(), nullptr);
        EXPECT_TRUE(d.CancelButton()->isVisible());
        EXPECT_EQ(d.CancelButton()->geometry().intersected(d.OkButton()->geometry()), QRect());
        test::Pump();  // the dialog's first paint
        SaveScreen("dialog_new_recoil", d.grab().toImage());
        test::Click(d.CancelButton());
    });
    EXPECT_EQ(d.exec(), QDialog::Rejected);
}

}  // namespace
}  // namespace tarsel::gui
