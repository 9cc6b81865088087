// A desktop that prints what the program asks of the desktop. It extends the real desktop
// Host (the Qt one, or a test's) and overrides only the calls it prints: every other port
// call reaches Host untouched, so a new port method needs nothing here.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "ports/desktop.h"
#include "sim/sim_output.h"

namespace zrv {

// "TRAY MENU" with each item's identifier and quoted text.
std::string TrayMenuLine(const std::vector<MenuEntry>& popup);

template <class Host>
class PrintingHost : public Host {
    static_assert(std::is_base_of_v<DesktopServices, Host>);

public:
    // showMessages false answers every message box with OK at once (no one could click it);
    // the rest builds the host.
    template <class... HostArgs>
    PrintingHost(SimOutput& out, bool showMessages, HostArgs&&... hostArgs)
        : Host(std::forward<HostArgs>(hostArgs)...), out_(out), showMessages_(showMessages) {}

    // TITLE with the new title whenever it changes after the first: the start-up's title
    // is not printed, so a script sees only what a switch changes.
    void SetWindowTitle(const std::string& title) override {
        if (title_ && *title_ != title) out_.Line("TITLE " + title);
        title_ = title;
        Host::SetWindowTitle(title);
    }
    // ACTIVATION with the token a show presents, just before its SHOW.
    void UseActivationToken(const std::string& token) override {
        activationToken_ = token;
        Host::UseActivationToken(token);
    }
    void ShowAndRestore() override {
        if (!activationToken_.empty()) out_.Line("ACTIVATION " + std::exchange(activationToken_, {}));
        out_.Line("SHOW");
        Host::ShowAndRestore();
    }
    void HideWindow() override {
        out_.Line("HIDE");
        Host::HideWindow();
    }

    void MessageBox(const std::string& caption, const std::string& text) override {
        out_.Line("MESSAGE " + text);
        if (showMessages_) Host::MessageBox(caption, text);
    }
    // The same line as the plain box; unanswered, the switches stay as they are.
    std::vector<bool> AboutBox(const std::string& caption, const std::string& text,
                               const std::vector<AboutSwitch>& switches) override {
        out_.Line("MESSAGE " + text);
        if (showMessages_) return Host::AboutBox(caption, text, switches);
        return StatesOf(switches);
    }
    // ASK with the question; unshown, the edits are given up, as they would be without the question.
    UnsavedMacrosAnswer AskUnsavedMacros(const UnsavedMacrosQuestion& question) override {
        out_.Line("ASK " + question.text);
        return showMessages_ ? Host::AskUnsavedMacros(question) : UnsavedMacrosAnswer::Discard;
    }
    // The oldest queued answer when there is one, else the host's dialog.
    std::optional<std::string> ChooseFile(const FileDialogRequest& request) override {
        {
            std::lock_guard lock(fileAnswersMutex_);
            if (!fileAnswers_.empty()) {
                std::optional<std::string> answer = std::move(fileAnswers_.front());
                fileAnswers_.pop_front();
                return answer;
            }
        }
        return Host::ChooseFile(request);
    }
    // A script's answer to the next file dialog (nullopt cancels it); from any thread.
    void QueueFileAnswer(std::optional<std::string> path) {
        std::lock_guard lock(fileAnswersMutex_);
        fileAnswers_.push_back(std::move(path));
    }

    void AddTrayIcon(const std::string& tip) override {
        out_.Line("TRAY ADD " + tip);
        Host::AddTrayIcon(tip);
    }
    void DeleteTrayIcon() override {
        out_.Line("TRAY DELETE");
        Host::DeleteTrayIcon();
    }
    // Kept for a script's click on the icon. The menu a tray draws itself is printed as the
    // program's own is, when the tray opens it.
    void SetTrayNotifySink(std::function<void(TrayNotify)> sink) override {
        traySink_ = sink;
        if (!sink) {
            Host::SetTrayNotifySink(nullptr);
            return;
        }
        Host::SetTrayNotifySink([this, sink = std::move(sink)](TrayNotify notify) {
            if (notify == TrayNotify::MenuShown) out_.Line(TrayMenuLine(trayMenu_));
            sink(notify);
        });
    }
    void SetTrayMenu(const std::vector<MenuEntry>& popup, std::function<void(int32_t)> chosen) override {
        trayMenu_ = popup;
        Host::SetTrayMenu(popup, std::move(chosen));
    }
    std::optional<int32_t> TrackTrayMenu(const std::vector<MenuEntry>& popup) override {
        out_.Line(TrayMenuLine(popup));
        return Host::TrackTrayMenu(popup);
    }
    // A script's choice of a tray menu item, on the window thread: in the open tray menu,
    // or else in the one a right-click on the icon opens.
    void ClickTrayMenuItem(int32_t id) {
        if (this->ChooseTrayMenuItem(id) || !traySink_) return;
        // The choice is made from within the menu's own loop, once it is open.
        this->PostToWindowThread([this, id] { this->ChooseTrayMenuItem(id); });
        traySink_(TrayNotify::ContextMenu);
    }

    // NOTICE summary | body, and the desktop's notice too.
    void ShowNotice(const Notice& notice) override {
        out_.Line("NOTICE " + notice.summary + " | " + notice.body);
        Host::ShowNotice(notice);
    }
    // PROFILE n app <program>, or PROFILE n user.
    void ProfileInEffect(int profile, const std::string& program) override {
        out_.Line("PROFILE " + std::to_string(profile) + (program.empty() ? " user" : " app " + program));
        Host::ProfileInEffect(profile, program);
    }

    // The simulation starts nothing: a test machine has no use for a calculator.
    void StartCalculator() override { out_.Line("START calc"); }
    void StartTerminal() override { out_.Line("START terminal"); }
    void OpenUrl(const std::string& url) override { out_.Line("URL " + url); }

    // The host captures too and answers; a script's keys arrive either way.
    bool Start(std::function<void(CapturedKey)> sink) override {
        keySink_ = sink;
        return Host::Start(std::move(sink));
    }
    void Stop() override {
        keySink_ = nullptr;
        Host::Stop();
    }
    // A script's key, on the window thread, as the capture would deliver it; nothing while no
    // capture runs.
    void InjectKey(CapturedKey key) {
        // A copy: the sink may stop the capture.
        if (const auto sink = keySink_) sink(key);
    }

private:
    SimOutput& out_;
    bool showMessages_;
    std::optional<std::string> title_;
    std::string activationToken_;
    std::function<void(TrayNotify)> traySink_;
    std::vector<MenuEntry> trayMenu_;  // SetTrayMenu's
    std::function<void(CapturedKey)> keySink_;
    std::mutex fileAnswersMutex_;
    std::deque<std::optional<std::string>> fileAnswers_;
};

}  // namespace zrv
