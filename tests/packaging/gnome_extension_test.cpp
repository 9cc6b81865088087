// The GNOME Shell extension in both its forms: each loaded under gjs as its generation of the
// Shell loads it, with stand-ins for the Shell's own modules, and held to the same checks from
// the outside through the program's reader; then the folder as installed, in a real Shell.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "adapters/gnome/gnome_active_window.h"
#include "core/product.h"
#include "gnome_shell_session.h"
#include "tests/adapters/qt/test_app.h"
#include "tests/e2e/child_process.h"
#include "tests/e2e/session_bus.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_paths.h"

namespace zrv {
namespace {

namespace fs = std::filesystem;
using e2e::ChildProcess;
using e2e::EnvironmentWith;
using e2e::kTimeout;

constexpr int kTimeoutMs = static_cast<int>(std::chrono::milliseconds(kTimeout).count());

// The folder the build fills in and the install copies.
fs::path ExtensionFolder() { return fs::path(test::BinDir()).parent_path() / "gnome-extension" / kGnomeExtensionUuid; }
fs::path StandIns() { return fs::path(test::SourceDir()) / "tests/packaging/gnome_shell"; }

std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One form: how its Shells load it (driver.js), and what a copy of it gets in place of the
// Shell's modules, which exist only inside a running Shell.
struct Form {
    std::string name;
    std::string loader;
    std::string file;
    std::vector<std::pair<std::string, std::string>> standIns;  // text in the file, its replacement
};

void PrintTo(const Form& form, std::ostream* out) { *out << form.name; }
}  // namespace
void PrintTo(const ActiveProgram& p, std::ostream* out) {
    *out << "{" << p.executable << ", " << p.instance << ", " << p.windowClass << ", " << p.appId << ", " << p.ours << "}";
}
namespace {

std::vector<Form> Forms() {
    const std::string at = "'file://" + StandIns().string();
    return {{"Shell45AndLater",
             "module",
             "extension.js",
             {{"'gi://Shell'", at + "/shell_module.js'"},
              {"'resource:///org/gnome/shell/extensions/extension.js'", at + "/extension_module.js'"}}},
            {"Shell42To44", "legacy", "__init__.js", {{"imports.gi.Shell", "imports.shell_stand_in"}}}};
}

// Whether the object is on the bus with the interface the program calls.
bool Published(const QDBusConnection& bus) {
    const QDBusMessage reply = bus.call(
        QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Shell"), QString::fromLatin1(kFocusedWindowPath),
                                       QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect")),
        QDBus::Block, kTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    const QString xml = reply.arguments().constFirst().toString();
    return xml.contains(QStringLiteral("<interface name=\"%1\">").arg(QString::fromLatin1(kFocusedWindowInterface))) &&
           xml.contains(QStringLiteral("<method name=\"Get\">")) &&
           xml.contains(QStringLiteral("<signal name=\"FocusChanged\">"));
}

// What the program's reader heard, by FocusChanged or by its Get at Start().
class Heard {
public:
    ActiveWindowSource::Sink Sink() {
        return [this](const ActiveProgram& program) { heard_ = program; };
    }
    std::optional<ActiveProgram> Next(int ms = kTimeoutMs) {
        SpinUntil([this] { return heard_.has_value(); }, ms);
        return std::exchange(heard_, std::nullopt);
    }

private:
    std::optional<ActiveProgram> heard_;
};

// Starts the reader anew: it asks the Shell without waiting, and the answer, if any, comes
// to the sink.
std::optional<ActiveProgram> StartAndHear(GnomeActiveWindow& source, Heard& heard, int ms = kTimeoutMs) {
    source.Stop();
    source.Start(heard.Sink());
    return heard.Next(ms);
}

class GnomeExtensionFormTest : public testing::TestWithParam<Form> {
protected:
    void SetUp() override {
        TestApp();
        if (!fs::exists("/usr/bin/gjs"))
            GTEST_SKIP() << "/usr/bin/gjs missing: install gjs (scripts/deps.sh) to load the extension";
        ASSERT_TRUE(bus_.Started()) << "dbus-daemon did not start";
        const fs::path copy = folder_.Path() / kGnomeExtensionUuid;
        fs::copy(ExtensionFolder(), copy, fs::copy_options::recursive);
        const fs::path file = copy / GetParam().file;
        std::string text = Read(file);
        for (const auto& [from, to] : GetParam().standIns) {
            const size_t at = text.find(from);
            ASSERT_NE(at, std::string::npos) << from << " is not in " << file;
            text.replace(at, from.size(), to);
            ASSERT_EQ(text.find(from), std::string::npos) << from << " twice in " << file;
        }
        std::ofstream(file) << text;
        driver_ = std::make_unique<ChildProcess>("/usr/bin/gjs",
                                                 std::vector<std::string>{"-m", (StandIns() / "driver.js").string(),
                                                                          GetParam().loader, copy.string(), StandIns().string()},
                                                 EnvironmentWith({bus_.Variable()}), "/");
        ASSERT_TRUE(driver_->WaitForLine("READY", kTimeout)) << Said();
    }
    // The driver's answer to a command.
    std::string Tell(const std::string& command) {
        const size_t before = driver_->Lines().size();
        driver_->WriteLine(command);
        if (!driver_->WaitForLines([before](const auto& lines) { return lines.size() > before; }, kTimeout)) return "(no answer)";
        return driver_->Lines().back();
    }
    std::string Said() const {
        std::string all;
        for (const std::string& line : driver_->Lines()) all += line + "\n";
        return all;
    }

    e2e::PrivateSessionBus bus_;
    test::TempFolder folder_{"zrv-gnome-extension"};
    std::unique_ptr<ChildProcess> driver_;
    Heard heard_;
};

// A focused window as the driver builds it (its tracker's app, ids, WM_CLASS, pid) and what the
// program must read from it.
struct FocusCase {
    std::string window;
    ActiveProgram expected;
};

TEST_P(GnomeExtensionFormTest, PublishesTheFocusedWindowWhileEnabled) {
    const QDBusConnection bus =
        QDBusConnection::connectToBus(QString::fromStdString(bus_.Address()), QStringLiteral("form-test"));
    GnomeActiveWindow source(bus_.Address());
    // Loaded, not yet enabled: nothing answers (an error comes back at once).
    EXPECT_EQ(StartAndHear(source, heard_, 1000), std::nullopt);
    EXPECT_TRUE(source.WaitsForShellExtension());
    EXPECT_FALSE(Published(bus));

    ASSERT_EQ(Tell("ENABLE"), "ENABLED");
    EXPECT_TRUE(Published(bus));
    EXPECT_EQ(StartAndHear(source, heard_), ActiveProgram{});  // nothing has the focus
    EXPECT_FALSE(source.WaitsForShellExtension());

    const std::string self = std::to_string(getpid());
    const std::vector<FocusCase> cases = {
        // The GTK application id comes before the desktop entry's.
        {R"({"gtk": "org.gnome.TextEditor", "app": "gedit.desktop", "wmClass": "org.gnome.TextEditor", "pid": 0,
             "instance": "org.gnome.TextEditor"})",
         {"", "org.gnome.TextEditor", "org.gnome.TextEditor", "org.gnome.TextEditor", false}},
        // A Flatpak's id.
        {R"({"sandboxed": "org.gimp.GIMP", "app": "org.gimp.GIMP.desktop", "wmClass": "gimp-2.10", "instance": "gimp-2.10"})",
         {"", "gimp-2.10", "gimp-2.10", "org.gimp.GIMP", false}},
        // An X11 program known by its desktop entry, with its process.
        {R"({"app": "firefox-esr.desktop", "wmClass": "firefox-esr", "instance": "Navigator", "pid": )" + self + "}",
         {"zrv_packaging_tests", "Navigator", "firefox-esr", "firefox-esr", true}},
        // No desktop entry: the tracker's made-up app is no id; no _NET_WM_PID is no process.
        {R"({"app": "window:12", "wmClass": "steam_app_1172470", "instance": "steam_app_1172470", "pid": -1})",
         {"", "steam_app_1172470", "steam_app_1172470", "", false}},
        {"null", {}},
        {R"({"gtk": "org.gnome.Nautilus", "wmClass": "org.gnome.Nautilus", "instance": "org.gnome.Nautilus"})",
         {"", "org.gnome.Nautilus", "org.gnome.Nautilus", "org.gnome.Nautilus", false}},
    };
    for (const FocusCase& c : cases) {
        SCOPED_TRACE(c.window);
        std::string window = c.window;
        std::replace(window.begin(), window.end(), '\n', ' ');  // one command, one line
        ASSERT_EQ(Tell("FOCUS " + window), "FOCUSED") << Said();
        EXPECT_EQ(heard_.Next(), c.expected);                 // FocusChanged
        EXPECT_EQ(StartAndHear(source, heard_), c.expected);  // Get
    }

