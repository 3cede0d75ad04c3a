// The main window's look: every component at its place, with its colours, fonts and texts in
// Portuguese (the language switch writes the English ones over them).
#include "player/window/Tfrorv3.h"

#include "platform/PageControl.h"

#include "platform/Anchors.h"
#include "platform/FitLabel.h"
#include "platform/Glyphs.h"
#include "platform/ListBox.h"
#include "platform/PictureBox.h"
#include "platform/SpeedButton.h"
#include "platform/Splitter.h"
#include "platform/WindowFont.h"
#include "player/playback/kivTracker.h"
#include "player/texts/Texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using platform::tahoma;

namespace {

// The width the pages' panels were placed for: the window's client width less the page frame.
constexpr int LarguraDasPaginas = 432;
// The top panel is placed for this width, while the pages' panels use 432, which leaves 8 pixels
// for the page frame. Change one of the two and the other has to follow, or anchored controls
// start off their places.
constexpr int LarguraDaJanela = 440;
// Used for the window's opening size alone. The bands have fixed heights, so a change here goes to
// the pages, which hold the stretch in the main column.
constexpr int AlturaDaJanela = 613;

// Makes a horizontal band with a fixed height and a free width, for a column layout to stretch.
// Its children are placed by hand, in coordinates that hold at designWidth, and they do not exist
// yet when followAnchors is called: each caller adds them and sets their anchors afterwards.
QFrame* painel(QWidget* parent, int height, int designWidth)
{
    auto* panel = new QFrame(parent);
    panel->setFrameShape(QFrame::NoFrame);
    panel->setFixedHeight(height);
    // Gives the panel its design width before any child is placed, so that child coordinates and
    // the reference width handed to followAnchors agree from the start.
    panel->resize(designWidth, height);
    platform::followAnchors(panel, designWidth);
    return panel;
}

// A column whose first widgets sit at the top, one fills the rest and the last at the bottom.
QVBoxLayout* coluna(QWidget* page)
{
    // Passing the page to the constructor installs the layout on it. A widget takes one layout, so
    // this may be called once per page, and a caller that adds several widgets keeps the returned
    // column.
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    // With no spacing or margins the bands touch, and the height left for a stretched widget is
    // simply the total less the fixed heights.
    column->setSpacing(0);
    return column;
}

// The common part of all the flat buttons: same size and same top, with just the left edge chosen
// by the caller. A button reaches from 5 to 27 pixels down its panel, which clears the seek bar
// that starts at 35 on the music page.
platform::SpeedButton* botao(QWidget* parent, int left, const QString& hint, bool bold)
{
    auto* button = new platform::SpeedButton(parent);
    button->setGeometry(left, 5, 23, 22);
    button->setFlat(true);
    button->setToolTip(hint);
    button->setBold(bold);
    return button;
}

// Picks the variant with a picture by the type of the last argument. The glyph comes by value and
// is moved on, so the caller's temporary is not copied a second time.
platform::SpeedButton* botao(QWidget* parent, int left, const QString& hint, bool bold, platform::Glyph glyph)
{
    platform::SpeedButton* button = botao(parent, left, hint, bold);
    button->setGlyph(std::move(glyph));
    return button;
}

// The variant with a short text as its face, for the buttons without a picture, such as RA, RS and
// RN. The hint carries the full meaning.
platform::SpeedButton* botao(QWidget* parent, int left, const QString& hint, bool bold, const QString& caption)
{
    platform::SpeedButton* button = botao(parent, left, hint, bold);
    button->setText(caption);
    return button;
}

// Makes a one-line label as large as its text. No layout manages it, so the size is worked out
// here for the font of the moment: a caller that changes the font or the text later must call
// adjustSize again.
QLabel* rotulo(QWidget* parent, int left, int top, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->move(left, top);
    label->adjustSize();
    return label;
}

// A label of fixed size whose text wraps inside it.
QLabel* rotuloFixo(QWidget* parent, const QRect& geometry, Qt::Alignment alignment, const QFont& font)
{
    auto* label = new QLabel(parent);
    // Plain text keeps Qt from guessing the format: a station title that happens to contain
    // something like <b> is shown letter for letter instead of being rendered as markup.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(geometry);
    label->setAlignment(alignment);
    label->setWordWrap(true);
    label->setFont(font);
    return label;
}

// Places a check box by hand. A width above zero replaces the natural one, and zero keeps it: 114
// fixes the recording switch at 114 pixels, while the proxy page's switch passes 0 and stays as
// wide as its text. The height is the natural one in both cases.
QCheckBox* caixa(QWidget* parent, int left, int top, int width, const QString& text)
{
    auto* box = new QCheckBox(text, parent);
    box->move(left, top);
    box->adjustSize();
    if (width > 0)
        box->resize(width, box->height());
    return box;
}

QPushButton* botaoDeComando(QWidget* parent, const QRect& geometry, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(geometry);
    return button;
}

// Adds a list that takes all the height the fixed panels leave, as it has the column's one stretch
// factor. The order of the calls is the order on the page: what was added to the column before
// stands above the list, what is added after, such as the proxy panel, stands below.
platform::ListBox* listaNaPagina(QWidget* page, QVBoxLayout* column)
{
    auto* box = new platform::ListBox(page);
    box->setFrameShape(QFrame::NoFrame);
    column->addWidget(box, 1);
    return box;
}

}  // namespace

