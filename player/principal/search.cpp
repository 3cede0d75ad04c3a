// The search box: a pause in typing runs one pass over the list of the page shown; the results
// are picked, played, copied and cleared here.
#include "player/principal/Tfrorv3.h"
#include "player/lists/Lists.h"

#include "common/OrvUtil3.h"
#include "platform/Contrast.h"
#include "platform/ListBox.h"
#include "player/SearchMatch.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace {

bool EhEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// Enter in the search box, seen before the box's own handling. Keys reach the combo box, which
// hands them to its line edit by a direct call that no filter of the line edit sees.
class TeclaNaBusca : public QObject {
public:
    TeclaNaBusca(Tfrorv3* window, QObject* box) : QObject(box), window_(window) { box->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && EhEnter(static_cast<QKeyEvent*>(event)->key())) {
            window_->procuraKeyDown(static_cast<QKeyEvent*>(event)->key());
            return true;
        }
        return false;
    }

private:
    Tfrorv3* window_;
};

// The page control asks before a press or a key may change the page.
class TrocaDePagina : public QObject {
public:
    TrocaDePagina(Tfrorv3* window, QTabBar* bar) : QObject(bar), window_(window), bar_(bar)
    {
        bar->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override { return trocaria(event) && !window_->abasChanging(); }

private:
    // Whether the event would show another page.
    bool trocaria(QEvent* event) const
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const int tab = bar_->tabAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            return tab >= 0 && tab != bar_->currentIndex();
        }
        case QEvent::KeyPress:
            switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_Home:
            case Qt::Key_End: return true;
            default: return false;
            }
        case QEvent::Wheel: return true;
        default: return false;
        }
    }

    Tfrorv3* window_;
    QTabBar* bar_;
};

// Sets the search text from code without it counting as typing.
class TextoPeloCodigo {
public:
    explicit TextoPeloCodigo(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
    ~TextoPeloCodigo() { flag_ = before_; }

private:
    bool& flag_;
    bool before_;
};

}  // namespace

void Tfrorv3::LigaBusca()
{
    CorNormalBusca = procura->palette().color(QPalette::Base);
    new TeclaNaBusca(this, procura);
    new TrocaDePagina(this, abas->tabBar());
    resultadoBusca->setDrawItem(
        [this](QPainter& painter, int row, const QRect& rect, bool) { DesenhaResultado(painter, row, rect); });
    connect(resultadoBusca->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!Buscando)
            resultadoBuscaClick();
    });
    connect(resultadoBusca, &platform::ListBox::keyPressed, this, [this](int key) { resultadoBuscaKeyDown(key); });
    connect(resultadoBusca, &platform::ListBox::pointerEntered, this,
            [this] { resultadoBusca->setFocus(Qt::MouseFocusReason); });
}

void Tfrorv3::PintaBusca(const QColor& colour)
{
    // The light text of a dark skin cannot be read on the light colours of the search's states.
    const QColor texto = platform::readableTextOn(colour, palette().color(QPalette::Text));
    for (QWidget* w : {static_cast<QWidget*>(procura), static_cast<QWidget*>(procura->lineEdit())}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, colour);
        p.setColor(QPalette::Text, texto);
        w->setPalette(p);
    }
}

void Tfrorv3::PintaResultados(const QColor& colour)
{
    QPalette p = resultadoBusca->palette();
    p.setColor(QPalette::Base, colour);
    p.setColor(QPalette::Text, platform::readableTextOn(colour, palette().color(QPalette::Text)));
    resultadoBusca->setPalette(p);
}

void Tfrorv3::procuraChange()
{
    if (textoDaBuscaPeloCodigo_)
        return;
    if (procura->currentText().isEmpty())
        PintaBusca(CorNormalBusca);
    BuscaPendente = true;
    timerBusca->start();  // from this change on
}

void Tfrorv3::timerBuscaTimer()
{
    timerBusca->stop();
    BuscaPendente = false;
    VaiBuscar();
}

void Tfrorv3::AplicaListaOrigemPraBusca()
{
    QWidget* pagina = abas->currentWidget();
    ListaOrigemBusca = pagina == abaradio       ? listaRadios
                       : pagina == abaFavoritos ? listaFavoritos
                       : pagina == abaPastas    ? listaPastas
                       : pagina == abaTocadas   ? listaTocadas
                                                : lista;
}

