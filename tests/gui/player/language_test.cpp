// The interface language: English at start-up, a switch to English while running, and the
// switch back that waits for the next start.
#include "MainWindowFixture.h"

#include "platform/BrowseFunc.h"
#include "player/texts/Texts.h"

#include <QAbstractButton>
#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabWidget>

#include <set>

namespace {

// Checks the language by comparing two collections: the Portuguese texts that English should
// replace, and the texts the window shows. portugueseTexts has to run while the window is still
// Portuguese, because it reads the components' current texts; the test then switches by menu or by
// a new start and expects no overlap. The Ingles flag and the variables behind TabelaDeTextos are
// shared by the whole process, so they outlive a window that is closed and opened again. Messages
// the player raises on the way are read from the scripted dialogs.
class Language : public MainWindowFixture {
protected:
    // Every Portuguese text of the window and of the table that English replaces.
    std::set<QString> portugueseTexts() const
    {
        std::set<QString> texts;
        // Takes the Portuguese side from the live component, so after a switch to English the
        // current text equals the English one and nothing is collected here.
        for (const Tfrorv3::TextoDeComponente& c : window->TextosEmIngles()) {
            const QString current = window->TextoDe(c.componente, c.propriedade);
            if (current != c.ingles)
                texts.insert(current);
        }
        // Texts equal in both languages are left out, or they would later count as Portuguese
        // leftovers in an English window.
        for (const TextoNomeado& text : TabelaDeTextos())
            if (text.portugues != text.ingles)
                texts.insert(text.portugues);
        return texts;
    }

    // Every text the window can show: captions, hints, menu items, page names, the status bar.
    std::vector<QString> shownTexts() const
    {
        std::vector<QString> texts;
        // The equalizer window keeps its Portuguese texts in both languages.
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
            if (button->window() == window)
                texts.insert(texts.end(), {button->text(), button->toolTip()});
        for (QLabel* label : window->findChildren<QLabel*>())
            if (label->window() == window)
                texts.push_back(label->text());
        // Items of the components' own menus that read Portuguese in both languages.
        std::set<QAction*> alwaysPortuguese;
        // The exceptions are kept as actions, not as texts, so a different item that wrongly shows
        // the same Portuguese words is still reported.
        for (const char* name : {"Limparlistadesugestesdebusca1", "j", "Tocarselecionada1", "Adicionaraosfavoritos3",
                                 "Salvarcomoplaylist1", "Carregarmsicasdessapasta1", "AbrirnoWindowsExplorer1",
                                 "Adicionarpastaporcaminho1", "Adicionarpasta1", "ocar1", "Salvarlistadefavoritos2"})
            alwaysPortuguese.insert(harness.component<QAction>(name));
        // A menu is a window of its own in Qt, so the window() filter used for buttons and labels
        // would drop it.
        for (QMenu* menu : window->findChildren<QMenu*>()) {
            texts.push_back(menu->title());
            for (QAction* action : menu->actions())
                if (!alwaysPortuguese.count(action))
                    texts.push_back(action->text());
        }
        for (int i = 0; i < tabs().count(); ++i)
            texts.push_back(tabs().tabText(i));
        texts.push_back(harness.statusText());
        return texts;
    }

    QTabWidget& tabs() const { return *harness.component<QTabWidget>("abas"); }
    QStatusBar& statusBar() const { return *harness.component<QStatusBar>("status"); }

