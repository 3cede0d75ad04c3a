// Commands that edit the lists as a whole or hand an entry to the desktop: remove missing files,
// de-duplicate, sort, shuffle, go to a number, clear, copy, show in the file manager. Whole-list
// edits act on the list's data in one step, so a long list is redrawn once.
#include "player/principal/Tfrorv3.h"
#include "player/radio/WebRadio.h"

#include "common/OrvUtil3.h"
#include "platform/Dialogs.h"
#include "platform/FileKind.h"
#include "platform/ListBox.h"
#include "platform/Shell.h"
#include "player/Texts.h"
#include "player/TypedNumber.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTabWidget>

namespace {

// The selected entry of a list, when a row is selected.
std::optional<QString> Selecionada(const platform::ListBox* list)
{
    const int row = list->ItemIndex();
    if (row < 0 || row >= list->Count())
        return std::nullopt;
    return list->Items().at(row);
}

}  // namespace

void Tfrorv3::Removerarquivosinvlidos1Click()
{
    // From the last row up, a round of rows at a time with events in between, so the window
    // answers while a long list is checked. Rows that vanished meanwhile are skipped.
    for (int last = lista->Count() - 1; last >= 0; last -= LinhasPorRodadaDeArquivos) {
        last = qMin(last, lista->Count() - 1);
        const int selecionada = lista->ItemIndex();
        bool saiuASelecionada = false;
        lista->Items().removeRowsWhere(last - LinhasPorRodadaDeArquivos + 1, last, [&](int row) {
            const platform::FileKind kind = platform::fileKind(lista->Items().at(row));
            const bool sai = kind == platform::FileKind::Missing || kind == platform::FileKind::Directory;
            saiuASelecionada |= sai && row == selecionada;
            return sai;
        });
        // The view would move the selection to a neighbour; a removed selection is none.
        if (saiuASelecionada)
            lista->SetItemIndex(-1);
        QCoreApplication::processEvents();
    }
}

void Tfrorv3::Removeritensduplicados1Click()
{
    RemoveDuplicates(*lista);
}

void Tfrorv3::Removeritensduplicadosdalistaderdios1Click()
{
    RemoveDuplicates(*listaRadios);
}

namespace {

// The sort keeps the selected row number; it then marks whatever entry the sort put there.
void OrdenaMantendoALinha(platform::ListBox* list)
{
    const int selected = list->ItemIndex();
    list->Items().sortCaseless();
    list->SetItemIndex(selected);
}

}  // namespace

void Tfrorv3::Reordenarlista1Click()
{
    OrdenaMantendoALinha(lista);
    RepintaAgora(lista);
}

void Tfrorv3::Reordenarlistaderdiosordemalfabtica1Click()
{
    OrdenaMantendoALinha(listaRadios);
    RepintaAgora(listaRadios);
}

void Tfrorv3::menuShuffleClick()
{
    if (abas->currentWidget() != abamusica)
        MostraAba(abas->indexOf(abamusica));
    const std::optional<QString> selecionada = Selecionada(lista);
    std::optional<QString> tocando;
    if (MusicaQTaTocando >= 0 && MusicaQTaTocando < lista->Count())
        tocando = lista->Items().at(MusicaQTaTocando);
    Embaralhando = true;
    menuShuffle->setEnabled(false);
    lista->hide();
    panelWait->setGeometry(lista->geometry());
    panelWait->show();
    ShuffleListBox(*lista);
    lista->SetItemIndex(0);
    Embaralhando = false;
    lista->show();
    panelWait->hide();
    menuShuffle->setEnabled(true);
    // The selection and the playing mark follow their entries to their new rows.
    lista->SetItemIndex(selecionada ? lista->Items().indexOfCaseless(*selecionada) : -1);
    MusicaQTaTocando = tocando ? lista->Items().indexOfCaseless(*tocando) : -1;
    RepintaAgora(lista);
}

void Tfrorv3::Irparaposio1Click()
{
    QString texto;
    if (!InputDialog(TxtIrParaPosicao, TxtNumeroMusica, texto, this))
        return;
    const std::optional<int> numero = NumeroDigitado(texto);
    if (!numero || *numero < 1 || *numero > lista->Count())
        return;
    lista->SetItemIndex(*numero - 1);
    VaiTocar(lista->Items().at(*numero - 1));
}

void Tfrorv3::Limparlista1Click()
{
    const int answer = platform::Dialogs::instance().messageBox(this, TxtLimparLista, NomeDoPrograma,
                                                                platform::MB_YESNO | platform::MB_ICONQUESTION);
    if (answer != platform::IDYES)
        return;
    ParaMusica(true);
    webRadio_->ParaRadio();
    QWidget* pagina = abas->currentWidget();
    if (pagina == abamusica) {
        lista->Items().clear();
        LimpaBusca();
    } else if (pagina == abaradio) {
        listaRadios->Items().clear();
    } else if (pagina == abaFavoritos) {
        listaFavoritos->Items().clear();
    } else if (pagina == abaPastas) {
        listaPastas->Items().clear();
    } else if (pagina == abaTocadas) {
        listaTocadas->Items().clear();
    }
}

void Tfrorv3::Copiarnomedamsica1Click()
{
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
    const std::optional<QString> folder = Selecionada(listaPastas);
    if (folder && !folder->isEmpty())
        platform::Shell::instance().openFolder(*folder);
}
