// Settings and saved lists: read once while the window is created, written once while it is
// destroyed; nothing is saved in between.
#include "player/window/Tfrorv3.h"

#include "player/playback/Playback.h"
#include "player/window/WindowLook.h"

#include "player/texts/Texts.h"

#include "common/OrvUtil3.h"
#include "platform/Dialogs.h"
#include "platform/FileKind.h"
#include "platform/FileNameCodec.h"
#include "platform/ListBox.h"
#include "platform/PageControl.h"
#include "platform/ProfileFile.h"
#include "platform/TextFile.h"
#include "player/lists/Lists.h"
#include "player/playback/UnitEQ.h"
#include "player/radio/DefaultRadios.h"
#include "player/search/Search.h"

#include <QCheckBox>
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QCoreApplication>
#include <QTabWidget>
#include <QTimer>

#include <optional>
#include <cstdio>


namespace {

// Restores the window from the settings file and the list files, and writes the settings back
// under one section. Loading depends on its order: the lists are filled before the saved rows are
// selected, the settings then go to settings_ or to the object that holds them, and the buttons
// are matched to them afterwards. SalvaConfig collects the values from those same places, so a key
// read in one method and written in the other must keep the same name in both. Files that could
// not be read or saved are gathered and reported together.
const QString Secao = QStringLiteral("orv3");

void MarcaMenu(QAction* action, bool on)
{
    // Comes first, as a check mark needs a checkable action.
    action->setCheckable(true);
    action->setChecked(on);
}

}  // namespace