// Builds the whole window and has to run once, before anything touches a component. The widgets
// come first, then timers and menus, then the connections that need both, then the tray icon, and
// the names last of all, since naming goes through every pointer.
void Tfrorv3::CriaComponentes()
{
    setWindowTitle(u"Orv Tavrino"_s);
    setWindowIcon(platform::glyphs::programIcon());
    setFont(tahoma(11, false));
    // Set before the widgets are built because later steps read it back: the seek bar copies its
    // background from the Button colour chosen here.
    QPalette face = palette();
    face.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
    face.setColor(QPalette::Button, QColor(0xF0, 0xF0, 0xF0));
    setPalette(face);

    // The central widget holds one column with every area but the status bar: top panel, pages,
    // splitter, search results and error panel, in the order they are added to it.
    auto* central = new QWidget(this);
    setCentralWidget(central);
    QVBoxLayout* areas = coluna(central);

    // Top panel: menu image, search box, case switch, volume.
    paneltopo = painel(central, 35, LarguraDaJanela);
    auto* menuImage = new platform::PictureBox(paneltopo);
    menuImage->setGeometry(5, 0, 32, 32);
    menuImage->setGlyph(platform::glyphs::menu());
    connect(menuImage, &platform::PictureBox::clicked, this, [this] { btMenuClick(); });
    btMenuImg = menuImage;
    procura = new QComboBox(paneltopo);
    procura->setEditable(true);
    // Pressing Enter in an editable combo box would normally add the typed text to its list. With
    // NoInsert the list changes only when code adds an entry.
    procura->setInsertPolicy(QComboBox::NoInsert);
    procura->setGeometry(43, 7, 237, 21);
    // Tied to both sides, the box grows with the window, while the switch and the volume bar to
    // its right keep their size and move. With the window 100 pixels wider, the box goes from 237
    // to 337 and the switch from 286 to 386.
    platform::setAnchors(procura, "left,top,right");
    difmaiuscnabuscas = caixa(paneltopo, 286, 9, 36, u"Aa"_s);
    difmaiuscnabuscas->setToolTip(u"Diferenciar maiúsculas e minúsculas"_s);
    platform::setAnchors(difmaiuscnabuscas, "top,right");
    barraVolume = new QSlider(Qt::Horizontal, paneltopo);
    // The range must come before the value: a new slider ends at 99, so setting 100 first would be
    // cut to 99.
    barraVolume->setRange(0, 100);
    barraVolume->setTickPosition(QSlider::NoTicks);
    barraVolume->setGeometry(325, 6, 110, 22);
    // The change handler is connected later, in LigaComponentes, so this first value does not run
    // barraVolumeChange while the window is still half built.
    barraVolume->setValue(100);
    platform::setAnchors(barraVolume, "top,right");
    areas->addWidget(paneltopo);

    // The pages.
    abas = new platform::PageControl(central);
    abamusica = new QWidget;
    abaradio = new QWidget;
    abaFavoritos = new QWidget;
    abaPastas = new QWidget;
    abaTocadas = new QWidget;
    // The order of these calls fixes the page numbers, from 0 for music to 4 for played, so code
    // that selects a page by index depends on it.
    abas->addTab(abamusica, u"Músicas"_s);
    abas->addTab(abaradio, u"Web Rádios"_s);
    abas->addTab(abaFavoritos, u"Favoritos"_s);
    abas->addTab(abaPastas, u"Pastas monitoradas"_s);
    abas->addTab(abaTocadas, u"Tocadas"_s);
    // Pages wear the window's face colour, as the seek bar's background does.
    for (QWidget* page : {abamusica, abaradio, abaFavoritos, abaPastas, abaTocadas})
        page->setAutoFillBackground(true);
    // The pages alone have a stretch factor, so they absorb every change of the window's height
    // and give up the room when a panel below is shown.
    areas->addWidget(abas, 1);

    // Music page: transport buttons, toggles, the clock, the seek bar.
    QVBoxLayout* music = coluna(abamusica);
    panelMusicas = painel(abamusica, 58, LarguraDasPaginas);
    namespace glyphs = platform::glyphs;
    // The buttons of this row stand 25 pixels apart, 23 for the button and 2 for the gap: the
    // twelfth starts at 8 + 11 x 25 = 283 and ends at 306, short of the clock at 336.
    btPlay = botao(panelMusicas, 8, u"Tocar selecionada"_s, true, glyphs::play());
    btPause = botao(panelMusicas, 33, u"Pausar/Continuar"_s, true, glyphs::pause());
    btStop = botao(panelMusicas, 58, u"Parar (Esc)"_s, true, glyphs::stop());
    btPrev = botao(panelMusicas, 83, u"Tocar anterior da lista"_s, true, glyphs::previous());
    btNext = botao(panelMusicas, 108, u"Tocar próxima da lista"_s, true, glyphs::next());
    btAdd = botao(panelMusicas, 133, u"Adicionar arquivos"_s, true, u"..."_s);
    btRepetirTudo = botao(panelMusicas, 158, u"Repetir a lista quando chegar na última"_s, true, u"RA"_s);
    btRepetir = botao(panelMusicas, 183, u"Repetir a que estiver tocando"_s, true, u"RS"_s);
    btAleatorio = botao(panelMusicas, 208, u"Reproduzir aleatoriamente (randomizar)"_s, true, u"RN"_s);
    btEq = botao(panelMusicas, 233, u"Equalizador"_s, false, u"EQ"_s);
    btModo = botao(panelMusicas, 258, u"Modo (Compacto/Normal)"_s, false, u"MD"_s);
    btSmpNoTopo = botao(panelMusicas, 283, u"Sempre no topo"_s, false, glyphs::alwaysOnTop());
    // The clock: its display font is wide, so a long text is drawn smaller rather than cut.
    segcur = new platform::FitLabel(panelMusicas);
    segcur->setGeometry(336, 2, 88, 23);
    segcur->setFont(tahoma(19, true));
    secmax = new platform::FitLabel(panelMusicas);
    // Both clock parts end at 424 (336 + 88 and 361 + 63), as does the seek bar (8 + 416). That
    // leaves the same 8 pixels on the right of the 432 wide panel as on the left.
    secmax->setGeometry(361, 24, 63, 13);
    secmax->setFont(tahoma(11, true));
    for (QLabel* clock : {segcur, secmax}) {
        clock->setAlignment(Qt::AlignRight | Qt::AlignTop);
        platform::setAnchors(clock, "top,right");
    }
    segcur->setText(RelogioOciosoPrimeiraParte());
    secmax->setText(RelogioOciosoSegundaParte());
    // The seek bar comes after the clock: where the two meet, it lies on top.
    kivTracker1 = new TkivTracker(panelMusicas);
    // The bar starts at 35 and the lower clock label ends at 37, so they share two pixel rows.
    // Among siblings Qt draws the later child on top, which is why the order of creation matters
    // here.
    kivTracker1->setGeometry(8, 35, 416, 17);
    kivTracker1->setProperty("anchors", QStringLiteral("left,top,right"));
    kivTracker1->setVisible(true);
    kivTracker1->setOrientation(ktbHorizontal);
    // The colour is read once, at this moment. Code that changes the window's palette later has to
    // set the bar's background again if the two are to match.
    kivTracker1->setBackColor(palette().color(QPalette::Button));
    kivTracker1->setBackBorder(false);
    kivTracker1->setTrackColor(QColor(0x80, 0x80, 0x80));
    kivTracker1->setTrackPositionColor(false);
    kivTracker1->setTrackBorder(true);
    kivTracker1->setBorderColor(QColor(0, 0, 0));
    kivTracker1->setThumbColor(QColor(0xC0, 0xC0, 0xC0));
    kivTracker1->setThumbBorder(false);
    kivTracker1->setThumbWidth(20);
    kivTracker1->setThumbHeight(10);
    kivTracker1->setTrackHeight(6);
    kivTracker1->setShowCaption(false);
    kivTracker1->setCaptionColor(QColor(0, 0, 0));
    kivTracker1->setCaptionBold(false);
    connect(kivTracker1, &TkivTracker::onChangedValue, this,
            [this](TkivTracker* sender, int value) { kivTracker1ChangedValue(sender, value); });
    music->addWidget(panelMusicas);
    lista = listaNaPagina(abamusica, music);
    // Not part of the column: it floats over the list at a fixed place, and lies above it because
    // it is created after it.
    panelWait = new QLabel(u"..."_s, abamusica);
    panelWait->setGeometry(108, 104, 185, 41);
    panelWait->setAlignment(Qt::AlignCenter);
    // A label is transparent by default, and without this the rows of the list would show through
    // the text.
    panelWait->setAutoFillBackground(true);
    panelWait->hide();

    // Radio page: transport and recording, station name and title; the proxy below the list.
    QVBoxLayout* radio = coluna(abaradio);
    painelRadioTopo = painel(abaradio, 137, LarguraDasPaginas);
    btRadioPlay = botao(painelRadioTopo, 8, u"Tocar rádio selecionada"_s, true, glyphs::play());
    btPararRadio = botao(painelRadioTopo, 33, u"Parar (Esc)"_s, true, glyphs::stop());
    btRadioPrev = botao(painelRadioTopo, 58, u"Tocar rádio anterior da lista"_s, true, glyphs::previous());
    btRadioNext = botao(painelRadioTopo, 83, u"Tocar próxima rádio da lista"_s, true, glyphs::next());
    btRadioAdd = botao(painelRadioTopo, 108, u"Adicionar URL"_s, true, u"..."_s);
    // Set 8 pixels further right than the usual step (141 instead of 133), which parts recording
    // from the transport buttons.
    btGravarRadio = botao(painelRadioTopo, 141, u"Gravar a webrádio"_s, true, glyphs::record());
    labelGravando = rotulo(painelRadioTopo, 167, 10, u"Gravando"_s);
    labelGravando->setFont(tahoma(11, true));
    labelGravando->setStyleSheet(u"color: #FF0000;"_s);
    // The label was sized for the normal font when it was made. The bold text is wider and would
    // be cut without measuring again.
    labelGravando->adjustSize();
    labelGravando->hide();
    chkNuncaPararGrava = caixa(painelRadioTopo, 231, 10, 114, u"&Nunca interromper"_s);
    Label4 = rotuloFixo(painelRadioTopo, QRect(10, 88, 411, 43), Qt::AlignHCenter | Qt::AlignTop, tahoma(13, true));
    Label3 = rotuloFixo(painelRadioTopo, QRect(10, 41, 411, 42), Qt::AlignHCenter | Qt::AlignTop, tahoma(13, true));
    platform::setAnchors(Label4, "left,top,right");
    platform::setAnchors(Label3, "left,top,right");
    // The station's name and title as sent: room for the accents of their capitals.
    for (QLabel* label : {Label4, Label3})
        label->setContentsMargins(0, platform::accentRoom(label->font()), 0, 0);
    // Lies inside the lower right corner of Label4, whose area runs from 88 to 131 and also ends
    // at 421. Created later, it is drawn over that label.
    Label5 = rotuloFixo(painelRadioTopo, QRect(334, 110, 87, 13), Qt::AlignRight | Qt::AlignTop, tahoma(11, false));
    radio->addWidget(painelRadioTopo);
    listaRadios = listaNaPagina(abaradio, radio);
    painelRadio = painel(abaradio, 83, LarguraDasPaginas);
    labelservproxy = rotulo(painelRadio, 10, 14, u"Usar servidor proxy:"_s);
    ed_ProxyServer = new QLineEdit(painelRadio);
    ed_ProxyServer->setGeometry(10, 33, 249, 21);
    // The limit holds for text set by code as well as for typing: Qt cuts a longer address to its
    // first 100 characters.
    ed_ProxyServer->setMaxLength(100);
    Label6 = rotulo(painelRadio, 265, 41, u"(user:pass@server:port)"_s);
    cbDirectConnection = caixa(painelRadio, 10, 60, 0, u"Conectar diretamente"_s);
    radio->addWidget(painelRadio);

    // Favourites and played pages: a list each.
    listaFavoritos = listaNaPagina(abaFavoritos, coluna(abaFavoritos));
    // Monitored folders: the start-up switch and three commands above the list.
    QVBoxLayout* folders = coluna(abaPastas);
    panelPastas = painel(abaPastas, 65, LarguraDasPaginas);
    chkMonitorarPastas =
        caixa(panelPastas, 7, 7, 397, u"Ao abrir, sempre carregar as músicas dessas pastas (pode demorar...)"_s);
    btCarregarPastaAgora = botaoDeComando(panelPastas, QRect(7, 30, 101, 25), u"Carregar agora"_s);
    btAddPastaPorCaminho = botaoDeComando(panelPastas, QRect(114, 30, 168, 25), u"Adicionar pasta por caminho"_s);
    btProcuraPastaMonitorada = botaoDeComando(panelPastas, QRect(288, 30, 116, 25), u"Procurar pasta..."_s);
    folders->addWidget(panelPastas);
    listaPastas = listaNaPagina(abaPastas, folders);
    listaTocadas = listaNaPagina(abaTocadas, coluna(abaTocadas));

    // Bottom stack, top to bottom: splitter, search results, error panel; then the status bar.
    resultadoBusca = new platform::ListBox(central);
    resultadoBusca->setFrameShape(QFrame::NoFrame);
    resultadoBusca->setFixedHeight(128);
    QPalette results = resultadoBusca->palette();
    results.setColor(QPalette::Base, QColor(0xCE, 0xFF, 0xCE));
    results.setColor(QPalette::Text, palette().color(QPalette::ToolTipText));
    resultadoBusca->setPalette(results);
    // The splitter is given the list it belongs to, so the list has to exist first. It is still
    // added to the column before the list, because it must stand above it.
    auto* splitter = new platform::Splitter(central, resultadoBusca);
    splitter->setFixedHeight(5);
    separadorbusca = splitter;
    areas->addWidget(separadorbusca);
    areas->addWidget(resultadoBusca);
    // The splitter and the results are separate widgets in the column and are to be shown and
    // hidden together. Hidden widgets take no room in a layout; showing both takes 5 + 128 = 133
    // pixels from the pages.
    separadorbusca->hide();
    resultadoBusca->hide();

    memolog = new QPlainTextEdit(central);
    memolog->setFixedHeight(98);
    memolog->setFrameShape(QFrame::NoFrame);
    memolog->setReadOnly(true);
    memolog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memolog->setFont(tahoma(11, false));
    QPalette errors = memolog->palette();
    errors.setColor(QPalette::Base, QColor(0xFF, 0, 0));
    errors.setColor(QPalette::Text, QColor(0xFF, 0xFF, 0xFF));
    memolog->setPalette(errors);
    // The skin engine leaves widgets with this tag alone: the panel keeps its red under any skin.
    memolog->setProperty("tag", 9999);
    // As with the results, the panel's 98 pixels go to the pages for as long as it is hidden.
    memolog->hide();
    areas->addWidget(memolog);

    status = new QStatusBar(this);
    status->setFixedHeight(19);
    status->setSizeGripEnabled(false);
    // Without a time limit the message stays until another one replaces it or it is cleared.
    status->showMessage(TxtVersaoDev);
    setStatusBar(status);

    // This order is needed: LigaComponentes copies the pointers of the menus into its connections,
    // so CriaMenus must have filled them, and the balloon further down is built with one of the
    // timers.
    CriaTemporizadores();
    CriaMenus();
    LigaComponentes();

    bandeja = new QSystemTrayIcon(platform::glyphs::programIcon(), this);
    bandeja->setContextMenu(menupop);
    // The balloon gets plain pointers to the icon and the timer, both children of the window. As a
    // member, it is destroyed before Qt deletes the window's children, so it does not outlive
    // them.
    balloon_ = std::make_unique<TrayBalloon>(bandeja, TimerLimpaBandeja);
    NomeiaComponentes();
    // A right click arrives as the reason Context and is left out here, since the icon opens the
    // menu set above by itself.
    connect(bandeja, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            bandejaClick();
    });
    // Without a system tray the program runs on without its icon.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        bandeja->show();

    // At this width the top panel has exactly its design width, so its anchored controls start
    // where they were placed.
    resize(LarguraDaJanela, AlturaDaJanela);
}

