// The skinned popups as the program asks for them: the function list and the primary-click
// warning, over the main window.
#pragma once

#include <QPointer>

#include "adapters/qt/qt_popups.h"
#include "ports/popups.h"
#include "skin/popup.h"
#include "skin/skin_image.h"

class QWidget;

namespace zrv {

class QtPopupsPort : public Popups {
public:
    // The popups open over `window`, which outlives the port.
    explicit QtPopupsPort(QWidget& window) : window_(window) {}

    WarningButton ShowWarning(const WarningRequest& request) override;
    void OpenFunctionMenu(const FunctionMenuRequest& request) override;
    void CloseFunctionMenu() override;
    bool FunctionMenuKey(Key key) override;

    // The skin's images for the popups; kept by the caller while popups may open. Without
    // them no list opens and the warning is confirmed.
    void SetImageSource(const ImageSource* images) { images_ = images; }
    QtFunctionMenu* FunctionMenu() const { return menu_; }

private:
    QWidget& window_;
    const ImageSource* images_ = nullptr;
    PopupMemory popupMemory_;
    QPointer<QtFunctionMenu> menu_;
};

}  // namespace zrv
