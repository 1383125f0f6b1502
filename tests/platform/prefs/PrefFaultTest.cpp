// File-system faults, injected one call at a time: a read that fails is not damage, and a backup that
// cannot be made never stops the save.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/prefs/PrefStore.h"
#include "platform/prefs/PrefTestSupport.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using test::FilesStartingWith;
using test::ReadFile;
using test::ScopedFileFaults;
using test::TempDir;

// Two completed saves: the .bak holds a balance of 4000, prefs.json 5000.
class PrefFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        PrefStore store(dir.path());
        store.SetInt("Currency", 4000);
        ASSERT_TRUE(store.Save().ok);
        store.SetInt("Currency", 5000);
        ASSERT_TRUE(store.Save().ok);
        primaryBytes = ReadFile(primary());
        backupBytes = ReadFile(backup());
    }

    fs::path primary() const { return dir / "prefs.json"; }
    fs::path backup() const { return dir / "prefs.json.bak"; }

    // Fails the given operation on prefs.json the first times calls (every call for -1).
    static FileFaultHook FailOn(FileOp failing, int err, int times) {
        auto left = std::make_shared<int>(times);
        return [failing, err, left](FileOp op, const fs::path& path) {
            if (op != failing || path.filename() != "prefs.json" || *left == 0) return 0;
            if (*left > 0) --*left;
            return err;
        };
    }

    void ExpectFilesUntouched() const {
        EXPECT_EQ(ReadFile(primary()), primaryBytes);
        EXPECT_EQ(ReadFile(backup()), backupBytes);
        EXPECT_TRUE(FilesStartingWith(dir.path(), "prefs.json.damaged").empty());
    }

    TempDir dir;
    std::string primaryBytes, backupBytes;
};

struct ReadFault {
    const char* name;
    FileOp op;
    int err;
};

const ReadFault kReadFaults[] = {
    {"I/O error on read", FileOp::Read, EIO},
    {"too many open files", FileOp::Open, EMFILE},
    {"permission refused", FileOp::Open, EACCES},
    {"I/O error on open", FileOp::Open, EIO},
};

TEST_F(PrefFaultTest, AReadThatFailsOnceIsRetriedAndTheGoodFileIsUsed) {
    for (const ReadFault& fault : kReadFaults) {
        SCOPED_TRACE(fault.name);
        ScopedFileFaults faults(FailOn(fault.op, fault.err, 1));
        Log::Capture log;
        PrefStore store(dir.path());
        const PrefResult loaded = store.Load();
        EXPECT_TRUE(loaded.ok) << loaded.error;
        EXPECT_EQ(store.GetInt("Currency"), 5000);  // not the .bak's 4000
        EXPECT_FALSE(store.IsDirty());
        EXPECT_TRUE(store.LoadNotice().empty());
        EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
        ExpectFilesUntouched();
    }
}

TEST_F(PrefFaultTest, AReadThatKeepsFailingRunsOnDefaultsAndNeverTouchesTheFile) {
    for (const ReadFault& fault : kReadFaults) {
        SCOPED_TRACE(fault.name);
        Log::Capture log;
        PrefStore store(dir.path());
        {
            ScopedFileFaults faults(FailOn(fault.op, fault.err, -1));
            const PrefResult loaded = store.Load();
            EXPECT_FALSE(loaded.ok);
            EXPECT_NE(loaded.error.find(std::strerror(fault.err)), std::string::npos) << loaded.error;
        }
        EXPECT_TRUE(store.Keys().empty());  // defaults, not the .bak's 4000
        EXPECT_TRUE(store.SavingOff());
        // Said once, in one sentence.
        const std::string& notice = store.LoadNotice();
        EXPECT_NE(notice.find("could not be read"), std::string::npos) << notice;
        EXPECT_EQ(notice.back(), '.');
        EXPECT_EQ(log.Count(LogLevel::Error, "cannot be read"), 1);

        // The session goes on in memory; its saves never reach the disk, and fail quietly.
        store.SetInt("Currency", 1);
        EXPECT_FALSE(store.Save().ok);
        EXPECT_FALSE(store.SaveIfDirty().ok);
        EXPECT_EQ(store.GetInt("Currency"), 1);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        ExpectFilesUntouched();

        // Once the fault is over, the next start finds everything.
        PrefStore next(dir.path());
        EXPECT_TRUE(next.Load().ok);
        EXPECT_EQ(next.GetInt("Currency"), 5000);
    }
}

