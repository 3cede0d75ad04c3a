// How the lists draw their rows and answer presses, keys, drags and the pointer; which items the
// pop-up menus show when they open.
#include "player/radio/WebRadio.h"
#include "player/window/Tfrorv3.h"

#include "player/window/WindowLook.h"

#include "common/OrvUtil3.h"
#include "platform/ListBox.h"
#include "player/lists/Lists.h"
#include "player/playback/Playback.h"
#include "player/texts/Texts.h"
#include "player/window/RowText.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTabWidget>

// Connects the five list boxes to shared handlers, which tell the lists apart by comparing the box
// pointer. A press leaves its point in PontoInicioArraste, and a later drop looks up the dragged
// row from that point. Activating a row plays it: the music list and the radio list play their own
// rows, while favourites and played entries are first found in, or appended to, one of those two.
// The pop-up handlers work out which items to show from the page, the selection and the playing
// rows at that moment.
void Tfrorv3::LigaListas()
{
    struct Ligacao {
        platform::ListBox* list;
        bool numbered;
        bool acceptsOwnDrops;
        bool remembersPress;
    };
    // The last two columns go together: SoltaNaLista needs the point that the press stored, so the
    // lists that accept their own drops are the ones that remember presses.
    const Ligacao lists[] = {
        {lista, true, true, true},          {listaRadios, true, true, true},
        {listaFavoritos, true, true, true}, {listaPastas, false, false, false},
        {listaTocadas, true, false, false},
    };
    for (const Ligacao& l : lists) {
        platform::ListBox* list = l.list;
        list->setAcceptsOwnDrops(l.acceptsOwnDrops);
        if (l.numbered)
            list->setDrawItem([this, list](QPainter& p, int row, const QRect& rect, bool) {
                DesenhaLinha(list, p, row, rect);
            });
        // The table row is captured by value, since the table is gone when this method returns
        // while the connection lives on.
        connect(list, &platform::ListBox::mousePressed, this, [this, list, l](Qt::MouseButton button, QPoint point) {
            if (l.remembersPress)
                PontoInicioArraste = point;
            if (button == Qt::RightButton)
                ProcessaBtDireitoNaLista(list, point.x(), point.y());
        });
        // Focus follows the pointer, so Enter and Delete act on the list under it without a click.
        // menuzinpopPopup also reads the focus to choose its default item.
        connect(list, &platform::ListBox::pointerEntered, this, [list] { list->setFocus(Qt::MouseFocusReason); });
        connect(list, &platform::ListBox::keyPressed, this, [this, list](int key) { TeclaNaLista(list, key); });
        connect(list, &platform::ListBox::ownDragDropped, this, [this, list](QPoint point) { SoltaNaLista(list, point); });
    }
}

// A row counts as playing by its number and not by its text, so an equal entry on another row is
// not highlighted. Radio rows show the entry itself, the others its display name, and only the
// playing row of the music list also gets the text of secmax.
void Tfrorv3::DesenhaLinha(platform::ListBox* list, QPainter& painter, int row, const QRect& rect)
{
    const QString entry = list->Items().at(row);
    const bool radio = list == listaRadios;
    const bool playing = (list == lista && row == playback_->MusicaQTaTocando()) || (radio && row == webRadio_->RadioQTaTocando());
    DesenhaLinhaNumerada(painter, rect, TextoDaLinha(row, radio ? entry : GetDisplayName(entry)), playing, list == lista && playing ? secmax->text() : QString(),
                         CorDaLinha{look_->CorFundoTocando(), look_->CorTextoTocando()});
}

// Selects the row under the pointer, because the commands that follow a right press work on the
// selected row.
void Tfrorv3::ProcessaBtDireitoNaLista(platform::ListBox* list, int x, int y)
{
    list->SetItemIndex(list->ItemAtPos(QPoint(x, y)));
}

void Tfrorv3::TeclaNaLista(platform::ListBox* list, int key)
{
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool del = key == Qt::Key_Delete;
    if (!enter && !del)
        return;
    if (list == lista) {
        if (enter) {
            listaDblClick();
            lista->setFocus();
        } else {
            Removerdalista1Click();
        }
    } else if (list == listaRadios) {
        enter ? webRadio_->TocaRadioSelecionada() : DeletaSelecionado(listaRadios);
    } else if (list == listaFavoritos) {
        enter ? listaFavoritosDblClick() : DeletaSelecionado(listaFavoritos);
    } else if (list == listaPastas) {
        enter ? btCarregarPastaAgoraClick() : DeletaSelecionado(listaPastas);
    } else if (list == listaTocadas) {
        enter ? listaTocadasDblClick() : DeletaSelecionado(listaTocadas);
    }
}