void Tfrorv3::CarregaConfig()
{
    const QString pasta = GetConfigFolder();
    // Set before anything is loaded, as the loads below ask Lists for the paths of its files.
    lists().DefinePastaDasListas(pasta);
    // A save cut short (the process killed while writing) leaves its new file beside the old one.
    platform::TextFile::removeStaleTemporaries(
        pasta, Lists::NomesDosArquivos() << GetConfigFile().section(QLatin1Char('/'), -1)
                                         << TfrmEqualizador::NomeDoArquivoEq());
    // The failed folder is remembered, so the same one is not reported twice and
    // AvisaArquivosNaoGravados can leave out the files in it.
    if (platform::fileKind(pasta) != platform::FileKind::Directory && PastaDeConfigQueFalhou != pasta) {
        PastaDeConfigQueFalhou = pasta;
        // The saved language is read further down, so the value Ingles already has picks the text
        // here.
        const QString texto =
            Ingles ? QStringLiteral("The settings folder could not be created; nothing of this run will be saved:\n\n%1")
                   : QStringLiteral("A pasta de configurações não pôde ser criada; nada desta execução será "
                                    "salvo:\n\n%1");
        platform::Dialogs::instance().messageBox(this, texto.arg(platform::displayFileName(pasta)),
                                                 QStringLiteral("Orv Tavrino"), platform::MB_ICONERROR);
    }

    // Repeated entries are refused only from setEvitaRepetidos on, further down, after the music,
    // the stations and the favourites have been loaded.
    lists().CarregaListaSalva(Lists::ListId::Music, lists().ArquivoPlaylist());

    // Without a result the search keeps the suggestions it has.
    if (const std::optional<QStringList> sugestoes = lists().LeListaSalva(lists().ArquivoProcura(), Search::MaxSuggestions))
        search().setSuggestions(*sugestoes);

    // The built-in stations go in before the saved ones are loaded, and only into an empty list.
    if (listaRadios->Count() == 0)
        lists().replaceEntries(Lists::ListId::Radios, DefaultRadios());
    lists().CarregaListaSalva(Lists::ListId::Radios, lists().ArquivoRadios());

    lists().CarregaListaSalva(Lists::ListId::Favourites, lists().ArquivoFavoritos());

    // The range must be set before the volume is restored, because the slider cuts a value to its
    // range: Qt's own range ends at 99, and a saved 100 would become 99.
    barraVolume->setRange(0, 100);

    const QString arquivoConfig = GetConfigFile();
    const platform::ProfileFile ini(arquivoConfig);
    // Noted together with the unread lists, so the one warning at the end names this file too.
    if (!ini.Readable())
        lists().AnotaNaoLida(arquivoConfig);
    // The saved rows can be selected only now that both lists are filled. Without a saved value
    // the first row is taken.
    lista->SetItemIndex(ini.ReadInteger(Secao, QStringLiteral("musica"), 0));
    listaRadios->SetItemIndex(ini.ReadInteger(Secao, QStringLiteral("radio"), 0));
    // Must be known before the calls that depend on the language, here and at the end of this
    // method.
    Ingles = ini.ReadBool(Secao, QStringLiteral("en"), true);
    AplicaIdiomaDoQt();
    Suggestabettertranslation1->setVisible(Ingles);
    // The present value serves as the default, so a file without this key changes nothing.
    look_->DefineTransparencia(ini.ReadInteger(Secao, QStringLiteral("transparencia"), look_->AlphaBlendValue()));
    DefinePosicaoVolume(ini.ReadInteger(Secao, QStringLiteral("volume"), 100));
    // With no page shown, a click on the highlighted tab has to bring its page back.
    connect(abas, &QTabWidget::tabBarClicked, this, &Tfrorv3::MostraAba);
    // The saved value can be -1, written when no page was shown; MostraAba takes it and brings
    // that state back.
    MostraAba(ini.ReadInteger(Secao, QStringLiteral("aba"), 0));
    settings_.SairAoFechar = ini.ReadBool(Secao, QStringLiteral("sairaofechar"), false);
    settings_.NuncaMudarDeMusica = ini.ReadBool(Secao, QStringLiteral("nuncamudarmusica"), false);
    settings_.Aleatorio = ini.ReadBool(Secao, QStringLiteral("aleatorio"), false);
    settings_.RepetirTudo = ini.ReadBool(Secao, QStringLiteral("repetirtudo"), true);
    settings_.RepetirSelecionada = ini.ReadBool(Secao, QStringLiteral("repeteselecionada"), false);
    settings_.IgnorarURLs = ini.ReadBool(Secao, QStringLiteral("ignorarurls"), true);
    settings_.SegundoAtual = ini.ReadBool(Secao, QStringLiteral("segundoatual"), true);
    settings_.NuncaPararGrava = ini.ReadBool(Secao, QStringLiteral("nuncaparargrav"), true);
    chkNuncaPararGrava->setChecked(settings_.NuncaPararGrava);
    // From here on every add path refuses what a list already holds.
    lists().setEvitaRepetidos(true);
    settings_.MonitorarPastas = ini.ReadBool(Secao, QStringLiteral("monitorarpastas"), true);
    chkMonitorarPastas->setChecked(settings_.MonitorarPastas);
    DefineIntervaloBusca(ini.ReadInteger(Secao, QStringLiteral("tempobusca"), 300));
    settings_.ModoJanela = ini.ReadInteger(Secao, QStringLiteral("modo"), 0);
    settings_.ValorEq1 = ini.ReadInteger(Secao, QStringLiteral("eq1"), 15);
    settings_.ValorEq2 = ini.ReadInteger(Secao, QStringLiteral("eq2"), 15);
    settings_.ValorEq3 = ini.ReadInteger(Secao, QStringLiteral("eq3"), 15);
    settings_.ValorEq4 = ini.ReadInteger(Secao, QStringLiteral("eq4"), 20);
    if (ini.ReadBool(Secao, QStringLiteral("tanotopo"), false))
        DefineSempreNoTopo(true);
    look_->DefineArquivoSkin(ini.ReadString(Secao, QStringLiteral("tema"), PastaDoPrograma() + QStringLiteral("default.ssk")));

    // Has to follow the reading of all the settings it shows, the stay-on-top flag included.
    MostraConfigNosBotoes();

    lists().CarregaListaSalva(Lists::ListId::Folders, lists().ArquivoPastas());
    // The first search then finds the files known and asks only about the rest.
    for (const Lists::ListId list : {Lists::ListId::Music, Lists::ListId::Favourites})
        if (!lists().learnFileKinds(list))
            break;
    if (platform::fileExists(lists().ArquivoPastas()) && settings_.MonitorarPastas) {
        // The scan runs from the event loop one second later and not inside this method; the
        // timer's handler then tests the setting again.
        TimerVaiCarregarPastas->setSingleShot(true);
        TimerVaiCarregarPastas->start(1000);
    }

    if (Ingles)
        CarregaLinguagemX();
    // Only the value 1 asks for a change of mode here; with any other the window stays as it is.
    if (settings_.ModoJanela == 1)
        look_->TrocaModo(1);

    // Asked last, when each load above has had its chance to add a file to the list.
    const QStringList& naoLidas = lists().ListasNaoLidas();
    if (!naoLidas.isEmpty()) {
        const QString texto =
            Ingles ? QStringLiteral("These saved files could not be read. They are kept as they are and will not be "
                                    "overwritten when the program closes:\n\n%1")
                   : QStringLiteral("Estes arquivos salvos não puderam ser lidos. Eles ficam como estão e não serão "
                                    "gravados por cima quando o programa fechar:\n\n%1");
        platform::Dialogs::instance().messageBox(this, texto.arg(platform::displayFileName(naoLidas.join(QLatin1Char('\n')))),
                                                 QStringLiteral("Orv Tavrino"), platform::MB_ICONWARNING);
    }
}

