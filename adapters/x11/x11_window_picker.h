// The next window the user clicks on X11: the pointer grabbed on the root window with a
// crosshair, as xprop and xkill do; the click's top-level window is searched for the client
// window the window manager framed, which names the program.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "ports/window_picker.h"

namespace zrv {

class X11WindowPicker final : public WindowPicker {
public:
    // display as in $DISPLAY; empty: the process's $DISPLAY.
    explicit X11WindowPicker(std::string display = {});
    ~X11WindowPicker() override;
    X11WindowPicker(const X11WindowPicker&) = delete;
    X11WindowPicker& operator=(const X11WindowPicker&) = delete;

    bool Pick(Done done) override;
    void Cancel() override;

private:
    struct Connection;
    void Run(const Done& done);

    std::string display_;
    std::unique_ptr<Connection> x_;
    std::thread thread_;
};

}  // namespace zrv
