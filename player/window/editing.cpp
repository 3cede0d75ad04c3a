// Commands that edit the lists as a whole or hand an entry to the desktop: remove missing files,
// de-duplicate, sort, shuffle, go to a number, clear, copy, show in the file manager. Whole-list
// edits act on the list's data in one step, so a long list is redrawn once.
#include "player/radio/WebRadio.h"
#include "player/window/Tfrorv3.h"

#include "common/OrvUtil3.h"
#include "platform/Dialogs.h"
#include "platform/FileKind.h"
#include "platform/ListBox.h"
#include "platform/Shell.h"
#include "player/lists/Lists.h"
#include "player/playback/Playback.h"
#include "player/search/Search.h"
#include "player/texts/Texts.h"
#include "player/texts/TypedNumber.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTabWidget>

namespace {

// The selected entry of a list, when a row is selected.
std::optional<QString> Selecionada(const platform::ListBox* list)
{
    // A negative row or one past the end yields no value, so callers test the optional instead of
    // comparing row numbers themselves.
    const int row = list->ItemIndex();
    if (row < 0 || row >= list->Count())
        return std::nullopt;
    // The entry is returned as its own string, so it stays usable after the list is reordered or
    // cleared; the shuffle depends on this.
    return list->Items().at(row);
}

}  // namespace

void Tfrorv3::Removerarquivosinvlidos1Click() { lists().RemoveArquivosInvalidos(); }

void Tfrorv3::Removeritensduplicados1Click()
{
    lists().RemoveRepetidos(Lists::ListId::Music);
}

void Tfrorv3::Removeritensduplicadosdalistaderdios1Click()
{
    lists().RemoveRepetidos(Lists::ListId::Radios);
}

void Tfrorv3::Reordenarlista1Click()
{
    lists().Ordena(Lists::ListId::Music);
    RepintaAgora(lista);
}

void Tfrorv3::Reordenarlistaderdiosordemalfabtica1Click()
{
    lists().Ordena(Lists::ListId::Radios);
    RepintaAgora(listaRadios);
}

void Tfrorv3::menuShuffleClick()
{
    // The music list is what gets shuffled, so its page is brought to the front first when the
    // command comes from another page.
    if (abas->currentWidget() != abamusica)
        MostraAba(abas->indexOf(abamusica));
    // Rows lose their meaning once the list is shuffled, so the selected and playing entries are
    // remembered by text. An entry selected at row 3 that lands on row 7 is found again by its
    // text, and row 7 is selected.
    const std::optional<QString> selecionada = Selecionada(lista);
    std::optional<QString> tocando;
    // The playing row is checked against the list before use; outside it, `tocando` stays empty
    // and the mark is set to -1 at the end.
    const int tocandoAgora = playback_->MusicaQTaTocando();
    if (tocandoAgora >= 0 && tocandoAgora < lista->Count())
        tocando = lista->Items().at(tocandoAgora);
    {
        // The scope object lives exactly as long as this block, so it has ended before the list is
        // shown again and the rows are looked up.
        const Lists::EmbaralhandoScope embaralhando(lists());
        menuShuffle->setEnabled(false);
        lista->hide();
        // The waiting panel takes over the rectangle of the hidden list.
        panelWait->setGeometry(lista->geometry());
        panelWait->show();
        lists().Embaralha(Lists::ListId::Music);
    }
    lista->show();
    panelWait->hide();
    menuShuffle->setEnabled(true);
    // The selection and the playing mark follow their entries to their new rows.
    lista->SetItemIndex(selecionada ? lista->Items().indexOfCaseless(*selecionada) : -1);
    playback_->DefineMusicaQTaTocando(tocando ? lista->Items().indexOfCaseless(*tocando) : -1);
    RepintaAgora(lista);
}

void Tfrorv3::Irparaposio1Click()
{
    QString texto;
    if (!InputDialog(TxtIrParaPosicao, TxtNumeroMusica, texto, this))
        return;
    // The user counts from 1 and the rows from 0. In a list of 10, typing 10 plays row 9, while 0
    // and 11 are ignored; an empty list accepts no number.
    const std::optional<int> numero = NumeroDigitado(texto);
    if (!numero || *numero < 1 || *numero > lista->Count())
        return;
    lista->SetItemIndex(*numero - 1);
    playback_->VaiTocar(lista->Items().at(*numero - 1));
}

void Tfrorv3::Limparlista1Click()
{
    const int answer = platform::Dialogs::instance().messageBox(this, TxtLimparLista, NomeDoPrograma,
                                                                platform::MB_YESNO | platform::MB_ICONQUESTION);
    if (answer != platform::IDYES)
        return;
    // Music and radio both stop before the page is looked at, so clearing the favourites or the
    // folders ends playback too.
    playback_->ParaMusica(true);
    webRadio_->ParaRadio();
    QWidget* pagina = abas->currentWidget();
    if (pagina == abamusica) {
        lists().Limpa(Lists::ListId::Music);
        // Only the music page also resets the search.
        search().LimpaBusca();
    } else if (pagina == abaradio) {
        lists().Limpa(Lists::ListId::Radios);
    } else if (pagina == abaFavoritos) {
        lists().Limpa(Lists::ListId::Favourites);
    } else if (pagina == abaPastas) {
        lists().Limpa(Lists::ListId::Folders);
    } else if (pagina == abaTocadas) {
        lists().Limpa(Lists::ListId::Played);
    }
}

void Tfrorv3::Copiarnomedamsica1Click()
{
    // Without a selected row the clipboard keeps what it had.
    if (const std::optional<QString> entry = Selecionada(lista))
        QApplication::clipboard()->setText(GetDisplayName(*entry));
}

void Tfrorv3::Copiarcaminhocompleto1Click()
{
    if (const std::optional<QString> entry = Selecionada(lista))
        QApplication::clipboard()->setText(*entry);
}

void Tfrorv3::Abrirpastapai1Click()
{
    // A stream address has no folder to show.
    const std::optional<QString> entry = Selecionada(lista);
    if (entry && !entry->isEmpty() && !IsURL(*entry))
        platform::Shell::instance().openFolderShowingItem(*entry);
}

void Tfrorv3::AbrirnoWindowsExplorer1Click()
{
    // Rows of this list are folders themselves, so the folder is opened directly rather than shown
    // as an item inside its parent.
    const std::optional<QString> folder = Selecionada(listaPastas);
    if (folder && !folder->isEmpty())
        platform::Shell::instance().openFolder(*folder);
}
