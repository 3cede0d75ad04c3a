// The list editing commands on the real window: what each leaves selected and playing, and what
// it hands to the desktop.
#include "MainWindowFixture.h"

#include "platform/ListBox.h"
#include "player/lists/Lists.h"
#include "platform/Shell.h"
#include "player/playback/Playback.h"
#include "player/radio/WebRadio.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

// Records what would go to the file manager.
class RecordingShell final : public platform::Shell {
public:
    QStringList shownItems;
    QStringList openedFolders;
    void openFolderShowingItem(const QString& path) override { shownItems << path; }
    void openFolder(const QString& folder) override { openedFolders << folder; }
};

class ListEditing : public MainWindowFixture {
protected:
    ListEditing()
    {
        auto recording = std::make_unique<RecordingShell>();
        shell = recording.get();
        harness.setShell(std::move(recording));
        window->settings().NuncaMudarDeMusica = true;  // a track that does not open stays the playing row
        window->lista->Items().setItems({"/m/a.mp3", "/m/b.mp3", "/m/c.mp3", "/m/d.mp3", "/m/e.mp3", "/m/f.mp3"});
        window->listaRadios->Items().setItems({"http://one.example/", "http://two.example/"});
        showPage(window->abamusica);
    }
    void showPage(QWidget* page) { window->MostraAba(window->abas->indexOf(page)); }
    QStringList music() const { return window->lista->Items().items(); }

    RecordingShell* shell = nullptr;
};

}  // namespace

TEST_F(ListEditing, DeletingTheSelectedRowSelectsTheOneAboveAndStopsOnlyThePlayingRowOfThePage)
{
    // The playing row of the page shown: the music stops, the row above is selected.
    window->lista->SetItemIndex(3);
    window->playback().VaiTocar("/m/d.mp3");
    ASSERT_EQ(harness.playingRow(), 3);
    window->Removerdalista1Click();
    EXPECT_EQ(harness.playingRow(), -1);
    EXPECT_EQ(window->lista->ItemIndex(), 2);
    // Row 0 selects the new row 0.
    window->lista->SetItemIndex(0);
    window->Removerdalista1Click();
    EXPECT_EQ(music().first(), "/m/b.mp3");
    EXPECT_EQ(window->lista->ItemIndex(), 0);
    // Another row goes: the playing mark stays on its entry.
    window->playback().VaiTocar("/m/f.mp3");
    ASSERT_EQ(harness.playingRow(), 3);
    window->lista->SetItemIndex(1);
    window->Removerdalista1Click();
    EXPECT_EQ(harness.playingRow(), 2);
    // A favourite that is the playing file goes without stopping anything.
    window->listaFavoritos->Items().setItems({"/m/f.mp3"});
    showPage(window->abaFavoritos);
    window->listaFavoritos->SetItemIndex(0);
    window->DeletaSelecionado(window->listaFavoritos);
    EXPECT_EQ(window->listaFavoritos->Count(), 0);
    EXPECT_EQ(harness.playingRow(), 2);
    // Without a selection nothing changes.
    window->lista->SetItemIndex(-1);
    const QStringList before = music();
    window->Removerdalista1Click();
    EXPECT_EQ(music(), before);
}

TEST_F(ListEditing, RemovingMissingFilesKeepsTheSelectionOnItsEntryAndStopsNothing)
{
    QTemporaryDir dir;
    const auto make = [&dir](const QString& name) {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        return file.fileName();
    };
    const QString kept1 = make("one.mp3"), kept2 = make("two.mp3");
    QStringList entries = {dir.filePath("gone.mp3"), kept1, "http://radio.example/", dir.path(), kept2};
    // Enough rows for several rounds of events.
    for (int i = 0; i < 2 * Lists::LinhasPorRodadaDeArquivos; ++i)
        entries << dir.filePath(QStringLiteral("missing %1.mp3").arg(i));
    window->lista->Items().setItems(entries);
    window->lista->SetItemIndex(4);
    harness.setPlayingRow(2);
    window->Removerarquivosinvlidos1Click();
    EXPECT_EQ(music(), (QStringList{kept1, kept2})) << "stream addresses and folders go too";
    EXPECT_EQ(window->lista->ItemIndex(), 1) << "the selection follows its entry";
    EXPECT_EQ(harness.playingRow(), -1) << "nothing stops; the playing entry went, so no row is marked";

    window->lista->Items().setItems({kept1, dir.filePath("gone.mp3")});
    window->lista->SetItemIndex(1);
    window->Removerarquivosinvlidos1Click();
    EXPECT_EQ(window->lista->ItemIndex(), -1) << "a removed selected entry leaves no selection";
}

