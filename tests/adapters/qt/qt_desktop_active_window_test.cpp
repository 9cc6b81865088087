// The KWin and GNOME Shell sources of the window in front, against fakes of the desktops'
// side on a private session bus, and the script and extension they rely on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "adapters/gnome/gnome_active_window.h"
#include "adapters/kde/kwin_active_window.h"
#include "core/product.h"
#include "test_app.h"
#include "tests/e2e/child_process.h"
#include "tests/e2e/session_bus.h"
#include "tests/support/files.h"
#include "tests/support/test_paths.h"

namespace zrv {
namespace {

namespace fs = std::filesystem;
using e2e::ChildProcess;
using e2e::EnvironmentWith;
using e2e::kTimeout;

class DesktopActiveWindowTest : public testing::Test {
protected:
    void SetUp() override {
        TestApp();
        ASSERT_TRUE(bus_.Started()) << "dbus-daemon did not start";
    }
    // held: the desktop's answers wait for an "ANSWER" line.
    std::unique_ptr<ChildProcess> Fake(const char* desktop, bool held = false) const {
        std::vector<std::string> args{desktop};
        if (held) args.emplace_back("held");
        auto fake = std::make_unique<ChildProcess>((fs::path(test::BinDir()) / "zrv_fake_desktop_bus").string(), args,
                                                   EnvironmentWith({"DBUS_SESSION_BUS_ADDRESS=" + address_}), "/");
        EXPECT_TRUE(fake->WaitForLine("READY", kTimeout));
        return fake;
    }
    // What the source told, after the event loop ran until it did.
    std::optional<ActiveProgram> Next() {
        SpinUntil([this] { return heard_.has_value(); });
        return std::exchange(heard_, std::nullopt);
    }
    // Spins the event loop until the fake has printed the line.
    bool Told(ChildProcess& fake, const std::string& line) {
        return SpinUntil([&] { return fake.WaitForLine(line, std::chrono::milliseconds(10)); }, 20000);
    }
    // The service the script was written to call back, read from the script.
    static QString ServiceInScript(const std::string& script) {
        QFile file(QString::fromStdString(script));
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QRegularExpression(QStringLiteral("var service = \"([^\"]+)\""))
            .match(QString::fromUtf8(file.readAll()))
            .captured(1);
    }
    ActiveWindowSource::Sink Sink() {
        return [this](const ActiveProgram& program) { heard_ = program; };
    }

    e2e::PrivateSessionBus bus_;
    const std::string& address_ = bus_.Address();
    std::optional<ActiveProgram> heard_;
};

TEST_F(DesktopActiveWindowTest, KwinLoadsOurScriptAndOnlyItsCallsNameTheWindow) {
    QTemporaryDir runtime;
    {
        KwinActiveWindow none(runtime.path().toStdString(), address_);
        EXPECT_FALSE(none.Start(Sink()));  // no KWin on this bus
    }
    auto kwin = Fake("kwin");
    KwinActiveWindow source(runtime.path().toStdString(), address_);
    ASSERT_TRUE(source.Start(Sink()));
    const std::string script = runtime.filePath(QStringLiteral("zrv-vantix-kwin.js")).toStdString();
    EXPECT_TRUE(Told(*kwin, "START"));
    EXPECT_EQ(kwin->Lines(), (std::vector<std::string>{"READY", "UNLOAD zrv-vantix-active-window",
                                                       "LOAD " + script + " zrv-vantix-active-window", "START"}));

    // The script calls back the name it was written with, from KWin's connection.
    const QString service = ServiceInScript(script);
    ASSERT_FALSE(service.isEmpty());
    const auto activate = [&](const std::string& words) {
        kwin->WriteLine("CALL " + service.toStdString() + " " + words);
        return Next();
    };
    EXPECT_EQ(activate("org.kde.konsole konsole konsole 0"), (ActiveProgram{"", "konsole", "konsole", "org.kde.konsole", false}));
    EXPECT_EQ(activate("- steam_app_1172470 - " + std::to_string(getpid())),
              (ActiveProgram{"zrv_adapters_qt_tests", "", "steam_app_1172470", "", true}));
    EXPECT_EQ(activate("- - - 0"), ActiveProgram{});  // no window

    // Anyone else on the bus is refused, and heard nothing from.
    QDBusConnection stranger = QDBusConnection::connectToBus(QString::fromStdString(address_), QStringLiteral("stranger"));
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, QStringLiteral("/ActiveWindow"),
                                       QStringLiteral("com.norvane.ZRV_Vantix.ActiveWindow"), QStringLiteral("Activated"));
    call << QStringLiteral("cs2") << QStringLiteral("cs2") << QStringLiteral("cs2") << 0;
    const QDBusPendingCall refused = stranger.asyncCall(call);
    ASSERT_TRUE(SpinUntil([&] { return refused.isFinished(); }, 20000));
    EXPECT_EQ(refused.error().type(), QDBusError::AccessDenied);
    EXPECT_EQ(heard_, std::nullopt);
    QDBusConnection::disconnectFromBus(QStringLiteral("stranger"));

