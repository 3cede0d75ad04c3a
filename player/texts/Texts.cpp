#include "player/texts/Texts.h"

using namespace Qt::StringLiterals;

namespace {

// Texts whose English value is the Portuguese one share a single constant.
const QString TxtParadoPt = u"parado"_s;
const QString TxtConectandoPt = u"conectando..."_s;
const QString TxtBufferPt = u"armazenando em buffer... %d%%"_s;
const QString TxtErroAoTocarPt = u"ERRO AO TOCAR"_s;
const QString TxtListaErrosPt = u"Lista de erros"_s;
const QString TxtMenuMinimizarPt = u"Minimizar"_s;
const QString TxtMenuMaximizarPt = u"Maximizar/Restaurar"_s;
const QString TxtMenuFecharPt = u"Fechar ou Ocultar"_s;
const QString TxtAbrirPlaylistPt = u"Abrir Playlist do Tavrino"_s;
const QString TxtAbrirFavoritosPt = u"Abrir lista de favoritos do Tavrino"_s;
const QString TxtFiltroPlaylistsPt = u"Playlists|*.orv3;*.orv3r;*.pls;*.m3u;*.m3u8|Todos os arquivos|*"_s;
const QString TxtAdicionarMusicasPt = u"Adicionar músicas na playlist"_s;
const QString TxtFiltroMusicasPt = u"Músicas mais comuns|*.mp3;*.wma;*.wav;*.wave;*.aac;*.m4a;*.ogg;*.flac|Todos os arquivos|*"_s;
const QString TxtLocalizePastaPt = u"Localize a pasta com as músicas. Apenas arquivos de música serão adicionados nessa busca."_s;
const QString TxtExportarHTMLPt = u"Exportar playlist como HTML"_s;
const QString TxtFiltroHTMLPt = u"Arquivos HTML|*.htm|Todos os arquivos|*"_s;
const QString TxtSalvarPlaylistPt = u"Salvar playlist"_s;
const QString TxtFiltroPlaylistMusicaPt = u"Playlists do Tavrino|*.orv3|Playlists PLS|*.pls|Playlists M3U|*.m3u|Todos os arquivos|*"_s;
const QString TxtFiltroPlaylistRadioPt = u"Playlists de rádio do Tavrino|*.orv3r|Playlists PLS|*.pls|Playlists M3U|*.m3u|Todos os arquivos|*"_s;
const QString TxtSalvarGravacaoPt = u"Salvar gravação"_s;
const QString TxtFiltroGravacaoPt = u"Digite o nome de arquivo com a extensão certa!|*|Arquivos MP3|*.mp3|Arquivos AAC|*.aac|Arquivos M4A|*.m4a|Arquivos WMA|*.wma|Todos os arquivos|*"_s;
const QString TxtNomeGravacaoPt = u"Gravação do Tavrino"_s;
const QString TxtErroPt = u"Erro"_s;
const QString TxtAvisoPt = u"Aviso"_s;
const QString TxtConfirmacaoPt = u"Confirmação"_s;
const QString TxtPlaylistPt = u"Playlist"_s;
const QString TxtLimparListaAtualPt = u"Limpar a lista atual?"_s;
const QString TxtCarregarFavoritosPt = u"Se carregar a lista de favoritos a partir de um arquivo, os itens atuais serão excluídos. Deseja continuar?"_s;
const QString TxtLimparListaPt = u"Deseja mesmo limpar a lista?"_s;
const QString TxtNumerosFaixasPt = u"Deseja mostrar os números das faixas?"_s;
const QString TxtMostrarCaminhoPt = u"Deseja exibir o caminho das pastas também? Clique em não para mostrar apenas os nomes dos arquivos."_s;
const QString TxtAlgoErradoPt = u"Oh oh, algo deu errado :("_s;
const QString TxtPastaJaExistePt = u"A pasta informada já está na lista de pastas monitoradas!"_s;
const QString TxtIrParaPosicaoPt = u"Ir para posição"_s;
const QString TxtNumeroMusicaPt = u"Digite o número da música na playlist"_s;
const QString TxtAdicionarPastaPt = u"Adicionar pasta"_s;
const QString TxtDigiteCaminhoPt = u"Digite o caminho da pasta"_s;
const QString TxtTransparenciaPt = u"Transparência"_s;
const QString TxtValorTransparenciaPt = u"Entre qualquer valor entre 0 e 255. Com 0 ele fica invisível (vai dar um trabalho pra você achar, não faça isso!), e 255 totalmente visível. Não exagere :P"_s;
const QString TxtCertezaTransparenciaPt = u"Tem certeza que deseja definir esse valor? Poderá ser muito difícil achar a janela do programa, mas ela estará lá :P"_s;
const QString TxtFalhaURLPt = u"Não foi possível tocar a URL %s nesse momento"_s;
const QString TxtNaoTocouPt = u"Não foi possível tocar o arquivo:"_s;
const QString TxtPulandoPt = u"Pulando para próxima música."_s;
const QString TxtArquivoNaoExistePt = u"O arquivo não existe. Ele pode ter sido apagado do disco ou estar indisponível."_s;
const QString TxtArquivoWMAPt = u"O arquivo é WMA. Se ele tiver DMR o Tavrino não poderá tocá-lo mesmo. Se não for isso ele pode estar corrompido ou bloqueado por outro programa."_s;

}  // namespace