void Tfrorv3::SoltaNaLista(platform::ListBox* list, const QPoint& point)
{
    // The -1 stands for lists that have no playing row of their own, so the test below fails for
    // them.
    const int playing = list == lista ? playback_->MusicaQTaTocando() : list == listaRadios ? webRadio_->RadioQTaTocando() : -1;
    // Has to be worked out before moveRow, while the playing number still names the dragged entry.
    const bool draggedThePlayingRow = playing >= 0 && list->ItemIndex() == playing;
    // Both rows are looked up in the order before the move. A press on row 2 released over row 5
    // calls moveRow with 2 and 5 and selects row 5; if row 2 was playing, the playing number
    // becomes 5 too.
    const int source = list->ItemAtPos(PontoInicioArraste);
    const int target = list->ItemAtPos(point);
    // The press was not on a row, so nothing was dragged.
    if (source < 0)
        return;
    // A target of -1, a drop below the rows, also gets through here, since it differs from any
    // valid source.
    if (source != target)
        lists().moveRow(list->Items(), source, target);
    // A drop below the last row leaves the moved entry, now the last row, selected.
    list->SetItemIndex(target < 0 ? list->Count() - 1 : target);
    // Reads the selection set just above, so it must stay after SetItemIndex.
    if (draggedThePlayingRow && list == lista)
        playback_->DefineMusicaQTaTocando(list->ItemIndex());
    else if (draggedThePlayingRow)
        webRadio_->setRadioQTaTocando(list->ItemIndex());
    RepintaAgora(list);
}

void Tfrorv3::listaDblClick()
{
    const int row = lista->ItemIndex();
    if (row >= 0)
        playback_->VaiTocar(lista->Items().at(row));
}

// An entry is not played from the source list itself: a URL goes to the radio list and anything
// else to the music list, so that the playing row is a row of one of those two.
void Tfrorv3::TocaEntradaDe(platform::ListBox* source)
{
    const int row = source->ItemIndex();
    if (row < 0)
        return;
    const QString entry = source->Items().at(row);
    if (IsURL(entry)) {
        playOnRadio(entry);
        return;
    }
    lista->SetItemIndex(lists().rowOrAppended(lista->Items(), entry));
    playback_->VaiTocar(lista->Items().at(lista->ItemIndex()));
}

void Tfrorv3::playOnRadio(const QString& address)
{
    // TocaRadioSelecionada takes no row, so the address must be selected before it is called.
    listaRadios->SetItemIndex(lists().rowOrAppended(listaRadios->Items(), address));
    webRadio_->TocaRadioSelecionada();
}

void Tfrorv3::listaFavoritosDblClick() { TocaEntradaDe(listaFavoritos); }

void Tfrorv3::listaTocadasDblClick() { TocaEntradaDe(listaTocadas); }

void Tfrorv3::DeletaSelecionado(platform::ListBox* list)
{
    const int row = list->ItemIndex();
    if (row < 0)
        return;
    // Playback stops before the row is removed, while the playing number still belongs to that
    // entry.
    if (abas->currentWidget() == abamusica && row == playback_->MusicaQTaTocando())
        playback_->ParaMusica(true);
    if (abas->currentWidget() == abaradio && row == webRadio_->RadioQTaTocando())
        webRadio_->ParaRadio();
    lists().removeRow(list->Items(), row);
    // The selection moves to the row above: deleting row 4 selects row 3, and deleting row 0 keeps
    // 0, the entry that moved up.
    list->SetItemIndex(row == 0 ? 0 : row - 1);
}

void Tfrorv3::Removerdalista1Click() { DeletaSelecionado(lista); }

void Tfrorv3::menuzinpopPopup()
{
    // A blank page area (no page shown) offers no page's items.
    const int pagina = AbaMostrada();
    // Both AbaMostrada and indexOf give -1 for nothing found, and two such values would compare
    // equal; the test for 0 or more rules that out.
    const bool musicPage = pagina >= 0 && pagina == abas->indexOf(abamusica);
    const bool radioPage = pagina >= 0 && pagina == abas->indexOf(abaradio);
    const bool selectedFile = musicPage && lista->ItemIndex() >= 0;
    Msicaatual1->menuAction()->setVisible(selectedFile);
    sepmusatual->setVisible(selectedFile);
    const bool itemPadrao = focusWidget() == lista;
    menuzinpop->setDefaultAction(itemPadrao ? Msicaatual1->menuAction() : nullptr);
    // Qt draws an item with a submenu as a submenu, never as the bold default: its own font
    // carries the bold.
    QFont fonte = Msicaatual1->menuAction()->font();
    fonte.setBold(itemPadrao);
    Msicaatual1->menuAction()->setFont(fonte);
    Fecharquadrodeerros1->setVisible(memolog->isVisible());
    Adicionaraqueesttocando1->setVisible((musicPage || radioPage) && (playback_->MusicaQTaTocando() != -1 || webRadio_->RadioQTaTocando() != -1));
    Adicionaraosfavoritos2->setVisible(musicPage || radioPage);
    English1->setChecked(Ingles);
    Portugus1->setChecked(!Ingles);
}

void Tfrorv3::menuTocadasPopup()
{
    const bool selected = listaTocadas->ItemIndex() >= 0;
    Tocarselecionada1->setVisible(selected);
    Adicionaraosfavoritos3->setVisible(selected);
    // Shown without a selection too, since saving takes the whole list.
    Salvarcomoplaylist1->setVisible(true);
}

void Tfrorv3::menupopPopup()
{
    // The limit itself is not included: 29 shows the item, 30 hides it.
    const bool almostInvisible = look_->AlphaBlendValue() < 30;
    Desativartransparncia1->setVisible(almostInvisible);
    sepTransparencia->setVisible(almostInvisible);
}
