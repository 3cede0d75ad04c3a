// The add routine and the commands that feed the lists, on the real window.
#include "ConfigFolderFixture.h"
#include "GuiWait.h"
#include "TestFiles.h"
#include "player/playback/Playback.h"
#include "player/search/SearchMatch.h"
#include "player/texts/Texts.h"

#include "platform/ListBox.h"
#include "player/lists/Lists.h"
#include "player/radio/WebRadio.h"

#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

namespace {

class AddRoutine : public ConfigFolderFixture {
protected:
    void SetUp() override
    {
        ConfigFolderFixture::SetUp();
        open();
        harness.setRows(Radios, {});
    }

    using enum WindowHarness::Page;
    platform::ListBox& list(WindowHarness::Page page) const { return harness.list(page); }
    const Tfrorv3::Balao& balloon() const { return window->BalaoAtual(); }
    QTimer& balloonTimer() const { return *harness.component<QTimer>("TimerLimpaBandeja"); }

    // Creates an empty file (or, for a name ending in "/", a folder) in the fixture folder.
    QString make(const QString& name) { return makeTestFile(files, name); }

    void drop(const QStringList& paths)
    {
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls.append(QUrl::fromLocalFile(p));
        harness.dropFiles(urls);
    }

    QTemporaryDir files;
};

}  // namespace

TEST_F(AddRoutine, RoutesEachPathByItsKind)
{
    const QString song = make("Song.MP3");
    const QString text = make("notes.txt");
    const QString skin = make("blue.SSK");
    const QString folderLikePlaylist = make("albums.m3u/");
    const QString playlist = make("mix.m3u");
    harness.setRows(Music, {"/other.mp3", song.toLower(), song.toUpper()});
    QSignalSpy scans(&window->lists(), &Lists::folderScanRequested);
    QSignalSpy playlists(&window->lists(), &Lists::playlistRequested);
    QSignalSpy skins(&window->lists(), &Lists::skinRequested);

    window->lists().AddMusica(song, 1);  // held in another letter case: the first such row is selected
    EXPECT_EQ(list(Music).Count(), 3);
    EXPECT_EQ(list(Music).ItemIndex(), 1);

    window->lists().AddMusica(text, 1);
    EXPECT_EQ(list(Music).Items().items().last(), text);

    window->lists().AddMusica(folderLikePlaylist, 2);
    ASSERT_EQ(scans.size(), 1);
    EXPECT_EQ(scans.front().at(0).toString(), folderLikePlaylist);

    window->lists().AddMusica(skin, 2);
    ASSERT_EQ(skins.size(), 1);

    window->lists().AddMusica(playlist, 1);
    ASSERT_EQ(playlists.size(), 1);
    EXPECT_EQ(playlists.front().at(1).toInt(), 1);

    const QStringList before = list(Music).Items().items();
    for (const QString& ignored : {QString(), files.filePath("missing.mp3"), QStringLiteral("http://r.example/x.mp3")})
        window->lists().AddMusica(ignored, 2);
    EXPECT_EQ(list(Music).Items().items(), before);
    EXPECT_EQ(list(Radios).Count(), 0);
    EXPECT_EQ(scans.size() + playlists.size() + skins.size(), 3);
    EXPECT_TRUE(dialogs->asked.empty());
}

TEST_F(AddRoutine, SearchDoesNotAskAboutFilesTheAddRoutineOrAFolderScanBroughtIn)
{
    make("Quasimodo/");
    make("Quasimodo/Album/");
    const QString loaded = make("Quasimodo/loaded.mp3");
    const QString dropped = make("Quasimodo/dropped.mp3");
    const QString scanned = make("Quasimodo/Album/scanned.mp3");
    harness.setRows(Music, {loaded});  // a text alone: nothing known of its kind
    drop({dropped});
    window->lists().AddMusica(files.filePath("Quasimodo/Album"), 1);
    ASSERT_TRUE(waitFor([&] { return list(Music).Count() == 3; }));

    // Found only in the folder part, so each entry of unknown kind is asked whether it is a folder.
    QStringList asked;
    const std::vector<int> found = LinhasDaBusca(list(Music).Items(), "quasimodo", false, [&](const QString& entry) {
        asked << entry;
        return FolderListings::Kind::File;
    });
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(asked.join('\n').toStdString(), loaded.toStdString());
}