// Carries the settings one way, to check marks in the menus and bold text on the buttons. It does
// not follow later changes by itself.
void Tfrorv3::MostraConfigNosBotoes()
{
    MarcaMenu(menununcamudarmusica, settings_.NuncaMudarDeMusica);
    MarcaMenu(sairnoxmenu, settings_.SairAoFechar);
    MarcaMenu(menuigurl, settings_.IgnorarURLs);
    DefineNegrito(btRepetir, settings_.RepetirSelecionada);
    DefineNegrito(btAleatorio, settings_.Aleatorio);
    DefineNegrito(btRepetirTudo, settings_.RepetirTudo);
    DefineNegrito(btSmpNoTopo, SempreNoTopo());
}

bool Tfrorv3::SalvaConfig()
{
    platform::ProfileFile ini(GetConfigFile());
    // The playing row goes before the selected one, so the next start selects what was playing:
    // with row 7 playing and row 2 selected, 7 is saved; with nothing playing, 2.
    ini.WriteInteger(Secao, QStringLiteral("musica"), playback_->MusicaQTaTocando() >= 0 ? playback_->MusicaQTaTocando() : lista->ItemIndex());
    ini.WriteInteger(Secao, QStringLiteral("radio"), listaRadios->ItemIndex());
    ini.WriteInteger(Secao, QStringLiteral("transparencia"), look_->AlphaBlendValue());
    ini.WriteInteger(Secao, QStringLiteral("volume"), PosicaoVolume());
    ini.WriteInteger(Secao, QStringLiteral("largura"), width());
    ini.WriteInteger(Secao, QStringLiteral("altura"), height());
    ini.WriteInteger(Secao, QStringLiteral("top"), y());
    ini.WriteInteger(Secao, QStringLiteral("left"), x());
    ini.WriteInteger(Secao, QStringLiteral("eq1"), settings_.ValorEq1);
    ini.WriteInteger(Secao, QStringLiteral("eq2"), settings_.ValorEq2);
    ini.WriteInteger(Secao, QStringLiteral("eq3"), settings_.ValorEq3);
    ini.WriteInteger(Secao, QStringLiteral("eq4"), settings_.ValorEq4);
    ini.WriteString(Secao, QStringLiteral("tema"), look_->ArquivoSkin());
    // The search and look_ must still exist when the settings are saved, since the interval, the
    // skin and the transparency are read from them.
    ini.WriteInteger(Secao, QStringLiteral("tempobusca"), IntervaloBusca());
    ini.WriteInteger(Secao, QStringLiteral("modo"), settings_.ModoJanela);
    ini.WriteBool(Secao, QStringLiteral("en"), Ingles);
    ini.WriteInteger(Secao, QStringLiteral("aba"), AbaMostrada());
    ini.WriteBool(Secao, QStringLiteral("sairaofechar"), settings_.SairAoFechar);
    ini.WriteBool(Secao, QStringLiteral("nuncamudarmusica"), settings_.NuncaMudarDeMusica);
    ini.WriteBool(Secao, QStringLiteral("aleatorio"), settings_.Aleatorio);
    ini.WriteBool(Secao, QStringLiteral("repetirtudo"), settings_.RepetirTudo);
    ini.WriteBool(Secao, QStringLiteral("tanotopo"), SempreNoTopo());
    ini.WriteBool(Secao, QStringLiteral("repeteselecionada"), settings_.RepetirSelecionada);
    ini.WriteBool(Secao, QStringLiteral("ignorarurls"), settings_.IgnorarURLs);
    ini.WriteBool(Secao, QStringLiteral("segundoatual"), settings_.SegundoAtual);
    ini.WriteBool(Secao, QStringLiteral("nuncaparargrav"), settings_.NuncaPararGrava);
    ini.WriteBool(Secao, QStringLiteral("monitorarpastas"), settings_.MonitorarPastas);
    // This one result stands for the whole save; the writes above report nothing themselves.
    return ini.UpdateFile();
}