void Tfrorv3::VaiBuscar()
{
    if (ModoCompacto || BuscaPendente)
        return;
    const QString texto = procura->currentText();
    if (texto.isEmpty()) {
        resultadoBusca->hide();
        separadorbusca->hide();
        return;
    }
    Buscando = true;
    resultadoBusca->Items().clear();
    AplicaListaOrigemPraBusca();
    platform::ListBox* origem = ListaOrigemBusca;
    if (origem->Count() == 0) {
        Buscando = false;
        emit buscaFeita();
        return;
    }
    const std::vector<int> linhas = LinhasDaBusca(origem->Items(), texto, difmaiuscnabuscas->isChecked());
    resultadoBusca->Items().setItemsFrom(origem->Items(), linhas);
    if (!linhas.empty()) {
        origem->SetItemIndex(origem->Items().indexOfCaseless(origem->Items().at(linhas.front())));
        resultadoBusca->SetItemIndex(0);
        PintaResultados(CorResultados);
        PintaBusca(CorNormalBusca);
    } else {
        PintaResultados(CorSemResultados);
        PintaBusca(CorSemResultados);
    }
    // Keys typed during the pass reach the box.
    QCoreApplication::processEvents();
    const bool mostra = !procura->currentText().isEmpty();
    resultadoBusca->setVisible(mostra);
    separadorbusca->setVisible(mostra);
    if (!mostra)
        PintaBusca(CorNormalBusca);
    Buscando = false;
    RepintaAgora(origem);
    RepintaAgora(resultadoBusca);
    emit buscaFeita();
}

void Tfrorv3::DesenhaResultado(QPainter& painter, int row, const QRect& rect)
{
    if (Buscando)
        return;
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     LinhaDoResultado(resultadoBusca->Items().at(row)));
}

void Tfrorv3::resultadoBuscaClick()
{
    const int row = resultadoBusca->ItemIndex();
    if (row < 0 || !ListaOrigemBusca)
        return;
    ListaOrigemBusca->SetItemIndex(ListaOrigemBusca->Items().indexOfCaseless(resultadoBusca->Items().at(row)));
}

void Tfrorv3::resultadoBuscaDblClick()
{
    const int row = resultadoBusca->ItemIndex();
    if (row < 0 || !ListaOrigemBusca)
        return;
    const QString resultado = resultadoBusca->Items().at(row);
    const int linha = ListaOrigemBusca->Items().indexOfCaseless(resultado);
    ListaOrigemBusca->SetItemIndex(linha);
    // Two rows that differ only in case: the first one is selected, and it is not this one.
    if (linha >= 0 && ListaOrigemBusca->Items().at(linha) == resultado)
        DabouClickNaListaSejaElaQualFor();
}

void Tfrorv3::DabouClickNaListaSejaElaQualFor()
{
    QWidget* pagina = abas->currentWidget();
    if (pagina == abamusica)
        listaDblClick();
    else if (pagina == abaradio)
        listaRadiosDblClick();
    else if (pagina == abaFavoritos)
        listaFavoritosDblClick();
    else if (pagina == abaPastas)
        listaPastasDblClick();
    else if (pagina == abaTocadas)
        listaTocadasDblClick();
}

void Tfrorv3::resultadoBuscaKeyDown(int key)
{
    if (!EhEnter(key))
        return;
    resultadoBuscaDblClick();
    resultadoBusca->setFocus();
}

void Tfrorv3::procuraKeyDown(int key)
{
    if (!EhEnter(key) || ModoCompacto)
        return;
    const QString texto = procura->currentText();
    {
        TextoPeloCodigo porCodigo(textoDaBuscaPeloCodigo_);
        procura->addItem(texto);
        procura->setEditText(texto);  // adding to an empty box would show the new item's text
    }
    resultadoBuscaDblClick();
}

void Tfrorv3::LimpaBusca()
{
    {
        TextoPeloCodigo porCodigo(textoDaBuscaPeloCodigo_);
        procura->setEditText(QString());
    }
    resultadoBusca->Items().clear();
    separadorbusca->hide();
    resultadoBusca->hide();
}

void Tfrorv3::jClick() { LimpaBusca(); }

void Tfrorv3::Limparlistadesugestesdebusca1Click()
{
    TextoPeloCodigo porCodigo(textoDaBuscaPeloCodigo_);
    procura->clear();
    procura->setEditText(QString());
}

void Tfrorv3::VaiPraBusca()
{
    procura->setFocus(Qt::ShortcutFocusReason);
}

void Tfrorv3::Pesquisarnaplaylistprincipal1Click() { VaiPraBusca(); }

bool Tfrorv3::abasChanging()
{
    timerBusca->stop();
    return !lists().Embaralhando();
}

void Tfrorv3::abasChange() { procuraChange(); }

void Tfrorv3::difmaiuscnabuscasClick()
{
    if (!procura->currentText().isEmpty())
        procuraChange();
}

void Tfrorv3::Copiarresultadosdabusca1Click()
{
    QString texto;
    for (const QString& resultado : resultadoBusca->Items().items())
        texto += resultado + QStringLiteral("\r\n");
    QApplication::clipboard()->setText(texto);
}