TEST_F(AddRoutine, TheFilesOfASavedListAreLearntSoSearchAsksOnlyAboutTheRest)
{
    make("Quasimodo/");
    make("Quasimodo/Folder/");
    const QString file = make("Quasimodo/saved.mp3");
    const QString folder = files.filePath("Quasimodo/Folder");
    const QString missing = files.filePath("Quasimodo/missing.mp3");
    close();
    writeFile("playlist.orv3", (file + "\r\n" + folder + "\r\n" + missing + "\r\n").toUtf8());
    open();
    ASSERT_EQ(list(Music).Count(), 3);

    QStringList asked;
    const auto firstPassAsks = [&] {
        asked.clear();
        LinhasDaBusca(list(Music).Items(), "quasimodo", false, [&](const QString& entry) {
            asked << entry;
            return FolderListings::Kind::Nothing;  // so the pass itself learns nothing
        });
        return asked;
    };
    EXPECT_TRUE(waitFor([&] { return firstPassAsks() == QStringList{folder, missing}; })) << asked.join('\n').toStdString();
}

TEST_F(AddRoutine, DuplicatesAreAcceptedUntilTheSettingsAreLoaded)
{
    const QString song = make("a.mp3");
    window->lists().setEvitaRepetidos(false);
    window->lists().AddMusica(song, 1);
    window->lists().AddMusica(song, 1);
    EXPECT_EQ(list(Music).Count(), 2);
    EXPECT_FALSE(window->lists().JaTemNaLista(Lists::ListId::Music, song));
    // The folder list applies the rule always.
    EXPECT_TRUE(window->lists().AddSoSeNaoTiver(Lists::ListId::Folders, "/Music"));
    EXPECT_FALSE(window->lists().AddSoSeNaoTiver(Lists::ListId::Folders, "/music"));
}

TEST_F(AddRoutine, DropAsksPlaylistsToOfferClearingWhileTheAddDialogAppends)
{
    const QString playlist = make("mix.orv3");
    const QString song = make("b.mp3");
    QSignalSpy playlists(&window->lists(), &Lists::playlistRequested);
    window->MostraAba(1);

    drop({playlist, song});
    ASSERT_EQ(playlists.size(), 1);
    EXPECT_EQ(playlists.front().at(1).toInt(), 2);
    EXPECT_EQ(window->AbaMostrada(), 0);  // the music page
    EXPECT_EQ(list(Music).Items().items(), QStringList{song});

    window->MostraAba(1);
    dialogs->fileAnswers.push_back({true, {playlist, song}});
    harness.chooseMenuItem("Adicionarmsicas1");
    ASSERT_EQ(playlists.size(), 2);
    EXPECT_EQ(playlists.back().at(1).toInt(), 1);
    EXPECT_EQ(list(Music).ItemIndex(), 0);  // the song was there already
    EXPECT_EQ(window->AbaMostrada(), 0);
    const auto& request = dialogs->asked.back().file;
    EXPECT_EQ(request.kind, platform::FileDialogRequest::Kind::OpenMany);
    EXPECT_EQ(request.title, TxtAdicionarMusicas);
    EXPECT_TRUE(request.filters.first().endsWith(QStringLiteral("(*.mp3 *.wma *.wav *.wave *.aac *.m4a *.ogg *.flac)")))
        << request.filters.first().toStdString();

    // A cancelled dialog changes nothing, not even the page.
    window->MostraAba(2);
    harness.chooseMenuItem("Adicionarmsicas1");
    EXPECT_EQ(window->AbaMostrada(), 2);
}

TEST_F(AddRoutine, DroppedPathIsRoutedAsItsFirst254Characters)
{
    // The cut path names a folder, the whole one a file inside it.
    QString folder = files.path() + '/';
    while (folder.size() < 254)
        folder += 'd';
    folder.truncate(254);
    QDir().mkpath(folder);
    QSignalSpy requested(&window->lists(), &Lists::addMusicaRequested);
    QSignalSpy scans(&window->lists(), &Lists::folderScanRequested);
    drop({folder + "/x.mp3"});
    ASSERT_EQ(requested.size(), 1);
    EXPECT_EQ(requested.front().at(0).toString(), folder);
    EXPECT_EQ(requested.front().at(1).toInt(), 2);
    EXPECT_EQ(scans.size(), 1);
}

