#include "assoc/RightsMessage.h"

#include "platform/FileNameCodec.h"

namespace {

struct Wording {
    const char* title;
    const char* forEveryUser;  // root's run
    const char* forTheUser;    // anyone else's
    const char* links;
};

constexpr Wording English{
    "No permission to write the association",
    "The association for every user could not be written in the system's folders. Check that they can be written; "
    "to associate the files for one user only, run the program as that user, without sudo.",
    "The association could not be written in its folders. Without sudo, the program associates the files for you "
    "alone, in your own folders; to associate them for every user, run it with sudo in a terminal.",
    "\n\nFor safety, nothing is written through a symbolic link, and these stand where the association's files "
    "go:\n\n",
};

constexpr Wording Portuguese{
    "Sem permissão para gravar a associação",
    "Não foi possível gravar a associação para todos os usuários nas pastas do sistema. Verifique se elas podem ser "
    "gravadas; para associar só para um usuário, rode o programa como esse usuário, sem sudo.",
    "Não foi possível gravar a associação nas pastas de destino. Sem sudo, o programa associa os arquivos só para "
    "você, nas suas próprias pastas; para associar para todos os usuários, rode-o com sudo num terminal.",
    "\n\nPor segurança, nada é gravado através de um link simbólico, e estes estão no lugar dos arquivos da "
    "associação:\n\n",
};

}  // namespace

RightsMessage rightsMessage(bool english, bool root, const QStringList& links)
{
    const Wording& wording = english ? English : Portuguese;
    RightsMessage message{QString::fromUtf8(root ? wording.forEveryUser : wording.forTheUser),
                          QString::fromUtf8(wording.title)};
    if (links.isEmpty())
        return message;
    QStringList shown;
    for (const QString& link : links)
        shown << platform::displayFileName(link);
    message.text += QString::fromUtf8(wording.links) + shown.join(QLatin1Char('\n'));
    return message;
}
