// Pictures of the keyboard focus mark on each page of the window, reached with keys alone:
// the simulated mouse, the shipped skin, English, profile 1.
// QT_QPA_PLATFORM=offscreen zrv_focus_pictures <folder>  writes focus_main.png,
// focus_advanced.png and focus_color.png there.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "adapters/qt/qt_window.h"
#include "app/controller_client.h"
#include "app/program_controller.h"
#include "config/settings.h"
#include "programs/qt_desktop.h"
#include "sim/memory_autostart.h"
#include "sim/recording_hid.h"
#include "sim/recording_system_settings.h"
#include "tools/picture_tool.h"

namespace {

namespace fs = std::filesystem;

void Keys(QWidget& window, int count, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    for (int i = 0; i < count; ++i) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(&window, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(&window, &release);
    }
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
    const auto folder = zrv::tools::PictureFolder(argc, argv);
    if (!folder) return 2;
    QApplication app(argc, argv);

    // The program's files in a folder of their own, English, profile 1 as shipped.
    const fs::path work = fs::temp_directory_path() / ("zrv_focus_pictures_" + std::to_string(QApplication::applicationPid()));
    const fs::path data = fs::path(ZRV_SOURCE_DIR) / "data";
    fs::create_directories(work);
    for (const char* file : {"Macro_CN.dat", "Macro_EN.dat", "constMacro.dat", "config.ini"})
        fs::copy_file(data / file, work / file);
    fs::copy(data / "skins", work / "skins", fs::copy_options::recursive);
    const std::string config = (work / "config.ini").string();
    if (!zrv::WriteCurrentProfileNumber(config, 1) || !zrv::SaveProfile(config, 1, zrv::FactoryProfile) ||
        !zrv::WriteLanguage(config, 1)) {
        std::fprintf(stderr, "cannot prepare %s\n", config.c_str());
        return 1;
    }

    int status = 0;
    {
        zrv::QtDesktop host;
        zrv::ProgramPaths paths = zrv::PathsOf(work.string());
        paths.programName = "ZRV_Vantix";
        const auto images = zrv::MakeQtImageSource((work / "skins").string());
        host.popups.SetImageSource(images.get());
        zrv::RecordingHidSystem hid{zrv::RecordingHidSystem::MouseInterfaces()};
        zrv::RecordingSystemSettings os{[](const std::string&) {}};
        zrv::SteadyClock clock;
        zrv::MemoryAutostart autostart;
        zrv::ProgramController controller(paths, hid, os, host.AsDesktop(), clock, autostart, images.get());
        zrv::ControllerClient client(controller);
        host.widget.Attach(&client);
        if (!controller.Start()) return 1;
        host.window.ShowWindow();
        QWidget& shown = host.widget;

        // The header's nine stops, the six button functions, level 1's select and on
        // elements, then the DPI steps: the third one.
        Keys(shown, 18, Qt::Key_Tab);
        Keys(shown, 2, Qt::Key_Right);
        if (!zrv::tools::SavePicture(shown.grab().toImage(), *folder, "focus_main.png")) status = 1;
        // Back to the ADVANCED tab, Space; on to the pointer speed's 4.
        Keys(shown, 16, Qt::Key_Backtab, Qt::ShiftModifier);
        Keys(shown, 1, Qt::Key_Space);
        Keys(shown, 11, Qt::Key_Tab);
        Keys(shown, 3, Qt::Key_Right);
        if (!zrv::tools::SavePicture(shown.grab().toImage(), *folder, "focus_advanced.png")) status = 1;
        // Back to the LIGHTING tab, Space; on to the second lighting mode.
        Keys(shown, 10, Qt::Key_Backtab, Qt::ShiftModifier);
        Keys(shown, 1, Qt::Key_Space);
        Keys(shown, 7, Qt::Key_Tab);
        Keys(shown, 1, Qt::Key_Down);
        if (!zrv::tools::SavePicture(shown.grab().toImage(), *folder, "focus_color.png")) status = 1;
        host.widget.Attach(nullptr);
    }
    fs::remove_all(work);
    return status;
}
