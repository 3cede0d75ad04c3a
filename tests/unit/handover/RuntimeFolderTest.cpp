// Where sockets and lock files go: only into a folder nobody else can put things in.
#include "platform/RuntimeFolder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sets an environment variable for the life of the object (unset for nullptr).
class EnvironmentValue {
public:
    // The old value is copied because the text getenv() returns may change with the next setenv().
    // The name is kept as a pointer only, so it must outlive the object, as a string literal does.
    EnvironmentValue(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        // Kept apart from the text, so a variable that was set but empty is restored as empty and
        // one that was not set is removed again.
        hadOld_ = std::getenv(name) != nullptr;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~EnvironmentValue() { hadOld_ ? ::setenv(name_, old_.c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    std::string old_;
    bool hadOld_ = false;
};

// lstat() looks at the entry itself, so a link to a private folder does not pass. The mask 077
// refuses any right of group or others: 0700 leaves 0, while 0770 leaves 070.
bool isPrivate(const std::string& path)
{
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()
           && (st.st_mode & 077) == 0;
}

struct Case {
    const char* what;
    // Prepares the temporary folder `tmp` (the usual fallback is tmp + "/tavrino-<uid>").
    std::function<void(const std::string& tmp, const std::string& usual)> prepare;
    // Beside it means a name that starts with the usual one and a dash, for example
    // tavrino-1000-something for user 1000.
    bool usesUsual;  // the usual fallback is the answer; otherwise a private folder beside it
};

TEST(RuntimeFolder, WithoutASessionFolderOnlyAPrivateFolderOfTheUserIsUsed)
{
    // Only root can give a folder to another user. Run by anyone else, the last case leaves a
    // folder of our own with mode 0700, so the usual name is then the right answer.
    const bool root = ::getuid() == 0;
    const Case cases[] = {
        {"nothing there yet", [](const std::string&, const std::string&) {}, true},
        {"our own private folder", [](const std::string&, const std::string& usual) { ::mkdir(usual.c_str(), 0700); }, true},
        {"our folder, writable by all",
         [](const std::string&, const std::string& usual) {
             ::mkdir(usual.c_str(), 0700);
             ::chmod(usual.c_str(), 0777);
         },
         false},
        {"a link to a private folder",
         [](const std::string& tmp, const std::string& usual) {
             ::mkdir((tmp + "/elsewhere").c_str(), 0700);
             // The link's target is private and ours, so only the link itself can be the reason
             // for refusing the name.
             ASSERT_EQ(::symlink((tmp + "/elsewhere").c_str(), usual.c_str()), 0);
         },
         false},
        {"a file of that name",
         [](const std::string&, const std::string& usual) { std::fclose(std::fopen(usual.c_str(), "w")); },
         false},
        {"another user's folder, made first",
         [root](const std::string&, const std::string& usual) {
             ::mkdir(usual.c_str(), 0700);
             if (root) {
                 ASSERT_EQ(::chown(usual.c_str(), 65534, 65534), 0);
             }
         },
         !root},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir tmpFolder;
        const std::string tmp = tmpFolder.path().toStdString();
        const std::string usual = tmp + "/tavrino-" + std::to_string(::getuid());
        // Both variables are set before prepare() and restored at the end of each round. Without a
        // session folder the search falls back to TMPDIR, which points into this case's own
        // temporary folder.
        EnvironmentValue noSession("XDG_RUNTIME_DIR", nullptr);
        EnvironmentValue temporary("TMPDIR", tmp.c_str());
        c.prepare(tmp, usual);

        const std::string folder = platform::runtimeFolder();
        ASSERT_FALSE(folder.empty()) << "the player must still start";
        EXPECT_TRUE(isPrivate(folder)) << folder;
        if (c.usesUsual)
            EXPECT_EQ(folder, usual);
        else
            EXPECT_EQ(folder.rfind(usual + "-", 0), 0u) << folder;
        // The second call meets what the first one made. It must settle on that folder again, or a
        // second start would look for the first one's socket in another place.
        EXPECT_EQ(platform::runtimeFolder(), folder) << "every start must find the same folder";
    }
}

TEST(RuntimeFolder, ASessionFolderIsUsedOnlyWhenPrivate)
{
    struct SessionCase {
        const char* what;
        mode_t mode;
        bool used;
    };
    const SessionCase cases[] = {
        {"private", 0700, true},
        {"writable by the group", 0770, false},
        {"writable by all", 0777, false},
    };
    for (const SessionCase& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir tmpFolder;
        const std::string tmp = tmpFolder.path().toStdString();
        const std::string session = tmp + "/session";
        ASSERT_EQ(::mkdir(session.c_str(), 0700), 0);
        // mkdir() cuts its mode by the process's umask: with 022 a folder asked for as 0770 would
        // become 0750. chmod() sets the mode exactly.
        ASSERT_EQ(::chmod(session.c_str(), c.mode), 0);
        EnvironmentValue runtime("XDG_RUNTIME_DIR", session.c_str());
        EnvironmentValue temporary("TMPDIR", tmp.c_str());

        const std::string folder = platform::runtimeFolder();
        if (c.used)
            EXPECT_EQ(folder, session);
        else
            EXPECT_NE(folder, session);
        // Also holds when the session folder is refused: the answer is then another folder, and it
        // must be just as private.
        EXPECT_TRUE(isPrivate(folder)) << folder;
    }
}

}  // namespace
