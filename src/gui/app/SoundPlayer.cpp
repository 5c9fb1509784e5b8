#include "gui/app/SoundPlayer.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include "core/platform/Log.h"

namespace tarsel::gui {

CSoundPlayer::CSoundPlayer() = default;

CSoundPlayer::~CSoundPlayer() { Stop(); }

bool CSoundPlayer::PlayLooping(const std::string& path) {
    Stop();
    if (QMediaDevices::audioOutputs().isEmpty()) {
        app::Log("PlaySound: no audio output, %s not played", path.c_str());
        return false;
    }
    if (!m_effect) m_effect = std::make_unique<QSoundEffect>();
    m_effect->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
    m_effect->setLoopCount(QSoundEffect::Infinite);
    m_effect->play();
    m_playing = true;
    app::Log("PlaySound: %s (looping)", path.c_str());
    return true;
}

void CSoundPlayer::Stop() {
    if (!m_playing) return;
    m_playing = false;
    if (m_effect) m_effect->stop();
    app::Log("PlaySound: stopped");
}

}  // namespace tarsel::gui
