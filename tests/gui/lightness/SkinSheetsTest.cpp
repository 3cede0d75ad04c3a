// Each kind of control carries only the style rules that can match it, and a skin's rules still
// reach the controls they are written for.
#include "SkinFixture.h"

#include "platform/ListBox.h"
#include "platform/SkinFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

using platform::SkinnedControl;

constexpr SkinnedControl Controls[] = {SkinnedControl::Menu,     SkinnedControl::ScrollBar, SkinnedControl::Button,
                                       SkinnedControl::TabBar,   SkinnedControl::CheckBox,  SkinnedControl::TextField,
                                       SkinnedControl::ComboBox};
static_assert(std::size(Controls) == platform::SkinnedControlCount);

// The class names a rule of a control's part starts with.
QStringList selectorsOf(SkinnedControl control)
{
    switch (control) {
    case SkinnedControl::Menu:
        return {QStringLiteral("QMenu")};
    case SkinnedControl::ScrollBar:
        return {QStringLiteral("QScrollBar")};
    case SkinnedControl::Button:
        return {QStringLiteral("QPushButton")};
    case SkinnedControl::TabBar:
        return {QStringLiteral("QTabBar")};
    case SkinnedControl::CheckBox:
        return {QStringLiteral("QCheckBox")};
    case SkinnedControl::TextField:
        return {QStringLiteral("QLineEdit")};
    case SkinnedControl::ComboBox:
        return {QStringLiteral("QComboBox")};
    }
    return {};
}

bool startsWithOneOf(const QString& rule, const QStringList& selectors)
{
    return std::any_of(selectors.begin(), selectors.end(), [&rule](const QString& s) { return rule.startsWith(s); });
}

TEST(SkinSheets, ThePartsOfEachShippedSkinAreItsWholeSheetSplitByControl)
{
    for (const QString& path : shippedSkins()) {
        SCOPED_TRACE(path.toStdString());
        const platform::SkinReadResult read = platform::readSkinFile(path);
        ASSERT_TRUE(read.skin) << read.error.toStdString();
        for (bool scrollBars : {true, false}) {
            QStringList whole = platform::skinStyleSheet(*read.skin, scrollBars).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            QStringList parts;
            for (SkinnedControl control : Controls) {
                const QStringList rules =
                    platform::skinStyleSheet(*read.skin, scrollBars, control).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                for (const QString& rule : rules)
                    EXPECT_TRUE(startsWithOneOf(rule, selectorsOf(control))) << rule.toStdString();
                parts += rules;
            }
            whole.sort();
            parts.sort();
            EXPECT_EQ(parts.join(QLatin1Char('\n')).toStdString(), whole.join(QLatin1Char('\n')).toStdString());
        }
        EXPECT_TRUE(platform::skinStyleSheet(*read.skin, false, SkinnedControl::ScrollBar).isEmpty());
    }
}

class SkinSheetsOnTheWindow : public SkinnedWindow {
protected:
    // Enough rows for the music list's vertical scroll bar to show.
    QScrollBar* shownScrollBar()
    {
        QStringList rows;
        for (int i = 0; i < 200; ++i)
            rows << QStringLiteral("/music/track %1.mp3").arg(i);
        harness.setRows(WindowHarness::Page::Music, rows);
        QScrollBar* bar = harness.list(WindowHarness::Page::Music).verticalScrollBar();
        EXPECT_TRUE(QTest::qWaitFor([bar] { return bar->isVisible(); }, 2000));
        return bar;
    }
};