void Tfrorv3::AvisaArquivosNaoGravados(const QStringList& arquivos)
{
    // What sits in a configuration folder that could not be made was reported at start-up.
    QStringList novos;
    // The test for an empty folder has to come first: every text starts with the empty one, so
    // without it all the files would be left out when no folder had failed.
    for (const QString& arquivo : arquivos)
        if (PastaDeConfigQueFalhou.isEmpty() || !arquivo.startsWith(PastaDeConfigQueFalhou))
            novos.append(platform::displayFileName(arquivo));
    if (novos.isEmpty())
        return;
    const QString lista = novos.join(QLatin1Char('\n'));
    if (sessaoTerminando_) {
        // Nobody is left to answer a window while the desktop session ends.
        std::fprintf(stderr, "tavrino: could not save %s\n", novos.join(QStringLiteral(", ")).toUtf8().constData());
        return;
    }
    const QString texto = Ingles ? QStringLiteral("These files could not be saved; what they held in this run is lost:\n\n%1")
                                 : QStringLiteral("Estes arquivos não puderam ser gravados; o que eles tinham nesta "
                                                  "execução se perdeu:\n\n%1");
    // The box has no owner, because the window is being destroyed when its files are saved.
    platform::Dialogs::instance().messageBox(nullptr, texto.arg(lista), QStringLiteral("Orv Tavrino"),
                                             platform::MB_ICONERROR);
}

int Tfrorv3::PosicaoVolume() const { return barraVolume->value(); }

// Values outside the range are cut to it: 150 becomes 100 and -5 becomes 0.
void Tfrorv3::DefinePosicaoVolume(int position) { barraVolume->setValue(qBound(0, position, 100)); }

int Tfrorv3::IntervaloBusca() const { return search().interval(); }

void Tfrorv3::DefineIntervaloBusca(int milliseconds) { search().setInterval(milliseconds); }

bool Tfrorv3::SempreNoTopo() const { return windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

void Tfrorv3::DefineSempreNoTopo(bool on)
{
    // Read before the flag changes, since the change hides the window. A window that was already
    // hidden, as it can be during start-up, must not appear because of this call.
    const bool visivel = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visivel)
        show();  // a changed window flag hides the window
}

// The tab widget keeps a current page even after MostraAba has hidden it, so the hidden page is
// what tells that none is shown. isHidden is asked because isVisible would also be false while the
// whole window is hidden, and the saved tab would be lost.
int Tfrorv3::AbaMostrada() const
{
    const QWidget* pagina = abas->currentWidget();
    return pagina && !pagina->isHidden() ? abas->currentIndex() : -1;
}

void Tfrorv3::MostraAba(int index)
{
    // Null when the tabs are a plain QTabWidget; pages are then still shown and hidden, and only
    // the marking of the tabs is left out.
    auto* paginas = qobject_cast<platform::PageControl*>(abas);
    // Any index outside the tabs, not just -1, means that no page is to be shown.
    if (index < 0 || index >= abas->count()) {
        if (QWidget* pagina = abas->currentWidget())
            pagina->hide();
        // With no page shown, no tab may look chosen.
        if (paginas)
            paginas->pageTabBar()->setNoneSelected(true);
        return;
    }
    abas->setCurrentIndex(index);
    // Needed even when the index was already current: setCurrentIndex then changes nothing, and a
    // page hidden by an earlier call would stay hidden.
    abas->currentWidget()->show();
    if (paginas)
        paginas->pageTabBar()->setNoneSelected(false);
}
