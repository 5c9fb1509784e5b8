/*
 * Makes Qt's standard dialogs follow the window language, and reads that language from the global
 * language list.
 */
#include "gui/app/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

#include "core/config/GlobalVars.h"
#include "core/platform/Log.h"

namespace tarsel::gui {

bool InstallQtTranslations(const std::string& language) {
    // One translator for the process: what an earlier call installed goes first.
    static std::unique_ptr<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    // Drops the encoding and modifier: "de_AT.UTF-8" becomes "de_AT", "sr@latin" becomes "sr".
    const QString name = QString::fromStdString(language).section('.', 0, 0).section('@', 0, 0);
    // English needs no translator: the removal above has already put Qt back to its own texts.
    if (name.isEmpty() || name.startsWith(QLatin1String("en"), Qt::CaseInsensitive)) return false;
    auto translator = std::make_unique<QTranslator>();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The new translator is kept only when loading succeeds; on failure it is destroyed with its
    // unique_ptr and none stays installed.
    if (!translator->load(QLocale(name), QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        app::Log("No Qt translation for %s in %s", language.c_str(), folder.toUtf8().constData());
        return false;
    }
    installed = std::move(translator);
    QCoreApplication::installTranslator(installed.get());
    return true;
}

std::string WindowLanguage() {
    const app::LangSkinLists& l = app::gVar.lists;
    // An index outside the list gives "" as an empty list does, so langs is never read past its
    // end.
    if (l.nLangs <= 0 || l.LangIndex < 0 || l.LangIndex >= l.nLangs) return "";
    return l.langs[l.LangIndex].folder;
}

}  // namespace tarsel::gui
