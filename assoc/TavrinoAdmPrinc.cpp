#include "assoc/TavrinoAdmPrinc.h"

#include "assoc/RightsMessage.h"

#include "common/OrvUtil3Assoc.h"
#include "platform/Dialogs.h"
#include "platform/FileAssociations.h"
#include "platform/FileNameCodec.h"
#include "platform/LabelSize.h"
#include "platform/WindowFont.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

// Tahoma 8 pt at the 96 dpi the layout was drawn for.
constexpr int FontPixels = 11;

QLabel* MakeLabel(QWidget* parent, const QRect& place, const QString& text, bool wrap)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(place);
    label->setWordWrap(wrap);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QPushButton* MakeButton(QWidget* parent, const QRect& place, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setGeometry(place);
    return button;
}

}  // namespace

Ttavrinoadmx::Ttavrinoadmx(const QStringList& arguments, const QString& toolFolder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      toolFolder_(toolFolder)
{
    registrar_ = [](const FileTypeRow& row, const QString& openCommand, const QString& iconPath) {
        return RegisterFileType(QString::fromUtf8(row.extension), QString::fromUtf8(row.progId),
                                QString::fromUtf8(row.description), openCommand, iconPath, true);
    };
    setObjectName(QStringLiteral("tavrinoadmx"));
    setFont(platform::tahoma(FontPixels));
    setFixedSize(404, 276);
    setWindowTitle(QStringLiteral("Configuração administrativa do Orv Tavrino"));
    CreateComponents();
    FormCreate(arguments);
}

void Ttavrinoadmx::CreateComponents()
{
    Label1 = MakeLabel(this, {18, 16, 366, 39},
                       QStringLiteral("É necessário associar o Tavrino aos arquivos de música e playlist para que  "
                                      "você possa abrir suas músicas com ele apenas clicando nos arquivos no "
                                      "gerenciador de arquivos."),
                       true);
    Label3 = MakeLabel(this, {18, 65, 271, 13}, QStringLiteral("Apenas clique em cada botão para realizar a associação:"),
                       false);
    Button1 = MakeButton(this, {18, 89, 364, 25}, QStringLiteral("Playlists (.orv3, .orv3r, .pls, .m3u) e skins (.ssk)"));
    Button2 = MakeButton(this, {18, 120, 364, 25},
                         QStringLiteral("Arquivos de música (.mp3, .aac, .m4a, .wav, .ogg, .flac e .wma)"));
    btCancelaSetup = MakeButton(this, {208, 167, 174, 25}, QStringLiteral("Continuar sem fazer isso"));
    btCancelaSetup->hide();
    labelrodaradm = MakeLabel(this, {18, 172, 358, 13},
                              QStringLiteral("SEM PERMISSÃO PARA GRAVAR NAS PASTAS DA ASSOCIAÇÃO!"), false);
    labelrodaradm->setFont(platform::tahoma(FontPixels, true));
    Label2 = MakeLabel(this, {18, 200, 364, 52},
                       QStringLiteral("Se outro programa desfizer a associação, mude as opções dele para que não "
                                      "reivindique mais esses tipos de arquivo. Alguns reprodutores de mídia muito "
                                      "usados, por exemplo, retomam as suas associações toda vez que são abertos."),
                       true);

    platform::growToText(Label3);

    // The warning is painted on the window itself, so the setup button covers it where they meet.
    btCancelaSetup->raise();

    for (QPushButton* button : {Button1, Button2, btCancelaSetup})
        button->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &Ttavrinoadmx::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Ttavrinoadmx::Button2Click);
    connect(btCancelaSetup, &QPushButton::clicked, this, &Ttavrinoadmx::btCancelaSetupClick);
}

void Ttavrinoadmx::FormCreate(const QStringList& arguments)
{
    PlayerExePath = toolFolder_ + QStringLiteral("/tavrino");
    labelrodaradm->setVisible(!CanWriteAssociations());
    const QString first = arguments.value(0).toUpper();
    const QString second = arguments.value(1).toUpper();
    btCancelaSetup->setVisible(first == QStringLiteral("/SETUP"));
    if (first == QStringLiteral("EN") || second == QStringLiteral("EN"))
        UseEnglish();
}

