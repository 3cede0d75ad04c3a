// Settings and saved lists: read once while the window is created, written once while it is
// destroyed; nothing is saved in between.
#include "player/principal/Tfrorv3.h"
#include "player/principal/ArquivosDaListaCarregada.h"

#include "player/Texts.h"

#include "common/OrvUtil3.h"
#include "platform/Dialogs.h"
#include "platform/FileKind.h"
#include "platform/FileNameCodec.h"
#include "platform/ListBox.h"
#include "platform/PageControl.h"
#include "platform/ProfileFile.h"
#include "platform/TextFile.h"
#include "player/DefaultRadios.h"
#include "player/ListFile.h"
#include "player/UnitEQ.h"

#include <QCheckBox>
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QComboBox>
#include <QSignalBlocker>
#include <QCoreApplication>
#include <QTabWidget>
#include <QTimer>

#include <optional>
#include <cstdio>

QString ArquivoSkin;
int MusicaQTaTocando = -1;
QString ArquivoPlaylist;
QString ArquivoRadios;
QString ArquivoFavoritos;
QString ArquivoPastas;
QString ArquivoProcura;
bool NuncaMudarDeMusica = false;
bool Aleatorio = false;
bool RepetirTudo = true;
bool RepetirSelecionada = false;
bool IgnorarURLs = true;
bool SegundoAtual = true;
bool NuncaPararGrava = true;
bool MonitorarPastas = true;
int ModoJanela = 0;
int ValorEq1 = 15;
int ValorEq2 = 15;
int ValorEq3 = 15;
int ValorEq4 = 20;

namespace {

const QString Secao = QStringLiteral("orv3");

// The entries of a saved list; nothing when the file does not exist or cannot be read. An
// unreadable file is remembered, so the user hears of it and shutdown leaves it alone.
std::optional<QStringList> LeListaSalva(const QString& path, QStringList& naoLidas)
{
    if (!platform::fileExists(path))
        return std::nullopt;
    std::optional<QStringList> entries = ListFile::read(path);
    if (!entries)
        naoLidas.append(path);
    return entries;
}

void CarregaListaSalva(platform::ListBox* box, const QString& path, QStringList& naoLidas)
{
    if (!platform::fileExists(path))
        return;
    std::optional<platform::TextRows> entries = ListFile::readRows(path);
    if (!entries) {
        naoLidas.append(path);
        return;
    }
    box->Items().setRows(std::move(*entries));
    box->SetItemIndex(0);
}

void MarcaMenu(QAction* action, bool on)
{
    action->setCheckable(true);
    action->setChecked(on);
}

}  // namespace

namespace {

// The files the player keeps in its configuration folder.
const QString NomePlaylist = QStringLiteral("playlist.orv3");
const QString NomeProcura = QStringLiteral("procura.txt");
const QString NomeRadios = QStringLiteral("webradio.orv3r");
const QString NomeFavoritos = QStringLiteral("favoritos.orv3");
const QString NomePastas = QStringLiteral("pastas.txt");

}  // namespace

