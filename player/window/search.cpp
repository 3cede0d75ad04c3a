// The window's side of the search: it hands the search its controls and pages, and its menu
// items call the search.
#include "player/lists/Lists.h"
#include "player/search/Search.h"
#include "player/window/Tfrorv3.h"
#include "player/window/WindowLook.h"

// Builds the Search object from the window's controls and pages, each page with its list and the
// double-click handler that activates a row there. The handlers below reach it through search(),
// so LigaBusca has to run before them.
void Tfrorv3::LigaBusca()
{
    std::vector<Search::Page> pages = {
        {abamusica, lista, [this] { listaDblClick(); }},
        {abaradio, listaRadios, [this] { listaRadiosDblClick(); }},
        {abaFavoritos, listaFavoritos, [this] { listaFavoritosDblClick(); }},
        {abaPastas, listaPastas, [this] { listaPastasDblClick(); }},
        {abaTocadas, listaTocadas, [this] { listaTocadasDblClick(); }},
    };
    // Compact mode and shuffling are passed as functions, because both can change after the search
    // is built.
    search_ = std::make_unique<Search>(
        this, Search::Controls{procura, difmaiuscnabuscas, resultadoBusca, separadorbusca, abas}, std::move(pages),
        Search::WindowState{[this] { return look_->ModoCompacto(); }, [this] { return lists().Embaralhando(); }});
}

void Tfrorv3::jClick() { search().LimpaBusca(); }

void Tfrorv3::Limparlistadesugestesdebusca1Click() { search().clearSuggestions(); }

void Tfrorv3::Pesquisarnaplaylistprincipal1Click() { search().VaiPraBusca(); }

void Tfrorv3::Copiarresultadosdabusca1Click() { search().copyResults(); }