TEST_F(ListEditing, RemovingDuplicatesSortsLeavesNoSelectionAndKeepsThePlayingEntry)
{
    window->lista->Items().setItems({"x.mp3", "X.MP3", "a.mp3"});
    window->lista->SetItemIndex(1);
    harness.setPlayingRow(2);
    window->Removeritensduplicados1Click();
    EXPECT_EQ(music(), (QStringList{"a.mp3", "x.mp3"}));
    EXPECT_EQ(window->lista->ItemIndex(), -1);
    EXPECT_EQ(harness.playingRow(), 0);

    window->listaRadios->Items().setItems({"http://B.example/", "http://a.example/", "http://b.example/"});
    window->webRadio().setRadioQTaTocando(1);
    window->Removeritensduplicadosdalistaderdios1Click();
    EXPECT_EQ(window->listaRadios->Items().items(), (QStringList{"http://a.example/", "http://B.example/"}));
    EXPECT_EQ(window->webRadio().RadioQTaTocando(), 0);
}

TEST_F(ListEditing, SortingKeepsTheSelectedRowNumberAndThePlayingEntry)
{
    window->lista->Items().setItems({"Bossa.mp3", "axe.mp3", "Choro.mp3"});
    window->lista->SetItemIndex(2);
    harness.setPlayingRow(0);
    window->Reordenarlista1Click();
    EXPECT_EQ(music(), (QStringList{"axe.mp3", "Bossa.mp3", "Choro.mp3"}));
    EXPECT_EQ(window->lista->ItemIndex(), 2);
    EXPECT_EQ(harness.playingRow(), 1) << "the mark follows its entry";
    window->lista->Items().add("aaa.mp3");
    EXPECT_EQ(music().last(), "aaa.mp3") << "later adds go to the end";

    window->listaRadios->Items().setItems({"http://z.example/", "http://A.example/"});
    window->listaRadios->SetItemIndex(0);
    window->Reordenarlistaderdiosordemalfabtica1Click();
    EXPECT_EQ(window->listaRadios->Items().items(), (QStringList{"http://A.example/", "http://z.example/"}));
    EXPECT_EQ(window->listaRadios->ItemIndex(), 0);
}

TEST_F(ListEditing, ShufflingMovesTheSelectionAndThePlayingMarkWithTheirEntries)
{
    QStringList entries;
    for (int i = 0; i < 300; ++i)
        entries << QStringLiteral("/m/%1.mp3").arg(i, 3, 10, QLatin1Char('0'));
    window->lista->Items().setItems(entries);
    window->lista->SetItemIndex(10);
    harness.setPlayingRow(20);
    showPage(window->abaradio);
    window->menuShuffleClick();
    EXPECT_EQ(window->abas->currentWidget(), window->abamusica);
    EXPECT_NE(music(), entries);
    EXPECT_EQ(music().at(window->lista->ItemIndex()), "/m/010.mp3");
    EXPECT_EQ(music().at(harness.playingRow()), "/m/020.mp3");
    EXPECT_FALSE(window->lists().Embaralhando());
    EXPECT_TRUE(window->menuShuffle->isEnabled());
    EXPECT_FALSE(window->panelWait->isVisible());
    EXPECT_TRUE(window->lista->isVisible());

    // Nothing selected or playing stays so; one entry stays as it was.
    window->lista->Items().setItems({"/m/only.mp3"});
    window->lista->SetItemIndex(-1);
    harness.setPlayingRow(-1);
    window->menuShuffleClick();
    EXPECT_EQ(music(), QStringList{"/m/only.mp3"});
    EXPECT_EQ(window->lista->ItemIndex(), -1);
    EXPECT_EQ(harness.playingRow(), -1);
}

TEST_F(ListEditing, GoingToANumberSelectsAndPlaysOnlyANumberInTheList)
{
    const struct {
        std::optional<QString> typed;  // nothing = Cancel
        int played;                    // the playing row afterwards
    } cases[] = {{"3", 2}, {" +0x2", 1}, {"0", -1}, {"7", -1}, {"abc", -1}, {"", -1}, {std::nullopt, -1}};
    for (const auto& c : cases) {
        window->playback().ParaMusica(true);
        window->lista->SetItemIndex(5);
        dialogs.inputAnswers.push_back(c.typed);
        window->Irparaposio1Click();
        const auto& asked = dialogs.asked.back();
        EXPECT_EQ(asked.caption, TxtIrParaPosicao);
        EXPECT_EQ(asked.text, TxtNumeroMusica);
        EXPECT_TRUE(asked.value.isEmpty());
        const QString label = c.typed.value_or("(cancel)");
        EXPECT_EQ(harness.playingRow(), c.played) << label.toStdString();
        EXPECT_EQ(window->lista->ItemIndex(), c.played < 0 ? 5 : c.played) << label.toStdString();
    }
}

