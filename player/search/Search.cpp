/*
 * Runs a debounced search over the list on the page shown and lets the user act on the matches. A
 * change of text, page or case switch goes through procuraChange, which starts the timer; its
 * timeout calls VaiBuscar, which fills the result list and leaves TerminaBusca to the event loop.
 * BuscaPendente_ covers the wait before a pass and Buscando_ the pass itself, and the handlers
 * below check them. Picking a result finds its text again in ListaOrigemBusca_ and selects it
 * there, and a double-click or Enter then runs the action of the page shown.
 */
#include "player/search/Search.h"

#include "platform/Contrast.h"
#include "platform/ListBox.h"
#include "player/search/SearchMatch.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace {

bool EhEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// Whether an event on the page control's tab bar would show another page.
bool TrocariaDePagina(const QTabBar& bar, QEvent* event)
{
    // A press on the current tab or beside the tabs (tabAt gives -1) passes. Keys and the wheel
    // count even where no page would change, such as Home on the first page.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const int tab = bar.tabAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        return tab >= 0 && tab != bar.currentIndex();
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

// Marks the search text as set by code, not typed, for as long as it lives.
class TextoPeloCodigo {
public:
    // Keeps the former value, so a guard nested in another does not clear the flag too early.
    explicit TextoPeloCodigo(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
    ~TextoPeloCodigo() { flag_ = before_; }
    TextoPeloCodigo(const TextoPeloCodigo&) = delete;
    TextoPeloCodigo& operator=(const TextoPeloCodigo&) = delete;

private:
    bool& flag_;
    bool before_;
};

// Repainted before returning, so the lists show the pass's end at once.
void RepintaAgora(platform::ListBox* list)
{
    if (list)
        list->viewport()->repaint();
}

}  // namespace

Search::Search(QWidget* window, const Controls& controls, std::vector<Page> pages, WindowState state)
    : QObject(window), window_(window), controls_(controls), pages_(std::move(pages)), state_(std::move(state)),
      timerBusca_(new QTimer(this))
{
    timerBusca_->setObjectName(QStringLiteral("timerBusca"));
    timerBusca_->setInterval(200);
    connect(timerBusca_, &QTimer::timeout, this, [this] { timerBuscaTimer(); });

    QComboBox* procura = controls_.procura;
    platform::ListBox* resultadoBusca = controls_.resultadoBusca;
    // Taken before any pass has painted the box, so it is the untouched colour.
    CorNormalBusca_ = procura->palette().color(QPalette::Base);
    // Keys reach the combo box, which hands them to its line edit by a direct call that no filter
    // of the line edit sees.
    procura->installEventFilter(this);
    // currentChanged comes only after the page has changed, so a change can be refused only here,
    // at the event that would cause it.
    controls_.abas->tabBar()->installEventFilter(this);
    connect(procura, &QComboBox::editTextChanged, this, [this] { procuraChange(); });
    connect(controls_.abas, &QTabWidget::currentChanged, this, [this] { abasChange(); });
    // Only the user's click: the settings untick the box without it.
    connect(controls_.difmaiuscnabuscas, &QAbstractButton::clicked, this, [this] { difmaiuscnabuscasClick(); });

    resultadoBusca->setDrawItem(
        [this](QPainter& painter, int row, const QRect& rect, bool) { resultadoBuscaDrawItem(painter, row, rect); });
    // Filling the results moves the current row too; without the test on Buscando_ each such move
    // would select a row in the source list.
    connect(resultadoBusca->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!Buscando_)
            resultadoBuscaClick();
    });
    // A click on the row that is already current changes nothing there and emits no
    // currentChanged, so clicks are heard as well.
    connect(resultadoBusca, &QAbstractItemView::clicked, this, [this] { resultadoBuscaClick(); });
    connect(resultadoBusca, &QAbstractItemView::doubleClicked, this, [this] { resultadoBuscaDblClick(); });
    connect(resultadoBusca, &platform::ListBox::keyPressed, this, [this](int key) { resultadoBuscaKeyDown(key); });
    // Focus follows the pointer.
    connect(resultadoBusca, &platform::ListBox::pointerEntered, this,
            [resultadoBusca] { resultadoBusca->setFocus(Qt::MouseFocusReason); });
}