void Tfrorv3::CarregaConfig()
{
    ListasNaoLidas.clear();
    const QString pasta = GetConfigFolder();
    // A save cut short (the process killed while writing) leaves its new file beside the old one.
    platform::TextFile::removeStaleTemporaries(
        pasta, {NomePlaylist, NomeProcura, NomeRadios, NomeFavoritos, NomePastas,
                GetConfigFile().section(QLatin1Char('/'), -1), TfrmEqualizador::NomeDoArquivoEq()});
    if (platform::fileKind(pasta) != platform::FileKind::Directory && PastaDeConfigQueFalhou != pasta) {
        PastaDeConfigQueFalhou = pasta;
        const QString texto =
            Ingles ? QStringLiteral("The settings folder could not be created; nothing of this run will be saved:\n\n%1")
                   : QStringLiteral("A pasta de configurações não pôde ser criada; nada desta execução será "
                                    "salvo:\n\n%1");
        platform::Dialogs::instance().messageBox(this, texto.arg(platform::displayFileName(pasta)),
                                                 QStringLiteral("Orv Tavrino"), platform::MB_ICONERROR);
    }

    ArquivoPlaylist = pasta + NomePlaylist;
    CarregaListaSalva(lista, ArquivoPlaylist, ListasNaoLidas);

    ArquivoProcura = pasta + NomeProcura;
    if (const std::optional<QStringList> sugestoes = LeListaSalva(ArquivoProcura, ListasNaoLidas)) {
        // Suggestions only: the search text stays empty, and filling the box is no typing.
        const QSignalBlocker semBusca(procura);
        procura->clear();
        procura->addItems(*sugestoes);
        procura->setCurrentIndex(-1);
        procura->clearEditText();
    }

    ArquivoRadios = pasta + NomeRadios;
    if (listaRadios->Count() == 0)
        listaRadios->Items().setItems(DefaultRadios());
    CarregaListaSalva(listaRadios, ArquivoRadios, ListasNaoLidas);

    ArquivoFavoritos = pasta + NomeFavoritos;
    CarregaListaSalva(listaFavoritos, ArquivoFavoritos, ListasNaoLidas);

    ArquivoPastas = pasta + NomePastas;

    barraVolume->setRange(0, 100);

    const QString arquivoConfig = GetConfigFile();
    const platform::ProfileFile ini(arquivoConfig);
    if (!ini.Readable())
        ListasNaoLidas.append(arquivoConfig);
    lista->SetItemIndex(ini.ReadInteger(Secao, QStringLiteral("musica"), 0));
    listaRadios->SetItemIndex(ini.ReadInteger(Secao, QStringLiteral("radio"), 0));
    Ingles = ini.ReadBool(Secao, QStringLiteral("en"), true);
    Suggestabettertranslation1->setVisible(Ingles);
    DefineTransparencia(ini.ReadInteger(Secao, QStringLiteral("transparencia"), AlphaBlendValue));
    DefinePosicaoVolume(ini.ReadInteger(Secao, QStringLiteral("volume"), 100));
    // With no page shown, a click on the highlighted tab has to bring its page back.
    connect(abas, &QTabWidget::tabBarClicked, this, &Tfrorv3::MostraAba);
    MostraAba(ini.ReadInteger(Secao, QStringLiteral("aba"), 0));
    SairAoFechar = ini.ReadBool(Secao, QStringLiteral("sairaofechar"), false);
    NuncaMudarDeMusica = ini.ReadBool(Secao, QStringLiteral("nuncamudarmusica"), false);
    Aleatorio = ini.ReadBool(Secao, QStringLiteral("aleatorio"), false);
    RepetirTudo = ini.ReadBool(Secao, QStringLiteral("repetirtudo"), true);
    RepetirSelecionada = ini.ReadBool(Secao, QStringLiteral("repeteselecionada"), false);
    IgnorarURLs = ini.ReadBool(Secao, QStringLiteral("ignorarurls"), true);
    SegundoAtual = ini.ReadBool(Secao, QStringLiteral("segundoatual"), true);
    NuncaPararGrava = ini.ReadBool(Secao, QStringLiteral("nuncaparargrav"), true);
    chkNuncaPararGrava->setChecked(NuncaPararGrava);
    // From here on every add path refuses what a list already holds.
    EvitaRepetidos = true;
    MonitorarPastas = ini.ReadBool(Secao, QStringLiteral("monitorarpastas"), true);
    chkMonitorarPastas->setChecked(MonitorarPastas);
    DefineIntervaloBusca(ini.ReadInteger(Secao, QStringLiteral("tempobusca"), 300));
    ModoJanela = ini.ReadInteger(Secao, QStringLiteral("modo"), 0);
    ValorEq1 = ini.ReadInteger(Secao, QStringLiteral("eq1"), 15);
    ValorEq2 = ini.ReadInteger(Secao, QStringLiteral("eq2"), 15);
    ValorEq3 = ini.ReadInteger(Secao, QStringLiteral("eq3"), 15);
    ValorEq4 = ini.ReadInteger(Secao, QStringLiteral("eq4"), 20);
    if (ini.ReadBool(Secao, QStringLiteral("tanotopo"), false))
        DefineSempreNoTopo(true);
    ArquivoSkin = ini.ReadString(Secao, QStringLiteral("tema"), PastaDoPrograma() + QStringLiteral("default.ssk"));

    MostraConfigNosBotoes();

    CarregaListaSalva(listaPastas, ArquivoPastas, ListasNaoLidas);
    // The first search then finds the files known and asks only about the rest.
    for (platform::ListBox* Tfrorv3::*box : {&Tfrorv3::lista, &Tfrorv3::listaFavoritos}) {
        try {
            AprendeArquivosDaLista(*this, box, scanHandOver_);
        } catch (...) {
            break;  // no thread could be started: the search asks as it goes
        }
    }
    if (platform::fileExists(ArquivoPastas) && MonitorarPastas) {
        TimerVaiCarregarPastas->setSingleShot(true);
        TimerVaiCarregarPastas->start(1000);
    }

    if (Ingles)
        CarregaLinguagemX();
    if (ModoJanela == 1)
        TrocaModo(1);

    if (!ListasNaoLidas.isEmpty()) {
        const QString texto =
            Ingles ? QStringLiteral("These saved files could not be read. They are kept as they are and will not be "
                                    "overwritten when the program closes:\n\n%1")
                   : QStringLiteral("Estes arquivos salvos não puderam ser lidos. Eles ficam como estão e não serão "
                                    "gravados por cima quando o programa fechar:\n\n%1");
        platform::Dialogs::instance().messageBox(this, texto.arg(platform::displayFileName(ListasNaoLidas.join(QLatin1Char('\n')))),
                                                 QStringLiteral("Orv Tavrino"), platform::MB_ICONWARNING);
    }
}

