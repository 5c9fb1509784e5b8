#pragma once
// The message and question hooks through which core code talks to the user. The front end sets
// them once: the window shows a dialog, tarselctl prints "Caption: text" on stderr, tests record.
#include <functional>
#include <string>

namespace tarsel::platform {

using MessageHook = std::function<void(const std::string& text, const std::string& caption)>;
// Returns true for "yes".
using QuestionHook = std::function<bool(const std::string& text, const std::string& caption)>;

// Setting an empty hook restores the default (message: stderr; question: answers no).
void SetMessageHook(MessageHook hook);
void SetQuestionHook(QuestionHook hook);

void ShowMessage(const std::string& text, const std::string& caption);
bool AskQuestion(const std::string& text, const std::string& caption);

}  // namespace tarsel::platform
