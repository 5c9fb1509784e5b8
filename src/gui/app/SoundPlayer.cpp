/*
 * Loads the sound library on first use and plays through its SoundBackend. Backend() tries the
 * load only once: a missing file or entry point is logged, and every later call returns the same
 * null, so the player stays silent. Play stops any current sound before it asks the backend, and
 * m_playing records whether Stop has anything to end.
 */
#include "gui/app/SoundPlayer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

#include "core/platform/Log.h"
#include "gui/app/SoundBackend.h"

namespace tarsel::gui {

std::string FindSoundLibrary() {
    std::vector<QString> candidates;
    // Without an application object there is no program folder, so only the build location is
    // tried.
    if (QCoreApplication::instance()) {
        const QString dir = QCoreApplication::applicationDirPath();
        candidates.push_back(dir + "/" + kSoundLibraryName);
        candidates.push_back(dir + "/../lib/tarsel/" + kSoundLibraryName);
    }
#ifdef TARSEL_SOUND_LIBRARY_BUILT
    candidates.push_back(QStringLiteral(TARSEL_SOUND_LIBRARY_BUILT));
#endif
    for (const QString& c : candidates)
        if (QFileInfo(c).isFile()) return QFileInfo(c).absoluteFilePath().toStdString();
    return {};
}

CSoundPlayer::CSoundPlayer() = default;

CSoundPlayer::~CSoundPlayer() { Stop(); }

SoundBackend* CSoundPlayer::Backend() {
    if (m_bLoadTried) return m_backend.get();
    m_bLoadTried = true;
    const std::string path = FindSoundLibrary();
    if (path.empty()) {
        app::Log("PlaySound: %s not found", kSoundLibraryName);
        return nullptr;
    }
    // Stays loaded until the program ends: the audio stack keeps threads of its own.
    QLibrary lib(QString::fromStdString(path));
    lib.setLoadHints(QLibrary::PreventUnloadHint);
    auto create = reinterpret_cast<CreateSoundBackendFn>(lib.resolve(kCreateSoundBackendName));
    if (!create) {
        app::Log("PlaySound: %s: %s", path.c_str(), lib.errorString().toUtf8().constData());
        return nullptr;
    }
    // The player owns the created backend; the QLibrary object goes out of scope, but the
    // unload-prevent hint keeps the library's code mapped.
    m_backend.reset(create());
    return m_backend.get();
}

bool CSoundPlayer::PlayLooping(const std::string& path) { return Play(path, true); }

bool CSoundPlayer::PlayOnce(const std::string& path) { return Play(path, false); }

bool CSoundPlayer::Play(const std::string& path, bool loop) {
    Stop();
    SoundBackend* backend = Backend();
    if (!backend || !backend->HasOutput()) {
        app::Log("PlaySound: no audio output, %s not played", path.c_str());
        return false;
    }
    if (loop)
        backend->PlayLooping(path);
    else
        backend->PlayOnce(path);
    m_playing = true;
    app::Log("PlaySound: %s (%s)", path.c_str(), loop ? "looping" : "once");
    return true;
}

void CSoundPlayer::Stop() {
    // With no sound started the backend is not called, so Stop from the destructor never loads the
    // library.
    if (!m_playing) return;
    m_playing = false;
    if (m_backend) m_backend->Stop();
    app::Log("PlaySound: stopped");
}

}  // namespace tarsel::gui
