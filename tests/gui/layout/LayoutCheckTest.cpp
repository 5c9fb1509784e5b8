// The layout of every page of every shipped product in every language the product ships: the
// window on the product's emulated devices, each device tab, each navigation page, the function menu
// of a button and its sub-menus, and the dialogs the pages open (pickers, colour pickers, message
// boxes, the recoil and link dialogs), checked by LayoutProbe. With TARSEL_SCREENS=DIR each checked
// window is also saved as DIR/<product>__<language>__<page>.png (scripts/screens).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>

#include "LayoutProbe.h"
#include "core/config/GlobalVars.h"
#include "core/keys/ButtonMenu.h"
#include "core/keys/MacroFiles.h"
#include "core/keys/MacroRecord.h"
#include "core/platform/Log.h"
#include "gui/app/TarselDlg.h"
#include "gui/keys/BulletDlg.h"
#include "gui/keys/KeyFunPickDlg.h"
#include "gui/keys/LibraryPage.h"
#include "gui/keys/MacroDlg.h"
#include "gui/keys/TreeCtrlEx.h"
#include "gui/pages/ColorBtnDlg.h"
#include "gui/pages/KBColorDlg.h"
#include "gui/pages/KbSettingDlg.h"
#include "gui/pages/KeyMsDlg.h"
#include "gui/pages/LedKbDlg_TolmStd.h"
#include "gui/pages/MsSettingDlg.h"
#include "gui/ui/FramePanels.h"
#include "gui/ui/SkinMenu.h"
#include "sim/SimSetup.h"
#include "support/WindowFixture.h"

namespace tarsel::gui {
namespace {

using app::gVar;
using test::LayoutFault;
using test::Pump;

struct Product {
    std::string name;  // "demo" or the folder name under data/products
    QString folder;    // its program folder in the source tree
};

void PrintTo(const Product& p, std::ostream* os) { *os << p.name; }

std::vector<Product> Products() {
    std::vector<Product> out{{"demo", QStringLiteral(TARSEL_SOURCE_DIR "/data")}};
    const QDir dir(QStringLiteral(TARSEL_SOURCE_DIR "/data/products"));
    for (const QString& p : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (QFile::exists(dir.filePath(p + "/cfg.ini"))) out.push_back({p.toStdString(), dir.filePath(p)});
    return out;
}

// Where the pictures go when asked for (scripts/screens).
QString ScreensDir() { return qEnvironmentVariable("TARSEL_SCREENS"); }

// Closes every dialog that opens after checking it; menus are the walker's.
class DialogChecker : public QObject {
  public:
    std::function<void(QWidget*)> check;
    int seen = 0;
    DialogChecker() { qApp->installEventFilter(this); }
    ~DialogChecker() override { qApp->removeEventFilter(this); }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Show || !o->isWidgetType()) return false;
        auto* d = qobject_cast<QDialog*>(o);
        if (!d || !d->isWindow()) return false;
        ++seen;
        QPointer<QDialog> p(d);
        QTimer::singleShot(0, this, [this, p] {
            if (!p) return;
            if (check && !qobject_cast<QFileDialog*>(p.data())) check(p.data());
            if (p) p->reject();
        });
        return false;
    }
};

class LayoutCheck : public test::WindowFixture, public ::testing::WithParamInterface<Product> {
  protected:
    void TearDown() override {
        DestroyMenuEx();
        WindowFixture::TearDown();
        SetProgramFolder(TARSEL_SOURCE_DIR "/data/");
    }

