#pragma once
// Routes the message and question hooks of the core (platform::ShowMessage, AskQuestion) to the
// skinned boxes. Calls from other threads wait until the user-interface thread has shown the box.
// When the skin lacks msg_nr.png a plain Qt box is shown instead, so no message is ever lost.
#include <functional>

class QWidget;

namespace tarsel::gui {

// `owner` returns the window the boxes are centred on (may return null).
void InstallDialogHooks(std::function<QWidget*()> owner);
void RemoveDialogHooks();

}  // namespace tarsel::gui