TEST_F(ListEditing, ClearingAsksThenStopsBothAndEmptiesTheListOfThePage)
{
    window->playback().VaiTocar("/m/b.mp3");
    window->webRadio().setRadioQTaTocando(1);
    window->procura->lineEdit()->setText("b");
    window->resultadoBusca->Items().setItems({"/m/b.mp3"});

    dialogs.messageAnswers.push_back(platform::IDNO);
    window->Limparlista1Click();
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked.back().text, TxtLimparLista);
    EXPECT_EQ(dialogs.asked.back().caption, NomeDoPrograma);
    EXPECT_EQ(dialogs.asked.back().flags, platform::MB_YESNO | platform::MB_ICONQUESTION);
    EXPECT_EQ(window->lista->Count(), 6);
    EXPECT_EQ(harness.playingRow(), 1);
    EXPECT_EQ(window->webRadio().RadioQTaTocando(), 1);

    dialogs.messageAnswers.push_back(platform::IDYES);
    window->Limparlista1Click();
    EXPECT_EQ(window->lista->Count(), 0);
    EXPECT_EQ(harness.playingRow(), -1);
    EXPECT_EQ(window->webRadio().RadioQTaTocando(), -1);
    EXPECT_TRUE(window->procura->currentText().isEmpty());
    EXPECT_EQ(window->resultadoBusca->Count(), 0);
    EXPECT_EQ(window->listaRadios->Count(), 2);

    const struct {
        QWidget* page;
        platform::ListBox* list;
    } pages[] = {{window->abaradio, window->listaRadios},
                 {window->abaFavoritos, window->listaFavoritos},
                 {window->abaPastas, window->listaPastas},
                 {window->abaTocadas, window->listaTocadas}};
    for (const auto& p : pages) {
        window->lista->Items().setItems({"/m/a.mp3"});
        p.list->Items().setItems({"kept until asked"});
        showPage(p.page);
        dialogs.messageAnswers.push_back(platform::IDYES);
        window->Limparlista1Click();
        EXPECT_EQ(p.list->Count(), 0) << p.page->objectName().toStdString();
        EXPECT_EQ(window->lista->Count(), 1) << "only the list of the page shown";
    }
}

TEST_F(ListEditing, CopyingAndShowingUseTheMusicSelectionAndChangeNothing)
{
    QApplication::clipboard()->setText("before");
    window->lista->SetItemIndex(-1);
    window->Copiarnomedamsica1Click();
    window->Copiarcaminhocompleto1Click();
    window->Abrirpastapai1Click();
    EXPECT_EQ(QApplication::clipboard()->text(), "before");
    EXPECT_TRUE(shell->shownItems.isEmpty());

    window->lista->SetItemIndex(2);
    harness.setPlayingRow(4);
    window->Copiarnomedamsica1Click();
    EXPECT_EQ(QApplication::clipboard()->text(), "c.mp3");
    window->Copiarcaminhocompleto1Click();
    EXPECT_EQ(QApplication::clipboard()->text(), "/m/c.mp3");
    // On the radio page the music list's selection is still the one shown in the file manager.
    showPage(window->abaradio);
    window->listaRadios->SetItemIndex(0);
    window->Abrirpastapai1Click();
    EXPECT_EQ(shell->shownItems, QStringList{"/m/c.mp3"});
    EXPECT_EQ(window->lista->ItemIndex(), 2);
    EXPECT_EQ(harness.playingRow(), 4);

    // A stream address has no folder to show.
    window->lista->Items().set(2, "http://radio.example/");
    window->Abrirpastapai1Click();
    EXPECT_EQ(shell->shownItems.size(), 1);

    window->listaPastas->Items().setItems({"/srv/música"});
    window->AbrirnoWindowsExplorer1Click();
    EXPECT_TRUE(shell->openedFolders.isEmpty()) << "no selected folder";
    window->listaPastas->SetItemIndex(0);
    window->AbrirnoWindowsExplorer1Click();
    EXPECT_EQ(shell->openedFolders, QStringList{"/srv/música"});
}