void Tfrorv3::MostraConfigNosBotoes()
{
    MarcaMenu(menununcamudarmusica, NuncaMudarDeMusica);
    MarcaMenu(sairnoxmenu, SairAoFechar);
    MarcaMenu(menuigurl, IgnorarURLs);
    DefineNegrito(btRepetir, RepetirSelecionada);
    DefineNegrito(btAleatorio, Aleatorio);
    DefineNegrito(btRepetirTudo, RepetirTudo);
    DefineNegrito(btSmpNoTopo, SempreNoTopo());
}

QStringList Tfrorv3::SalvaListas()
{
    struct ListaSalva {
        const QString& arquivo;
        QStringList itens;
    };
    QStringList sugestoes;
    for (int i = 0; i < procura->count(); ++i)
        sugestoes.append(procura->itemText(i));
    const ListaSalva listas[] = {
        {ArquivoPlaylist, lista->Items().items()},
        {ArquivoRadios, listaRadios->Items().items()},
        {ArquivoFavoritos, listaFavoritos->Items().items()},
        {ArquivoPastas, listaPastas->Items().items()},
        {ArquivoProcura, sugestoes},
    };
    QStringList naoGravados;
    for (const ListaSalva& salva : listas) {
        if (salva.arquivo.isEmpty() || ListasNaoLidas.contains(salva.arquivo))
            continue;  // never loaded in this run, so the file on disk is still the user's
        if (!ListFile::write(salva.arquivo, salva.itens))
            naoGravados.append(salva.arquivo);
    }
    return naoGravados;
}

bool Tfrorv3::SalvaConfig()
{
    platform::ProfileFile ini(GetConfigFile());
    ini.WriteInteger(Secao, QStringLiteral("musica"), MusicaQTaTocando >= 0 ? MusicaQTaTocando : lista->ItemIndex());
    ini.WriteInteger(Secao, QStringLiteral("radio"), listaRadios->ItemIndex());
    ini.WriteInteger(Secao, QStringLiteral("transparencia"), AlphaBlendValue);
    ini.WriteInteger(Secao, QStringLiteral("volume"), PosicaoVolume());
    ini.WriteInteger(Secao, QStringLiteral("largura"), width());
    ini.WriteInteger(Secao, QStringLiteral("altura"), height());
    ini.WriteInteger(Secao, QStringLiteral("top"), y());
    ini.WriteInteger(Secao, QStringLiteral("left"), x());
    ini.WriteInteger(Secao, QStringLiteral("eq1"), ValorEq1);
    ini.WriteInteger(Secao, QStringLiteral("eq2"), ValorEq2);
    ini.WriteInteger(Secao, QStringLiteral("eq3"), ValorEq3);
    ini.WriteInteger(Secao, QStringLiteral("eq4"), ValorEq4);
    ini.WriteString(Secao, QStringLiteral("tema"), ArquivoSkin);
    ini.WriteInteger(Secao, QStringLiteral("tempobusca"), IntervaloBusca());
    ini.WriteInteger(Secao, QStringLiteral("modo"), ModoJanela);
    ini.WriteBool(Secao, QStringLiteral("en"), Ingles);
    ini.WriteInteger(Secao, QStringLiteral("aba"), AbaMostrada());
    ini.WriteBool(Secao, QStringLiteral("sairaofechar"), SairAoFechar);
    ini.WriteBool(Secao, QStringLiteral("nuncamudarmusica"), NuncaMudarDeMusica);
    ini.WriteBool(Secao, QStringLiteral("aleatorio"), Aleatorio);
    ini.WriteBool(Secao, QStringLiteral("repetirtudo"), RepetirTudo);
    ini.WriteBool(Secao, QStringLiteral("tanotopo"), SempreNoTopo());
    ini.WriteBool(Secao, QStringLiteral("repeteselecionada"), RepetirSelecionada);
    ini.WriteBool(Secao, QStringLiteral("ignorarurls"), IgnorarURLs);
    ini.WriteBool(Secao, QStringLiteral("segundoatual"), SegundoAtual);
    ini.WriteBool(Secao, QStringLiteral("nuncaparargrav"), NuncaPararGrava);
    ini.WriteBool(Secao, QStringLiteral("monitorarpastas"), MonitorarPastas);
    return ini.UpdateFile();
}

