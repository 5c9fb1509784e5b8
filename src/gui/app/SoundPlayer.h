#pragma once
// The profile sound: a WAV file played looping in the background until stopped or destroyed.
// Without an audio output the request is logged once and nothing plays.
#include <memory>
#include <string>

class QSoundEffect;

namespace tarsel::gui {

class CSoundPlayer {
  public:
    CSoundPlayer();
    ~CSoundPlayer();  // stops the sound
    CSoundPlayer(const CSoundPlayer&) = delete;
    CSoundPlayer& operator=(const CSoundPlayer&) = delete;

    // Starts `path` (an existing WAV file) looping; a sound already playing is replaced.
    // Returns false when no audio output exists (the log line says so).
    bool PlayLooping(const std::string& path);
    void Stop();
    bool Playing() const { return m_playing; }

  private:
    std::unique_ptr<QSoundEffect> m_effect;
    bool m_playing = false;
};

}  // namespace tarsel::gui
