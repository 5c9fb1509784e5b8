#pragma once
// The message and question hooks through which core code talks to the user. The front end sets
// them once: the window shows a dialog, tarselctl prints "Caption: text" on stderr, tests record.
#include <functional>
#include <string>
#include <vector>

namespace tarsel::platform {

using MessageHook = std::function<void(const std::string& text, const std::string& caption)>;
// Returns true for "yes".
using QuestionHook = std::function<bool(const std::string& text, const std::string& caption)>;

// Setting an empty hook restores the default (message: stderr; question: answers no).
void SetMessageHook(MessageHook hook);
void SetQuestionHook(QuestionHook hook);

void ShowMessage(const std::string& text, const std::string& caption);
bool AskQuestion(const std::string& text, const std::string& caption);

// While alive, the messages shown on the thread that made it are kept here, in order, instead of
// going to the hook: work running on a helper thread keeps them for the thread that shows them.
class ScopedMessageCapture {
  public:
    struct Message {
        std::string text, caption;
    };
    ScopedMessageCapture();
    ~ScopedMessageCapture();
    ScopedMessageCapture(const ScopedMessageCapture&) = delete;
    ScopedMessageCapture& operator=(const ScopedMessageCapture&) = delete;
    std::vector<Message> Take() { return std::move(m_messages); }

  private:
    friend void ShowMessage(const std::string&, const std::string&);
    ScopedMessageCapture* m_outer;
    std::vector<Message> m_messages;
};

}  // namespace tarsel::platform