    // At the exit the script is unloaded and its file goes.
    source.Stop();
    EXPECT_TRUE(kwin->WaitForLines(
        [](const auto& lines) { return lines.size() == 8 && lines.back() == "UNLOAD zrv-vantix-active-window"; }, kTimeout));
    EXPECT_FALSE(fs::exists(fs::symlink_status(script)));
}

TEST_F(DesktopActiveWindowTest, TheKwinScriptReplacesALinkPlantedForItAndNeedsAPrivateFolder) {
    QTemporaryDir runtime, elsewhere;
    const std::string victim = elsewhere.filePath(QStringLiteral("victim")).toStdString();
    const std::string script = runtime.filePath(QStringLiteral("zrv-vantix-kwin.js")).toStdString();
    std::ofstream(victim) << "another file";
    fs::create_symlink(victim, script);
    auto kwin = Fake("kwin");
    {
        KwinActiveWindow source(runtime.path().toStdString(), address_);
        ASSERT_TRUE(source.Start(Sink()));
        EXPECT_EQ(test::ReadFile(victim), "another file");
        EXPECT_FALSE(fs::is_symlink(script));
        EXPECT_FALSE(ServiceInScript(script).isEmpty());
        // Nothing else is left in the folder, no half-written file.
        EXPECT_EQ(std::distance(fs::directory_iterator(runtime.path().toStdString()), fs::directory_iterator()), 1);
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(script)));

    // A runtime folder others may write to gets no script.
    QTemporaryDir shared;
    fs::permissions(shared.path().toStdString(), fs::perms::all);
    KwinActiveWindow source(shared.path().toStdString(), address_);
    EXPECT_FALSE(source.Start(Sink()));
    EXPECT_TRUE(fs::is_empty(shared.path().toStdString()));
}

TEST_F(DesktopActiveWindowTest, AKwinThatHangsHoldsNeitherTheStartNorTheScript) {
    QTemporaryDir runtime;
    auto kwin = Fake("kwin", true);
    KwinActiveWindow source(runtime.path().toStdString(), address_);
    // Start returns while KWin holds the load; the script starts once KWin answers.
    ASSERT_TRUE(source.Start(Sink()));
    ASSERT_TRUE(Told(
        *kwin, "LOAD " + runtime.filePath(QStringLiteral("zrv-vantix-kwin.js")).toStdString() + " zrv-vantix-active-window"));
    kwin->WriteLine("ANSWER");
    EXPECT_TRUE(Told(*kwin, "START"));
}

