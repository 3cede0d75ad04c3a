// The About box, the link to the video player's page and the options dialog.
#include "player/window/Tfrorv3.h"

#include "player/window/WindowLook.h"

#include "common/OrvUtil3.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "platform/SkinEngine.h"
#include "player/settings/UnitOpcoes.h"
#include "player/texts/Texts.h"

#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;

QString Tfrorv3::TextoSobre()
{
    const QString site = u"https://"_s + EnderecoWeb();
    const QStringList linhas = {
        u"Orv Tavrino 0.1-dev-preview (compilação "_s + GetBuildNumber() + u")"_s,
        u"Compilado em "_s + u"2010-02-20"_s,
        u"Todos os direitos reservados aos autores do Tavrino."_s,
        site + u"/"_s,
        site + u"/programas/"_s,
        QString(),
        u"Tavrino é um player em desenvolvimento por "_s + u"os autores do Tavrino e quem contribui com ele"_s +
            u". Ele usa a biblioteca de áudio do próprio Tavrino, sobre bibliotecas livres, pretendendo ser "
            u"bastante leve."_s,
        QString(),
        u"O objetivo inicial foi criar um player leve, sem frescuras, já que a função de um player é... tocar "
        u"música em background, deixando os recursos do seu processador livres para seus outros programas :)"_s,
        QString(),
        QString(),
    };
    return linhas.join(u"\r\n"_s);
}

QUrl Tfrorv3::PaginaDoPlayerDeVideo()
{
    QUrl page;
    page.setScheme(u"https"_s);
    page.setHost(EnderecoWeb());
    page.setPath(u"/"_s);
    page.setQuery(u"download=mediaplayer"_s);
    return page;
}

void Tfrorv3::btHelpClick()
{
    platform::Dialogs::instance().messageBox(this, TextoSobre(), u"Sobre o Tavrino"_s, platform::MB_ICONINFORMATION);
}

void Tfrorv3::VdeosExperimenteoTavrinoMP1Click()
{
    // Without a browser the desktop says so itself, if at all.
    platform::openWebPage(PaginaDoPlayerDeVideo());
}

void Tfrorv3::Configuraesdoprograma1Click()
{
    // The dialog lives only while it is shown, and belongs to the program rather than the window.
    auto opcoes = std::make_unique<Tfrmopcoes>(PastaDoPrograma());
    if (platform::SkinEngine* motor = look_->MotorSkin())
        motor->setSkinAllForms(true);
    if (Ingles)
        opcoes->MostraEmIngles();
    platform::Dialogs::instance().modalDialog(*opcoes);
}