TEST_F(AddRoutine, OpenUrlAddsWhatIsTypedAndSelectsTheFirstMatch)
{
    dialogs->inputAnswers = {std::nullopt, QStringLiteral("http://"), QStringLiteral("HTTP://R.EXAMPLE/A")};
    harness.setRows(Radios, {"http://r.example/a", "http://R.example/a"});

    harness.chooseMenuItem("AdicionarUR1");  // cancelled
    EXPECT_EQ(list(Radios).Count(), 2);
    EXPECT_EQ(dialogs->asked.back().caption, QStringLiteral("Abrir URL"));
    EXPECT_EQ(dialogs->asked.back().text, QStringLiteral("Digite ou cole URL que você deseja abrir."));

    harness.chooseMenuItem("AdicionarUR1");
    EXPECT_EQ(list(Radios).Items().items().last(), QStringLiteral("http://"));
    EXPECT_EQ(list(Radios).ItemIndex(), 2);
    EXPECT_EQ(window->AbaMostrada(), 1);

    harness.clickButton("btRadioAdd");  // the radio page shows now
    EXPECT_EQ(list(Radios).Count(), 3);
    EXPECT_EQ(list(Radios).ItemIndex(), 0);
}

TEST_F(AddRoutine, FavouritesAreAnnouncedOnceAndTheBalloonClearsTenSecondsAfterTheLast)
{
    window->lists().AddFavoritos("/m/Song.mp3");
    EXPECT_EQ(balloon().titulo, QStringLiteral("Favoritos do Tavrino"));
    EXPECT_EQ(balloon().texto, QStringLiteral("Adicionada aos favoritos:\r\nSong.mp3"));
    EXPECT_EQ(balloon().flags, 1);
    ASSERT_TRUE(balloonTimer().isActive());
    EXPECT_EQ(balloonTimer().interval(), 10000);

    QMetaObject::invokeMethod(&balloonTimer(), "timeout");  // its time ran out
    list(Favourites).Items().add("/m/other.mp3");
    window->lists().AddFavoritos("/M/SONG.MP3");  // there already: selected, no balloon
    EXPECT_EQ(list(Favourites).Count(), 2);
    EXPECT_EQ(list(Favourites).ItemIndex(), 0);
    EXPECT_TRUE(balloon().titulo.isEmpty());
    EXPECT_FALSE(balloonTimer().isActive());
}

TEST_F(AddRoutine, FavouritesCommandsActOnlyWhereTheyHaveSomethingToTake)
{
    harness.setRows(Music, {"/m/a.mp3", "/m/b.mp3"});
    harness.setRows(Radios, {"http://r.example/1"});

    window->MostraAba(2);  // favourites page: Ctrl+D does nothing
    list(Music).SetItemIndex(1);
    harness.chooseMenuItem("Adicionaraosfavoritos2");
    EXPECT_EQ(list(Favourites).Count(), 0);

    window->MostraAba(0);
    harness.chooseMenuItem("Adicionaraqueesttocando1");  // nothing plays
    EXPECT_EQ(list(Favourites).Count(), 0);
    harness.chooseMenuItem("Adicionaraosfavoritos2");
    EXPECT_EQ(list(Favourites).Items().items(), QStringList{"/m/b.mp3"});

    harness.setPlayingRow(1);  // already a favourite: neither added nor selected
    list(Favourites).SetItemIndex(-1);
    harness.chooseMenuItem("Adicionaraqueesttocando1");
    EXPECT_EQ(list(Favourites).ItemIndex(), -1);

    window->webRadio().setRadioQTaTocando(0);
    window->MostraAba(1);
    harness.chooseMenuItem("Adicionaraqueesttocando1");
    EXPECT_EQ(list(Favourites).Items().items().last(), QStringLiteral("http://r.example/1"));

    // All favourites to the music list: the stream address goes nowhere.
    const QString song = make("c.mp3");
    list(Favourites).Items().add(song);
    harness.chooseMenuItem("Adicionartodososfavoritosnaplaylist1");
    EXPECT_EQ(list(Music).Items().items(), QStringList({"/m/a.mp3", "/m/b.mp3", song}));
    EXPECT_EQ(list(Radios).Count(), 1);
    EXPECT_EQ(window->AbaMostrada(), 1);
}