// Creates the timers from a table and connects them, but starts neither. They repeat, as Qt timers
// do by default, so a handler meant to run once has to stop its own timer.
void Tfrorv3::CriaTemporizadores()
{
    struct Temporizador {
        // A pointer to member names the field to fill without needing a window, which lets the
        // table be static while the timers themselves do not exist yet.
        QTimer* Tfrorv3::*timer;
        const char* name;
        int interval;
        void (Tfrorv3::*handler)();
    };
    // The intervals are in milliseconds: ten seconds for the first, one second for the second. A
    // new timer needs just a row here, besides its field and handler.
    static const Temporizador timers[] = {
        {&Tfrorv3::TimerLimpaBandeja, "TimerLimpaBandeja", 10000, &Tfrorv3::TimerLimpaBandejaTimer},
        {&Tfrorv3::TimerVaiCarregarPastas, "TimerVaiCarregarPastas", 1000, &Tfrorv3::TimerVaiCarregarPastasTimer},
    };
    for (const Temporizador& t : timers) {
        auto* timer = new QTimer(this);
        // The timers get their object names here, from the table, and so do not appear in
        // NomeiaComponentes.
        timer->setObjectName(QString::fromLatin1(t.name));
        timer->setInterval(t.interval);
        // Copied out so that the lambda keeps the member pointer itself and no reference to the
        // loop's row.
        const auto handler = t.handler;
        connect(timer, &QTimer::timeout, this, [this, handler] { (this->*handler)(); });
        this->*t.timer = timer;
    }
}