TEST_F(SkinSheetsOnTheWindow, ControlsWearTheirOwnRulesOnly)
{
    window->look().CarregaSkin(shippedSkin(QStringLiteral("default.ssk")));
    ASSERT_TRUE(engine().Active()) << engine().LastError().toStdString();
    QScrollBar* bar = shownScrollBar();
    const struct {
        const char* what;
        QWidget* control;
        QString selector;
    } cases[] = {
        {"list scroll bar", bar, QStringLiteral("QScrollBar")},
        {"window menu", harness.component<QMenu>("menuzinpop"), QStringLiteral("QMenu")},
        {"command button", harness.component<QPushButton>("btCarregarPastaAgora"), QStringLiteral("QPushButton")},
        {"check box", harness.component<QCheckBox>("difmaiuscnabuscas"), QStringLiteral("QCheckBox")},
        {"text field", harness.component<QLineEdit>("ed_ProxyServer"), QStringLiteral("QLineEdit")},
        {"search box", harness.component<QComboBox>("procura"), QStringLiteral("QComboBox")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString sheet = c.control->styleSheet();
        EXPECT_TRUE(sheet.contains(c.selector)) << sheet.toStdString();
        for (SkinnedControl other : Controls) {
            if (!selectorsOf(other).contains(c.selector)) {
                for (const QString& selector : selectorsOf(other))
                    EXPECT_FALSE(sheet.contains(selector)) << sheet.toStdString();
            }
        }
    }
    // The search box frames the field inside it, which needs no sheet of its own.
    EXPECT_TRUE(harness.component<QComboBox>("procura")->lineEdit()->styleSheet().isEmpty());
}

TEST_F(SkinSheetsOnTheWindow, ASkinsRulesStillDrawTheControlsTheyAreWrittenFor)
{
    // Loud colours a default look never has: a red button and a green scroll bar.
    const QByteArray skin = "[skin]\r\nformat=1\r\nname=Loud\r\n[colours]\r\nform=#eeeeee\r\nformtext=#000000\r\n"
                            "highlight=#0000ff\r\nhighlightedtext=#ffffff\r\nscrollbar=#00ff00\r\n"
                            "[style]\r\nbutton=background: #ff0000; border: none\r\n";
    window->look().CarregaSkin(program.write(QStringLiteral("loud.ssk"), skin));
    ASSERT_TRUE(engine().Active()) << engine().LastError().toStdString();

    QPushButton* button = harness.component<QPushButton>("btCarregarPastaAgora");
    const QImage buttonImage = button->grab().toImage();
    EXPECT_EQ(QColor(buttonImage.pixel(2, button->height() / 2)), QColor(0xFF, 0, 0));

    // The handle keeps a margin of the groove around it: the groove's colour is the skin's.
    QScrollBar* bar = shownScrollBar();
    const QImage barImage = bar->grab().toImage();
    EXPECT_EQ(QColor(barImage.pixel(0, barImage.height() / 2)), QColor(0, 0xFF, 0));
}

TEST_F(SkinSheetsOnTheWindow, AScrollBarWearsTheSkinFromItsFirstShowingAndGivesItBack)
{
    window->look().CarregaSkin(shippedSkin(QStringLiteral("dark.ssk")));
    ASSERT_TRUE(engine().Active()) << engine().LastError().toStdString();
    QScrollBar* bar = harness.list(WindowHarness::Page::Music).verticalScrollBar();
    ASSERT_FALSE(bar->isVisible());
    EXPECT_TRUE(bar->styleSheet().isEmpty()) << "a scroll bar nobody sees holds no sheet";

    shownScrollBar();
    EXPECT_TRUE(bar->styleSheet().contains(QStringLiteral("QScrollBar")));
    // Laid out at the skin's width, not at the one it had before the sheet.
    EXPECT_EQ(bar->width(), bar->sizeHint().width());

    // Another skin dresses the shown scroll bar at once; no skin takes the sheet off.
    window->look().CarregaSkin(shippedSkin(QStringLiteral("light.ssk")));
    EXPECT_TRUE(bar->styleSheet().contains(QStringLiteral("QScrollBar")));
    harness.chooseMenuItem("Desativarskin1");
    EXPECT_TRUE(bar->styleSheet().isEmpty());
    // The skin back on while it shows, and hidden scroll bars still wait.
    window->look().CarregaSkin(shippedSkin(QStringLiteral("default.ssk")));
    EXPECT_TRUE(bar->styleSheet().contains(QStringLiteral("QScrollBar")));
    EXPECT_TRUE(harness.list(WindowHarness::Page::Played).verticalScrollBar()->styleSheet().isEmpty());
}

}  // namespace
