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

class WindowFaults : public ConfigFolderFixture {
protected:
    platform::ListBox& music() const { return harness.list(WindowHarness::Page::Music); }
    QMenu& submenu(const char* name) const { return *harness.component<QMenu>(name); }

    static QImage imageOf(QMenu& menu)
    {
        menu.adjustSize();
        return menu.grab().toImage();
    }
};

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

    harness.chooseMenuItem("Copiarmensagemdeerro1");
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains(huge));
    EXPECT_TRUE(copied.startsWith(shown.left(shown.indexOf(QStringLiteral("/m/")))));
    EXPECT_TRUE(copied.endsWith(QStringLiteral("\ncurta")));

    // An entry of very many lines shows its first ones.
    QStringList many;
    for (int i = 0; i < 100000; ++i)
        many << QStringLiteral("linha %1").arg(i);
    window->Loga(many.join(QStringLiteral("\r\n")));
    EXPECT_LT(harness.component<QPlainTextEdit>("memolog")->blockCount(), 100);
    harness.chooseMenuItem("Copiarmensagemdeerro1");
    EXPECT_TRUE(QApplication::clipboard()->text().endsWith(QStringLiteral("\nlinha 99999")));

    harness.chooseMenuItem("Fecharpaineldeerros1");
    window->Loga(QStringLiteral("nova"));
    harness.chooseMenuItem("Copiarmensagemdeerro1");
    EXPECT_FALSE(QApplication::clipboard()->text().contains(huge)) << "closing the panel forgets its entries";
}

// "Arquivo selecionado" has a submenu; as the default item it must still look bold.
TEST_F(WindowFaults, DefaultMenuItemWithASubmenuIsDrawnBold)
{
    open();
    window->show();
    music().Items().add(QStringLiteral("/m/a.mp3"));
    music().SetItemIndex(0);
    harness.showPage(WindowHarness::Page::Music);
    QMenu& selectedFile = submenu("Msicaatual1");
    QMenu& mainMenu = submenu("menuzinpop");

    // Each look is taken while the menu is open: closing it changes what it holds.
    window->centralWidget()->setFocus();
    ASSERT_EQ(harness.openMainMenu(), &mainMenu);
    ASSERT_TRUE(selectedFile.menuAction()->isVisible());
    const QImage plain = imageOf(mainMenu);
    mainMenu.hide();

    music().setFocus();
    ASSERT_EQ(harness.openMainMenu(), &mainMenu);
    ASSERT_EQ(mainMenu.defaultAction(), selectedFile.menuAction());
    EXPECT_NE(imageOf(mainMenu), plain);
    mainMenu.hide();

    window->centralWidget()->setFocus();
    ASSERT_EQ(harness.openMainMenu(), &mainMenu);
    EXPECT_EQ(imageOf(mainMenu), plain) << "bold only while it is the default";
    mainMenu.hide();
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
    auto* pages = harness.component<platform::PageControl>("abas");
    ASSERT_NE(pages, nullptr);
    for (int i = 0; i < pages->count(); ++i)
        EXPECT_FALSE(pages->pageTabBar()->drawsAsSelected(i)) << i;
    const QImage blank = pages->pageTabBar()->grab().toImage();

    music().SetItemIndex(0);
    music().setFocus();
    // Seen while the menu is open: closing it shows every item with a shortcut again.
    QMenu* menu = harness.openMainMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(submenu("Msicaatual1").menuAction()->isVisible());
    EXPECT_FALSE(harness.component<QAction>("Adicionaraosfavoritos2")->isVisible());
    menu->hide();

    // A page chosen again is drawn and offered as usual.
    window->MostraAba(0);
    EXPECT_TRUE(pages->pageTabBar()->drawsAsSelected(0));
    EXPECT_NE(pages->pageTabBar()->grab().toImage(), blank);
    menu = harness.openMainMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(submenu("Msicaatual1").menuAction()->isVisible());
    menu->hide();
}
