// Skins: the commands that put a skin file on or off, and the colours of the window's own widgets.
#include "player/window/Tfrorv3.h"

#include "platform/BrowseFunc.h"
#include "platform/Contrast.h"
#include "platform/FileKind.h"
#include "platform/ListBox.h"
#include "platform/SkinEngine.h"
#include "player/playback/kivTracker.h"
#include "player/search/Search.h"
#include "player/window/WindowLook.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

namespace {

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
    return platform::programFolder() + QLatin1Char('/');
}

void Tfrorv3::colourWidgets(bool skin)
{
    const auto cor = [this](int index) { return look_->MotorSkin()->GetColor(index); };
    // The desktop's own colours, which the window wears without a skin.
    const QPalette sistema = QApplication::palette();
    const QColor faceDoBotao = palette().color(QPalette::Button);

    kivTracker1->setBackColor(skin ? cor(platform::SKIN_FORMCOLOR) : faceDoBotao);
    kivTracker1->setBorderColor(skin ? cor(platform::SKIN_FORMCOLOR) : QColor(Qt::black));
    kivTracker1->setTrackColor(skin ? cor(platform::SKIN_CONTROLFONTCOLOR) : QColor(0x80, 0x80, 0x80));
    kivTracker1->setThumbColor(skin ? cor(platform::SKIN_FORMCOLOR) : QColor(0xC0, 0xC0, 0xC0));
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
    const QFileInfo lembrado(look_->ArquivoSkin());
    QString proposto;
    if (lembrado.isFile() && QDir(lembrado.absolutePath()) != QDir(PastaDoPrograma()))
        proposto = lembrado.absoluteFilePath();
    else if (QFileInfo(pastaDosSkins + QStringLiteral("/default.ssk")).isFile())
        proposto = QStringLiteral("default.ssk");
    if (ShowOpenDialog(QStringLiteral("Skin"), proposto, pastaDosSkins, QStringLiteral("Skins do Tavrino / SuiSkin|*.ssk"),
                       QStringLiteral(".ssk"), this))
        look_->CarregaSkin(proposto);
}

void Tfrorv3::Desativarskin1Click() { look_->CarregaSkin(QStringLiteral("vazio")); }

void Tfrorv3::Padro2Click() { look_->CarregaSkin(PastaDoPrograma() + QStringLiteral("default.ssk")); }
