// Every piece of state the player keeps for the whole process comes back to what a new process
// has, and no such piece exists in the sources that the reset does not know about.
#include "common/OrvUtil3.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "player/app/ProcessState.h"
#include "player/window/StartupHooks.h"
#include "player/texts/Texts.h"
#include "player/window/Tfrorv3.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

struct Piece {
    std::string name;  // the variable's name in the sources
    std::function<void()> change;
    std::function<bool()> asAtStart;
};

// Compares a variable with the value it had when the table was made.
template <typename T>
Piece piece(std::string name, T& variable, T changed)
{
    const T atStart = variable;
    return {std::move(name), [&variable, changed] { variable = changed; },
            [&variable, atStart] { return variable == atStart; }};
}

uint32_t otherVersion() { return 0x01020304; }
bool trayThere() { return true; }

class OtherDialogs final : public platform::Dialogs {
public:
    int messageBox(QWidget*, const QString&, const QString&, unsigned) override { return 0; }
    platform::FileDialogResult fileDialog(const platform::FileDialogRequest&) override { return {}; }
    QString browseFolder(QWidget*, const QString&) override { return {}; }
    bool inputText(QWidget*, const QString&, const QString&, QString&) override { return false; }
};

class OtherShell final : public platform::Shell {
public:
    void openFolderShowingItem(const QString&) override {}
    void openFolder(const QString&) override {}
};

// The table is made once, in a process that has not opened a window yet.
const std::vector<Piece>& Pieces()
{
    static const std::vector<Piece> pieces = [] {
        std::vector<Piece> p = {
            piece("ArgumentosDoPrograma", Tfrorv3::ArgumentosDoPrograma,
                  std::optional<QStringList>(QStringList{QStringLiteral("a.mp3")})),
            piece("PastaDoProgramaDeTeste", Tfrorv3::PastaDoProgramaDeTeste, QStringLiteral("/tmp/program/")),
            piece("TemBandejaDoSistema", Tfrorv3::TemBandejaDoSistema, &trayThere),
            piece("NomeDoPrograma", NomeDoPrograma, NomeDoPrograma + QStringLiteral(" 1.0.0.1a")),
            piece("Ingles", Ingles, !Ingles),
        };
        for (const TextoNomeado& text : TabelaDeTextos())
            p.push_back(piece(text.nome, *text.variavel, QStringLiteral("changed")));
        const uint32_t linkedVersion = StartupHooks::ObtemVersaoDoAudio();
        p.push_back({"audioVersionStandIn", [] { StartupHooks::setAudioVersion(otherVersion); },
                     [linkedVersion] { return StartupHooks::ObtemVersaoDoAudio() == linkedVersion; }});
        // The services tests install stand in for the desktop's.
        p.push_back({"Dialogs", [] { platform::Dialogs::install(std::make_unique<OtherDialogs>()); },
                     [] { return dynamic_cast<OtherDialogs*>(&platform::Dialogs::instance()) == nullptr; }});
        p.push_back({"Shell", [] { platform::Shell::install(std::make_unique<OtherShell>()); },
                     [] { return dynamic_cast<OtherShell*>(&platform::Shell::instance()) == nullptr; }});
        return p;
    }();
    return pieces;
}

TEST(ProcessState, EveryPieceChangedComesBackToWhatANewProcessHas)
{
    const std::vector<Piece>& pieces = Pieces();
    for (const Piece& p : pieces) {
        EXPECT_TRUE(p.asAtStart()) << p.name << " differs before anything changed it";
        p.change();
        EXPECT_FALSE(p.asAtStart()) << p.name << ": the change did not take";
    }
    ASSERT_TRUE(resetProcessState());
    for (const Piece& p : pieces)
        EXPECT_TRUE(p.asAtStart()) << p.name << " was not reset";
}

TEST(ProcessState, NothingIsResetWhileAWindowIsOpen)
{
    Ingles = !Ingles;
    const bool changed = Ingles;
    windowOpened();  // stands for an open window
    EXPECT_FALSE(resetProcessState());
    EXPECT_EQ(Ingles, changed);
    windowClosed();
    EXPECT_TRUE(resetProcessState());
    EXPECT_NE(Ingles, changed);
}

// Names of variables that live as long as the process in the player's and the shared routines'
// sources: externs and unit-level definitions, static members that are not constant, and
// function-level statics that are not constant.
std::set<std::string> ProcessWideNamesInSources()
{
    const QString root = qEnvironmentVariable("TAVRINO_SOURCE_DIR");
    const QRegularExpression patterns[] = {
        QRegularExpression(QStringLiteral(R"(^\s*extern\s+(?!"C")[^;(]*?(\w+)\s*;)")),
        QRegularExpression(QStringLiteral(R"(^\s*(?:extern\s+|static\s+inline\s+)?[\w:]+\s*\(\*\s*(\w+)\)\s*\()")),
        QRegularExpression(QStringLiteral(R"(^\s*static\s+inline\s+(?!const\b|constexpr\b)[^;=({]*?(\w+)\s*(?:=|;|\{))")),
        QRegularExpression(QStringLiteral(
            R"(^(?!static\b|const\b|constexpr\b|return\b|using\b|namespace\b|class\b|struct\b|enum\b|template\b|typedef\b|extern\b|inline\b)[A-Za-z_][^;(=/]*[\w>*&]\s+\**(\w+)\s*(?:=[^;]*|\{[^;]*\})?;)")),
        QRegularExpression(QStringLiteral(R"(^\s+static\s+(?!const\b|constexpr\b|inline\b)[^();=]*?(\w+)\s*(?:=|;))")),
    };
    std::set<std::string> names;
    for (const char* folder : {"player", "common"}) {
        QDirIterator files(root + QLatin1Char('/') + QLatin1String(folder), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const bool header = file.fileName().endsWith(QLatin1String(".h"));
            for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
                for (size_t i = 0; i < std::size(patterns); ++i) {
                    if (header && i == 3)
                        continue;  // declarations at file level in headers are types and functions
                    const QRegularExpressionMatch match = patterns[i].match(line);
                    if (match.hasMatch())
                        names.insert(match.captured(1).toStdString());
                }
            }
        }
    }
    return names;
}

TEST(ProcessState, EveryProcessWideVariableOfThePlayerIsReset)
{
    // Not the window's: the program block's single-copy check is taken once per process; the
    // count of open windows is the window's own to keep, and goes back to none as it goes.
    const std::set<std::string> notTheWindows = {"MappingName", "ProgramPath", "Block", "CountedInstance",
                                                 "openWindows"};
    std::set<std::string> known(notTheWindows);
    for (const Piece& p : Pieces())
        known.insert(p.name);
    const std::set<std::string> found = ProcessWideNamesInSources();
    ASSERT_TRUE(found.count("NomeDoPrograma")) << "the sources were not read from TAVRINO_SOURCE_DIR";
    for (const std::string& name : found)
        EXPECT_TRUE(known.count(name)) << name << " lives as long as the process and resetProcessState does not know it";
}

}  // namespace
