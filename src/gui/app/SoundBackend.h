#pragma once
// The sound library's side of the profile sound. Playing a sound needs the desktop's audio stack,
// a large set of shared libraries that the program would otherwise load at every start before its
// window shows. The player therefore lives in a small library of its own (libtarsel_sound.so),
// loaded the first time a sound plays; this is its interface.
#include <string>

namespace tarsel::gui {

class SoundBackend {
  public:
    virtual ~SoundBackend() = default;
    // Whether the desktop has an audio output at all.
    virtual bool HasOutput() = 0;
    // Starts `path` (a WAV file) looping; a sound already playing is replaced.
    virtual void PlayLooping(const std::string& path) = 0;
    // Plays `path` once (a profile chosen by the application in use).
    virtual void PlayOnce(const std::string& path) = 0;
    virtual void Stop() = 0;
};

// The library's one entry point: a new backend, owned by the caller.
using CreateSoundBackendFn = SoundBackend* (*)();
inline constexpr const char* kCreateSoundBackendName = "tarsel_create_sound_backend";
inline constexpr const char* kSoundLibraryName = "libtarsel_sound.so";

}  // namespace tarsel::gui