Search::~Search()
{
    // The result list outlives this object by a moment while the window goes.
    controls_.resultadoBusca->setDrawItem({});
}

bool Search::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == controls_.procura) {
        if (event->type() == QEvent::KeyPress && EhEnter(static_cast<QKeyEvent*>(event)->key())) {
            procuraKeyDown(static_cast<QKeyEvent*>(event)->key());
            // Consumed, so the combo box does not also handle Enter and add the text by itself.
            return true;
        }
        return false;
    }
    // The order matters: abasChanging stops the timer, so it is asked only when the event would
    // really change the page. True swallows the event, and the page stays.
    if (watched == controls_.abas->tabBar())
        return TrocariaDePagina(*controls_.abas->tabBar(), event) && !abasChanging();
    return false;
}

void Search::PintaBusca(const QColor& colour)
{
    // The light text of a dark skin cannot be read on the light colours of the search's states.
    const QColor texto = platform::readableTextOn(colour, window_->palette().color(QPalette::Text));
    // Both widgets hold a palette of their own. The box must be editable, as lineEdit() is null
    // otherwise.
    for (QWidget* w : {static_cast<QWidget*>(controls_.procura), static_cast<QWidget*>(controls_.procura->lineEdit())}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, colour);
        p.setColor(QPalette::Text, texto);
        w->setPalette(p);
    }
}

void Search::PintaResultados(const QColor& colour)
{
    platform::ListBox* resultadoBusca = controls_.resultadoBusca;
    QPalette p = resultadoBusca->palette();
    p.setColor(QPalette::Base, colour);
    p.setColor(QPalette::Text, platform::readableTextOn(colour, window_->palette().color(QPalette::Text)));
    resultadoBusca->setPalette(p);
}

void Search::setCorNormalBusca(const QColor& colour)
{
    CorNormalBusca_ = colour;
    PintaBusca(CorNormalBusca_);
}

void Search::procuraChange()
{
    if (textoDaBuscaPeloCodigo_)
        return;
    // An emptied box loses the colour of a failed search at once, without waiting for the pass.
    if (controls_.procura->currentText().isEmpty())
        PintaBusca(CorNormalBusca_);
    // Starting a running timer begins its wait again, so only the last change counts: with 200 ms,
    // keys at 0, 150 and 300 ms give one pass, at about 500 ms.
    BuscaPendente_ = true;
    timerBusca_->start();  // from this change on
}

void Search::timerBuscaTimer()
{
    // The timer repeats by itself, so it is stopped to fire once per pause. BuscaPendente_ must be
    // cleared before VaiBuscar, which returns without searching while it is set.
    timerBusca_->stop();
    BuscaPendente_ = false;
    VaiBuscar();
}

int Search::interval() const { return timerBusca_->interval(); }

// A negative pause becomes 0, which runs the pass as soon as the event loop is free.
void Search::setInterval(int milliseconds) { timerBusca_->setInterval(qMax(0, milliseconds)); }

bool Search::abasChanging()
{
    timerBusca_->stop();
    return !state_.pagesHeld();
}

// The same text now meets another list, so a page change counts as a change of text and waits for
// the same pause.
void Search::abasChange() { procuraChange(); }

void Search::difmaiuscnabuscasClick()
{
    if (!controls_.procura->currentText().isEmpty())
        procuraChange();
}

const Search::Page* Search::pageShown() const
{
    QWidget* pagina = controls_.abas->currentWidget();
    for (const Page& page : pages_)
        if (page.page == pagina)
            return &page;
    return nullptr;
}

void Search::AplicaListaOrigemPraBusca()
{
    const Page* pagina = pageShown();
    // Needs at least one page in pages_.
    ListaOrigemBusca_ = pagina ? pagina->list : pages_.front().list;
}