QString EnderecoSuporte() { return QStringLiteral(TAVRINO_SUPPORT_EMAIL); }
QString EnderecoWeb() { return QStringLiteral(TAVRINO_WEB_ADDRESS); }

QString TxtVersaoDev = u"* Versão dev * Encontrou erros? Escreva para "_s + EnderecoSuporte();
QString TxtParado = TxtParadoPt;
QString TxtConectando = TxtConectandoPt;
QString TxtBuffer = TxtBufferPt;
QString TxtErroAoTocar = TxtErroAoTocarPt;
QString TxtListaErros = TxtListaErrosPt;
QString TxtMenuMinimizar = TxtMenuMinimizarPt;
QString TxtMenuMaximizar = TxtMenuMaximizarPt;
QString TxtMenuFechar = TxtMenuFecharPt;
QString TxtAbrirPlaylist = TxtAbrirPlaylistPt;
QString TxtAbrirFavoritos = TxtAbrirFavoritosPt;
QString TxtFiltroPlaylists = TxtFiltroPlaylistsPt;
QString TxtAdicionarMusicas = TxtAdicionarMusicasPt;
QString TxtFiltroMusicas = TxtFiltroMusicasPt;
QString TxtLocalizePasta = TxtLocalizePastaPt;
QString TxtExportarHTML = TxtExportarHTMLPt;
QString TxtFiltroHTML = TxtFiltroHTMLPt;
QString TxtSalvarPlaylist = TxtSalvarPlaylistPt;
QString TxtFiltroPlaylistMusica = TxtFiltroPlaylistMusicaPt;
QString TxtFiltroPlaylistRadio = TxtFiltroPlaylistRadioPt;
QString TxtSalvarGravacao = TxtSalvarGravacaoPt;
QString TxtFiltroGravacao = TxtFiltroGravacaoPt;
QString TxtNomeGravacao = TxtNomeGravacaoPt;
QString TxtErro = TxtErroPt;
QString TxtAviso = TxtAvisoPt;
QString TxtConfirmacao = TxtConfirmacaoPt;
QString TxtPlaylist = TxtPlaylistPt;
QString TxtLimparListaAtual = TxtLimparListaAtualPt;
QString TxtCarregarFavoritos = TxtCarregarFavoritosPt;
QString TxtLimparLista = TxtLimparListaPt;
QString TxtNumerosFaixas = TxtNumerosFaixasPt;
QString TxtMostrarCaminho = TxtMostrarCaminhoPt;
QString TxtAlgoErrado = TxtAlgoErradoPt;
QString TxtPastaJaExiste = TxtPastaJaExistePt;
QString TxtIrParaPosicao = TxtIrParaPosicaoPt;
QString TxtNumeroMusica = TxtNumeroMusicaPt;
QString TxtAdicionarPasta = TxtAdicionarPastaPt;
QString TxtDigiteCaminho = TxtDigiteCaminhoPt;
QString TxtTransparencia = TxtTransparenciaPt;
QString TxtValorTransparencia = TxtValorTransparenciaPt;
QString TxtCertezaTransparencia = TxtCertezaTransparenciaPt;
QString TxtFalhaURL = TxtFalhaURLPt;
QString TxtNaoTocou = TxtNaoTocouPt;
QString TxtPulando = TxtPulandoPt;
QString TxtArquivoNaoExiste = TxtArquivoNaoExistePt;
QString TxtArquivoWMA = TxtArquivoWMAPt;

