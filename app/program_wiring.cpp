// The parts made in their order, each given its share of the state, its ports and its
// neighbours; their hooks call the controller's steps.
#include <chrono>
#include <functional>
#include <string>
#include <utility>

#include "app/notice_texts.h"
#include "app/program_controller.h"
#include "app/program_parts.h"
#include "config/notice_switch.h"
#include "config/settings.h"

namespace zrv {

// Members are built in the order the class declares them, and each part handed to another by
// reference comes earlier in this list, as editor does for recorder and exchange. Lambdas that
// capture this may name parts built later, such as the editor's hooks reading languages and
// recorder, so none of these hooks may run before the constructor ends. Many parts hold references
// into the same ProgramState pieces (ui, macros, paths, profile), so what one part changes the
// others see at once.
ProgramParts::ProgramParts(ProgramController& controller, ProgramState& state, SystemSettings& os, Desktop desktop, Clock& clock,
                           Autostart& autostart, const ImageSource* images)
    : preview(state.ui.currentPage, state.profile, state.device.applied, desktop.ui),
      editor(state.paths.programName, state.ui, state.macros, desktop,
             MacroEditorHooks{controller.MacroMessages(), [this] { return languages.LoadedMenus().context.Popup(); },
                              [this] { return recorder.RecordingActive(); }}),
      recorder(state.paths.programName, state.ui, state.macros, editor, desktop, clock),
      exchange(state.paths, state.ui, state.macros, editor, recorder, desktop.dialogs, desktop.window),
      languages(state.paths, state.ui, state.skin, state.macros, editor, desktop.dialogs, desktop.window, images,
                LanguageSwitchHooks{controller.MacroMessages(), [&controller] { controller.ExitSequence(); },
                                    [this] { recorder.StopRecording(); }}),
      tray(desktop.tray, desktop.window, languages.WindowTitle(),
           TrayIconHooks{[this] { return languages.LoadedMenus().tray.Popup(); }, [&controller] { controller.ExitSequence(); },
                         [&controller](int32_t id) { controller.OnTrayCommand(id); }}),
      applier(state.device, state.profile, os, desktop.ui, state.paths.configPath,
              [&controller, &state](const std::string& file) { controller.Notify(LeftAloneNotice(state.ui.language, file)); }),
      appProfiles(AppSwitchHooks{[desktop](std::chrono::milliseconds delay, std::function<void()> fn) {
                                     // desktop is copied into the lambda because the constructor's
                                     // parameter is gone by the time the app-switch logic asks for
                                     // a delayed call; fn then runs on the window thread once the
                                     // delay has passed.
                                     desktop.ui.PostToWindowThreadAfter(delay, std::move(fn));
                                 },
                                 [this, &state] { return state.device.macroPlaying || recorder.RecordingActive(); },
                                 [this, &controller, &state, desktop](const AppRule& rule) {
                                     // The rule's profile is read into a local copy that starts as
                                     // the factory profile, not into state.profile, so it goes to
                                     // the device while the profile the user edits and saves stays
                                     // as it was.
                                     ProfileSettings profile = FactoryProfile;
                                     LoadProfile(state.paths.configPath, rule.profile, false, state.ui.storedLanguage, profile);
                                     applier.SendInstead(profile);
                                     desktop.window.InvalidateWindow();
                                     // The controller learns the rule's profile number and program
                                     // before the notice is raised, so the notice and the
                                     // controller's record agree.
                                     controller.ProfileInEffect(rule.profile, rule.program);
                                     controller.Notify(RuleProfileNotice(state.ui.language, rule.profile, rule.program));
                                 },
                                 [this, &controller, &state, desktop] {
                                     // Runs when no rule holds any more: the applier resends the
                                     // profile it last applied, and curConfig given with an empty
                                     // program name marks the user's own profile as the one in
                                     // effect.
                                     applier.ResendLastApplied();
                                     desktop.window.InvalidateWindow();
                                     controller.ProfileInEffect(state.device.curConfig, {});
                                     controller.Notify(UsersProfileNotice(state.ui.language, state.device.curConfig));
                                 },
                                 [&clock] { return clock.Now(); }}),
      profiles(state.paths, state.device.curConfig, state.ui, state.profile, desktop.dialogs, desktop.window,
               ProfileCommandHooks{[&controller] { return controller.ApplyUsers(); },
                                   [&controller] { controller.ResetUserMacrosToFactory(); },
                                   [this] { return recorder.RecordingActive(); }}),
      functionMenu(state.ui, state.skin, state.profile, state.macros.table, desktop.popups, desktop.window),
      systemMenu(
          state.ui, state.skin, desktop.dialogs, desktop.window, [&controller] { controller.HideToTray(); },
          SettingSwitch{[&autostart] { return autostart.Enabled(); }, [&autostart](bool on) { return autostart.Set(on); }},
          SettingSwitch{[&controller] { return controller.noticesShown_; },
                        [&controller, &state](bool on) {
                            // The notices choice is written to noticesPath first, and
                            // controller.noticesShown_ follows only when that write succeeded; the
                            // Status goes back to the About box, which logs a failure and shows
                            // the failure text, leaving the flag as it was.
                            Status set = SetNoticesShown(state.paths.noticesPath, on);
                            if (set) controller.noticesShown_ = on;
                            return set;
                        }},
          [&controller] { controller.EditAppRules(); }),
      commands(profiles, desktop.ui,
               CommandRunnerHooks{
                   [&controller] { return controller.ApplyUsers(); }, [&controller] { controller.HideToTray(); },
                   [&controller] { controller.ShowFromTray(); }, [&controller] { controller.ExitSequence(); },
                   [&controller](const std::string& program, int profile) { return controller.EditAppRule(program, profile); }}),
      dispatcher(state.ui, state.skin, state.profile, desktop,
                 DispatchParts{preview, editor, recorder, exchange, functionMenu, profiles},
                 DispatchActions{[&controller] { controller.HideToTray(); },
                                 [&controller](Language language) { controller.SwitchLanguage(language); }}) {}

}  // namespace zrv
