// The error list: a red panel at the bottom that collects, under a heading, time-stamped entries
// for what could not be played.
#include "player/principal/Tfrorv3.h"

#include "player/Texts.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTime>

using namespace Qt::StringLiterals;

void Tfrorv3::Loga(const QString& text)
{
    // A compact window keeps collecting without showing the panel.
    memolog->setVisible(!ModoCompacto);
    if (memolog->toPlainText().isEmpty())
        memolog->setPlainText(TxtListaErros);
    memolog->appendPlainText(QString());
    memolog->appendPlainText(u"----- "_s + QTime::currentTime().toString(u"hh:mm:ss"_s) + u" -----"_s);
    // Entries break their lines with CR LF; each becomes a line of the panel.
    QString lines = text;
    lines.replace(u"\r\n"_s, u"\n"_s);
    memolog->appendPlainText(lines);
    memolog->moveCursor(QTextCursor::End);
    memolog->ensureCursorVisible();
}

void Tfrorv3::Copiarmensagemdeerro1Click()
{
    memolog->selectAll();
    QApplication::clipboard()->setText(memolog->toPlainText());
}

void Tfrorv3::Fecharpaineldeerros1Click()
{
    memolog->clear();
    memolog->hide();
}

void Tfrorv3::Fecharquadrodeerros1Click() { Fecharpaineldeerros1Click(); }

// A failure that escapes a handler ends that handler and nothing more.
void Tfrorv3::ApplicationEvents1Exception() {}
