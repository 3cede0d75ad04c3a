#include "player/settings/UnitOpcoes.h"

#include "platform/Dialogs.h"
#include "platform/LabelSize.h"
#include "platform/Shell.h"
#include "platform/WindowFont.h"
#include "player/texts/Texts.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

QLabel* rotulo(QWidget* parent, const QRect& geometry, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(geometry);
    return label;
}

QPushButton* botao(QWidget* parent, const QRect& geometry, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

Tfrmopcoes::Tfrmopcoes(QString programFolder, QWidget* owner)
    : QDialog(owner), programFolder_(std::move(programFolder))
{
    setObjectName(u"frmopcoes"_s);
    setWindowTitle(u"Opções"_s);
    setFont(platform::tahoma(11, false));
    setFixedSize(345, 489);

    abasop = new QTabWidget(this);
    abasop->setGeometry(8, 8, 329, 442);
    abaAssoc = new QWidget;
    abasop->addTab(abaAssoc, u"Associação de arquivos"_s);
    Label1 = rotulo(abaAssoc, QRect(16, 16, 287, 39),
                    u"Associar o Tavrino aos arquivos é necessário para que ele abra suas músicas e playlists "
                    u"quando você der um duplo clique nos arquivos, a partir do gerenciador de arquivos."_s);
    btassocplaylist = botao(abaAssoc, QRect(16, 72, 289, 25), u"Associar o Tavrino aos arquivos de música"_s);
    Label3 = rotulo(abaAssoc, QRect(16, 118, 261, 26),
                    u"Para remover a associação, use o recurso Abrir com e escolha o programa padrão."_s);
    Label2 = rotulo(abaAssoc, QRect(16, 269, 289, 130),
                    u"O botão acima associa o Tavrino só para o seu usuário, e para isso não é preciso ser "
                    u"administrador. Para associar o Tavrino para todos os usuários do computador, rode o programa "
                    u"de associação como administrador: abra um terminal e digite sudo seguido do caminho do "
                    u"programa. Mesmo assim, cada usuário pode escolher outro programa padrão para si. O programa de "
                    u"associação, tavrinoadm, fica na pasta do Tavrino."_s);
    Button1 = botao(this, QRect(179, 456, 75, 25), u"OK"_s);
    Button1->setDefault(true);
    Button2 = botao(this, QRect(260, 456, 75, 25), u"Cancelar"_s);

    const std::pair<QObject*, const char*> names[] = {
        {abasop, "abasop"}, {abaAssoc, "abaAssoc"}, {Label1, "Label1"}, {btassocplaylist, "btassocplaylist"},
        {Label3, "Label3"}, {Label2, "Label2"},     {Button1, "Button1"}, {Button2, "Button2"},
    };
    for (const auto& [component, name] : names)
        component->setObjectName(QString::fromLatin1(name));

    AjustaRotulos();
    connect(btassocplaylist, &QPushButton::clicked, this, [this] { btassocplaylistClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void Tfrmopcoes::MostraEmIngles()
{
    Label1->setText(u"Associating Tavrino to files is necessary for it to open your songs and playlists when you "
                    u"double click the files in the file manager."_s);
    btassocplaylist->setText(u"Associate Tavrino to music files"_s);
    Label3->setText(u"To remove the association, use the Open with and choose the default program."_s);
    Label2->setText(u"The button above associates Tavrino for your user only, and that needs no administrator. "
                    u"To associate Tavrino for every user of the computer, run the association program as an "
                    u"administrator: open a terminal and type sudo followed by the program's path. Even so, each "
                    u"user may choose another default program for themselves. The association program, "
                    u"tavrinoadm, is in Tavrino's folder."_s);
    Button2->setText(u"Cancel"_s);
    Button1->setText(u"OK"_s);
    setWindowTitle(u"Options"_s);
    abasop->setTabText(abasop->indexOf(abaAssoc), u"File association"_s);
    AjustaRotulos();
}

void Tfrmopcoes::AjustaRotulos()
{
    for (QLabel* label : {Label1, Label3, Label2})
        platform::growToText(label);
}

void Tfrmopcoes::btassocplaylistClick()
{
    const QString argumento = Ingles ? u"en"_s : u"pt-br"_s;
    const QString ferramenta = programFolder_ + u"tavrinoadm"_s;
    if (!QFileInfo(ferramenta).isFile()) {
        platform::Dialogs::instance().messageBox(
            this, u"O programa de configuração não foi encontrado na pasta do Tavrino! Se for o caso, reinstale o programa."_s,
            u"Programa não encontrado"_s, platform::MB_ICONERROR);
        return;
    }
    // The tool asks for the rights it needs itself; whether it started is not the player's business.
    platform::launchProgram(ferramenta, {argumento});
}

void Tfrmopcoes::Button1Click() { done(1); }

void Tfrmopcoes::Button2Click() { done(2); }
