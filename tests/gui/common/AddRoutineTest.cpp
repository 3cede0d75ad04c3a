// The add routine and the commands that feed the lists, on the real window.
#include "ConfigFolderFixture.h"
#include "GuiWait.h"
#include "player/SearchMatch.h"
#include "player/Texts.h"
#include "player/playback/Playback.h"

#include "platform/ListBox.h"
#include "player/lists/Lists.h"
#include "player/radio/WebRadio.h"

#include <QDropEvent>
#include <QMimeData>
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
        window->listaRadios->Items().clear();
    }

    // Creates an empty file (or, for a name ending in "/", a folder) in the fixture folder.
    QString make(const QString& name)
    {
        const QString full = files.filePath(name);
        if (name.endsWith('/')) {
            QDir().mkpath(full);
            return full.chopped(1);
        }
        QFile file(full);
        file.open(QIODevice::WriteOnly);
        return full;
    }

    void drop(const QStringList& paths)
    {
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls.append(QUrl::fromLocalFile(p));
        QMimeData data;
        data.setUrls(urls);
        // As the desktop does it: the drag enters the window, is accepted, then is dropped.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &event);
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
    window->lista->Items().setItems({"/other.mp3", song.toLower(), song.toUpper()});
    QSignalSpy scans(&window->lists(), &Lists::folderScanRequested);
    QSignalSpy playlists(&window->lists(), &Lists::playlistRequested);
    QSignalSpy skins(&window->lists(), &Lists::skinRequested);

    window->lists().AddMusica(song, 1);  // held in another letter case: the first such row is selected
    EXPECT_EQ(window->lista->Count(), 3);
    EXPECT_EQ(window->lista->ItemIndex(), 1);

    window->lists().AddMusica(text, 1);
    EXPECT_EQ(window->lista->Items().items().last(), text);

    window->lists().AddMusica(folderLikePlaylist, 2);
    ASSERT_EQ(scans.size(), 1);
    EXPECT_EQ(scans.front().at(0).toString(), folderLikePlaylist);

    window->lists().AddMusica(skin, 2);
    ASSERT_EQ(skins.size(), 1);

    window->lists().AddMusica(playlist, 1);
    ASSERT_EQ(playlists.size(), 1);
    EXPECT_EQ(playlists.front().at(1).toInt(), 1);

    const QStringList before = window->lista->Items().items();
    for (const QString& ignored : {QString(), files.filePath("missing.mp3"), QStringLiteral("http://r.example/x.mp3")})
        window->lists().AddMusica(ignored, 2);
    EXPECT_EQ(window->lista->Items().items(), before);
    EXPECT_EQ(window->listaRadios->Count(), 0);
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
    window->lista->Items().setItems({loaded});  // a text alone: nothing known of its kind
    drop({dropped});
    window->lists().AddMusica(files.filePath("Quasimodo/Album"), 1);
    ASSERT_TRUE(waitFor([&] { return window->lista->Count() == 3; }));

    // Found only in the folder part, so each entry of unknown kind is asked whether it is a folder.
    QStringList asked;
    const std::vector<int> found = LinhasDaBusca(window->lista->Items(), "quasimodo", false, [&](const QString& entry) {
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
    ASSERT_EQ(window->lista->Count(), 3);

    QStringList asked;
    const auto firstPassAsks = [&] {
        asked.clear();
        LinhasDaBusca(window->lista->Items(), "quasimodo", false, [&](const QString& entry) {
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
    EXPECT_EQ(window->lista->Count(), 2);
    EXPECT_FALSE(window->lists().JaTemNaLista(window->lista, song));
    // The folder list applies the rule always.
    EXPECT_TRUE(window->lists().AddSoSeNaoTiver(window->listaPastas, "/Music"));
    EXPECT_FALSE(window->lists().AddSoSeNaoTiver(window->listaPastas, "/music"));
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
    EXPECT_EQ(window->lista->Items().items(), QStringList{song});

    window->MostraAba(1);
    dialogs->fileAnswers.push_back({true, {playlist, song}});
    window->btAddMusicClick();
    ASSERT_EQ(playlists.size(), 2);
    EXPECT_EQ(playlists.back().at(1).toInt(), 1);
    EXPECT_EQ(window->lista->ItemIndex(), 0);  // the song was there already
    EXPECT_EQ(window->AbaMostrada(), 0);
    const auto& request = dialogs->asked.back().file;
    EXPECT_EQ(request.kind, platform::FileDialogRequest::Kind::OpenMany);
    EXPECT_EQ(request.title, TxtAdicionarMusicas);
    EXPECT_TRUE(request.filters.first().endsWith(QStringLiteral("(*.mp3 *.wma *.wav *.wave *.aac *.m4a *.ogg *.flac)")))
        << request.filters.first().toStdString();

    // A cancelled dialog changes nothing, not even the page.
    window->MostraAba(2);
    window->btAddMusicClick();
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
    window->listaRadios->Items().setItems({"http://r.example/a", "http://R.example/a"});

    window->AdicionarUR1Click();  // cancelled
    EXPECT_EQ(window->listaRadios->Count(), 2);
    EXPECT_EQ(dialogs->asked.back().caption, QStringLiteral("Abrir URL"));
    EXPECT_EQ(dialogs->asked.back().text, QStringLiteral("Digite ou cole URL que você deseja abrir."));

    window->btUrlClick();
    EXPECT_EQ(window->listaRadios->Items().items().last(), QStringLiteral("http://"));
    EXPECT_EQ(window->listaRadios->ItemIndex(), 2);
    EXPECT_EQ(window->AbaMostrada(), 1);

    window->btUrlClick();
    EXPECT_EQ(window->listaRadios->Count(), 3);
    EXPECT_EQ(window->listaRadios->ItemIndex(), 0);
}

TEST_F(AddRoutine, FavouritesAreAnnouncedOnceAndTheBalloonClearsTenSecondsAfterTheLast)
{
    window->lists().AddFavoritos("/m/Song.mp3");
    EXPECT_EQ(window->BalaoAtual.titulo, QStringLiteral("Favoritos do Tavrino"));
    EXPECT_EQ(window->BalaoAtual.texto, QStringLiteral("Adicionada aos favoritos:\r\nSong.mp3"));
    EXPECT_EQ(window->BalaoAtual.flags, 1);
    ASSERT_TRUE(window->TimerLimpaBandeja->isActive());
    EXPECT_EQ(window->TimerLimpaBandeja->interval(), 10000);

    window->TimerLimpaBandejaTimer();
    window->listaFavoritos->Items().add("/m/other.mp3");
    window->lists().AddFavoritos("/M/SONG.MP3");  // there already: selected, no balloon
    EXPECT_EQ(window->listaFavoritos->Count(), 2);
    EXPECT_EQ(window->listaFavoritos->ItemIndex(), 0);
    EXPECT_TRUE(window->BalaoAtual.titulo.isEmpty());
    EXPECT_FALSE(window->TimerLimpaBandeja->isActive());
}

TEST_F(AddRoutine, FavouritesCommandsActOnlyWhereTheyHaveSomethingToTake)
{
    window->lista->Items().setItems({"/m/a.mp3", "/m/b.mp3"});
    window->listaRadios->Items().setItems({"http://r.example/1"});

    window->MostraAba(2);  // favourites page: Ctrl+D does nothing
    window->lista->SetItemIndex(1);
    window->Adicionaraosfavoritos2Click();
    EXPECT_EQ(window->listaFavoritos->Count(), 0);

    window->MostraAba(0);
    window->Adicionaraqueesttocando1Click();  // nothing plays
    EXPECT_EQ(window->listaFavoritos->Count(), 0);
    window->Adicionaraosfavoritos2Click();
    EXPECT_EQ(window->listaFavoritos->Items().items(), QStringList{"/m/b.mp3"});

    harness.setPlayingRow(1);  // already a favourite: neither added nor selected
    window->listaFavoritos->SetItemIndex(-1);
    window->Adicionaraqueesttocando1Click();
    EXPECT_EQ(window->listaFavoritos->ItemIndex(), -1);

    window->webRadio().setRadioQTaTocando(0);
    window->MostraAba(1);
    window->Adicionaraqueesttocando1Click();
    EXPECT_EQ(window->listaFavoritos->Items().items().last(), QStringLiteral("http://r.example/1"));

    // All favourites to the music list: the stream address goes nowhere.
    const QString song = make("c.mp3");
    window->listaFavoritos->Items().add(song);
    window->Adicionartodososfavoritosnaplaylist1Click();
    EXPECT_EQ(window->lista->Items().items(), QStringList({"/m/a.mp3", "/m/b.mp3", song}));
    EXPECT_EQ(window->listaRadios->Count(), 1);
    EXPECT_EQ(window->AbaMostrada(), 1);
}