namespace {

// Runs an action when the left button is released over a widget that has no click of its own.
class CliqueEmRotulo : public QObject {
public:
    // The filter makes the watched widget its parent, so Qt deletes it along with the widget. This
    // is why callers may create one with new and drop the pointer.
    CliqueEmRotulo(QWidget* target, std::function<void()> action) : QObject(target), action_(std::move(action))
    {
        target->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The type is tested first because the cast to a mouse event is valid only for mouse
        // events; the && keeps that order.
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            action_();
        // Returning false lets the event go on to the widget, so the filter listens without taking
        // anything away.
        return false;
    }

private:
    std::function<void()> action_;
};

}  // namespace

// Connects the components to the window's handlers. It needs the widgets and the menus in place,
// and must run once, as a second run would make every click call its handler twice.
void Tfrorv3::LigaComponentes()
{
    struct Clique {
        // The field must be declared as exactly this type in the class: a pointer to member does
        // not convert from a derived widget type, even though the widget pointer itself would.
        QAbstractButton* Tfrorv3::*control;
        void (Tfrorv3::*handler)();
    };
    // Some buttons share a handler with another control: the radio play button runs the same one
    // as a double click on the radio list, so both ways of starting a station behave alike.
    static const Clique clicks[] = {
        {&Tfrorv3::btPlay, &Tfrorv3::btPlayClick},
        {&Tfrorv3::btPause, &Tfrorv3::btPauseClick},
        {&Tfrorv3::btStop, &Tfrorv3::btStopClick},
        {&Tfrorv3::btPrev, &Tfrorv3::btPrevClick},
        {&Tfrorv3::btNext, &Tfrorv3::btNextClick},
        {&Tfrorv3::btAdd, &Tfrorv3::btAddMusicClick},
        {&Tfrorv3::btRepetirTudo, &Tfrorv3::btRepetirTudoClick},
        {&Tfrorv3::btRepetir, &Tfrorv3::btRepetirClick},
        {&Tfrorv3::btAleatorio, &Tfrorv3::btAleatorioClick},
        {&Tfrorv3::btEq, &Tfrorv3::btEqClick},
        {&Tfrorv3::btModo, &Tfrorv3::btModoClick},
        {&Tfrorv3::btSmpNoTopo, &Tfrorv3::btSmpNoTopoClick},
        {&Tfrorv3::btRadioPlay, &Tfrorv3::listaRadiosDblClick},
        {&Tfrorv3::btPararRadio, &Tfrorv3::btPararRadioClick},
        {&Tfrorv3::btRadioPrev, &Tfrorv3::btRadioPrevClick},
        {&Tfrorv3::btRadioNext, &Tfrorv3::btRadioNextClick},
        {&Tfrorv3::btRadioAdd, &Tfrorv3::AdicionarUR1Click},
        {&Tfrorv3::btGravarRadio, &Tfrorv3::btGravarRadioClick},
    };
    for (const Clique& click : clicks) {
        const auto handler = click.handler;
        connect(this->*click.control, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
    }
    // Check boxes and command buttons answer the user's click only; the settings set their states
    // without running the handlers.
    struct CliqueEmCaixa {
        // Holds the widget's pointer itself, which converts to the base type, so controls declared
        // with a more specific type fit in as well.
        QAbstractButton* control;
        void (Tfrorv3::*handler)();
    };
    // Not static, unlike the table above: it holds this window's own pointers, which a static
    // table would keep from the first call on.
    const CliqueEmCaixa boxes[] = {
        {chkNuncaPararGrava, &Tfrorv3::chkNuncaPararGravaClick},
        {cbDirectConnection, &Tfrorv3::cbDirectConnectionClick},
        {chkMonitorarPastas, &Tfrorv3::chkMonitorarPastasClick},
        {btCarregarPastaAgora, &Tfrorv3::btCarregarPastaAgoraClick},
        {btAddPastaPorCaminho, &Tfrorv3::btAddPastaPorCaminhoClick},
        {btProcuraPastaMonitorada, &Tfrorv3::btProcuraPastaMonitoradaClick},
    };
    for (const CliqueEmCaixa& box : boxes) {
        const auto handler = box.handler;
        connect(box.control, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
    }
    // The two labels work as one control: a click on either runs the same handler.
    for (QLabel* clock : {segcur, secmax})
        new CliqueEmRotulo(clock, [this] { segmacClick(); });

    // Unlike the buttons' clicks, this signal also fires when code moves the slider. Setting the
    // value it already has sends nothing.
    connect(barraVolume, &QSlider::valueChanged, this, [this] { barraVolumeChange(); });

    struct DuploClique {
        platform::ListBox* Tfrorv3::*list;
        void (Tfrorv3::*handler)();
    };
    // Qt sends doubleClicked for an item and not for the empty area of a list. The item is not
    // passed on, so the handlers have to find the row themselves.
    static const DuploClique doubleClicks[] = {
        {&Tfrorv3::lista, &Tfrorv3::listaDblClick},
        {&Tfrorv3::listaRadios, &Tfrorv3::listaRadiosDblClick},
        {&Tfrorv3::listaFavoritos, &Tfrorv3::listaFavoritosDblClick},
        {&Tfrorv3::listaPastas, &Tfrorv3::listaPastasDblClick},
        {&Tfrorv3::listaTocadas, &Tfrorv3::listaTocadasDblClick},
    };
    for (const DuploClique& entry : doubleClicks) {
        const auto handler = entry.handler;
        connect(this->*entry.list, &QAbstractItemView::doubleClicked, this, [this, handler] { (this->*handler)(); });
    }

    // Components with a menu of their own open it; every other place opens the window's menu.
    const std::pair<QWidget*, QMenu*> ownMenus[] = {
        {listaFavoritos, popFavoritos}, {listaTocadas, menuTocadas},       {listaPastas, menuPastas},
        {resultadoBusca, menuResultadoBusca}, {memolog, poppainelerro},
    };
    for (const auto& [control, menu] : ownMenus) {
        // With this policy the widget answers the request with its signal and the event stops
        // there, so the window's own menu does not open as well.
        control->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(control, &QWidget::customContextMenuRequested, this,
                [control, menu](const QPoint& at) { menu->popup(control->mapToGlobal(at)); });
    }
    // A request that a widget does not handle climbs to its parent, and those that climb all the
    // way are answered here, with the position already in the window's coordinates.
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is looked up at each click, so one assigned later is used at once, and with none
    // set nothing opens.
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (popupMenu_)
            popupMenu_->popup(mapToGlobal(at));
    });
}

