/*
 * Checks how the data folder is chosen: an explicit option wins, then an absolute XDG_DATA_HOME,
 * then HOME, and with neither variable an absolute folder that still ends in korvane. The choice
 * is steered through the process environment, so each change is scoped and undone.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "platform/prefs/DataDir.h"

namespace kv {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    // Not copied: the name must outlive this object, as the string literals passed here do.
    const char* name_;
    // A copy, because setenv may overwrite the text getenv pointed to. It stays empty for a
    // variable that was unset, which the destructor tells apart from one set to "".
    std::optional<std::string> old_;
};

TEST(DataDirTest, OptionThenXdgDataHomeThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* option;
        const char* expected;
    };
    const Case cases[] = {
        {"/xdg/data", "/home/rider", "", "/xdg/data/korvane"},
        {"/xdg/data", "/home/rider", "/tmp/run 1", "/tmp/run 1"},
        {nullptr, "/home/rider", "", "/home/rider/.local/share/korvane"},
        {"", "/home/rider", "", "/home/rider/.local/share/korvane"},
        {"relative/data", "/home/rider", "", "/home/rider/.local/share/korvane"},
        {nullptr, nullptr, "rel/dir", "rel/dir"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("xdg=") + (c.xdg ? c.xdg : "(unset)") + " option=" + c.option);
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(DefaultDataDir(c.option), std::filesystem::path(c.expected));
    }
}

TEST(DataDirTest, WithoutHomeVariableTheAccountHomeIsUsed) {
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    const auto dir = DefaultDataDir();
    EXPECT_EQ(dir.filename(), "korvane");
    EXPECT_TRUE(dir.is_absolute()) << dir;
}

}  // namespace
}  // namespace kv