    // Disabled, it leaves no object and no handler on the display.
    source.Stop();
    ASSERT_EQ(Tell("DISABLE"), "DISABLED 0") << Said();
    EXPECT_FALSE(Published(bus));
    EXPECT_EQ(StartAndHear(source, heard_, 1000), std::nullopt);
    // The Shell enables it again after the lock screen.
    ASSERT_EQ(Tell("ENABLE"), "ENABLED");
    EXPECT_EQ(StartAndHear(source, heard_), cases.back().expected);
    source.Stop();
    QDBusConnection::disconnectFromBus(QStringLiteral("form-test"));
}

INSTANTIATE_TEST_SUITE_P(Forms, GnomeExtensionFormTest, testing::ValuesIn(Forms()),
                         [](const testing::TestParamInfo<Form>& form) { return form.param.name; });

// The session starts in the overview, which holds the keyboard focus: Escape leaves it, typed
// through Mutter's remote desktop, as a user would.
bool LeaveTheOverview(const QDBusConnection& bus) {
    const QString service = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
    const QDBusMessage created =
        bus.call(QDBusMessage::createMethodCall(service, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"), service,
                                                QStringLiteral("CreateSession")),
                 QDBus::Block, kTimeoutMs);
    if (created.type() != QDBusMessage::ReplyMessage || created.arguments().isEmpty()) return false;
    const QString session = qvariant_cast<QDBusObjectPath>(created.arguments().constFirst()).path();
    const auto call = [&](const QString& method, const QVariantList& args) {
        QDBusMessage message = QDBusMessage::createMethodCall(service, session, service + QStringLiteral(".Session"), method);
        message.setArguments(args);
        return bus.call(message, QDBus::Block, kTimeoutMs).type() == QDBusMessage::ReplyMessage;
    };
    constexpr uint kEscape = 0xff1b;
    return call(QStringLiteral("Start"), {}) && call(QStringLiteral("NotifyKeyboardKeysym"), {kEscape, true}) &&
           call(QStringLiteral("NotifyKeyboardKeysym"), {kEscape, false}) && call(QStringLiteral("Stop"), {});
}

// The folder as installed, in Debian 12's GNOME Shell 43, which must take the 42-44 form from it.
TEST(GnomeShellTest, TheInstalledFolderNamesTheFocusedWindowInARealShell) {
    if (const auto missing = e2e::MissingGnomeShell()) GTEST_SKIP() << *missing;
    TestApp();
    const std::string appId = "com.norvane.ZrvShellProbe";
    const std::string client = (fs::path(test::BinDir()) / "zrv_click_target").string();
    // A desktop entry, so that the Shell's tracker knows the client by its app id.
    e2e::PrivateGnomeShell shell(ExtensionFolder().string(),
                                 {{appId + ".desktop", "[Desktop Entry]\nType=Application\nName=Probe\nExec=" + client + "\n"}});
    ASSERT_TRUE(shell.BusesStarted()) << "dbus-daemon did not start";
    ASSERT_TRUE(shell.Start());
    Heard heard;
    GnomeActiveWindow source(shell.SessionBus());
    // Enabled once the Shell has started, which takes long on a loaded machine: its object answers.
    std::optional<ActiveProgram> first;
    ASSERT_TRUE(SpinUntil([&] { return (first = StartAndHear(source, heard, 1000)).has_value(); }, 6 * kTimeoutMs))
        << "the extension never answered";
    EXPECT_EQ(first, ActiveProgram{});  // the overview has the focus
    const QDBusConnection bus =
        QDBusConnection::connectToBus(QString::fromStdString(shell.SessionBus()), QStringLiteral("shell-test"));
    EXPECT_TRUE(Published(bus));

    // A window opened over the overview gets the focus once the overview is left.
    ChildProcess window(client, {"--app-id", appId}, EnvironmentWith(shell.ClientEnvironment()), "/");
    ASSERT_TRUE(window.WaitForLine("SHOWN", kTimeout));
    ASSERT_TRUE(LeaveTheOverview(bus));
    const ActiveProgram expected{"zrv_click_target", appId, appId, appId, false};
    // Leaving the overview may tell of no window first.
    std::optional<ActiveProgram> changed;
    do changed = heard.Next();
    while (changed && *changed == ActiveProgram{});
    EXPECT_EQ(changed, expected);                      // FocusChanged
    EXPECT_EQ(StartAndHear(source, heard), expected);  // Get
    source.Stop();
    QDBusConnection::disconnectFromBus(QStringLiteral("shell-test"));
}

}  // namespace
}  // namespace zrv