// Runs after the menus, their entries and the tray icon exist, since all of them are in the table.
// A new component needs a row here, and a renamed field needs its text changed by hand.
void Tfrorv3::NomeiaComponentes()
{
    // Every component answers to its name, as other features and tests look components up by it.
    const std::pair<QObject*, const char*> components[] = {
        {paneltopo, "paneltopo"},
        {btMenuImg, "btMenuImg"},
        {procura, "procura"},
        {difmaiuscnabuscas, "difmaiuscnabuscas"},
        {barraVolume, "barraVolume"},
        {abas, "abas"},
        {abamusica, "abamusica"},
        {abaradio, "abaradio"},
        {abaFavoritos, "abaFavoritos"},
        {abaPastas, "abaPastas"},
        {abaTocadas, "abaTocadas"},
        {panelMusicas, "panelMusicas"},
        {btPlay, "btPlay"},
        {btPause, "btPause"},
        {btStop, "btStop"},
        {btPrev, "btPrev"},
        {btNext, "btNext"},
        {btAdd, "btAdd"},
        {btRepetirTudo, "btRepetirTudo"},
        {btRepetir, "btRepetir"},
        {btAleatorio, "btAleatorio"},
        {btEq, "btEq"},
        {btModo, "btModo"},
        {btSmpNoTopo, "btSmpNoTopo"},
        {segcur, "segcur"},
        {secmax, "secmax"},
        {panelWait, "panelWait"},
        {painelRadioTopo, "painelRadioTopo"},
        {btRadioPlay, "btRadioPlay"},
        {btPararRadio, "btPararRadio"},
        {btRadioPrev, "btRadioPrev"},
        {btRadioNext, "btRadioNext"},
        {btRadioAdd, "btRadioAdd"},
        {btGravarRadio, "btGravarRadio"},
        {labelGravando, "labelGravando"},
        {chkNuncaPararGrava, "chkNuncaPararGrava"},
        {Label3, "Label3"},
        {Label4, "Label4"},
        {Label5, "Label5"},
        {painelRadio, "painelRadio"},
        {labelservproxy, "labelservproxy"},
        {ed_ProxyServer, "ed_ProxyServer"},
        {Label6, "Label6"},
        {cbDirectConnection, "cbDirectConnection"},
        {panelPastas, "panelPastas"},
        {chkMonitorarPastas, "chkMonitorarPastas"},
        {btCarregarPastaAgora, "btCarregarPastaAgora"},
        {btAddPastaPorCaminho, "btAddPastaPorCaminho"},
        {btProcuraPastaMonitorada, "btProcuraPastaMonitorada"},
        {lista, "lista"},
        {listaRadios, "listaRadios"},
        {listaFavoritos, "listaFavoritos"},
        {listaPastas, "listaPastas"},
        {listaTocadas, "listaTocadas"},
        {resultadoBusca, "resultadoBusca"},
        {separadorbusca, "separadorbusca"},
        {memolog, "memolog"},
        {status, "status"},
        {bandeja, "bandeja"},
        {menuzinpop, "menuzinpop"},
        {Msicaatual1, "Msicaatual1"},
        {Playlistdemsicas1, "Playlistdemsicas1"},
        {PlaylistdeRdios1, "PlaylistdeRdios1"},
        {Favoritos1, "Favoritos1"},
        {Maisopes1, "Maisopes1"},
        {Language1, "Language1"},
        {SkinMenu, "SkinMenu"},
        {Modo1, "Modo1"},
        {ransparncia1, "ransparncia1"},
        {Adicionarmsicas1, "Adicionarmsicas1"},
        {Adicionarpastacomsubpastas1, "Adicionarpastacomsubpastas1"},
        {Abrirplaylist1, "Abrirplaylist1"},
        {sepmusatual, "sepmusatual"},
        {Limparlista1, "Limparlista1"},
        {N11, "N11"},
        {N2, "N2"},
        {Sobre1, "Sobre1"},
        {VdeosExperimenteoTavrinoMP1, "VdeosExperimenteoTavrinoMP1"},
        {Suggestabettertranslation1, "Suggestabettertranslation1"},
        {Fecharquadrodeerros1, "Fecharquadrodeerros1"},
        {Sair2, "Sair2"},
        {Adicionaraosfavoritos1, "Adicionaraosfavoritos1"},
        {Abrirpastapai1, "Abrirpastapai1"},
        {Removerdalista1, "Removerdalista1"},
        {N12, "N12"},
        {Adicionartodasasmsicasdapastadele1, "Adicionartodasasmsicasdapastadele1"},
        {Adicionartodasasmsicasdapastadeleincluindosubpastas1, "Adicionartodasasmsicasdapastadeleincluindosubpastas1"},
        {Adicionarocaminhodelenalistadepastas1, "Adicionarocaminhodelenalistadepastas1"},
        {N10, "N10"},
        {Copiarnomedamsica1, "Copiarnomedamsica1"},
        {Copiarcaminhocompleto1, "Copiarcaminhocompleto1"},
        {Salvarplaylist1, "Salvarplaylist1"},
        {Carregarmsicasdaplaylist1, "Carregarmsicasdaplaylist1"},
        {Removeritensduplicados1, "Removeritensduplicados1"},
        {ExportarplaylistemHTMLcomcaminhos1, "ExportarplaylistemHTMLcomcaminhos1"},
        {Removerarquivosinvlidos1, "Removerarquivosinvlidos1"},
        {Irparaposio1, "Irparaposio1"},
        {Reordenarlista1, "Reordenarlista1"},
        {menuShuffle, "menuShuffle"},
        {menuigurl, "menuigurl"},
        {Pesquisarnaplaylistprincipal1, "Pesquisarnaplaylistprincipal1"},
        {Salvarplaylist2, "Salvarplaylist2"},
        {AdicionarUR1, "AdicionarUR1"},
        {Reordenarlistaderdiosordemalfabtica1, "Reordenarlistaderdiosordemalfabtica1"},
        {Removeritensduplicadosdalistaderdios1, "Removeritensduplicadosdalistaderdios1"},
        {Adicionaraosfavoritos2, "Adicionaraosfavoritos2"},
        {Adicionaraqueesttocando1, "Adicionaraqueesttocando1"},
        {Salvarlistadefavoritos1, "Salvarlistadefavoritos1"},
        {Carregarlistadefavoritos1, "Carregarlistadefavoritos1"},
        {Adicionartodososfavoritosnaplaylist1, "Adicionartodososfavoritosnaplaylist1"},
        {Configuraesdoprograma1, "Configuraesdoprograma1"},
        {N9, "N9"},
        {menununcamudarmusica, "menununcamudarmusica"},
        {Limparlistadesugestesdebusca1, "Limparlistadesugestesdebusca1"},
        {sairnoxmenu, "sairnoxmenu"},
        {Alternarsemprenotopo1, "Alternarsemprenotopo1"},
        {English1, "English1"},
        {Portugus1, "Portugus1"},
        {Selecionarskin1, "Selecionarskin1"},
        {Desativarskin1, "Desativarskin1"},
        {Padro2, "Padro2"},
        {Modocompacto1, "Modocompacto1"},
        {Minimizarnabandeja1, "Minimizarnabandeja1"},
        {Padro1, "Padro1"},
        {N8, "N8"},
        {Muita1, "Muita1"},
        {Mdia1, "Mdia1"},
        {Pouca1, "Pouca1"},
        {Personalizar1, "Personalizar1"},
        {N6, "N6"},
        {Semtrasparncia1, "Semtrasparncia1"},
        {menupop, "menupop"},
        {Mostrarjanela1, "Mostrarjanela1"},
        {N5, "N5"},
        {Desativartransparncia1, "Desativartransparncia1"},
        {sepTransparencia, "sepTransparencia"},
        {PausarContinuar1, "PausarContinuar1"},
        {Parar1, "Parar1"},
        {Tocar1, "Tocar1"},
        {Msicaanterior1, "Msicaanterior1"},
        {Prximamsica1, "Prximamsica1"},
        {N3, "N3"},
        {IrparaabaRdios1, "IrparaabaRdios1"},
        {N4, "N4"},
        {Sair1, "Sair1"},
        {popFavoritos, "popFavoritos"},
        {ocar1, "ocar1"},
        {Salvarlistadefavoritos2, "Salvarlistadefavoritos2"},
        {menuTocadas, "menuTocadas"},
        {Tocarselecionada1, "Tocarselecionada1"},
        {Adicionaraosfavoritos3, "Adicionaraosfavoritos3"},
        {Salvarcomoplaylist1, "Salvarcomoplaylist1"},
        {menuPastas, "menuPastas"},
        {Carregarmsicasdessapasta1, "Carregarmsicasdessapasta1"},
        {AbrirnoWindowsExplorer1, "AbrirnoWindowsExplorer1"},
        {N7, "N7"},
        {Adicionarpastaporcaminho1, "Adicionarpastaporcaminho1"},
        {Adicionarpasta1, "Adicionarpasta1"},
        {menuResultadoBusca, "menuResultadoBusca"},
        {Copiarresultadosdabusca1, "Copiarresultadosdabusca1"},
        {j, "j"},
        {poppainelerro, "poppainelerro"},
        {Copiarmensagemdeerro1, "Copiarmensagemdeerro1"},
        {Fecharpaineldeerros1, "Fecharpaineldeerros1"},
    };
    // There is no test for null, so every pointer in the table must be set by now; one created
    // after this call would crash here.
    for (const auto& [component, name] : components)
        component->setObjectName(QString::fromLatin1(name));
}