void Ttavrinoadmx::UseEnglish()
{
    english_ = true;
    DoneCaption = QStringLiteral("Done");
    setWindowTitle(QStringLiteral("Tavrino administrative configuration"));
    Label1->setText(QStringLiteral("It is necessary to associate Tavrino to music and playlist files, so you can open "
                                   "your music with it just by clicking on the files in the file manager."));
    Label3->setText(QStringLiteral("Just click on each button to make the association:"));
    platform::growToText(Label3);
    Button1->setText(QStringLiteral("Playlists (.orv3, .orv3r, .pls, .m3u) and skins (.ssk)"));
    Button2->setText(QStringLiteral("Song files (.mp3, .aac, .m4a, .wav, .ogg, .flac and .wma)"));
    btCancelaSetup->setText(QStringLiteral("Don't do this"));
    labelrodaradm->setText(QStringLiteral("NO PERMISSION TO WRITE IN THE ASSOCIATION FOLDERS!"));
    Label2->setText(QStringLiteral("If another program keeps undoing the association, change that program's options "
                                   "so that it no longer claims these file types. Some widely used media players, for "
                                   "instance, take their associations back every time they start."));
}

QString Ttavrinoadmx::OpenCommand() const
{
    return platform::FileAssociations::quoteExecArgument(PlayerExePath) + QStringLiteral(" %f");
}

QString Ttavrinoadmx::IconPath(const FileTypeRow& row) const
{
    return toolFolder_ + QLatin1Char('/') + QString::fromUtf8(row.iconFile);
}

bool Ttavrinoadmx::RegisterRows(std::span<const FileTypeRow> rows)
{
    const QString command = OpenCommand();
    for (const FileTypeRow& row : rows)
        if (!registrar_(row, command, IconPath(row)))
            return false;
    return true;
}

void Ttavrinoadmx::Button1Click() { Associate(PlaylistRows, PlaylistsAssociated); }

void Ttavrinoadmx::Button2Click() { Associate(MusicRows, MusicAssociated); }

void Ttavrinoadmx::Associate(std::span<const FileTypeRow> rows, bool& associated)
{
    // Nothing is written for a player the desktop cannot start: its entry would be refused, and
    // the defaults it took from other players would open nothing.
    if (!platform::FileAssociations::desktopCanStart(PlayerExePath)) {
        MostraErroCaminho();
        return;
    }
    // A refused row leaves the rows before it written and the flag as it was.
    if (!RegisterRows(rows)) {
        MostraErroAdm();
        return;
    }
    associated = true;
    if (PlaylistsAssociated && MusicAssociated)
        Pronto();
}

void Ttavrinoadmx::btCancelaSetupClick() { QCoreApplication::quit(); }

void Ttavrinoadmx::Pronto()
{
    btCancelaSetup->setDefault(true);
    QFont bold = btCancelaSetup->font();
    bold.setBold(true);
    btCancelaSetup->setFont(bold);
    btCancelaSetup->setText(DoneCaption);
}

void Ttavrinoadmx::MostraErroAdm()
{
    QStringList ownTypes;
    for (std::span<const FileTypeRow> rows : {std::span<const FileTypeRow>(PlaylistRows), std::span<const FileTypeRow>(MusicRows)})
        for (const FileTypeRow& row : rows)
            if (IsOwnType(QString::fromUtf8(row.extension)))
                ownTypes << MimeTypesFor(QString::fromUtf8(row.extension), QString::fromUtf8(row.progId));
    const RightsMessage message = rightsMessage(english_, IsUserAdmin(), LinkedTargets(ownTypes));
    platform::Dialogs::instance().messageBox(this, message.text, message.title, platform::MB_ICONERROR);
}

void Ttavrinoadmx::MostraErroCaminho()
{
    const QString text =
        english_ ? QStringLiteral("The desktop cannot start a program whose path contains \"%\" or bytes that are not "
                                  "UTF-8 text (shown as \uFFFD), so files would not open with Tavrino installed "
                                  "as:\n\n%1\n\nInstall Tavrino in a folder without them in its path and try again.")
                 : QStringLiteral("A área de trabalho não consegue iniciar um programa cujo caminho contém \"%\" ou "
                                  "bytes que não são texto UTF-8 (mostrados como \uFFFD), então os arquivos não "
                                  "abririam com o Tavrino instalado como:\n\n%1\n\nInstale o Tavrino numa pasta "
                                  "sem eles no caminho e tente de novo.");
    const QString title = english_ ? QStringLiteral("Tavrino cannot be associated from this folder")
                                   : QStringLiteral("O Tavrino não pode ser associado a partir desta pasta");
    platform::Dialogs::instance().messageBox(this, text.arg(platform::displayFileName(PlayerExePath)), title,
                                             platform::MB_ICONERROR);
}

void Ttavrinoadmx::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;  // the window coming back from being minimised is no new showing
    // Once the window is on the screen, so the box has it as its owner.
    if (!CanWriteAssociations())
        QMetaObject::invokeMethod(this, &Ttavrinoadmx::MostraErroAdm, Qt::QueuedConnection);
}

void Ttavrinoadmx::keyPressEvent(QKeyEvent* event)
{
    // Esc belongs to the setup button while it is there; the window is closed by its title bar.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (btCancelaSetup->isVisible())
            btCancelaSetup->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
