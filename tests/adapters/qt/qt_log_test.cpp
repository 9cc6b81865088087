// The log's Qt sink: silent by default, each area in its own category once a rule enables it.
#include "adapters/qt/qt_log.h"

#include <gtest/gtest.h>
#include <QLoggingCategory>
#include <QString>

#include <mutex>
#include <string>
#include <vector>

namespace zrv {
namespace {

// One captured message: level, category name and text as UTF-8; == lets whole vectors be compared.
struct Message {
    QtMsgType type;
    std::string category;
    std::string text;
    bool operator==(const Message&) const = default;
};

// Lets gtest print a Message readably when a comparison fails.
void PrintTo(const Message& m, std::ostream* os) { *os << "{" << m.type << " " << m.category << " " << m.text << "}"; }

// Installs the sink and a message handler that keeps what Qt would print; the rules are
// set through the API, which the environment would override, so the test clears that first.
class QtLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        qunsetenv("QT_LOGGING_RULES");
        // An empty rule string drops whatever rules an earlier test set.
        QLoggingCategory::setFilterRules(QString());
        {
            std::lock_guard lock(mutex_);
            messages_.clear();
        }
        // The previous handler is kept so TearDown can put it back.
        previous_ = qInstallMessageHandler(&Capture);
        SetLogSink(&QtLogSink);
    }
    void TearDown() override {
        // The sink goes first, so no log line reaches Capture after its handler is swapped out.
        SetLogSink(nullptr);
        qInstallMessageHandler(previous_);
        QLoggingCategory::setFilterRules(QString());
    }
    static std::vector<Message> Take() {
        std::lock_guard lock(mutex_);
        // Hands back everything captured and leaves the list empty, so each check sees only
        // messages since the last Take.
        return std::exchange(messages_, {});
    }

private:
    static void Capture(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        std::lock_guard lock(mutex_);
        // A null category is stored as an empty string.
        messages_.push_back({type, context.category ? context.category : "", text.toStdString()});
    }
    // Static because Capture is a plain function handler with no object; the mutex guards messages
    // from any thread.
    static inline std::mutex mutex_;
    static inline std::vector<Message> messages_;
    QtMessageHandler previous_ = nullptr;
};

TEST_F(QtLogTest, SilentWithoutARule) {
    for (LogArea area : {LogArea::Config, LogArea::Macro, LogArea::Skin, LogArea::Device, LogArea::App}) {
        LogWarning(area, "a warning");
        LogDebug(area, "a detail");
    }
    EXPECT_EQ(Take(), std::vector<Message>{});
}

TEST_F(QtLogTest, EachAreaHasItsOwnCategory) {
    // One wildcard rule turns on every level of every zrv category.
    QLoggingCategory::setFilterRules("zrv.*=true");
    struct Case {
        LogArea area;
        const char* category;
    };
    const Case cases[] = {{LogArea::Config, "zrv.config"},
                          {LogArea::Macro, "zrv.macro"},
                          {LogArea::Skin, "zrv.skin"},
                          {LogArea::Device, "zrv.device"},
                          {LogArea::App, "zrv.app"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        // Each area's category is named zrv.<area>.
        EXPECT_STREQ(LogCategory(c.area).categoryName(), c.category);
        LogWarning(c.area, "cannot read config.ini");
        LogDebug(c.area, "größe 8");  // UTF-8 passes unchanged
        EXPECT_EQ(Take(), (std::vector<Message>{{QtWarningMsg, c.category, "cannot read config.ini"},
                                                {QtDebugMsg, c.category, "größe 8"}}));
    }
}

TEST_F(QtLogTest, RulesChooseAreasAndLevels) {
    // Warnings only for device, every level for config; macro has no rule and stays silent.
    QLoggingCategory::setFilterRules("zrv.device.warning=true\nzrv.config=true");
    LogWarning(LogArea::Device, "feature report failed");
    LogDebug(LogArea::Device, "not shown");
    LogWarning(LogArea::Macro, "not shown either");
    LogDebug(LogArea::Config, "shown");
    EXPECT_EQ(Take(),
              (std::vector<Message>{{QtWarningMsg, "zrv.device", "feature report failed"}, {QtDebugMsg, "zrv.config", "shown"}}));
}

}  // namespace
}  // namespace zrv
