// Showing a file in the file manager over a private session bus: the freedesktop request when a
// file manager answers it, the folder opened when none does.
#include "PrivateSessionBus.h"

#include "platform/Shell.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>
#include <QUrl>

namespace {

// Stands for the desktop's file manager.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QList<QStringList> shown;
public slots:
    void ShowItems(const QStringList& uris, const QString&) { shown.append(uris); }
};

// Receives what would be opened in the desktop's default application.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

template <typename Condition>
bool waitFor(Condition condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < 5000)
        QTest::qWait(10);
    return condition();
}

class ShellOnAPrivateBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
        shell = platform::makeDesktopShell();
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QDBusConnection::sessionBus().unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
        QDBusConnection::sessionBus().unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
    }

    OpenedUrls opened;
    std::unique_ptr<platform::Shell> shell;
};

}  // namespace

TEST_F(ShellOnAPrivateBus, AFileManagerIsAskedToShowTheItemAsAUrl)
{
    FakeFileManager manager;
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                                   QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));

    // Characters a command line would misread reach the file manager as part of one URL.
    shell->openFolderShowingItem(QStringLiteral("/tmp/a b; rm -rf x #1\".mp3"));
    ASSERT_TRUE(waitFor([&] { return !manager.shown.isEmpty(); }));
    ASSERT_EQ(manager.shown.size(), 1);
    EXPECT_EQ(manager.shown.front(),
              QStringList{QUrl::fromLocalFile(QStringLiteral("/tmp/a b; rm -rf x #1\".mp3")).toString(QUrl::FullyEncoded)});
    QTest::qWait(50);
    EXPECT_TRUE(opened.urls.isEmpty()) << "no fallback once the file manager answered";
}

TEST_F(ShellOnAPrivateBus, WithoutAFileManagerTheFolderIsOpened)
{
    shell->openFolderShowingItem(QStringLiteral("/tmp/some folder/song.mp3"));
    ASSERT_TRUE(waitFor([&] { return !opened.urls.isEmpty(); }));
    EXPECT_EQ(opened.urls.front(), QUrl::fromLocalFile(QStringLiteral("/tmp/some folder")));

    shell->openFolder(QStringLiteral("/srv/music"));
    ASSERT_EQ(opened.urls.size(), 2);
    EXPECT_EQ(opened.urls.back(), QUrl::fromLocalFile(QStringLiteral("/srv/music")));
}

int main(int argc, char** argv)
{
    // A bus of our own, so no desktop's file manager opens during the test.
    PrivateSessionBus bus;
    if (!bus.started())
        return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "ShellTest.moc"
