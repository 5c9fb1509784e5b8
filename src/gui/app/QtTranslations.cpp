#include "gui/app/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "core/config/GlobalVars.h"
#include "core/platform/Log.h"

namespace tarsel::gui {

bool InstallQtTranslations(const std::string& language) {
    const QString name = QString::fromStdString(language).section('.', 0, 0).section('@', 0, 0);
    if (name.isEmpty() || name.startsWith(QLatin1String("en"), Qt::CaseInsensitive)) return false;
    // One translator for the process, kept for its life: replaced when called again.
    static QTranslator* installed = nullptr;
    auto translator = std::make_unique<QTranslator>();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QLocale(name), QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        app::Log("No Qt translation for %s in %s", language.c_str(), folder.toUtf8().constData());
        return false;
    }
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    installed = translator.release();
    QCoreApplication::installTranslator(installed);
    return true;
}

std::string WindowLanguage() {
    const app::LangSkinLists& l = app::gVar.lists;
    if (l.nLangs <= 0 || l.LangIndex < 0 || l.LangIndex >= l.nLangs) return "";
    return l.langs[l.LangIndex].folder;
}

}  // namespace tarsel::gui
