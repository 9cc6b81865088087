// The dialogs as the simulation prints them, each box with its text, and a script's answers
// to the file dialogs. Shown, the real boxes answer; unshown (no one could click them), each
// is answered at once with what changes nothing.
#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ports/dialogs.h"
#include "sim/sim_output.h"

namespace zrv {

class PrintingDialogs : public Dialogs {
public:
    PrintingDialogs(Dialogs& dialogs, SimOutput& out, bool showMessages)
        : dialogs_(dialogs), out_(out), showMessages_(showMessages) {}

    // MESSAGE text.
    void MessageBox(const std::string& caption, const std::string& text) override;
    // The same line as the plain box; unanswered, the switches stay as they are.
    std::vector<bool> AboutBox(const std::string& caption, const std::string& text,
                               const std::vector<AboutSwitch>& switches) override;
    void EditAppRules(AppRulesModel& model) override { dialogs_.EditAppRules(model); }
    // The oldest queued answer when there is one, else the real dialog.
    std::optional<std::string> ChooseFile(const FileDialogRequest& request) override;
    // ASK with the question; unshown, the edits are given up, as they would be without the question.
    UnsavedMacrosAnswer AskUnsavedMacros(const UnsavedMacrosQuestion& question) override;

    // A script's answer to the next file dialog (nullopt cancels it); from any thread.
    void QueueFileAnswer(std::optional<std::string> path);

private:
    Dialogs& dialogs_;
    SimOutput& out_;
    bool showMessages_;
    std::mutex fileAnswersMutex_;
    std::deque<std::optional<std::string>> fileAnswers_;
};

}  // namespace zrv
