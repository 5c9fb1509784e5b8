#pragma once
// The profile sound: a WAV file played looping in the background until stopped or destroyed.
// Without an audio output (or without the sound library) the request is logged once and nothing
// plays. The sound library is loaded the first time a sound is asked for (SoundBackend.h).
#include <memory>
#include <string>

namespace tarsel::gui {

class SoundBackend;

class CSoundPlayer {
  public:
    CSoundPlayer();
    ~CSoundPlayer();  // stops the sound
    CSoundPlayer(const CSoundPlayer&) = delete;
    CSoundPlayer& operator=(const CSoundPlayer&) = delete;

    // Starts `path` (an existing WAV file) looping; a sound already playing is replaced.
    // Returns false when no audio output exists (the log line says so).
    bool PlayLooping(const std::string& path);
    // Plays `path` once; a sound already playing is replaced.
    bool PlayOnce(const std::string& path);
    void Stop();
    bool Playing() const { return m_playing; }

  private:
    SoundBackend* Backend();
    bool Play(const std::string& path, bool loop);

    std::unique_ptr<SoundBackend> m_backend;
    bool m_bLoadTried = false;
    bool m_playing = false;
};

// Where the sound library is looked for, in this order: beside the program, in lib/tarsel/ of the
// installation, then where this build made it.
std::string FindSoundLibrary();

}  // namespace tarsel::gui
