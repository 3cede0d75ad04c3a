// The error list: a red panel at the bottom that collects, under a heading, time-stamped entries
// for what could not be played.
#include "player/window/Tfrorv3.h"

#include "player/window/WindowLook.h"

#include "player/texts/Texts.h"

#include "platform/FileNameCodec.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTime>

using namespace Qt::StringLiterals;

namespace {

// Longer lines show their start only: laying out a line of a megabyte (a damaged list) would hold
// the window for a minute. The copy command still gives the whole text.
constexpr qsizetype LinhaMaisLongaMostrada = 500;
constexpr qsizetype LinhasMostradas = 50;

QString Encurtada(const QString& texto)
{
    QStringList linhas = texto.split(QLatin1Char('\n'));
    if (linhas.size() > LinhasMostradas) {
        linhas.resize(LinhasMostradas);
        linhas.append(u"[…]"_s);
    }
    for (QString& linha : linhas)
        if (linha.size() > LinhaMaisLongaMostrada)
            linha = linha.left(LinhaMaisLongaMostrada) + u" […]"_s;
    return linhas.join(QLatin1Char('\n'));
}

}  // namespace

void Tfrorv3::Loga(const QString& text)
{
    // A compact window keeps collecting without showing the panel.
    memolog->setVisible(!look_->ModoCompacto());
    if (memolog->toPlainText().isEmpty()) {
        memolog->setPlainText(TxtListaErros);
        TextoCompletoDoLog = TxtListaErros;
    }
    const QString horario = u"----- "_s + QTime::currentTime().toString(u"hh:mm:ss"_s) + u" -----"_s;
    memolog->appendPlainText(QString());
    memolog->appendPlainText(horario);
    // Entries break their lines with CR LF; each becomes a line of the panel. File names whose
    // bytes are not UTF-8 show those bytes as U+FFFD.
    QString lines = platform::displayFileName(text);
    lines.replace(u"\r\n"_s, u"\n"_s);
    memolog->appendPlainText(Encurtada(lines));
    TextoCompletoDoLog += u"\n\n"_s + horario + u"\n"_s + lines;
    memolog->moveCursor(QTextCursor::End);
    memolog->ensureCursorVisible();
}

void Tfrorv3::Copiarmensagemdeerro1Click()
{
    memolog->selectAll();
    QApplication::clipboard()->setText(memolog->toPlainText().isEmpty() ? QString() : TextoCompletoDoLog);
}

void Tfrorv3::Fecharpaineldeerros1Click()
{
    memolog->clear();
    TextoCompletoDoLog.clear();
    memolog->hide();
}

void Tfrorv3::Fecharquadrodeerros1Click() { Fecharpaineldeerros1Click(); }

// A failure that escapes a handler ends that handler and nothing more.
void Tfrorv3::ApplicationEvents1Exception() {}
