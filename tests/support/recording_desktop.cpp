#include "tests/support/recording_desktop.h"

#include <algorithm>
#include <utility>

namespace zrv::test {

bool RecordingDesktop::IsPainting(std::string_view line) {
    return line.starts_with("INVALIDATE") || line == "UPDATE" || line.starts_with("SHAPE ") || line.starts_with("FONT ");
}

void RecordingDesktop::Add(const std::string& line) {
    if (observer_) {
        observer_(line);
        return;
    }
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
}

std::vector<std::string> RecordingDesktop::Take() {
    std::lock_guard lock(mutex_);
    return std::exchange(lines_, {});
}

std::vector<std::string> RecordingDesktop::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

int RecordingDesktop::Count(std::string_view line) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count(lines_.begin(), lines_.end(), line));
}

void RecordingDesktop::SetWindowShape(const Region& /*shape*/, Size size) {
    Add("SHAPE " + std::to_string(size.width) + "x" + std::to_string(size.height));
}

void RecordingDesktop::InvalidateRegion(const Region& region) {
    Add(region.Area() > 0 ? "INVALIDATE REGION" : "INVALIDATE EMPTY REGION");
}

std::optional<int32_t> RecordingDesktop::TrackTrayMenu(const std::vector<MenuEntry>& popup) {
    std::string line = "TRAY MENU";
    for (const MenuEntry& item : popup) line += " " + std::to_string(item.id) + " \"" + item.text + "\"";
    Add(line);
    return trayMenuAnswer;
}

std::optional<std::string> RecordingDesktop::ChooseFile(const FileDialogRequest& request) {
    fileRequest = request;
    Add(std::string(request.save ? "SAVE DIALOG " : "OPEN DIALOG ") + request.filter + " " + request.defaultSuffix);
    return chosenFile;
}

UnsavedMacrosAnswer RecordingDesktop::AskUnsavedMacros(const UnsavedMacrosQuestion& question) {
    Add("ASK UNSAVED " + question.caption + " | " + question.text + " | " + question.saveLabel + " / " + question.discardLabel +
        " / " + question.cancelLabel);
    return unsavedAnswer;
}

int RecordingDesktop::ShowWarning(const WarningRequest& request) {
    warning = request;
    Add("WARNING");
    return warningAnswer;
}

void RecordingDesktop::OpenFunctionMenu(const FunctionMenuRequest& request) {
    menu = request;
    Add("OPEN MENU");
}

void RecordingDesktop::CreateMacroControls(const MacroControlRects& rects) {
    controlRects = rects;
    Add("CREATE CONTROLS");
}

}  // namespace zrv::test