void Search::VaiBuscar()
{
    // A pass whose end still waits for the event loop ends before the next one begins.
    if (Buscando_)
        TerminaBusca();
    ++passe_;
    // A call made while the debounce waits leaves the work to it. This return and the one for an
    // empty text emit no buscaFeita.
    if (state_.compact() || BuscaPendente_)
        return;
    QComboBox* procura = controls_.procura;
    platform::ListBox* resultadoBusca = controls_.resultadoBusca;
    const QString texto = procura->currentText();
    if (texto.isEmpty()) {
        resultadoBusca->hide();
        controls_.separadorbusca->hide();
        return;
    }
    // Set before the first change to the results, so that clearing and filling them neither
    // selects source rows nor draws half-filled ones.
    Buscando_ = true;
    resultadoBusca->Items().clear();
    AplicaListaOrigemPraBusca();
    platform::ListBox* origem = ListaOrigemBusca_;
    // Nothing to match: the pass ends here, with no end queued.
    if (origem->Count() == 0) {
        Buscando_ = false;
        emit buscaFeita();
        return;
    }
    const std::vector<int> linhas = LinhasDaBusca(origem->Items(), texto, controls_.difmaiuscnabuscas->isChecked());
    resultadoBusca->Items().setItemsFrom(origem->Items(), linhas);
    if (!linhas.empty()) {
        // Selected here by hand, because resultadoBuscaClick is held back while Buscando_ is set.
        origem->SetItemIndex(origem->Items().indexOfCaseless(origem->Items().at(linhas.front())));
        // The first match becomes current, so Enter in the box acts on it.
        resultadoBusca->SetItemIndex(0);
        PintaResultados(CorResultados);
        PintaBusca(CorNormalBusca_);
    } else {
        PintaResultados(CorSemResultados);
        PintaBusca(CorSemResultados);
    }
    // The pass ends from the event loop, after the keys typed meanwhile have reached the box.
    const unsigned passe = passe_;
    // If pass 1 is still waiting when another starts, the new one ends it and raises the counter
    // to 2; the queued call then finds 1 against 2 and does nothing. With this object as context,
    // the call is dropped if the object is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, passe] {
            if (passe == passe_)
                TerminaBusca();
        },
        Qt::QueuedConnection);
}

void Search::TerminaBusca()
{
    platform::ListBox* resultadoBusca = controls_.resultadoBusca;
    // Read again, as the text may have changed since the pass began.
    const bool mostra = !controls_.procura->currentText().isEmpty();
    resultadoBusca->setVisible(mostra);
    controls_.separadorbusca->setVisible(mostra);
    if (!mostra)
        PintaBusca(CorNormalBusca_);
    // Cleared before the repaints: resultadoBuscaDrawItem draws nothing while it is set, and the
    // list would come out blank.
    Buscando_ = false;
    RepintaAgora(ListaOrigemBusca_);
    RepintaAgora(resultadoBusca);
    emit buscaFeita();
}

void Search::resultadoBuscaDrawItem(QPainter& painter, int row, const QRect& rect)
{
    if (Buscando_)
        return;
    // Rows hold the whole entry and are shortened only when drawn, so lookups and copies work on
    // the full text.
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     platform::ListBox::shownPart(LinhaDoResultado(controls_.resultadoBusca->Items().at(row)), rect.width()));
}

void Search::resultadoBuscaClick()
{
    const int row = controls_.resultadoBusca->ItemIndex();
    // No current result, or no pass has run yet.
    if (row < 0 || !ListaOrigemBusca_)
        return;
    ListaOrigemBusca_->SetItemIndex(
        ListaOrigemBusca_->Items().indexOfCaseless(controls_.resultadoBusca->Items().at(row)));
}

