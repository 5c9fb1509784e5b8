// The sound library: the profile sound on the desktop's audio output (Qt Multimedia). Loaded by
// CSoundPlayer the first time a sound plays.
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>
#include <memory>

#include "gui/app/SoundBackend.h"

namespace tarsel::gui {
namespace {

class SoundEffectBackend final : public SoundBackend {
  public:
    bool HasOutput() override { return !QMediaDevices::audioOutputs().isEmpty(); }
    void PlayLooping(const std::string& path) override { Play(path, QSoundEffect::Infinite); }
    void PlayOnce(const std::string& path) override { Play(path, 1); }
    void Stop() override {
        if (m_effect) m_effect->stop();
    }

  private:
    void Play(const std::string& path, int loops) {
        if (!m_effect) m_effect = std::make_unique<QSoundEffect>();
        m_effect->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
        m_effect->setLoopCount(loops);
        m_effect->play();
    }
    std::unique_ptr<QSoundEffect> m_effect;
};

}  // namespace
}  // namespace tarsel::gui

extern "C" __attribute__((visibility("default"))) tarsel::gui::SoundBackend* tarsel_create_sound_backend() {
    return new tarsel::gui::SoundEffectBackend();
}
