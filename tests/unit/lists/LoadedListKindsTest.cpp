// The learning of a loaded list's entries in the background: what it notes, and when it must
// note nothing because the list, the window or the program moved on meanwhile.
#include "player/lists/ListsMailbox.h"
#include "player/lists/LoadedListKinds.h"
#include "player/lists/FileNotes.h"

#include "platform/StringListModel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Stands for the window: counts the answers handed over to it.
class Window : public QObject {
public:
    int answers = 0;
    bool event(QEvent* event) override
    {
        const bool handled = QObject::event(event);
        if (event->type() == QEvent::MetaCall)
            ++answers;
        return handled;
    }
};

// Lets events come, sleeping in the event loop between them as a running program does, until
// `done` holds or a generous limit passes.
bool waitFor(const std::function<bool()>& done)
{
    QTimer tick;  // wakes the wait now and then, so the limit holds
    tick.start(100);
    QDeadlineTimer limit(30000);
    while (!done() && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

std::vector<unsigned> notes(const platform::StringListModel& list)
{
    std::vector<unsigned> result;
    for (int row = 0; row < list.count(); ++row)
        result.push_back(list.rows().note(row));
    return result;
}

struct Files {
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    Files()
    {
        QFile(path("a.mp3")).open(QIODevice::WriteOnly);
        QFile(path("b.mp3")).open(QIODevice::WriteOnly);
        QDir().mkpath(path("folder"));
    }
};

}  // namespace

TEST(LoadedListKinds, NotesTheFilesFromTheFirstRowAskedUnlessTheListOrTheWindowMovedOn)
{
    constexpr unsigned N = NaoPerguntado;
    constexpr unsigned F = EhArquivo;
    constexpr unsigned X = NaoEhArquivo;
    enum class Then { Nothing, ListChanges, WindowGoes, ClosingBefore, ListGoes };
    const struct {
        const char* why;
        int first;
        Then then;
        int answers;  // handed over to the window
        std::vector<unsigned> notes;  // empty when the list is gone
    } cases[] = {
        {"files are noted, and a folder and a missing entry as no files", 0, Then::Nothing, 1, {F, X, X, F}},
        {"rows above the first asked are left alone", 2, Then::Nothing, 1, {N, N, X, F}},
        {"a first row past the end learns nothing", 4, Then::Nothing, 0, {N, N, N, N}},
        {"a list changed meanwhile keeps no answer", 0, Then::ListChanges, 1, {N, N, N, N, N}},
        {"nothing reaches a window that went", 0, Then::WindowGoes, 0, {N, N, N, N}},
        {"a closing program starts nothing", 0, Then::ClosingBefore, 0, {N, N, N, N}},
        {"a list gone meanwhile is not touched", 0, Then::ListGoes, 1, {}},
    };
    const Files files;
    for (const auto& c : cases) {
        auto window = std::make_unique<Window>();
        const auto mailbox = std::make_shared<ListsMailbox>(window.get());
        auto list = std::make_unique<platform::StringListModel>();
        list->setItems({files.path("a.mp3"), files.path("folder"), files.path("missing.mp3"), files.path("b.mp3")});
        if (c.then == Then::ClosingBefore)
            mailbox->closing = true;

        learnLoadedListKinds(*list, mailbox, c.first);
        if (c.then == Then::ListChanges)
            list->add(files.path("a.mp3"));
        else if (c.then == Then::WindowGoes) {
            // As the window does when it closes: an answer already on its way goes with it.
            mailbox->windowGone();
            window.reset();
        } else if (c.then == Then::ListGoes)
            list.reset();

        if (window) {
            ASSERT_TRUE(waitFor([&] { return window->answers >= c.answers; })) << c.why;
        }
        QCoreApplication::processEvents();
        if (window) {
            EXPECT_EQ(window->answers, c.answers) << c.why;
        }
        if (list) {
            EXPECT_EQ(notes(*list), c.notes) << c.why;
        }
    }
}

TEST(LoadedListKinds, GoesOnSliceAfterSliceToTheEndOfALongList)
{
    const Files files;
    Window window;
    const auto mailbox = std::make_shared<ListsMailbox>(&window);
    platform::StringListModel list;
    QStringList entries;
    for (int i = 0; i < 70000; ++i)
        entries.append(files.path("nowhere/") + QString::number(i));
    entries.append(files.path("b.mp3"));
    list.setItems(entries);

    learnLoadedListKinds(list, mailbox);
    const int last = list.count() - 1;
    EXPECT_TRUE(waitFor([&] { return list.rows().note(last) == EhArquivo; }));
    EXPECT_EQ(list.rows().note(0), unsigned(NaoEhArquivo));
    EXPECT_EQ(window.answers, 2);  // a slice of 65,536 rows a time
}

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
