/*
 * Hands messages and yes/no questions to the hooks the front end installs, printing to stderr or
 * answering no when none is set. Each call copies its hook under the mutex and runs it after the
 * lock is released, so a hook may itself call SetMessageHook without deadlock.
 */
#include "core/platform/Hooks.h"

#include <cstdio>
#include <mutex>

namespace tarsel::platform {
namespace {
std::mutex g_hookMutex;
MessageHook g_message;
QuestionHook g_question;
thread_local ScopedMessageCapture* t_capture = nullptr;
}  // namespace

// Captures nest: each keeps the one it displaced and restores it when destroyed, so they must end
// in reverse order of creation.
ScopedMessageCapture::ScopedMessageCapture() : m_outer(t_capture) { t_capture = this; }
ScopedMessageCapture::~ScopedMessageCapture() { t_capture = m_outer; }

void SetMessageHook(MessageHook hook) {
    std::lock_guard lock(g_hookMutex);
    g_message = std::move(hook);
}

void SetQuestionHook(QuestionHook hook) {
    std::lock_guard lock(g_hookMutex);
    g_question = std::move(hook);
}

void ShowMessage(const std::string& text, const std::string& caption) {
    if (t_capture) {
        t_capture->m_messages.push_back({text, caption});
        return;
    }
    MessageHook hook;
    {
        std::lock_guard lock(g_hookMutex);
        hook = g_message;
    }
    if (hook)
        hook(text, caption);
    else
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

bool AskQuestion(const std::string& text, const std::string& caption) {
    QuestionHook hook;
    {
        std::lock_guard lock(g_hookMutex);
        hook = g_question;
    }
    return hook ? hook(text, caption) : false;
}

}  // namespace tarsel::platform
