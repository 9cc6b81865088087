// The KWin and GNOME Shell sources of the window in front, against fakes of the desktops'
// side on a private session bus, and the script and extension they rely on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "adapters/qt/qt_gnome_active_window.h"
#include "adapters/qt/qt_kwin_active_window.h"
#include "core/product.h"
#include "test_app.h"
#include "tests/e2e/child_process.h"
#include "tests/e2e/session_bus.h"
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
    std::unique_ptr<ChildProcess> Fake(const char* desktop) const {
        auto fake = std::make_unique<ChildProcess>((fs::path(test::BinDir()) / "zrv_fake_desktop_bus").string(),
                                                   std::vector<std::string>{desktop},
                                                   EnvironmentWith({"DBUS_SESSION_BUS_ADDRESS=" + address_}), "/");
        EXPECT_TRUE(fake->WaitForLine("READY", kTimeout));
        return fake;
    }
    // What the source told, after the event loop ran until it did.
    std::optional<ActiveProgram> Next() {
        SpinUntil([this] { return heard_.has_value(); });
        return std::exchange(heard_, std::nullopt);
    }
    ActiveWindowSource::Sink Sink() {
        return [this](const ActiveProgram& program) { heard_ = program; };
    }

    e2e::PrivateSessionBus bus_;
    const std::string& address_ = bus_.Address();
    std::optional<ActiveProgram> heard_;
};

TEST_F(DesktopActiveWindowTest, KwinLoadsOurScriptAndItsCallsNameTheWindow) {
    QTemporaryDir runtime;
    {
        QtKwinActiveWindow none(runtime.path().toStdString(), address_);
        EXPECT_FALSE(none.Start(Sink()));  // no KWin on this bus
    }
    auto kwin = Fake("kwin");
    QtKwinActiveWindow source(runtime.path().toStdString(), address_);
    ASSERT_TRUE(source.Start(Sink()));
    const std::string script = runtime.filePath(QStringLiteral("zrv-vantix-kwin.js")).toStdString();
    EXPECT_TRUE(kwin->WaitForLine("START", kTimeout));
    EXPECT_EQ(kwin->Lines(), (std::vector<std::string>{"READY", "UNLOAD zrv-vantix-active-window",
                                                       "LOAD " + script + " zrv-vantix-active-window", "START"}));

    // The script calls back the name it was written with, as KWin's callDBus would.
    QFile file(QString::fromStdString(script));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QRegularExpressionMatch service =
        QRegularExpression(QStringLiteral("var service = \"([^\"]+)\"")).match(QString::fromUtf8(file.readAll()));
    ASSERT_TRUE(service.hasMatch());
    QDBusConnection caller = QDBusConnection::connectToBus(QString::fromStdString(address_), QStringLiteral("kwin-script"));
    const auto activate = [&](const QString& appId, const QString& resourceClass, const QString& resourceName, int pid) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(service.captured(1), QStringLiteral("/ActiveWindow"),
                                           QStringLiteral("com.norvane.ZRV_Vantix.ActiveWindow"), QStringLiteral("Activated"));
        call << appId << resourceClass << resourceName << pid;
        caller.send(call);
        return Next();
    };
    EXPECT_EQ(activate(QStringLiteral("org.kde.konsole"), QStringLiteral("konsole"), QStringLiteral("konsole"), 0),
              (ActiveProgram{"", "konsole", "konsole", "org.kde.konsole", false}));
    EXPECT_EQ(activate({}, QStringLiteral("steam_app_1172470"), {}, static_cast<int>(getpid())),
              (ActiveProgram{"zrv_adapters_qt_tests", "", "steam_app_1172470", "", true}));
    EXPECT_EQ(activate({}, {}, {}, 0), ActiveProgram{});  // no window

    source.Stop();
    EXPECT_TRUE(kwin->WaitForLines(
        [](const auto& lines) { return lines.size() == 5 && lines.back() == "UNLOAD zrv-vantix-active-window"; }, kTimeout));
    QDBusConnection::disconnectFromBus(QStringLiteral("kwin-script"));
}

TEST_F(DesktopActiveWindowTest, TheGnomeExtensionIsHeardOnceItIsThere) {
    QtGnomeActiveWindow source(address_);
    EXPECT_FALSE(source.Start(Sink()));  // not enabled yet
    EXPECT_TRUE(source.WaitsForShellExtension());
    auto shell = Fake("gnome");
    ASSERT_TRUE(source.Start(Sink()));
    EXPECT_FALSE(source.WaitsForShellExtension());
    EXPECT_EQ(Next(), ActiveProgram{});  // nothing has the focus yet
    shell->WriteLine("FOCUS org.mozilla.firefox firefox Navigator 0");
    EXPECT_EQ(Next(), (ActiveProgram{"", "Navigator", "firefox", "org.mozilla.firefox", false}));
    shell->WriteLine("FOCUS - steam_app_1172470 steam_app_1172470 " + std::to_string(getpid()));
    EXPECT_EQ(Next(), (ActiveProgram{"zrv_adapters_qt_tests", "steam_app_1172470", "steam_app_1172470", "", true}));
    source.Stop();
    shell->WriteLine("FOCUS org.gnome.Nautilus nautilus nautilus 0");
    ASSERT_TRUE(shell->WaitForLines([](const auto& lines) { return lines.size() == 4; }, kTimeout));
    EXPECT_FALSE(SpinUntil([this] { return heard_.has_value(); }, 300));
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
