// The window's components.
#include "player/principal/Tfrorv3.h"

#include "platform/ListBox.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QVBoxLayout>

void Tfrorv3::CriaComponentes()
{
    setWindowTitle(QStringLiteral("Orv Tavrino"));
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    paneltopo = new QFrame(central);
    paneltopo->setFixedHeight(35);
    procura = new QComboBox(paneltopo);
    procura->setEditable(true);
    column->addWidget(paneltopo);

    abas = new QTabWidget(central);
    abamusica = new QWidget;
    abaradio = new QWidget;
    abaFavoritos = new QWidget;
    abaPastas = new QWidget;
    abaTocadas = new QWidget;
    abas->addTab(abamusica, QStringLiteral("Músicas"));
    abas->addTab(abaradio, QStringLiteral("Web Rádios"));
    abas->addTab(abaFavoritos, QStringLiteral("Favoritos"));
    abas->addTab(abaPastas, QStringLiteral("Pastas monitoradas"));
    abas->addTab(abaTocadas, QStringLiteral("Tocadas"));
    column->addWidget(abas, 1);

    auto* musicColumn = new QVBoxLayout(abamusica);
    musicColumn->setContentsMargins(0, 0, 0, 0);
    panelMusicas = new QFrame(abamusica);
    panelMusicas->setFixedHeight(58);
    segcur = new QLabel(panelMusicas);
    segcur->setGeometry(336, 2, 88, 23);
    secmax = new QLabel(panelMusicas);
    secmax->setGeometry(361, 24, 63, 13);
    musicColumn->addWidget(panelMusicas);
    lista = new platform::ListBox(abamusica);
    musicColumn->addWidget(lista, 1);

    auto fill = [](QWidget* page, platform::ListBox*& box) {
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        box = new platform::ListBox(page);
        layout->addWidget(box);
    };
    fill(abaradio, listaRadios);
    fill(abaFavoritos, listaFavoritos);
    fill(abaPastas, listaPastas);
    fill(abaTocadas, listaTocadas);

    resultadoBusca = new platform::ListBox(central);
    resultadoBusca->hide();
    column->addWidget(resultadoBusca);
    memolog = new QPlainTextEdit(central);
    memolog->setReadOnly(true);
    memolog->hide();
    column->addWidget(memolog);
    status = new QStatusBar(this);
    setStatusBar(status);

    menuzinpop = new QMenu(this);
    menupop = new QMenu(this);
    sairnoxmenu = menuzinpop->addAction(QStringLiteral("Sair do programa ao clicar no X"));
    sairnoxmenu->setCheckable(true);
    connect(sairnoxmenu, &QAction::triggered, this, [this] { sairnoxmenuClick(); });
    Sair2 = menuzinpop->addAction(QStringLiteral("Sair"));
    Sair2->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    addAction(Sair2);
    connect(Sair2, &QAction::triggered, this, [this] { Sair1Click(); });
    Sair1 = menupop->addAction(QStringLiteral("Sair"));
    connect(Sair1, &QAction::triggered, this, [this] { Sair1Click(); });

    bandeja = new QSystemTrayIcon(this);
    bandeja->setContextMenu(menupop);

    resize(440, 613);
}