TEST_F(DesktopActiveWindowTest, TheGnomeExtensionIsHeardOnceItIsThere) {
    GnomeActiveWindow source(address_);
    EXPECT_FALSE(source.Start(Sink()));  // not enabled yet
    EXPECT_TRUE(source.WaitsForShellExtension());
    auto shell = Fake("gnome");
    // The answer comes after Start has returned, and tells the window in front.
    source.Start(Sink());
    EXPECT_EQ(Next(), ActiveProgram{});  // nothing has the focus yet
    EXPECT_FALSE(source.WaitsForShellExtension());
    shell->WriteLine("FOCUS org.mozilla.firefox firefox Navigator 0");
    EXPECT_EQ(Next(), (ActiveProgram{"", "Navigator", "firefox", "org.mozilla.firefox", false}));
    shell->WriteLine("FOCUS - steam_app_1172470 steam_app_1172470 " + std::to_string(getpid()));
    EXPECT_EQ(Next(), (ActiveProgram{"zrv_adapters_qt_tests", "steam_app_1172470", "steam_app_1172470", "", true}));
    source.Stop();
    shell->WriteLine("FOCUS org.gnome.Nautilus nautilus nautilus 0");
    ASSERT_TRUE(shell->WaitForLines([](const auto& lines) { return lines.size() == 5; }, kTimeout));
    EXPECT_FALSE(SpinUntil([this] { return heard_.has_value(); }, 300));
}

TEST_F(DesktopActiveWindowTest, AShellThatHangsHoldsNotTheStartAndItsLateAnswerCounts) {
    auto shell = Fake("gnome", true);
    GnomeActiveWindow source(address_);
    EXPECT_FALSE(source.Start(Sink()));  // returns with the Get unanswered
    EXPECT_TRUE(source.WaitsForShellExtension());
    ASSERT_TRUE(Told(*shell, "GET"));
    shell->WriteLine("ANSWER");
    EXPECT_EQ(Next(), ActiveProgram{});
    EXPECT_FALSE(source.WaitsForShellExtension());
}

// The script and the extension are JavaScript the desktops run: they must at least parse,
// and the extension's metadata must name it as the program looks for it.
TEST(DesktopHelperFilesTest, TheKwinScriptAndTheGnomeExtensionParse) {
    const fs::path extension = fs::path(test::BinDir()).parent_path() / "gnome-extension" / kGnomeExtensionUuid;
    QFile metadata(QString::fromStdString((extension / "metadata.json").string()));
    ASSERT_TRUE(metadata.open(QIODevice::ReadOnly));
    const QJsonObject meta = QJsonDocument::fromJson(metadata.readAll()).object();
    EXPECT_EQ(meta.value(QStringLiteral("uuid")).toString().toStdString(), kGnomeExtensionUuid);
    EXPECT_FALSE(meta.value(QStringLiteral("name")).toString().isEmpty());
    EXPECT_FALSE(meta.value(QStringLiteral("description")).toString().isEmpty());
    EXPECT_TRUE(meta.value(QStringLiteral("shell-version")).toArray().contains(QStringLiteral("43")));  // Debian 12's GNOME
    EXPECT_TRUE(meta.value(QStringLiteral("shell-version")).toArray().contains(QStringLiteral("45")));  // ES modules from here

    if (!fs::exists("/usr/bin/node")) GTEST_SKIP() << "node missing: the JavaScript is not parsed";
    QTemporaryDir folder;
    const std::string script = folder.filePath(QStringLiteral("kwin.js")).toStdString();
    QFile out(QString::fromStdString(script));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray::fromStdString(KwinScriptText(":1.42")));
    out.close();
    // The extension for GNOME 45 and later is an ES module: node parses it as one by its name.
    const std::string module = folder.filePath(QStringLiteral("extension.mjs")).toStdString();
    fs::copy_file(extension / "extension.js", module);
    for (const std::string& file : {script, (extension / "__init__.js").string(), module}) {
        SCOPED_TRACE(file);
        ChildProcess node("/usr/bin/node", {"--check", file}, EnvironmentWith({}), "/");
        EXPECT_EQ(node.WaitForExit(kTimeout), 0);
    }
}

}  // namespace
}  // namespace zrv
