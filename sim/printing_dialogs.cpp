/*
 * Each box prints its line through out_ and reaches the real dialog only when messages are shown.
 * When they are not, an about box returns its switches' current states and the unsaved-macros
 * question returns Discard. File dialogs take a script's queued answers first; the queue is
 * guarded by a mutex because answers may be queued from another thread.
 */
#include "sim/printing_dialogs.h"

#include <utility>

namespace zrv {

void PrintingDialogs::MessageBox(const std::string& caption, const std::string& text) {
    out_.Line("MESSAGE " + text);
    if (showMessages_) dialogs_.MessageBox(caption, text);
}

std::vector<bool> PrintingDialogs::AboutBox(const std::string& caption, const std::string& text,
                                            const std::vector<AboutSwitch>& switches) {
    out_.Line("MESSAGE " + text);
    if (showMessages_) return dialogs_.AboutBox(caption, text, switches);
    return StatesOf(switches);
}

std::optional<std::string> PrintingDialogs::ChooseFile(const FileDialogRequest& request) {
    {
        std::lock_guard lock(fileAnswersMutex_);
        // Answers are used in the order they were queued. A queued nullopt is returned as a
        // cancel, and the real dialog is never shown.
        if (!fileAnswers_.empty()) {
            std::optional<std::string> answer = std::move(fileAnswers_.front());
            fileAnswers_.pop_front();
            return answer;
        }
    }
    return dialogs_.ChooseFile(request);
}

UnsavedMacrosAnswer PrintingDialogs::AskUnsavedMacros(const UnsavedMacrosQuestion& question) {
    out_.Line("ASK " + question.text);
    return showMessages_ ? dialogs_.AskUnsavedMacros(question) : UnsavedMacrosAnswer::Discard;
}

void PrintingDialogs::QueueFileAnswer(std::optional<std::string> path) {
    std::lock_guard lock(fileAnswersMutex_);
    fileAnswers_.push_back(std::move(path));
}

}  // namespace zrv
