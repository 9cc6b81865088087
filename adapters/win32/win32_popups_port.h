// The skinned popups as the program asks for them on Windows: the function list and the
// primary-click warning, over the main window.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "adapters/win32/win32_popups.h"
#include "ports/popups.h"
#include "skin/popup.h"
#include "skin/skin_image.h"

namespace zrv {

class Win32PopupsPort final : public Popups {
public:
    // The popups are owned by the window `owner` gives when one opens: the main window, whose
    // monitor sets their density. Window thread only.
    explicit Win32PopupsPort(std::function<HWND()> owner) : owner_(std::move(owner)) {}
    ~Win32PopupsPort() override;
    Win32PopupsPort(const Win32PopupsPort&) = delete;
    Win32PopupsPort& operator=(const Win32PopupsPort&) = delete;

    WarningButton ShowWarning(const WarningRequest& request) override;
    void OpenFunctionMenu(const FunctionMenuRequest& request) override;
    void CloseFunctionMenu() override;
    bool FunctionMenuKey(Key key) override;

    // The skin's images for the popups; kept by the caller while popups may open. Without
    // them no list opens and the warning is confirmed.
    void SetImageSource(const ImageSource* images) { images_ = images; }
    // An exit while the warning waits ends it with the answer that changes nothing.
    void CancelWarning();

    Win32FunctionMenu* FunctionMenu() const { return menu_.get(); }
    Win32WarningDialog* Warning() const { return warning_; }

private:
    HWND Owner() const { return owner_ ? owner_() : nullptr; }

    std::function<HWND()> owner_;
    const ImageSource* images_ = nullptr;
    PopupMemory popupMemory_;
    std::unique_ptr<Win32FunctionMenu> menu_;
    Win32WarningDialog* warning_ = nullptr;  // while ShowWarning waits
};

}  // namespace zrv