    // Matches whole texts, not words inside them: a caption is reported only if it equals a
    // collected Portuguese text.
    void expectNothingPortuguese(const std::set<QString>& portuguese) const
    {
        for (const QString& text : shownTexts())
            EXPECT_EQ(portuguese.count(text), 0u) << text.toStdString();
        // Also reaches texts that are not on screen now, such as dialog titles and messages, by
        // checking the variables they are read from.
        for (const TextoNomeado& text : TabelaDeTextos())
            EXPECT_EQ(*text.variavel, text.ingles) << text.nome;
    }
};

TEST_F(Language, EnglishAtStartUpShowsNoPortugueseTextOfTheTable)
{
    // Taken before the close, while the window still shows Portuguese.
    const std::set<QString> portuguese = portugueseTexts();
    harness.close();
    // Written between close and open, because this test wants the language to come from the
    // settings at start-up and not from the menu.
    writeFile(QStringLiteral("orv3config.orv"), "[orv3]\r\nen=1\r\n");
    harness.openShown();
    ASSERT_TRUE(Ingles);
    expectNothingPortuguese(portuguese);
    EXPECT_EQ(harness.statusText(), QStringLiteral("* Dev Version * Did you find bugs? Write to ") +
                                                     EnderecoSuporte());
    // Texts that read the same in both languages stay.
    EXPECT_EQ(harness.component<QAbstractButton>("btRepetir")->text(), QStringLiteral("RS"));
    // One of the items that shownTexts leaves out: its caption is expected in Portuguese even in
    // an English window.
    EXPECT_EQ(harness.component<QAction>("Limparlistadesugestesdebusca1")->text(), QStringLiteral("Limpar lista de sugestões de busca"));
    EXPECT_EQ(harness.component<QMenu>("Language1")->title(), QStringLiteral("Language"));
}

TEST_F(Language, ChoosingEnglishWhileRunningReachesTheNextMessages)
{
    EXPECT_EQ(tabs().tabText(0), QStringLiteral("Músicas"));
    // A track-like text in the status bar, so that the return to the idle text is visible after
    // the choice.
    statusBar().showMessage(QStringLiteral("Artista - Título"));
    harness.chooseMenuItem("English1");
    EXPECT_TRUE(Ingles);
    EXPECT_EQ(tabs().tabText(0), QStringLiteral("Music"));
    EXPECT_EQ(harness.statusText(), TxtVersaoDev);

    // The heading is written with the first entry, after the switch, and so comes out in English.
    window->Loga(QStringLiteral("x"));
    EXPECT_TRUE(harness.errorListText().startsWith(QStringLiteral("Error list\n")));
    QString name;
    // The title and filter variables are read at the moment of the call and must already hold
    // English. The dialog is cancelled; only its request matters.
    ShowSaveDialog(TxtSalvarPlaylist, name, QString(), TxtFiltroPlaylistMusica, QStringLiteral(".orv3"), window);
    ASSERT_FALSE(dialogs.asked.empty());
    EXPECT_EQ(dialogs.asked.back().file.title, QStringLiteral("Save playlist"));
    EXPECT_EQ(dialogs.asked.back().file.filters.first(), QStringLiteral("Tavrino Playlists (*.orv3)"));

    // A second choice only puts the idle text back into the status bar.
    statusBar().showMessage(QStringLiteral("Artista - Título"));
    harness.chooseMenuItem("English1");
    EXPECT_EQ(harness.statusText(), TxtVersaoDev);
    EXPECT_EQ(tabs().tabText(0), QStringLiteral("Music"));
}

TEST_F(Language, ChoosingPortugueseKeepsEveryTextEnglishAndSaysToRestart)
{
    const std::set<QString> portuguese = portugueseTexts();
    harness.chooseMenuItem("English1");
    harness.chooseMenuItem("Portugus1");
    // The flag turns at once while the texts stay English, so the two disagree from here on.
    EXPECT_FALSE(Ingles);
    // Exactly one dialog also shows that choosing English asked nothing.
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].kind, ScriptedDialogs::Asked::Kind::MessageBox);
    EXPECT_EQ(dialogs.asked[0].text, QStringLiteral("Reinicie o programa para que a alteração tenha efeito."));
    EXPECT_EQ(dialogs.asked[0].caption, QStringLiteral("Linguagem"));
    EXPECT_EQ(dialogs.asked[0].flags, unsigned(platform::MB_ICONINFORMATION));
    expectNothingPortuguese(portuguese);
}

// The item adds the favourites to the music list, and its English caption says so.
TEST_F(Language, TheEnglishCaptionOfAddingTheFavouritesSaysWhereTheyGo)
{
    harness.chooseMenuItem("English1");
    EXPECT_EQ(harness.component<QAction>("Adicionartodososfavoritosnaplaylist1")->text(),
              QStringLiteral("Add all Favorites to music list"));
}

// Qt's own texts (standard buttons, the file dialog's labels) follow the player's language, from
// the start and at each choice.
TEST_F(Language, QtsOwnTextsFollowTheLanguage)
{
    // Builds a new box at each call, since the standard buttons get their captions when they are
    // created. The box need not be shown; the ampersands in the captions mark the shortcut
    // letters.
    const auto yesButton = [] {
        QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("?"), QMessageBox::Yes | QMessageBox::No);
        return box.button(QMessageBox::Yes)->text() + QLatin1Char('|') + box.button(QMessageBox::No)->text();
    };
    const auto lookIn = [] {
        QFileDialog dialog;
        // Only Qt's own dialog has child widgets to search; a native one has no such label. A
        // label that is not found gives an empty string, which fails the comparison with "Look
        // in:" instead of dereferencing null.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        auto* label = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
        return label ? label->text() : QString();
    };
    // Opens the window anew with Portuguese settings, so the first checks cover the language set
    // at start-up rather than one chosen in the menu.
    harness.close();
    writeFile(QStringLiteral("orv3config.orv"), "[orv3]\r\nen=0\r\n");
    harness.openShown();
    ASSERT_FALSE(Ingles);
    EXPECT_EQ(yesButton(), QStringLiteral("&Sim|&Não"));
    EXPECT_FALSE(lookIn().contains(QStringLiteral("Look in"))) << lookIn().toStdString();

    harness.chooseMenuItem("English1");
    EXPECT_EQ(yesButton(), QStringLiteral("&Yes|&No"));
    EXPECT_EQ(lookIn(), QStringLiteral("Look in:"));

    harness.chooseMenuItem("Portugus1");
    // Qt's texts go back to Portuguese at once, unlike the player's own, which stay English after
    // the same choice.
    EXPECT_EQ(yesButton(), QStringLiteral("&Sim|&Não"));
}

TEST_F(Language, SuggestATranslationNamesTheSupportAddress)
{
    // The fixture starts in Portuguese, yet this message is expected in English.
    harness.chooseMenuItem("Suggestabettertranslation1");
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].caption, QStringLiteral("Suggest a better translation"));
    // The address comes from EnderecoSuporte, so the test follows a change of address but pins the
    // words around it.
    EXPECT_EQ(dialogs.asked[0].text,
              QStringLiteral("Tavrino needs your help to be more natural. Please inform us about translating errors or "
                             "inconsistences, write to ") +
                  EnderecoSuporte() +
                  QStringLiteral(" with information about what menu/button/item is wrong and how text can be "
                                 "better. Thank you :)"));
}

}  // namespace
