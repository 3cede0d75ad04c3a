// Names whose bytes are not UTF-8, and special files named like music, on every road a name
// travels: command line, hand-over, saved lists, playback, the error list.
#include "ConfigFolderFixture.h"

#include "AudioTestSupport.h"

#include "audio/Audio.h"
#include "platform/FileNameCodec.h"
#include "platform/ListBox.h"
#include "player/playback/Playback.h"
#include "player/texts/Texts.h"

#include <QPlainTextEdit>
#include <QUrl>
#include <QTemporaryDir>

#include <filesystem>
#include <sys/stat.h>

namespace {

class NameRoad : public ConfigFolderFixture {
protected:
    using enum WindowHarness::Page;

    // Started with no arguments unless a test gives some.
    void SetUp() override
    {
        ConfigFolderFixture::SetUp();
        harness.setProgramArguments({});
    }

    // A playable track under a name of the given bytes inside the temporary folder.
    QString trackNamed(const QByteArray& name)
    {
        const std::string tone = audiotest::makeTone("road.mp3", 440, 0.5, "-c:a libmp3lame -b:a 128k");
        const QByteArray target = platform::encodeFileName(dir.path()) + '/' + name;
        std::filesystem::copy_file(tone, target.toStdString(), std::filesystem::copy_options::overwrite_existing);
        return platform::decodeFileName(target);
    }

    QString fifoNamed(const char* name)
    {
        const QString fifo = dir.filePath(QString::fromUtf8(name));
        EXPECT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        return fifo;
    }

    QTemporaryDir dir;
};

bool hasLoneSurrogate(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            return true;
    }
    return false;
}

}  // namespace

TEST_F(NameRoad, NameThatIsNotUtf8GoesFromTheCommandLineToPlaybackAndBackToDisk)
{
    const QString track = trackNamed("a\xE7\xE3o \xFF.mp3");
    harness.setProgramArguments({track});
    open();
    ASSERT_EQ(harness.rows(Music), QStringList{track});

    window->playback().VaiTocar(track);
    EXPECT_NE(window->playback().ChannelMP3(), 0u);
    EXPECT_EQ(audio::ChannelIsActive(window->playback().ChannelMP3()), audio::ACTIVE_PLAYING);
    EXPECT_FALSE(hasLoneSurrogate(harness.caption()));
    window->playback().ParaMusica(true);

    close();
    EXPECT_EQ(readFile("playlist.orv3"), platform::encodeFileName(track) + "\r\n");
    open();
    EXPECT_EQ(harness.rows(Music), QStringList{track});
}

TEST_F(NameRoad, HandOverCarriesTheNameByteForByte)
{
    const QString track = trackNamed("m\xFC\x73ica.mp3");
    const QByteArray block = BuildCommandLineBlock({track});
    EXPECT_EQ(block, platform::encodeFileName(track) + QByteArray(2, '\0'));
    open();
    EXPECT_EQ(window->WMCopyData(TAG_COPYDATA, std::vector<uint8_t>(block.begin(), block.end())), 1u);
    ASSERT_TRUE(harness.waitFor([&] { return !window->EntregasPendentes(); }));
    EXPECT_EQ(harness.rows(Music), QStringList{track});
}

TEST_F(NameRoad, DroppedFileKeepsTheBytesOfItsName)
{
    const QString track = trackNamed("solta \xE9.mp3");
    open();
    harness.dropFiles({QUrl::fromEncoded("file://" + platform::encodeFileName(track).toPercentEncoding("/"))});
    EXPECT_EQ(harness.rows(Music), QStringList{track});
}

TEST_F(NameRoad, ErrorListShowsTheNameReadably)
{
    const QString missing = platform::decodeFileName(platform::encodeFileName(dir.path()) + "/sumiu \xE9.mp3");
    open();
    harness.list(Music).Items().add(missing);
    window->playback().VaiTocar(missing);
    const QString shown = harness.errorListText();
    EXPECT_TRUE(shown.contains(platform::displayFileName(missing))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(TxtArquivoNaoExiste));
    EXPECT_FALSE(hasLoneSurrogate(shown));
}

// Opening a FIFO waits for a writer: none of these may hang the window.
TEST_F(NameRoad, SpecialFileInTheListOrOnTheCommandLineFailsLikeAnUnplayableFile)
{
    const QString fifo = fifoNamed("cano.mp3");
    const QString fifoList = fifoNamed("cano.m3u");
    harness.setProgramArguments({fifo, fifoList});
    open();
    // Neither is opened: both go to the list, as files that will not play.
    EXPECT_EQ(harness.rows(Music), (QStringList{fifo, fifoList}));
    window->ProcessaLinhaDeComando({fifoList});
    window->playback().VaiTocar(fifo);
    EXPECT_EQ(window->playback().ChannelMP3(), 0u);
    EXPECT_TRUE(harness.errorListText().contains(fifo));
    EXPECT_TRUE(harness.errorListText().contains(TxtNaoTocou));
}

TEST_F(NameRoad, SavedListThatIsAFifoDoesNotBlockStartUpAndIsLeftAlone)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("playlist.orv3")).constData(), 0600), 0);
    open();
    ASSERT_EQ(dialogs->count(ScriptedDialogs::Asked::Kind::MessageBox), 1u);
    EXPECT_TRUE(dialogs->asked.front().text.contains(path("playlist.orv3")));
    harness.list(Music).Items().add(QStringLiteral("/m/a.mp3"));
    close();
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path("playlist.orv3")).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(dialogs->count(ScriptedDialogs::Asked::Kind::MessageBox), 1u);
}
