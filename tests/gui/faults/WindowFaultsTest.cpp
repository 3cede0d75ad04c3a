// The window's smaller faults: long error entries, the bold default menu item, and a page area
// with no page shown.
#include "ConfigFolderFixture.h"


#include "platform/ListBox.h"
#include "platform/PageControl.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>

namespace {

using WindowFaults = ConfigFolderFixture;

QImage menuImage(QMenu* menu)
{
    menu->adjustSize();
    return menu->grab().toImage();
}

}  // namespace

TEST_F(WindowFaults, ErrorPanelShortensLongEntriesAndCopiesThemWhole)
{
    open();
    const QString huge = QStringLiteral("/m/") + QString(1 << 20, QLatin1Char('x')) + QStringLiteral(".mp3");
    window->Loga(QStringLiteral("Não foi possível tocar o arquivo:\r\n") + huge);
    window->Loga(QStringLiteral("curta"));
    const QString shown = harness.errorListText();
    EXPECT_LT(shown.size(), 4000);
    EXPECT_TRUE(shown.contains(QStringLiteral("/m/xxxxxxxx")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("\ncurta")));

    window->Copiarmensagemdeerro1->trigger();
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains(huge));
    EXPECT_TRUE(copied.startsWith(shown.left(shown.indexOf(QStringLiteral("/m/")))));
    EXPECT_TRUE(copied.endsWith(QStringLiteral("\ncurta")));

    // An entry of very many lines shows its first ones.
    QStringList many;
    for (int i = 0; i < 100000; ++i)
        many << QStringLiteral("linha %1").arg(i);
    window->Loga(many.join(QStringLiteral("\r\n")));
    EXPECT_LT(window->memolog->blockCount(), 100);
    window->Copiarmensagemdeerro1->trigger();
    EXPECT_TRUE(QApplication::clipboard()->text().endsWith(QStringLiteral("\nlinha 99999")));

    window->Fecharpaineldeerros1->trigger();
    window->Loga(QStringLiteral("nova"));
    window->Copiarmensagemdeerro1->trigger();
    EXPECT_FALSE(QApplication::clipboard()->text().contains(huge)) << "closing the panel forgets its entries";
}

// "Arquivo selecionado" has a submenu; as the default item it must still look bold.
TEST_F(WindowFaults, DefaultMenuItemWithASubmenuIsDrawnBold)
{
    open();
    window->show();
    window->lista->Items().add(QStringLiteral("/m/a.mp3"));
    window->lista->SetItemIndex(0);
    window->MostraAba(window->abas->indexOf(window->abamusica));

    window->centralWidget()->setFocus();
    window->menuzinpopPopup();
    ASSERT_TRUE(window->Msicaatual1->menuAction()->isVisible());
    const QImage plain = menuImage(window->menuzinpop);

    window->lista->setFocus();
    window->menuzinpopPopup();
    ASSERT_EQ(window->menuzinpop->defaultAction(), window->Msicaatual1->menuAction());
    EXPECT_NE(menuImage(window->menuzinpop), plain);

    window->centralWidget()->setFocus();
    window->menuzinpopPopup();
    EXPECT_EQ(menuImage(window->menuzinpop), plain) << "bold only while it is the default";
}

// A saved page number outside the pages leaves the page area blank: no tab is drawn as chosen and
// the menu offers nothing of the music page.
TEST_F(WindowFaults, NoPageShownMeansNoTabSelectedAndNoPageItems)
{
    writeFile("orv3config.orv", "[orv3]\r\naba=9\r\n");
    writeFile("playlist.orv3", "/m/a.mp3\r\n");
    open();
    window->show();
    ASSERT_EQ(window->AbaMostrada(), -1);
    auto* pages = qobject_cast<platform::PageControl*>(window->abas);
    ASSERT_NE(pages, nullptr);
    for (int i = 0; i < window->abas->count(); ++i)
        EXPECT_FALSE(pages->pageTabBar()->drawsAsSelected(i)) << i;
    const QImage blank = pages->pageTabBar()->grab().toImage();

    window->lista->SetItemIndex(0);
    window->lista->setFocus();
    window->menuzinpopPopup();
    EXPECT_FALSE(window->Msicaatual1->menuAction()->isVisible());
    EXPECT_FALSE(window->Adicionaraosfavoritos2->isVisible());

    // A page chosen again is drawn and offered as usual.
    window->MostraAba(0);
    EXPECT_TRUE(pages->pageTabBar()->drawsAsSelected(0));
    EXPECT_NE(pages->pageTabBar()->grab().toImage(), blank);
    window->menuzinpopPopup();
    EXPECT_TRUE(window->Msicaatual1->menuAction()->isVisible());
}
