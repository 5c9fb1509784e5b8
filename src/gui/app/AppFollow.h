#pragma once
// CAppFollow: the window's side of profiles that follow the application in use. It owns the follow
// engine (links, source, decisions, all in the core), waits on its descriptor with a socket notifier
// and keeps one single-shot timer for its next deadline, so the window wakes only when the desktop
// or the links change. The window tells it about profiles the user chose and answers its questions
// (is an apply, a recording or a dialog in progress; switch to this profile).
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "core/app/FollowEngine.h"
#include "core/profiles/ProfileStore.h"

class QSocketNotifier;

namespace tarsel::gui {

class CAppFollow : public QObject {
    Q_OBJECT
  public:
    struct Hooks {
        std::function<bool()> busy;                       // an apply, a recording, a modal dialog
        std::function<profiles::CProfileStore*()> store;  // the window's profiles
        // The window makes `record` current, writes it to the devices, and tells the user `note`.
        std::function<void(profiles::ProfileRecord* record, const QString& note)> switched;
        std::function<void(const QString&)> tell;  // a message for the user
        // The source (tests); empty: the one chosen for the desktop.
        std::function<std::unique_ptr<platform::ActiveAppSource>()> makeSource;
    };

    CAppFollow(QObject* parent, std::string configFolder, Hooks hooks);
    ~CAppFollow() override;

    // Loads the links and, when there are any, starts listening to the desktop.
    void Start();
    app::FollowEngine& Engine() { return *m_engine; }

    // The user chose profile `id` in the list: it stays until another application is in use.
    void ManualChoice(uint32_t id);
    void SetPaused(bool paused);
    bool Paused() const { return m_engine->Follower().Paused(); }
    // Profiles were deleted or renamed: links follow (dropped ones are told).
    void ProfilesChanged();
    // Saves the links the dialog changed; the reason when the file could not be written.
    bool Commit(QString* error);

    // Runs what is due on the program's clock (the timer does; tests after moving the clock on).
    void RunDue();
    // Handles what the desktop and the links file sent (the notifier does; tests after a delivery).
    void DispatchNow();

    // "In use (X11): firefox-esr - Start Page", or why nothing is watched, with the pause state.
    QString StatusText() const;
    // The text of the last switch (tray notification), for tests.
    const QString& LastNote() const { return m_lastNote; }

  signals:
    // The application in use, the links or the pause changed.
    void Changed();

  private:
    void Rearm();

    Hooks m_hooks;
    std::unique_ptr<app::FollowEngine> m_engine;
    QSocketNotifier* m_notifier = nullptr;
    QTimer m_timer;
    QString m_lastNote;
};

}  // namespace tarsel::gui