    // The program folder of the product in the scratch folder: its own files, and the demo's
    // pictures, font, icon and sound where it has none.
    QString ProgramFolder(const Product& p) {
        if (p.name == "demo") return p.folder + "/";
        const QString prog = tmp.path() + "/prog-" + QString::fromStdString(p.name) + "/";
        QDir().mkpath(prog);
        const QDir own(p.folder);
        for (const QString& f : own.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            QFile::link(own.absoluteFilePath(f), prog + f);
        const QDir demo(QStringLiteral(TARSEL_SOURCE_DIR "/data"));
        for (const char* f : {"skins", "appfont.ttf", "appico.ico", "DrvSound.wav"})
            if (!QFile::exists(prog + f) && demo.exists(f))
                QFile::link(demo.absoluteFilePath(f), prog + QString(f));
        return prog;
    }

    // Starts the program on `prog` with language `index` (-1: the default) and returns the number of
    // languages the product lists.
    int Start(const QString& prog, int index) {
        const std::string data = tmp.path().toStdString() + "/data";
        app::StartupResult start = StartProgram(prog.toStdString(), data);
        EXPECT_TRUE(start.ok);
        if (index >= 0) {
            QDir().mkpath(QString::fromStdString(start.configFolder));
            QFile ini(QString::fromStdString(start.configFolder) + "lang.ini");
            EXPECT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ini.write(QByteArray("[OPT]\nLangIndex=") + QByteArray::number(index) + "\n");
            ini.close();
            start = StartProgram(prog.toStdString(), data);
        }
        SetProgramFolder(start.programFolder);
        SetSkinFolder("");
        app::SetupLog(0, tmp.path().toStdString() + "/");
        return gVar.lists.nLangs;
    }

    QString Where(const QString& page) const { return QString("%1/%2/%3").arg(m_product, m_lang, page); }

    void Save(const QImage& img, const QString& page) {
        const QString dir = ScreensDir();
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        QString name = page;
        name.replace('/', '-');
        img.save(QString("%1/%2__%3__%4.png").arg(dir, m_product, m_lang, name));
    }

    // The main window with its frame's panels.
    void CheckMain(const QString& page) {
        Pump();
        test::LayoutOptions o;
        for (const QRect& r : kFramePanels) o.panels.push_back(QRegion(r));
        o.panels.push_back(ContentWell());
        test::CheckWindow(dlg.get(), Where(page), o, &faults);
        Save(dlg->Render(), page);
    }

    // A popup or dialog: its own layout, and inside the screen and the main window.
    void CheckPopup(QWidget* w, const QString& page, bool insideWindow) {
        test::CheckWindow(w, Where(page), {}, &faults);
        const QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
        test::CheckPlacement(w, s->geometry(), "the screen", Where(page), &faults);
        if (insideWindow) test::CheckPlacement(w, dlg->frameGeometry(), "the window", Where(page), &faults);
        QImage img(w->size(), QImage::Format_ARGB32);
        img.fill(Qt::black);
        w->render(&img);
        Save(img, page);
    }

    void Click(QWidget* w) { ClickAt(CentreOf(w)); }

    // The open skinned menu.
    CSkinMenu* Menu() { return qobject_cast<CSkinMenu*>(OpenSkinMenu()); }
    // Clicks entry `index` of the open menu where it is drawn.
    void ClickEntry(CSkinMenu* m, int index) {
        for (int y = 0; y < m->height(); ++y)
            if (m->IndexAt(QPoint(m->width() / 2, y)) == index) {
                QTest::mouseClick(m->windowHandle(), Qt::LeftButton, {}, QPoint(m->width() / 2, y + 2));
                Pump();
                return;
            }
        ADD_FAILURE() << "no entry " << index;
    }

    // The function menu of the first button and every entry that opens a sub-menu or a dialog.
    void WalkButtonMenu(const QString& page) {
        CKeyMsDlg* keys = dlg->MsSettings() ? dlg->MsSettings()->KeyPage() : nullptr;
        if (!keys || !keys->isVisible()) return;
        CPngBtn* first = keys->Caption(0);
        if (!first || !first->isVisible()) return;
        Click(first);
        CSkinMenu* m = Menu();
        ASSERT_NE(m, nullptr) << "the function menu did not open";
        CheckPopup(m, page + "/function-menu", true);
        const int n = m->ItemCount();
        for (int i = 0; i < n; ++i) {
            DestroyMenuEx();
            Click(first);
            m = Menu();
            ASSERT_NE(m, nullptr);
            const QString text = m->ItemText(i);
            const int before = dialogs.seen;
            ClickEntry(m, i);
            if (CSkinMenu* sub = Menu()) {
                CheckPopup(sub, QString("%1/function-menu/%2").arg(page).arg(i + 1), true);
                DestroyMenuEx();
            } else if (dialogs.seen == before) {
                continue;  // the entry was stored
            }
            (void)text;
        }
        DestroyMenuEx();
    }

    // The key picker of the keyboard's first key (the assign switch on, a click on the key, off again).
    void OpenKeyPicker() {
        auto* kb = dynamic_cast<CKbSettingDlg*>(dlg->KeyboardContainer());
        if (!kb || !kb->LightPage() || !kb->View() || kb->View()->Keys().empty()) return;
        CPngBtn* assign = kb->LightPage()->ModeSwitch();
        if (!assign || !assign->isVisible()) return;
        Click(assign);
        if (kb->View()->Mode() == CKBColorDlg::kModeAssign) {
            CheckMain(m_page + "/assign");
            ClickAt(kb->View(), kb->View()->Keys().front().rc.center());
        }
        Click(assign);
    }

    // The picker's own tabs, each checked.
    void WalkPickerTabs(CKeyFunPickDlg* d, const QString& page) {
        using Tab = CKeyFunPickDlg::Tab;
        for (Tab t : {Tab::kKeystroke, Tab::kMacro, Tab::kMedia, Tab::kDefault}) {
            CPngBtn* b = d->TabButton(t);
            if (!b || !b->isVisible()) continue;
            QTest::mouseClick(d->windowHandle(), Qt::LeftButton, {}, b->mapTo(d, b->rect().center()));
            Pump();
            CheckPopup(d, QString("%1/tab%2").arg(page).arg(static_cast<int>(t)), true);
        }
    }

    // The colour picker of the first colour swatch shown.
    void OpenSwatchPicker() {
        for (CColorBtnDlg* s : dlg->findChildren<CColorBtnDlg*>()) {
            if (!s->isVisibleTo(dlg.get())) continue;
            const int before = dialogs.seen;
            Click(s);
            if (dialogs.seen == before) {
                QTest::mouseDClick(dlg->windowHandle(), Qt::LeftButton, {}, CentreOf(s));
                Pump();
            }
            return;
        }
    }

    // A macro and a recoil macro in the libraries, long enough for their lists to scroll.
    static void MakeLibraries() {
        const std::string user = app::gPaths.userDataFolder;
        keys::MakeSureFolderExist(user + "Mac/");
        keys::MakeSureFolderExist(user + "BMac/");
        keys::StMacro m = keys::NewMacro("Reload sprint");
        for (int i = 0; i < 30; ++i)
            m.events[i] = {static_cast<uint8_t>(0x41 + i % 26), 0, static_cast<uint16_t>(i % 2 == 0), 35};
        EXPECT_TRUE(keys::WriteMacroFile(user + "Mac/Reload sprint.mcf", m));
        keys::StMacro r = keys::NewMacro("Spray pattern");
        for (int i = 0; i < 40; ++i) {
            const uint8_t x = static_cast<uint8_t>(static_cast<int8_t>(i % 7 - 3));
            const uint8_t y = static_cast<uint8_t>(static_cast<int8_t>(-(i % 9) - 1));
            r.events[i] = {keys::kEvRecoilMove, 0, static_cast<uint16_t>(x | y << 8), 16};
        }
        r.events[1] = {keys::kEvRecoilMove, 0, 0x8080, 16};  // the widest step: X -128, Y -128
        EXPECT_TRUE(keys::WriteMacroFile(user + "BMac/Spray pattern.mcb", r));
    }

    // The library page `page`: its first macro chosen, then its first entry.
    void WalkLibrary(CLibraryPage* page, const QString& name) {
        if (!page || !page->isVisible()) return;
        CTreeCtrlEx* tree = page->Library();
        QTreeWidgetItem* item = nullptr;
        for (QTreeWidgetItemIterator it(tree); *it && !item; ++it)
            if (CTreeCtrlEx::IsLeaf(*it)) item = *it;
        if (!item) return;
        tree->scrollToItem(item);
        ClickAt(tree->viewport(), tree->visualItemRect(item).center());
        CheckMain(m_page + "/" + name);
        CTreeCtrlEx* list = page->EntryList();
        if (list && list->topLevelItemCount() > 0) {
            ClickAt(list->viewport(), list->visualItemRect(list->topLevelItem(0)).center());
            CheckMain(m_page + "/" + name + "-entry");
        }
    }

    // Every tab, page, menu and dialog of the window.
    void Walk() {
        MakeLibraries();
        MakeWindow(sim::CreateSimHubFromGlobals(""));
        dlg->Dialogs().trayAvailable = [] { return false; };
        dialogs.check = [this](QWidget* d) {
            QString name = d->metaObject()->className();
            name.remove("tarsel::gui::");
            const bool fits = d->width() <= dlg->width() && d->height() <= dlg->height();
            CheckPopup(d, m_page + "/" + name, fits);
            if (auto* picker = qobject_cast<CKeyFunPickDlg*>(d)) WalkPickerTabs(picker, m_page + "/" + name);
        };
        ASSERT_TRUE(dlg->Init());
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        dlg->move(screen.center() - QPoint(dlg->width() / 2, dlg->height() / 2));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        dlg->EnsurePages();
        Pump();

        static const char* kTabs[] = {"", "mouse", "keyboard", "pad"};
        static const char* kPages[] = {"", "lighting", "dpi", "settings", "liftoff", "macro", "recoil"};
        for (int tab = CTarselDlg::kTabMouse; tab <= CTarselDlg::kTabPad; ++tab) {
            CPngBtn* t = dlg->TabButton(tab);
            if (!t || !t->isVisibleTo(dlg.get())) {
                if (dlg->CurrentTab() != tab) continue;
            } else {
                Click(t);
            }
            if (dlg->CurrentTab() != tab) continue;
            for (int page = CTarselDlg::kPageLight; page <= CTarselDlg::kPageRecoil; ++page) {
                CPngBtn* b = dlg->NaviButton(page);
                if (!b || !b->isVisibleTo(dlg.get())) continue;
                Click(b);
                if (dlg->CurrentPage() != page) continue;
                m_page = QString("%1/%2").arg(kTabs[tab], kPages[page]);
                CheckMain(m_page);
                if (tab == CTarselDlg::kTabMouse && page == CTarselDlg::kPageDpi) WalkButtonMenu(m_page);
                if (page == CTarselDlg::kPageLight) OpenSwatchPicker();
                if (tab == CTarselDlg::kTabMouse && page == CTarselDlg::kPageMacro)
                    WalkLibrary(dlg->MacroEditor(), "selected");
                if (tab == CTarselDlg::kTabMouse && page == CTarselDlg::kPageRecoil) {
                    WalkLibrary(dlg->RecoilEditor(), "selected");
                    if (CPngBtn* n = dlg->RecoilEditor()->NewButton(); n && n->isVisible()) Click(n);
                }
                if (tab == CTarselDlg::kTabKeyboard && page == CTarselDlg::kPageLight) OpenKeyPicker();
            }
        }
        // The profile buttons: the link dialog, the name prompt, the delete question, the menu.
        m_page = "profiles";
        for (CPngBtn* b : {dlg->LinkButton(), dlg->AddButton(), dlg->DelButton()})
            if (b && b->isVisibleTo(dlg.get())) Click(b);
        if (CPngBtn* e = dlg->EditButton(); e && e->isVisibleTo(dlg.get())) {
            Click(e);
            if (CSkinMenu* m = Menu()) CheckPopup(m, "profiles/menu", true);
            DestroyMenuEx();
        }
    }

    QString m_product, m_lang, m_page;
    DialogChecker dialogs;
    std::vector<LayoutFault> faults;
};

TEST_P(LayoutCheck, EveryPageInEveryLanguageFits) {
    const Product& p = GetParam();
    m_product = QString::fromStdString(p.name);
    const QString prog = ProgramFolder(p);
    const int languages = Start(prog, -1);
    std::vector<int> indexes;
    for (int i = 0; i < languages; ++i) indexes.push_back(i);
    if (indexes.empty()) indexes.push_back(-1);  // no list: the texts beside cfg.ini
    for (int index : indexes) {
        if (index >= 0) Start(prog, index);
        m_lang = index >= 0 ? QString::fromStdString(gVar.lists.langs[index].folder) : QString("text");
        Walk();
        if (HasFatalFailure()) return;
        dlg.reset();
        scoped.reset();
        transport.reset();
    }
    for (const LayoutFault& f : faults) ADD_FAILURE() << f.ToString().toStdString();
    if (!ScreensDir().isEmpty()) {
        QFile report(ScreensDir() + "/" + m_product + ".faults.txt");
        if (report.open(QIODevice::WriteOnly | QIODevice::Truncate))
            for (const LayoutFault& f : faults) report.write((f.ToString() + "\n").toUtf8());
    }
}

INSTANTIATE_TEST_SUITE_P(Products, LayoutCheck, ::testing::ValuesIn(Products()),
                         [](const ::testing::TestParamInfo<Product>& i) {
                             std::string n = i.param.name;
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

}  // namespace
}  // namespace tarsel::gui