const std::vector<TextoNomeado>& TabelaDeTextos()
{
    static const std::vector<TextoNomeado> tabela = {
        {"TxtVersaoDev", &TxtVersaoDev, u"* Versão dev * Encontrou erros? Escreva para "_s + EnderecoSuporte(),
         u"* Dev Version * Did you find bugs? Write to "_s + EnderecoSuporte()},
        {"TxtParado", &TxtParado, TxtParadoPt, u"stopped"_s},
        {"TxtConectando", &TxtConectando, TxtConectandoPt, u"connecting..."_s},
        {"TxtBuffer", &TxtBuffer, TxtBufferPt, u"buffering... %d%%"_s},
        {"TxtErroAoTocar", &TxtErroAoTocar, TxtErroAoTocarPt, u"ERROR PLAYING"_s},
        {"TxtListaErros", &TxtListaErros, TxtListaErrosPt, u"Error list"_s},
        {"TxtMenuMinimizar", &TxtMenuMinimizar, TxtMenuMinimizarPt, u"Minimize"_s},
        {"TxtMenuMaximizar", &TxtMenuMaximizar, TxtMenuMaximizarPt, u"Maximize/Restore"_s},
        {"TxtMenuFechar", &TxtMenuFechar, TxtMenuFecharPt, u"Close or Hide"_s},
        {"TxtAbrirPlaylist", &TxtAbrirPlaylist, TxtAbrirPlaylistPt, u"Open Tavrino Playlist"_s},
        {"TxtAbrirFavoritos", &TxtAbrirFavoritos, TxtAbrirFavoritosPt, u"Open Tavrino Favorites Playlist"_s},
        {"TxtFiltroPlaylists", &TxtFiltroPlaylists, TxtFiltroPlaylistsPt, u"Playlists|*.orv3;*.orv3r;*.pls;*.m3u;*.m3u8|All files|*"_s},
        {"TxtAdicionarMusicas", &TxtAdicionarMusicas, TxtAdicionarMusicasPt, u"Add music"_s},
        {"TxtFiltroMusicas", &TxtFiltroMusicas, TxtFiltroMusicasPt, u"Music files|*.mp3;*.wma;*.wav;*.wave;*.aac;*.m4a;*.ogg;*.flac|All files|*"_s},
        {"TxtLocalizePasta", &TxtLocalizePasta, TxtLocalizePastaPt, TxtLocalizePastaPt},
        {"TxtExportarHTML", &TxtExportarHTML, TxtExportarHTMLPt, u"Export playlist as HTML Page"_s},
        {"TxtFiltroHTML", &TxtFiltroHTML, TxtFiltroHTMLPt, u"HTML Pages|*.htm|All files|*"_s},
        {"TxtSalvarPlaylist", &TxtSalvarPlaylist, TxtSalvarPlaylistPt, u"Save playlist"_s},
        {"TxtFiltroPlaylistMusica", &TxtFiltroPlaylistMusica, TxtFiltroPlaylistMusicaPt, u"Tavrino Playlists|*.orv3|PLS Playlists|*.pls|M3U Playlists|*.m3u|All files|*"_s},
        {"TxtFiltroPlaylistRadio", &TxtFiltroPlaylistRadio, TxtFiltroPlaylistRadioPt, u"Tavrino Radio Playlists|*.orv3r|PLS Playlists|*.pls|M3U Playlists|*.m3u|All files|*"_s},
        {"TxtSalvarGravacao", &TxtSalvarGravacao, TxtSalvarGravacaoPt, u"Save record"_s},
        {"TxtFiltroGravacao", &TxtFiltroGravacao, TxtFiltroGravacaoPt, u"Enter filename with proper extension!|*|MP3 Files|*.mp3|AAC Files|*.aac|M4A Files|*.m4a|WMA Files|*.wma|All files|*"_s},
        {"TxtNomeGravacao", &TxtNomeGravacao, TxtNomeGravacaoPt, u"Tavrino Recording"_s},
        {"TxtErro", &TxtErro, TxtErroPt, u"Error"_s},
        {"TxtAviso", &TxtAviso, TxtAvisoPt, u"Warning"_s},
        {"TxtConfirmacao", &TxtConfirmacao, TxtConfirmacaoPt, u"Confirm"_s},
        {"TxtPlaylist", &TxtPlaylist, TxtPlaylistPt, TxtPlaylistPt},
        {"TxtLimparListaAtual", &TxtLimparListaAtual, TxtLimparListaAtualPt, u"Do you want to clear current list?"_s},
        {"TxtCarregarFavoritos", &TxtCarregarFavoritos, TxtCarregarFavoritosPt, TxtCarregarFavoritosPt},
        {"TxtLimparLista", &TxtLimparLista, TxtLimparListaPt, u"Are you sure?"_s},
        {"TxtNumerosFaixas", &TxtNumerosFaixas, TxtNumerosFaixasPt, u"Keep tracks numbers?"_s},
        {"TxtMostrarCaminho", &TxtMostrarCaminho, TxtMostrarCaminhoPt, u"Do you want to display the full path also? Click No to display only the file names."_s},
        {"TxtAlgoErrado", &TxtAlgoErrado, TxtAlgoErradoPt, u"Oh oh, something was bad :("_s},
        {"TxtPastaJaExiste", &TxtPastaJaExiste, TxtPastaJaExistePt, TxtPastaJaExistePt},
        {"TxtIrParaPosicao", &TxtIrParaPosicao, TxtIrParaPosicaoPt, u"Go to position"_s},
        {"TxtNumeroMusica", &TxtNumeroMusica, TxtNumeroMusicaPt, u"Enter music number"_s},
        {"TxtAdicionarPasta", &TxtAdicionarPasta, TxtAdicionarPastaPt, u"Add folder"_s},
        {"TxtDigiteCaminho", &TxtDigiteCaminho, TxtDigiteCaminhoPt, TxtDigiteCaminhoPt},
        {"TxtTransparencia", &TxtTransparencia, TxtTransparenciaPt, u"Alpha Blend"_s},
        {"TxtValorTransparencia", &TxtValorTransparencia, TxtValorTransparenciaPt, TxtValorTransparenciaPt},
        {"TxtCertezaTransparencia", &TxtCertezaTransparencia, TxtCertezaTransparenciaPt, TxtCertezaTransparenciaPt},
        {"TxtFalhaURL", &TxtFalhaURL, TxtFalhaURLPt, TxtFalhaURLPt},
        {"TxtNaoTocou", &TxtNaoTocou, TxtNaoTocouPt, TxtNaoTocouPt},
        {"TxtPulando", &TxtPulando, TxtPulandoPt, TxtPulandoPt},
        {"TxtArquivoNaoExiste", &TxtArquivoNaoExiste, TxtArquivoNaoExistePt, u"File not found. Ele pode ter sido apagado do disco ou estar indisponível."_s},
        {"TxtArquivoWMA", &TxtArquivoWMA, TxtArquivoWMAPt, u"File format is WMA. Se ele tiver DMR o Tavrino não poderá tocá-lo mesmo. Se não for isso ele pode estar corrompido ou bloqueado por outro programa."_s},
    };
    return tabela;
}

void AplicaTextosEmIngles()
{
    for (const TextoNomeado& texto : TabelaDeTextos())
        *texto.variavel = texto.ingles;
}

namespace {

// "www.name.tld" shows as "name" and ".tld"; an address without a dot shows whole in the first.
std::pair<QString, QString> partesDoEndereco()
{
    QString address = EnderecoWeb();
    if (address.startsWith(u"www."_s, Qt::CaseInsensitive))
        address = address.mid(4);
    const qsizetype dot = address.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return {address, QString()};
    return {address.left(dot), address.mid(dot)};
}

}  // namespace

QString RelogioOciosoPrimeiraParte() { return partesDoEndereco().first; }
QString RelogioOciosoSegundaParte() { return partesDoEndereco().second; }
