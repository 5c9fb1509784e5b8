// The demo product in each of its languages: every page of the window in English, German and French
// (build/screens/app_lang_<lang>_<page>.png, for review and for the layout check), Qt's own dialogs
// in the window's language, and the window announcing its desktop entry.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

#include "core/config/GlobalVars.h"
#include "core/platform/Texts.h"
#include "core/platform/Version.h"
#include "gui/app/AppMain.h"
#include "gui/app/QtTranslations.h"
#include "gui/ui/UiMessage.h"
#include "support/WindowFixture.h"

namespace tarsel::gui {
namespace {

class LanguagesWindowTest : public test::WindowFixture {
  protected:
    void TearDown() override {
        WindowFixture::TearDown();
        InstallQtTranslations("en");
    }
    // Start-up on the demo product with lang.ini choosing language `index`, and the window.
    void StartIn(int index) {
        QDir().mkpath(tmp.path() + "/TarselDemo");
        QFile ini(tmp.path() + "/TarselDemo/lang.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QByteArray("[OPT]\nLangIndex=") + QByteArray::number(index) + "\n");
        ini.close();
        const app::StartupResult start = StartProgram(TARSEL_SOURCE_DIR "/data/", tmp.path().toStdString());
        ASSERT_TRUE(start.ok);
        SetProgramFolder(start.programFolder);
        SetSkinFolder("");
        MakeWindow(MouseHub(""));
        ASSERT_TRUE(dlg->Init());
    }
};

TEST_F(LanguagesWindowTest, EveryPageInEveryLanguageOfTheDemo) {
    struct Language {
        int index;
        const char* code;
        const char* apply;  // the apply button's text
    } languages[] = {{0, "en", "Apply"}, {1, "de", "Übernehmen"}, {2, "fr", "Appliquer"}};
    const struct {
        int page;
        const char* name;
    } pages[] = {{CTarselDlg::kPageDpi, "dpi"},          {CTarselDlg::kPageLight, "lighting"},
                 {CTarselDlg::kPageSetting, "settings"}, {CTarselDlg::kPageLod, "liftoff"},
                 {CTarselDlg::kPageMacro, "macro"},      {CTarselDlg::kPageRecoil, "recoil"}};
    for (const Language& l : languages) {
        StartIn(l.index);
        ASSERT_EQ(WindowLanguage(), l.code);
        EXPECT_EQ(app::Text("tc_apply"), l.apply);
        for (const auto& p : pages) {
            if (!dlg->NaviButton(p.page)->isVisibleTo(dlg.get())) continue;
            SendUiMessage(dlg.get(), kMsgCommand, 0, SenderParam(dlg->NaviButton(p.page)));
            EXPECT_EQ(dlg->CurrentPage(), p.page) << l.code << " " << p.name;
            SaveScreen(QString("app_lang_%1_%2").arg(l.code, p.name));
        }
    }
}

// Qt's file dialog (the one Qt draws itself) speaks the window's language; English and languages Qt
// has no translation for keep Qt's own texts.
TEST_F(LanguagesWindowTest, QtDialogsFollowTheWindowsLanguage) {
    auto cancelText = [] {
        QFileDialog d(nullptr, "x");
        d.setOption(QFileDialog::DontUseNativeDialog);
        QDialogButtonBox* box = d.findChild<QDialogButtonBox*>();
        return box && box->button(QDialogButtonBox::Cancel) ? box->button(QDialogButtonBox::Cancel)->text()
                                                            : QString();
    };
    EXPECT_FALSE(InstallQtTranslations("en_GB.UTF-8"));
    const QString english = cancelText();
    EXPECT_EQ(english.toStdString(), "Cancel");
    ASSERT_TRUE(InstallQtTranslations("de"));
    EXPECT_EQ(cancelText().toStdString(), "Abbrechen");
    ASSERT_TRUE(InstallQtTranslations("fr_FR.UTF-8"));
    EXPECT_EQ(cancelText().toStdString(), "Annuler");
    EXPECT_FALSE(InstallQtTranslations("xx"));  // none for it: Qt's own English again
    EXPECT_EQ(cancelText(), english);
}

TEST_F(LanguagesWindowTest, TheWindowNamesItsDesktopEntry) {
    SetApplicationIdentity();
    EXPECT_EQ(QGuiApplication::desktopFileName().toStdString(), platform::kAppId);
    EXPECT_EQ(QCoreApplication::applicationName().toStdString(), platform::kWindowClass);
    EXPECT_EQ(QCoreApplication::applicationVersion().toStdString(), platform::ProgramVersion());
}

}  // namespace
}  // namespace tarsel::gui
