#include "sim/sim_host.h"

namespace zrv {

// The start-up's title is not printed, so a script sees only what a switch changes.
void PrintingHost::SetWindowTitle(const std::string& title) {
    if (title_ && *title_ != title) out_.Line("TITLE " + title);
    title_ = title;
    inner_.SetWindowTitle(title);
}

std::optional<std::string> PrintingHost::ChooseFile(const FileDialogRequest& request) {
    {
        std::lock_guard lock(fileAnswersMutex_);
        if (!fileAnswers_.empty()) {
            std::optional<std::string> answer = std::move(fileAnswers_.front());
            fileAnswers_.pop_front();
            return answer;
        }
    }
    return inner_.ChooseFile(request);
}

void PrintingHost::QueueFileAnswer(std::optional<std::string> path) {
    std::lock_guard lock(fileAnswersMutex_);
    fileAnswers_.push_back(std::move(path));
}

UnsavedMacrosAnswer PrintingHost::AskUnsavedMacros(const UnsavedMacrosQuestion& question) {
    out_.Line("ASK " + question.text);
    return showMessages_ ? inner_.AskUnsavedMacros(question) : UnsavedMacrosAnswer::Discard;
}

void PrintingHost::MessageBox(const std::string& caption, const std::string& text) {
    out_.Line("MESSAGE " + text);
    if (showMessages_) inner_.MessageBox(caption, text);
}

// The same line as the plain About box; unanswered, the switch stays as it is.
bool PrintingHost::AboutBox(const std::string& caption, const std::string& text, const std::string& checkLabel, bool checked) {
    out_.Line("MESSAGE " + text);
    return showMessages_ ? inner_.AboutBox(caption, text, checkLabel, checked) : checked;
}

void PrintingHost::AddTrayIcon(const std::string& tip) {
    out_.Line("TRAY ADD " + tip);
    inner_.AddTrayIcon(tip);
}

void PrintingHost::DeleteTrayIcon() {
    out_.Line("TRAY DELETE");
    inner_.DeleteTrayIcon();
}

void PrintingHost::SetTrayNotifySink(std::function<void(TrayNotify)> sink) {
    traySink_ = sink;
    inner_.SetTrayNotifySink(std::move(sink));
}

std::optional<int32_t> PrintingHost::TrackTrayMenu(const std::vector<MenuEntry>& popup) {
    std::string line = "TRAY MENU";
    for (const MenuEntry& item : popup) line += " " + std::to_string(item.id) + " \"" + item.text + "\"";
    out_.Line(line);
    return inner_.TrackTrayMenu(popup);
}

void PrintingHost::ClickTrayMenuItem(int32_t id) {
    if (inner_.ChooseTrayMenuItem(id) || !traySink_) return;
    // The choice is made from within the menu's own loop, once it is open.
    inner_.PostToWindowThread([this, id] { inner_.ChooseTrayMenuItem(id); });
    traySink_(TrayNotify::ContextMenu);
}

void PrintingHost::ShowAndRestore() {
    out_.Line("SHOW");
    inner_.ShowAndRestore();
}

// The simulation starts nothing: a test machine has no use for a calculator.
void PrintingHost::StartCalculator() { out_.Line("START calc"); }
void PrintingHost::StartTerminal() { out_.Line("START terminal"); }
void PrintingHost::OpenUrl(const std::string& url) { out_.Line("URL " + url); }

void PrintingHost::HideWindow() {
    out_.Line("HIDE");
    inner_.HideWindow();
}

bool PrintingHost::Start(std::function<void(CapturedKey)> sink) {
    keySink_ = sink;
    return inner_.Start(std::move(sink));
}

void PrintingHost::Stop() {
    keySink_ = nullptr;
    inner_.Stop();
}

void PrintingHost::InjectKey(CapturedKey key) {
    // A copy: the sink may stop the capture.
    if (const auto sink = keySink_) sink(key);
}

}  // namespace zrv
