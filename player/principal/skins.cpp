// Skins and colours: putting a skin file on or off, and the colours of the player's own drawing.
#include "player/principal/Tfrorv3.h"

#include "platform/Contrast.h"
#include "platform/ListBox.h"
#include "platform/SkinEngine.h"
#include "player/BrowseFunc.h"
#include "player/kivTracker.h"
#include "player/search/Search.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

namespace {

const QString SemSkin = QStringLiteral("vazio");

// The fill of a text field, with text that can be read on it.
void DefineCorDeFundo(QWidget* widget, const QColor& colour, const QColor& text)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Text, platform::readableTextOn(colour, text));
    widget->setPalette(palette);
}

}  // namespace

QString Tfrorv3::PastaDoPrograma()
{
    if (!PastaDoProgramaDeTeste.isEmpty())
        return PastaDoProgramaDeTeste;
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

void Tfrorv3::CarregaSkin(const QString& file)
{
    const auto trazParaFrente = [this] {
        if (isVisible()) {
            raise();
            activateWindow();
        }
    };

    if (file.isEmpty() || file.toUpper() == SemSkin.toUpper()) {
        MotorSkin->setActive(false);
        MotorSkin->setSkinFile(QString());
        ColoreComponentes(false);
        ArquivoSkin = SemSkin;
        if (ModoCompacto)
            TrocaModo(1);
        trazParaFrente();
        return;
    }

    const QFileInfo info(file);
    if (!info.exists() || info.isDir()) {
        const QString padrao = PastaDoPrograma() + QStringLiteral("default.ssk");
        CarregaSkin(QFileInfo(padrao).isFile() ? padrao : SemSkin);
        return;
    }

    // Nothing is drawn while the colours change, so the window is never seen half dressed.
    setUpdatesEnabled(false);
    MotorSkin->setActive(false);
    MotorSkin->setSkinFile(file);
    MotorSkin->setActive(true);
    if (!MotorSkin->Active()) {
        // Not a skin: the window goes on unskinned, all of it, and the remembered skin stays.
        MotorSkin->setSkinFile(QString());
        ColoreComponentes(false);
    } else {
        ColoreComponentes(true);
        if (ModoCompacto)
            TrocaModo(1);
        ArquivoSkin = file;
    }
    setUpdatesEnabled(true);
    update();
    trazParaFrente();
}

void Tfrorv3::ColoreComponentes(bool skin)
{
    const auto cor = [this](int index) { return MotorSkin->GetColor(index); };
    // The desktop's own colours, which the window wears without a skin.
    const QPalette sistema = QApplication::palette();
    const QColor faceDoBotao = palette().color(QPalette::Button);

    kivTracker1->setBackColor(skin ? cor(platform::SKIN_FORMCOLOR) : faceDoBotao);
    kivTracker1->setBorderColor(skin ? cor(platform::SKIN_FORMCOLOR) : QColor(Qt::black));
    kivTracker1->setTrackColor(skin ? cor(platform::SKIN_CONTROLFONTCOLOR) : QColor(0x80, 0x80, 0x80));
    kivTracker1->setThumbColor(skin ? cor(platform::SKIN_FORMCOLOR) : QColor(0xC0, 0xC0, 0xC0));
    CorFundoTocando = skin ? cor(platform::SKIN_SELECTEDMENUCOLOR) : QColor(Qt::black);
    CorTextoTocando = skin ? cor(platform::SKIN_SELECTEDMENUFONTCOLOR) : QColor(Qt::yellow);
    const QColor corDaBusca = skin ? cor(platform::SKIN_FORMCOLOR) : sistema.color(QPalette::Base);

    for (platform::ListBox* list : {lista, listaRadios, listaFavoritos, listaPastas, listaTocadas}) {
        QPalette colours = list->palette();
        colours.setColor(QPalette::Base, skin ? cor(platform::SKIN_FORMCOLOR) : sistema.color(QPalette::Base));
        colours.setColor(QPalette::Text, skin ? cor(platform::SKIN_CONTROLFONTCOLOR) : sistema.color(QPalette::Text));
        list->setPalette(colours);
    }
    search().setCorNormalBusca(corDaBusca);
    DefineCorDeFundo(ed_ProxyServer, corDaBusca, palette().color(QPalette::Text));
}

void Tfrorv3::Selecionarskin1Click()
{
    // The chooser opens among the skins. A skin of the user's own, kept elsewhere, is proposed
    // where it is; the copy of the default beside the program is not a place to choose from.
    const QString pastaDosSkins = PastaDoPrograma() + QStringLiteral("skins");
    const QFileInfo lembrado(ArquivoSkin);
    QString proposto;
    if (lembrado.isFile() && QDir(lembrado.absolutePath()) != QDir(PastaDoPrograma()))
        proposto = lembrado.absoluteFilePath();
    else if (QFileInfo(pastaDosSkins + QStringLiteral("/default.ssk")).isFile())
        proposto = QStringLiteral("default.ssk");
    if (ShowOpenDialog(QStringLiteral("Skin"), proposto, pastaDosSkins, QStringLiteral("Skins do Tavrino / SuiSkin|*.ssk"),
                       QStringLiteral(".ssk"), this))
        CarregaSkin(proposto);
}

void Tfrorv3::Desativarskin1Click() { CarregaSkin(SemSkin); }

void Tfrorv3::Padro2Click() { CarregaSkin(PastaDoPrograma() + QStringLiteral("default.ssk")); }