void Search::resultadoBuscaDblClick()
{
    const int row = controls_.resultadoBusca->ItemIndex();
    if (row < 0 || !ListaOrigemBusca_)
        return;
    const QString resultado = controls_.resultadoBusca->Items().at(row);
    // The lookup ignores case: with "a.mp3" in row 0 and "A.mp3" in row 1, the result "A.mp3"
    // gives row 0, whose text differs, so row 0 is selected but not acted on.
    const int linha = ListaOrigemBusca_->Items().indexOfCaseless(resultado);
    ListaOrigemBusca_->SetItemIndex(linha);
    // Two rows that differ only in case: the first one is selected, and it is not this one.
    if (linha >= 0 && ListaOrigemBusca_->Items().at(linha) == resultado)
        DabouClickNaListaSejaElaQualFor();
}

void Search::DabouClickNaListaSejaElaQualFor()
{
    // A page outside pages_, or one without an action, does nothing.
    if (const Page* pagina = pageShown(); pagina && pagina->doubleClick)
        pagina->doubleClick();
}

void Search::resultadoBuscaKeyDown(int key)
{
    if (!EhEnter(key))
        return;
    resultadoBuscaDblClick();
    // The action may have moved the focus, so it is given back to the results.
    controls_.resultadoBusca->setFocus();
}

void Search::copyResults() const
{
    QString texto;
    for (const QString& resultado : controls_.resultadoBusca->Items().items())
        texto += resultado + QStringLiteral("\r\n");
    QApplication::clipboard()->setText(texto);
}

void Search::procuraKeyDown(int key)
{
    if (!EhEnter(key) || state_.compact())
        return;
    // Enter before the pause ran out: the results shown belong to the text before this one.
    if (BuscaPendente_)
        timerBuscaTimer();
    QComboBox* procura = controls_.procura;
    const QString texto = procura->currentText();
    {
        // Removing and adding items can change the edit text; the guard keeps that from starting
        // another pass.
        TextoPeloCodigo porCodigo(textoDaBuscaPeloCodigo_);
        // The oldest suggestion stands at index 0 and new ones go to the end, so a full box keeps
        // its count.
        if (procura->count() >= MaxSuggestions)
            procura->removeItem(0);
        procura->addItem(texto);
        procura->setEditText(texto);  // adding to an empty box would show the new item's text
    }
    // A pass just run above has not ended yet, but its rows are filled and the first match is
    // current, which is all this call needs.
    resultadoBuscaDblClick();
}

void Search::LimpaBusca()
{
    {
        TextoPeloCodigo porCodigo(textoDaBuscaPeloCodigo_);
        controls_.procura->setEditText(QString());
    }
    controls_.resultadoBusca->Items().clear();
    controls_.separadorbusca->hide();
    controls_.resultadoBusca->hide();
}

void Search::VaiPraBusca() { controls_.procura->setFocus(Qt::ShortcutFocusReason); }

QStringList Search::suggestions() const
{
    QStringList sugestoes;
    for (int i = 0; i < controls_.procura->count(); ++i)
        sugestoes.append(controls_.procura->itemText(i));
    return sugestoes;
}

void Search::setSuggestions(const QStringList& suggestions)
{
    // Suggestions only: the search text stays empty, and filling the box is no typing.
    QComboBox* procura = controls_.procura;
    // Keeps editTextChanged from reaching procuraChange while the box is filled.
    const QSignalBlocker semBusca(procura);
    procura->clear();
    // Drops from the front, where the oldest are: of 32770 suggestions, sliced(3) keeps the last
    // 32767.
    procura->addItems(suggestions.size() > MaxSuggestions ? suggestions.sliced(suggestions.size() - MaxSuggestions)
                                                          : suggestions);
    // Filling an empty combo box makes its first item current and shows its text; this and the
    // next line undo that.
    procura->setCurrentIndex(-1);
    procura->clearEditText();
}

void Search::clearSuggestions()
{
    TextoPeloCodigo porCodigo(textoDaBuscaPeloCodigo_);
    controls_.procura->clear();
    controls_.procura->setEditText(QString());
}
