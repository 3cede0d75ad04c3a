#pragma once
// The player's named texts: messages, dialog titles and filters, status and error-list texts.
// Each starts Portuguese; the English values replace them when the interface is English. Readers
// read the variable when they show it, so a switch reaches the next message at once.

#include <QString>

#include <vector>

extern QString TxtVersaoDev;
extern QString TxtParado;
extern QString TxtConectando;
extern QString TxtBuffer;  // takes one integer, the fill in per cent
extern QString TxtErroAoTocar;
extern QString TxtListaErros;
extern QString TxtMenuMinimizar;
extern QString TxtMenuMaximizar;
extern QString TxtMenuFechar;

extern QString TxtAbrirPlaylist;
extern QString TxtAbrirFavoritos;
extern QString TxtFiltroPlaylists;
extern QString TxtAdicionarMusicas;
extern QString TxtFiltroMusicas;
extern QString TxtLocalizePasta;
extern QString TxtExportarHTML;
extern QString TxtFiltroHTML;
extern QString TxtSalvarPlaylist;
extern QString TxtFiltroPlaylistMusica;
extern QString TxtFiltroPlaylistRadio;
extern QString TxtSalvarGravacao;
extern QString TxtFiltroGravacao;
extern QString TxtNomeGravacao;

extern QString TxtErro;
extern QString TxtAviso;
extern QString TxtConfirmacao;
extern QString TxtPlaylist;
extern QString TxtLimparListaAtual;
extern QString TxtCarregarFavoritos;
extern QString TxtLimparLista;
extern QString TxtNumerosFaixas;
extern QString TxtMostrarCaminho;
extern QString TxtAlgoErrado;
extern QString TxtPastaJaExiste;
extern QString TxtIrParaPosicao;
extern QString TxtNumeroMusica;
extern QString TxtAdicionarPasta;
extern QString TxtDigiteCaminho;
extern QString TxtTransparencia;
extern QString TxtValorTransparencia;
extern QString TxtCertezaTransparencia;

extern QString TxtFalhaURL;  // takes one string, the station address between line breaks
extern QString TxtNaoTocou;
extern QString TxtPulando;
extern QString TxtArquivoNaoExiste;
extern QString TxtArquivoWMA;

// The maker's support address and the product's web address (build settings).
QString EnderecoSuporte();
QString EnderecoWeb();

// The interface is English. The settings set it at start-up (English on a fresh installation)
// and save it at shutdown; the language menu changes it.
extern bool Ingles;

struct TextoNomeado {
    const char* nome;
    QString* variavel;
    QString portugues;
    QString ingles;
};

// Every named text with both of its values, in a fixed order.
const std::vector<TextoNomeado>& TabelaDeTextos();

// Writes the English value into every named text. Nothing writes the Portuguese ones back: a
// return to Portuguese waits for the next start.
void AplicaTextosEmIngles();

// The clock's idle text: the product's web address in two parts, the first for the large
// display, the second for the small one.
QString RelogioOciosoPrimeiraParte();
QString RelogioOciosoSegundaParte();
