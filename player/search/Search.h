#pragma once
// The search box at the top of the main window: a pause in typing runs one pass over the list of
// the page shown, whose matches fill the result list; a result is picked, acted on, copied or
// cleared here. The window hands over the controls it laid out and the pages it shows; the
// debounce, the flags of a pass and the list last searched belong to this object alone.
//
// User-interface thread only, like the controls it drives.

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QEvent;
class QPainter;
class QRect;
class QTabWidget;
class QTimer;
class QWidget;

namespace platform {
class ListBox;
}

class Search : public QObject {
    Q_OBJECT
public:
    // The window's controls the search drives.
    struct Controls {
        QComboBox* procura = nullptr;
        QCheckBox* difmaiuscnabuscas = nullptr;
        platform::ListBox* resultadoBusca = nullptr;
        QWidget* separadorbusca = nullptr;
        QTabWidget* abas = nullptr;
    };
    // A page of `abas`, its list, and what a double-click on that list does.
    struct Page {
        QWidget* page = nullptr;
        platform::ListBox* list = nullptr;
        std::function<void()> doubleClick;
    };
    // What the search asks of the rest of the window.
    struct WindowState {
        std::function<bool()> compact;      // the window is compact: no pass runs, Enter is ignored
        std::function<bool()> pagesHeld;    // the page may not change now (the music list is shuffled)
    };

    // `window` is the main window: the parent of this object, so its timer answers to its name
    // among the window's components, and the owner of the text colour the search's fills must
    // stay readable with. The first page's list is searched whenever the page shown is none of
    // `pages`.
    Search(QWidget* window, const Controls& controls, std::vector<Page> pages, WindowState state);
    ~Search() override;

    // ---- the debounce ----
    // A change of the search text by the user: the pass waits for the pause that follows.
    void procuraChange();
    // The pause ran out: one pass.
    void timerBuscaTimer();
    // The page is about to change: a pending pass is dropped. False refuses the change.
    bool abasChanging();
    void abasChange();
    void difmaiuscnabuscasClick();
    // The pause before a pass, in milliseconds (the setting "tempobusca").
    int interval() const;
    void setInterval(int milliseconds);

    // ---- the pass ----
    // One search pass over the list of the page shown (the debounce runs it). The results are
    // filled at once; the pass ends (the list shown or hidden for the text then in the box, and
    // `buscaFeita`) from the event loop, once the keys typed meanwhile have been handled.
    void VaiBuscar();
    void AplicaListaOrigemPraBusca();

    // ---- results ----
    void resultadoBuscaClick();
    void resultadoBuscaDblClick();
    void resultadoBuscaKeyDown(int key);
    void DabouClickNaListaSejaElaQualFor();
    // The results, whole, each followed by CR LF, on the clipboard.
    void copyResults() const;

    // ---- the box ----
    // Enter in the search box: a pass still waiting for its pause runs at once, so the results are
    // the text's in the box; then the text joins the suggestions and the selected result is acted on.
    void procuraKeyDown(int key);
    // Empties the search text and the results and hides them; no pass follows.
    void LimpaBusca();
    void VaiPraBusca();
    // The suggestions the box offers, in order. Setting them leaves the search text empty and is
    // no typing; clearing them empties the text too. The box keeps the newest `MaxSuggestions`:
    // a list longer than that (a file grown over years, or written by something else) would only
    // stall start-up and shutdown, and nobody scrolls that far in a drop-down.
    static constexpr int MaxSuggestions = 32767;
    QStringList suggestions() const;
    void setSuggestions(const QStringList& suggestions);
    void clearSuggestions();

    // ---- colours ----
    // The box's colour while it shows no failed search; the skin chooses it. Setting it paints
    // the box at once, whatever a failed search left there.
    QColor CorNormalBusca() const { return CorNormalBusca_; }
    void setCorNormalBusca(const QColor& colour);
    void PintaBusca(const QColor& colour);
    void PintaResultados(const QColor& colour);

    // ---- state, read by the window and by tests ----
    // The list the last pass searched; null before the first.
    platform::ListBox* ListaOrigemBusca() const { return ListaOrigemBusca_; }
    // The text changed and the debounce has not run out yet.
    bool BuscaPendente() const { return BuscaPendente_; }
    // A pass is filling the results; result rows are not drawn.
    bool Buscando() const { return Buscando_; }
    const QTimer* timerBusca() const { return timerBusca_; }

Q_SIGNALS:
    // A search pass has ended, the results shown (observers such as tests).
    void buscaFeita();

protected:
    // Enter in the search box, and what would change the page, are seen here first.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The end of the pass under way.
    void TerminaBusca();
    void resultadoBuscaDrawItem(QPainter& painter, int row, const QRect& rect);
    const Page* pageShown() const;

    static inline const QColor CorResultados{0xCE, 0xFF, 0xCE};
    static inline const QColor CorSemResultados{0xFF, 0xA6, 0xA6};

    QWidget* window_;
    Controls controls_;
    std::vector<Page> pages_;
    WindowState state_;
    QTimer* timerBusca_;
    platform::ListBox* ListaOrigemBusca_ = nullptr;
    bool BuscaPendente_ = false;
    bool Buscando_ = false;
    // Counts the passes begun, so the queued end of a pass that the next one ended first does nothing.
    unsigned passe_ = 0;
    // Set while code changes the search text: that is no change by the user.
    bool textoDaBuscaPeloCodigo_ = false;
    QColor CorNormalBusca_;
};
