// The named texts: values that carry arguments or build settings, and the switch to English.
#include "player/texts/Texts.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Fills a printf-style pattern that must hold one integer conversion; "%%" in it comes out as a
// single percent sign.
QString format(const QString& pattern, int value) { return QString::asprintf(pattern.toUtf8().constData(), value); }

TEST(TextTable, BufferTextShowsTheNumberAndOnePercentSign)
{
    for (const TextoNomeado& text : TabelaDeTextos()) {
        if (QLatin1String(text.nome) != QLatin1String("TxtBuffer"))
            continue;
        // Both languages are read from the table and not from the variable, so the check does not
        // depend on the language in use.
        EXPECT_EQ(format(text.portugues, 80), QStringLiteral("armazenando em buffer... 80%"));
        EXPECT_EQ(format(text.ingles, 80), QStringLiteral("buffering... 80%"));
    }
}

TEST(TextTable, StatusIdleTextEndsWithTheSupportAddress)
{
    // Reads the variable itself, so it needs the Portuguese texts to be still in place.
    EXPECT_TRUE(TxtVersaoDev.startsWith(QStringLiteral("* Versão dev * Encontrou erros? Escreva para ")));
    EXPECT_FALSE(EnderecoSuporte().isEmpty());
    EXPECT_TRUE(TxtVersaoDev.endsWith(EnderecoSuporte()));
}

TEST(TextTable, EveryNameIsUniqueAndStartsPortuguese)
{
    std::set<std::string> names;
    for (const TextoNomeado& text : TabelaDeTextos()) {
        // The insertion reports false for a name already in the set, which reveals a duplicate.
        EXPECT_TRUE(names.insert(text.nome).second) << text.nome;
        // Each table entry points at its variable, which must hold the Portuguese value before any
        // switch.
        EXPECT_EQ(*text.variavel, text.portugues) << text.nome;
    }
}

TEST(TextTable, EnglishReplacesEveryValueAndMixedOnesKeepTheirPortugueseTail)
{
    // Overwrites the variables for the rest of the process and nothing here puts them back, so
    // this test stands after those that expect Portuguese.
    AplicaTextosEmIngles();
    for (const TextoNomeado& text : TabelaDeTextos())
        EXPECT_EQ(*text.variavel, text.ingles) << text.nome;
    // In these two only the first part changes, or nothing at all; the Portuguese remainder
    // belongs to the expected English value.
    EXPECT_EQ(TxtArquivoNaoExiste,
              QStringLiteral("File not found. Ele pode ter sido apagado do disco ou estar indisponível."));
    EXPECT_EQ(TxtLocalizePasta, QStringLiteral("Localize a pasta com as músicas. Apenas arquivos de música serão "
                                               "adicionados nessa busca."));
    EXPECT_TRUE(TxtVersaoDev.startsWith(QStringLiteral("* Dev Version * Did you find bugs? Write to ")));
}

}  // namespace