// A store that saves before it has read the file must not take an unreadable one for damaged.
TEST_F(PrefFaultTest, SavingOverAFileThatCannotBeReadIsRefused) {
    ScopedFileFaults faults(FailOn(FileOp::Read, EIO, -1));
    PrefStore store(dir.path());
    store.SetInt("Currency", 7);
    const PrefResult saved = store.Save();
    EXPECT_FALSE(saved.ok);
    EXPECT_NE(saved.error.find("cannot be read"), std::string::npos) << saved.error;
    EXPECT_TRUE(store.IsDirty());
    ExpectFilesUntouched();
}

struct BackupFault {
    const char* name;
    std::function<void(const TempDir&)> arrange;  // in the way of the backup before the save
    FileFaultHook hook;
    bool backupKept;  // the old .bak is still there afterwards (else it is the previous save)
};

// Fails one operation on one file name, every time.
FileFaultHook FailOnName(FileOp failing, std::string name, int err) {
    return [failing, name, err](FileOp op, const fs::path& path) {
        return op == failing && path.filename() == name ? err : 0;
    };
}

std::vector<BackupFault> BackupFaults() {
    auto folder = [](const char* name) {
        return [name](const TempDir& d) {
            fs::remove(d / name);
            fs::create_directory(d / name);
            test::WriteFile(d / name / "inside", "keeps the folder non-empty");
        };
    };
    auto nothing = [](const TempDir&) {};
    return {
        {".bak is a folder", folder("prefs.json.bak"), {}, false},
        {".tmp is a folder", folder("prefs.json.tmp"), {}, false},
        {".bak.new is a folder", folder("prefs.json.bak.new"), {}, true},
        {"removing the stale .bak.new fails", nothing,
         FailOnName(FileOp::Unlink, "prefs.json.bak.new", EPERM), false},
        {"the link fails", nothing, FailOnName(FileOp::Link, "prefs.json", EIO), true},
        {"the link is refused", nothing, FailOnName(FileOp::Link, "prefs.json", EMLINK), false},
        {"renaming over the .bak fails", nothing, FailOnName(FileOp::Rename, "prefs.json.bak.new", EBUSY),
         true},
    };
}

TEST_F(PrefFaultTest, ABackupThatCannotBeMadeNeverStopsTheSave) {
    for (const BackupFault& fault : BackupFaults()) {
        SCOPED_TRACE(fault.name);
        TempDir own;
        {
            PrefStore first(own.path());
            first.SetInt("Currency", 4000);
            ASSERT_TRUE(first.Save().ok);
            first.SetInt("Currency", 5000);
            ASSERT_TRUE(first.Save().ok);
        }
        const std::string oldBackup = ReadFile(own / "prefs.json.bak");
        fault.arrange(own);
        Log::Capture log;
        PrefStore store(own.path());
        ASSERT_TRUE(store.Load().ok);
        {
            ScopedFileFaults faults(fault.hook);
            for (int balance : {6000, 7000, 8000}) {
                store.SetInt("Currency", balance);
                const PrefResult saved = store.Save();
                EXPECT_TRUE(saved.ok) << saved.error;
            }
        }
        EXPECT_LE(log.Count(LogLevel::Warning, "without a new backup"), 1);  // once, not every save

        // The next start has every change.
        PrefStore next(own.path());
        EXPECT_TRUE(next.Load().ok);
        EXPECT_EQ(next.GetInt("Currency"), 8000);
        // The .bak is either the one from before or a complete newer copy, never gone.
        if (fs::is_regular_file(own / "prefs.json.bak")) {
            PrefStore fromBackup(own.path());
            fs::remove(own / "prefs.json");
            EXPECT_TRUE(fromBackup.Load().ok);
            if (fault.backupKept) {
                EXPECT_EQ(ReadFile(own / "prefs.json.bak"), oldBackup);
            } else {
                EXPECT_EQ(fromBackup.GetInt("Currency"), 7000);  // the save before the last
            }
        } else {
            EXPECT_FALSE(fault.backupKept);
            EXPECT_TRUE(fs::is_directory(own / "prefs.json.bak"));
        }
    }
}

}  // namespace
}  // namespace kv