void Tfrorv3::AvisaArquivosNaoGravados(const QStringList& arquivos)
{
    // What sits in a configuration folder that could not be made was reported at start-up.
    QStringList novos;
    for (const QString& arquivo : arquivos)
        if (PastaDeConfigQueFalhou.isEmpty() || !arquivo.startsWith(PastaDeConfigQueFalhou))
            novos.append(platform::displayFileName(arquivo));
    if (novos.isEmpty())
        return;
    const QString lista = novos.join(QLatin1Char('\n'));
    if (SessaoTerminando) {
        // Nobody is left to answer a window while the desktop session ends.
        std::fprintf(stderr, "tavrino: could not save %s\n", novos.join(QStringLiteral(", ")).toUtf8().constData());
        return;
    }
    const QString texto = Ingles ? QStringLiteral("These files could not be saved; what they held in this run is lost:\n\n%1")
                                 : QStringLiteral("Estes arquivos não puderam ser gravados; o que eles tinham nesta "
                                                  "execução se perdeu:\n\n%1");
    platform::Dialogs::instance().messageBox(nullptr, texto.arg(lista), QStringLiteral("Orv Tavrino"),
                                             platform::MB_ICONERROR);
}

void Tfrorv3::DefineTransparencia(int value)
{
    // Only the low 8 bits count, as the saved value is a byte.
    AlphaBlendValue = value & 0xFF;
    AlphaBlend = AlphaBlendValue < 255;
    setWindowOpacity(AlphaBlend ? AlphaBlendValue / 255.0 : 1.0);
}

int Tfrorv3::PosicaoVolume() const { return barraVolume->value(); }

void Tfrorv3::DefinePosicaoVolume(int position) { barraVolume->setValue(qBound(0, position, 100)); }

int Tfrorv3::IntervaloBusca() const { return timerBusca->interval(); }

void Tfrorv3::DefineIntervaloBusca(int milliseconds) { timerBusca->setInterval(qMax(0, milliseconds)); }

bool Tfrorv3::SempreNoTopo() const { return windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

void Tfrorv3::DefineSempreNoTopo(bool on)
{
    const bool visivel = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visivel)
        show();  // a changed window flag hides the window
}

int Tfrorv3::AbaMostrada() const
{
    const QWidget* pagina = abas->currentWidget();
    return pagina && !pagina->isHidden() ? abas->currentIndex() : -1;
}

void Tfrorv3::MostraAba(int index)
{
    auto* paginas = qobject_cast<platform::PageControl*>(abas);
    if (index < 0 || index >= abas->count()) {
        if (QWidget* pagina = abas->currentWidget())
            pagina->hide();
        // With no page shown, no tab may look chosen.
        if (paginas)
            paginas->pageTabBar()->setNoneSelected(true);
        return;
    }
    abas->setCurrentIndex(index);
    abas->currentWidget()->show();
    if (paginas)
        paginas->pageTabBar()->setNoneSelected(false);
}
