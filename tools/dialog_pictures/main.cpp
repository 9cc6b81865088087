// Pictures of the application profiles' dialog as the program shows it, in both languages:
// three rules, a program seen in front, on an X11 desktop that tells which window is active
// and lets the next click name a program.
// zrv_dialog_pictures <folder>  writes app_profiles_en.png and app_profiles_cn.png there.
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTableWidget>
#include <chrono>
#include <functional>
#include <utility>

#include "adapters/qt/qt_app_rules_dialog.h"
#include "app/app_rules_editor.h"
#include "tools/picture_tool.h"

namespace {

// Only its presence shows: the pictures pick nothing.
class NoPicker : public zrv::WindowPicker {
public:
    bool Pick(Done /*done*/) override { return false; }
    void Cancel() override {}
};

// Nothing is picked, so nothing comes back to the window thread.
class NoWindowThread : public zrv::UiThread {
public:
    void RequestRepaint() override {}
    void PostToWindowThread(std::function<void()> /*fn*/) override {}
    void PostToWindowThreadAfter(std::chrono::milliseconds /*delay*/, std::function<void()> /*fn*/) override {}
};

QImage Picture(zrv::Language language) {
    zrv::AppRules rules{{{"steam_app_1172470", 2}, {"cs2", 3}, {"org.mozilla.firefox", 4}}, false};
    zrv::AppRulesEditor editor({language,
                                rules,
                                {"gedit", "cs2", "org.kde.konsole"},
                                zrv::ActiveWindowFollow::Followed,
                                "",
                                [&rules](const zrv::AppRulesChange& change) {
                                    zrv::Expected<zrv::AppRules> changed = change(rules);
                                    if (changed) rules = *changed;
                                    return changed;
                                }});
    NoPicker picker;
    NoWindowThread windowThread;
    editor.SetWindowPicker(&picker, windowThread);
    zrv::QtAppRulesDialog dialog(editor);
    dialog.NameField().setText(QStringLiteral("gedit"));
    dialog.NewProfile().setCurrentIndex(4);
    dialog.Table().setCurrentCell(1, 0);
    dialog.show();
    QApplication::processEvents();
    return dialog.grab().toImage();
}

}  // namespace

int main(int argc, char** argv) {
    const auto folder = zrv::tools::PictureFolder(argc, argv);
    if (!folder) return 2;
    QApplication app(argc, argv);
    for (const auto& [language, name] :
         {std::pair{zrv::Language::English, "app_profiles_en.png"}, std::pair{zrv::Language::Chinese, "app_profiles_cn.png"}})
        if (!zrv::tools::SavePicture(Picture(language), *folder, name)) return 1;
    return 0;
}
