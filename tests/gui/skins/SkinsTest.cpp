// Putting skins on and off the main window: the colours of the player's own drawing, the
// fallbacks, damaged files, the skin menu and the compact window.
#include "SkinFixture.h"

#include "FifoRelease.h"

#include "platform/Contrast.h"
#include "platform/FileNameCodec.h"
#include "platform/InputDialogWindow.h"
#include "platform/ListBox.h"
#include "platform/TextFile.h"
#include "player/lists/Lists.h"
#include "player/playback/kivTracker.h"
#include "player/radio/WebRadio.h"
#include "player/search/Search.h"
#include "player/window/WindowLook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QStyleOptionButton>

#include <algorithm>
#include <functional>
#include <map>

#include <unistd.h>

namespace {

// Everything a skin may change on a widget, for every widget of a window, by the widget's place.
using Look = std::map<QString, QStringList>;
// The key is the chain of class, object name and child index from the top-level parent down to the
// widget, such as /A#main[0]/B#[3]. The index keeps unnamed siblings of one class apart. It also
// means that two looks match up only while the order of children stays the same: a child added or
// removed between them shifts the places of those after it.
Look lookOf(QWidget* window)
{
    Look look;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    // findChildren leaves out the window itself, which has a palette, font and sheet of its own to
    // compare.
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        QString place;
        for (QWidget* at = w; at; at = at->parentWidget()) {
            const QObject* parent = at->parent();
            place.prepend(QStringLiteral("/%1#%2[%3]")
                              .arg(QLatin1String(at->metaObject()->className()), at->objectName())
                              .arg(parent ? parent->children().indexOf(at) : 0));
        }
        QStringList what;
        // A skin may set a role in one group only, so all three groups are read. NoRole lies
        // inside the range of roles but has no colour and is passed over.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            for (int role = 0; role < QPalette::NColorRoles; ++role)
                if (role != QPalette::NoRole)
                    what << QStringLiteral("colour %1/%2 %3").arg(group).arg(role).arg(w->palette().color(group, QPalette::ColorRole(role)).name());
        // The size hint shows padding or borders that a style sheet on some other widget gives
        // this one, which its own sheet text would not reveal.
        what << QStringLiteral("font ") + w->font().toString()
             << QStringLiteral("size hint %1x%2").arg(w->sizeHint().width()).arg(w->sizeHint().height())
             << QStringLiteral("sheet ") + w->styleSheet();
        look[place] = what;
    }
    return look;
}

// What differs from the expected look, for a few widgets.
std::string differences(const Look& expected, const Look& actual)
{
    // An empty report means equal. The walk goes over the expected look, so a widget found only in
    // the actual one is not reported.
    std::string report;
    int shown = 0;
    for (const auto& [place, what] : expected) {
        const auto found = actual.find(place);
        if (found != actual.end() && found->second == what)
            continue;
        // Six differing widgets are written out in full; the seventh ends the report with dots, as
        // one leftover rule can change hundreds of widgets.
        if (++shown > 6)
            return report + "\n...";
        report += "\n" + place.toStdString() + ":";
        if (found == actual.end()) {
            report += " gone";
            continue;
        }
        // value(i) gives an empty string past the end, so lists of unequal length can be compared
        // without a range check.
        for (qsizetype i = 0; i < what.size(); ++i)
            if (what[i] != found->second.value(i))
                report += "\n  " + what[i].toStdString() + "  ->  " + found->second.value(i).toStdString();
    }
    return report;
}

// The strongest contrast with `background` among the pixels of an area of an image.
double strongestContrast(const QImage& image, const QRegion& area, const QColor& background)
{
    // 1 is the contrast of a colour with itself and the least there is. An empty area, or one
    // wholly outside the image, therefore returns 1 and fails any threshold above it.
    double strongest = 1;
    for (const QRect& rect : area)
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                if (image.rect().contains(x, y))
                    strongest = std::max(strongest, platform::contrastRatio(QColor(image.pixel(x, y)), background));
    return strongest;
}

// Holds the checks the tests share: one for the window in a skin, one for the window without, and
// one for the error panel that must hold in both states.
class Skins : public SkinnedWindow {
protected:
    // The pointers are borrowed from the window's own lists and are gathered anew at each call, in
    // the order of the pages named here.
    std::vector<platform::ListBox*> lists() const
    {
        std::vector<platform::ListBox*> all;
        for (WindowHarness::Page page : {WindowHarness::Page::Music, WindowHarness::Page::Radios,
                                         WindowHarness::Page::Favourites, WindowHarness::Page::Folders,
                                         WindowHarness::Page::Played})
            all.push_back(&harness.list(page));
        return all;
    }
    // The callers use the result at once without a null check, so the name must be that of a
    // widget in the window.
    QWidget* named(const char* name) const { return harness.component<QWidget>(name); }

    // The colours of the player's own drawing are those of the skin's table.
    void expectSkinColours() const
    {
        using namespace platform;
        // The expected values come from skinColour and not from constants, so this one check
        // serves every skin. It makes sense only while a skin is worn.
        EXPECT_EQ(harness.seekBar().BackColor(), skinColour(SKIN_FORMCOLOR));
        EXPECT_EQ(harness.seekBar().BorderColor(), skinColour(SKIN_FORMCOLOR));
        EXPECT_EQ(harness.seekBar().TrackColor(), skinColour(SKIN_CONTROLFONTCOLOR));
        EXPECT_EQ(harness.seekBar().ThumbColor(), skinColour(SKIN_FORMCOLOR));
        EXPECT_EQ(window->look().CorFundoTocando(), skinColour(SKIN_SELECTEDMENUCOLOR));
        EXPECT_EQ(window->look().CorTextoTocando(), skinColour(SKIN_SELECTEDMENUFONTCOLOR));
        EXPECT_EQ(window->search().CorNormalBusca(), skinColour(SKIN_FORMCOLOR));
        for (platform::ListBox* list : lists()) {
            EXPECT_EQ(list->palette().color(QPalette::Base), skinColour(SKIN_FORMCOLOR)) << list->objectName().toStdString();
            EXPECT_EQ(list->palette().color(QPalette::Text), skinColour(SKIN_CONTROLFONTCOLOR));
        }
        EXPECT_EQ(named("procura")->palette().color(QPalette::Base), skinColour(SKIN_FORMCOLOR));
        EXPECT_EQ(named("ed_ProxyServer")->palette().color(QPalette::Base), skinColour(SKIN_FORMCOLOR));
        EXPECT_EQ(window->palette().color(QPalette::Window), skinColour(SKIN_FORMCOLOR));
    }

    // The window, the seek bar and the playing row go back to fixed colours, while the lists and
    // the search box go back to the application's palette. The two kinds are therefore compared
    // with different sources.
    void expectBuiltInColours() const
    {
        const QPalette system = QApplication::palette();
        EXPECT_FALSE(engine().Active());
        EXPECT_EQ(window->palette().color(QPalette::Window), QColor(0xF0, 0xF0, 0xF0));
        EXPECT_EQ(harness.seekBar().BackColor(), QColor(0xF0, 0xF0, 0xF0));
        EXPECT_EQ(harness.seekBar().BorderColor(), QColor(Qt::black));
        EXPECT_EQ(harness.seekBar().TrackColor(), QColor(0x80, 0x80, 0x80));
        EXPECT_EQ(harness.seekBar().ThumbColor(), QColor(0xC0, 0xC0, 0xC0));
        EXPECT_EQ(window->look().CorFundoTocando(), QColor(Qt::black));
        EXPECT_EQ(window->look().CorTextoTocando(), QColor(Qt::yellow));
        EXPECT_EQ(window->search().CorNormalBusca(), system.color(QPalette::Base));
        for (platform::ListBox* list : lists()) {
            EXPECT_EQ(list->palette().color(QPalette::Base), system.color(QPalette::Base));
            EXPECT_EQ(list->palette().color(QPalette::Text), system.color(QPalette::Text));
        }
        EXPECT_EQ(named("procura")->palette().color(QPalette::Base), system.color(QPalette::Base));
    }

    void expectErrorPanelUnskinned() const
    {
        auto* errors = harness.component<QPlainTextEdit>("memolog");
        const QPalette panel = errors->palette();
        EXPECT_EQ(panel.color(QPalette::Base), QColor(0xFF, 0, 0));
        EXPECT_EQ(panel.color(QPalette::Text), QColor(Qt::white));
        EXPECT_EQ(panel.color(QPalette::Window), QColor(0xF0, 0xF0, 0xF0));
        // The scroll bar is a widget of its own inside the panel and can carry its own sheet, so a
        // panel with the right palette does not prove that its bar was left alone.
        EXPECT_TRUE(errors->verticalScrollBar()->styleSheet().isEmpty());
    }
};

// The skins are put on one after another with nothing taken off between them, so every pass after
// the first also tests a direct change from skin to skin. The menu item at the end has to undo the
// last one.
TEST_F(Skins, EachShippedSkinRecoloursTheWindowAndTheErrorPanelKeepsItsRed)
{
    // Visibility the seven controls had before must come back whatever the skin does.
    named("memolog")->show();
    named("resultadoBusca")->show();
    named("listaPastas")->hide();
    std::vector<QWidget*> seven;
    for (const char* name :
         {"lista", "listaRadios", "listaFavoritos", "listaPastas", "listaTocadas", "resultadoBusca", "memolog"})
        seven.push_back(named(name));
    // isHidden tells whether the widget itself was hidden. isVisible would also be false for a
    // shown list on a page that is not in front, and could not tell the two apart.
    std::vector<bool> hidden;
    for (QWidget* w : seven)
        hidden.push_back(w->isHidden());

    const QStringList skins = shippedSkins();
    // Without this floor an empty skin folder would let the loop run zero times and the test pass.
    ASSERT_GE(skins.size(), 5);
    for (const QString& skin : skins) {
        SCOPED_TRACE(skin.toStdString());
        window->look().CarregaSkin(skin);
        // Stops the test here, because the colour checks below would have no skin to compare with.
        ASSERT_TRUE(engine().Active()) << engine().LastError().toStdString();
        EXPECT_EQ(window->look().ArquivoSkin(), skin);
        expectSkinColours();
        expectErrorPanelUnskinned();
        EXPECT_FALSE(named("menuzinpop")->styleSheet().isEmpty()) << "menus wear the skin";
        for (size_t i = 0; i < seven.size(); ++i)
            EXPECT_EQ(seven[i]->isHidden(), hidden[i]) << seven[i]->objectName().toStdString();
    }

    // Goes through the menu as a user does, where the loop called CarregaSkin directly. "vazio" is
    // the name that stands for no skin.
    harness.chooseMenuItem("Desativarskin1");
    EXPECT_EQ(window->look().ArquivoSkin(), QStringLiteral("vazio"));
    expectBuiltInColours();
    expectErrorPanelUnskinned();
    EXPECT_TRUE(named("menuzinpop")->styleSheet().isEmpty());
}

// A skin's rules and colours go with it: what the window wears after a switch is exactly what
// the new skin, or no skin, gives it, also where the old skin styled the page tabs.
TEST_F(Skins, ASwitchLeavesExactlyWhatTheNewSkinGives)
{
    // "Padro2" needs a default skin in the program's folder; without one it leads to no skin at
    // all.
    program.addDefaultSkin();
    QStringList rows;
    // Enough rows to overflow the list, so that its scroll bar is on screen and the comparison
    // covers a bar that is really drawn.
    for (int i = 0; i < 200; ++i)
        rows << QStringLiteral("/music/track %1.mp3").arg(i);
    harness.setRows(WindowHarness::Page::Music, rows);
    QScrollBar* bar = harness.list(WindowHarness::Page::Music).verticalScrollBar();
    ASSERT_TRUE(waitFor([bar] { return bar->isVisible(); }));

    // Each look is taken once the window has laid itself out and drawn in it.
    const auto settledLook = [this] {
        // Running the event loop for 50 ms lets posted layout, style and paint events finish. Read
        // straight after a switch, a size hint could still belong to the look before.
        QTest::qWait(50);
        return lookOf(window);
    };
    // The answer is queued before the menu opens the dialog, since the scripted dialog takes it
    // from the queue. With nothing queued the dialog counts as cancelled and the skin would not
    // change.
    const auto choose = [this](const QString& skin) {
        dialogs.fileAnswers.push_back(ScriptedDialogs::chose(skin));
        pickFromSkinMenu("Selecionarskin1");
    };
    const QString dark = shippedSkin(QStringLiteral("dark.ssk"));
    // Once opened, the menus have the items they show in every look.
    pickFromSkinMenu("Desativarskin1");
    // The three reference looks are taken before sunset is ever worn, so they cannot hold anything
    // sunset leaves behind.
    const auto none = settledLook();
    choose(dark);
    ASSERT_TRUE(engine().Active());
    const auto darkLook = settledLook();
    pickFromSkinMenu("Padro2");
    ASSERT_EQ(window->look().ArquivoSkin(), program.path(QStringLiteral("default.ssk")));
    const auto defaultLook = settledLook();

    const struct {
        const char* what;
        std::function<void()> leave;
        // A reference to one of the looks above, which are locals that outlive the table, so no
        // map is copied.
        const Look& expected;
    } cases[] = {
        {"another skin", [&] { choose(dark); }, darkLook},
        {"Desativar skin", [&] { pickFromSkinMenu("Desativarskin1"); }, none},
        {"Voltar ao padrão", [&] { pickFromSkinMenu("Padro2"); }, defaultLook},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from sunset. A rule or colour of it that survives the switch then
        // appears as a difference from the reference look.
        choose(shippedSkin(QStringLiteral("sunset.ssk")));
        ASSERT_EQ(window->look().ArquivoSkin(), shippedSkin(QStringLiteral("sunset.ssk")));
        // The result is dropped on purpose: the call makes sure that sunset has been laid out and
        // drawn before it is left, since a skin removed before it was drawn would test little.
        settledLook();
        c.leave();
        const std::string changed = differences(c.expected, settledLook());
        EXPECT_TRUE(changed.empty()) << changed;
    }
}

// Under every skin a check box stands out from the window: its frame is drawn in the skin's
// colours, not in a shade of the window's own colour.
TEST_F(Skins, CheckBoxesStandOutUnderEverySkin)
{
    constexpr double Visible = 3.0;  // the guidelines' least for parts of controls

    for (const QString& skin : shippedSkins()) {
        SCOPED_TRACE(skin.toStdString());
        window->look().CarregaSkin(skin);
        ASSERT_TRUE(engine().Active());
        QTest::qWait(20);
        const QColor form = skinColour(platform::SKIN_FORMCOLOR);

        auto* box = harness.component<QCheckBox>("difmaiuscnabuscas");  // "Aa"
        QStyleOptionButton option;
        option.initFrom(box);
        // The style itself is asked where it draws the indicator, in the coordinates of the box,
        // because a skin may move or resize it. The same rectangle serves for measuring and for
        // clicking.
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        // An empty rectangle has no pixels to measure and no centre to click, so the checks below
        // would fail for the wrong reason.
        ASSERT_FALSE(indicator.isEmpty());
        const QImage unticked = box->grab().toImage();
        // The strongest pixel decides, not the average: a thin frame of good contrast passes
        // although most of the indicator is plain fill.
        EXPECT_GE(strongestContrast(unticked, indicator, form), Visible) << "the unticked box";
        QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
        ASSERT_TRUE(box->isChecked());
        const QImage ticked = box->grab().toImage();
        // The second click unticks the box again, so that the next skin also starts with an
        // unticked one. It comes before the checks but after the picture of the ticked state has
        // been taken.
        QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
        EXPECT_GE(strongestContrast(ticked, indicator, form), Visible) << "the ticked box";
        // Frame contrast alone would pass with an invisible tick; the two pictures must differ
        // inside the indicator as well.
        EXPECT_NE(ticked.copy(indicator), unticked.copy(indicator));
    }
}

// A text field's outer edge, where its frame is drawn.
QRegion frameOf(const QImage& image)
{
    const QRect all = image.rect();
    // Cutting the inner rectangle out leaves a ring two pixels wide. For an image of 100 by 20 the
    // part removed is 96 by 16, starting at (2, 2).
    return QRegion(all) - QRegion(all.adjusted(2, 2, -2, -2));
}

// Under every skin a text field shows where it is and what it holds: its frame stands out from
// the window and from the field's own colour, and its text from the field's colour. The search
// box and the proxy box are filled with the colour the player gives them; other fields with the
// skin's.
TEST_F(Skins, TextFieldsStandOutUnderEverySkin)
{
    constexpr double Visible = 3.0;   // the guidelines' least for parts of controls
    constexpr double Readable = 4.5;  // and for text

    harness.showPage(WindowHarness::Page::Radios);
    for (const QString& skin : shippedSkins()) {
        SCOPED_TRACE(skin.toStdString());
        window->look().CarregaSkin(skin);
        ASSERT_TRUE(engine().Active());
        // Built anew after each skin is put on and gone at the end of the pass, so it tests a
        // window opened under the skin and not one recoloured later.
        platform::InputDialogWindow input(window, QStringLiteral("Caption"), QStringLiteral("Prompt"), QString());
        input.show();
        QTest::qWait(20);
        const QColor form = skinColour(platform::SKIN_FORMCOLOR);
        auto* search = harness.component<QComboBox>("procura");
        auto* proxy = harness.component<QLineEdit>("ed_ProxyServer");

        const struct {
            const char* what;
            // The field is what gets drawn and measured, the edit is what receives the text. They
            // differ for the search box alone, a combo box with a line edit inside it.
            QWidget* field;
            QLineEdit* edit;
            QColor fill;
        } cases[] = {
            {"search box", search, search->lineEdit(), window->search().CorNormalBusca()},
            {"proxy box", proxy, proxy, window->search().CorNormalBusca()},
            {"input dialog", input.edit(), input.edit(), skinColour(platform::SKIN_EDITCOLOR)},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            ASSERT_TRUE(c.field->isVisible());
            // With text in the field the middle pixel read below could be part of a letter instead
            // of the fill.
            c.edit->clear();
            const QImage empty = c.field->grab().toImage();
            EXPECT_EQ(QColor(empty.pixel(empty.width() / 2, empty.height() / 2)).name().toStdString(), c.fill.name().toStdString());
            EXPECT_GE(strongestContrast(empty, frameOf(empty), form), Visible) << "the frame against the window";
            EXPECT_GE(strongestContrast(empty, frameOf(empty), c.fill), Visible) << "the frame against the field";

            c.edit->setText(QStringLiteral("HHHHHHHH"));
            const QImage filled = c.field->grab().toImage();
            const QRect inside = c.edit->geometry().adjusted(2, 2, -2, -2);
            // The picture is in the field's coordinates. The combo box's line edit is placed by
            // its geometry within the combo, but for a plain edit geometry would be relative to
            // its parent, so its own rect is used. The trimmed margin keeps the frame out: a
            // strong frame would otherwise count as readable text.
            const QRect text = c.field == c.edit ? c.edit->rect().adjusted(3, 3, -3, -3) : inside;
            EXPECT_GE(strongestContrast(filled, text, c.fill), Readable) << "the text";
            c.edit->clear();
        }
    }
}

// The search box's colours after a pass, red when nothing was found and its normal colour
// otherwise, show under every skin and without one, with its text readable on them.
TEST_F(Skins, TheSearchBoxStatesShowUnderEverySkin)
{
    constexpr double Readable = 4.5;
    window->DefineIntervaloBusca(1);
    // "samba" matches the first row in spite of its capital letter, and "zzz" matches neither,
    // which gives one search for each state.
    harness.setRows(WindowHarness::Page::Music, {QStringLiteral("/m/Samba.mp3"), QStringLiteral("/m/Choro.mp3")});
    window->MostraAba(0);
    QComboBox* box = harness.component<QComboBox>("procura");
    // Types as a user would: the click gives the focus, Ctrl+A selects what the last search left
    // so that the new text replaces it, and the wait ends once a search pass has reported.
    const auto searchFor = [&](const char* text) {
        QTest::mouseClick(box->lineEdit(), Qt::LeftButton, {}, box->lineEdit()->rect().center());
        QWidget* typing = QApplication::focusWidget();
        // An editable combo box may hold the focus itself and hand the keys on to its line edit,
        // so either widget is accepted.
        ASSERT_TRUE(typing == box || typing == box->lineEdit());
        // Set up before the first key is pressed, so a pass that finishes quickly is still
        // counted.
        QSignalSpy passes(&window->search(), &Search::buscaFeita);
        QTest::keyClick(typing, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(typing, QLatin1String(text));
        ASSERT_TRUE(waitFor([&] { return !passes.isEmpty(); }));
    };
    const auto shownFill = [box] {
        const QImage image = box->grab().toImage();
        // Three quarters along, halfway down: in a box 200 wide that is x = 150, to the right of
        // the short search words, so the pixel shows the fill and not a letter.
        return QColor(image.pixel(image.width() * 3 / 4, image.height() / 2));
    };
    const auto textContrast = [box](const QColor& fill) {
        const QImage image = box->grab().toImage();
        return strongestContrast(image, box->lineEdit()->geometry().adjusted(2, 2, -2, -2), fill);
    };
    // The colour for "nothing found" is the same fixed one under every skin, so the text colour of
    // each skin has to be readable on it.
    const QColor red(0xFF, 0xA6, 0xA6);

    QStringList skins = shippedSkins();
    // Adding the name for no skin runs the same checks on the plain window, straight after the
    // last skin.
    skins << QStringLiteral("vazio");
    for (const QString& skin : skins) {
        SCOPED_TRACE(skin.toStdString());
        window->look().CarregaSkin(skin);
        // The failing search comes first, so the second one also proves that the red goes away
        // again, and the next skin is put on over a box in its normal state.
        searchFor("zzz");
        EXPECT_EQ(shownFill().name().toStdString(), red.name().toStdString()) << "nothing found";
        EXPECT_GE(textContrast(red), Readable);
        searchFor("samba");
        EXPECT_EQ(shownFill().name().toStdString(), window->search().CorNormalBusca().name().toStdString()) << "found";
        EXPECT_GE(textContrast(window->search().CorNormalBusca()), Readable);
    }
}

// An empty name and "vazio" in any mix of capitals all mean no skin. The dark skin is put on
// before each name, so that every one has something to take off.
TEST_F(Skins, NoSkinNames)
{
    for (const QString& name : {QString(), QStringLiteral("vazio"), QStringLiteral("VAZIO"), QStringLiteral("Vazio")}) {
        window->look().CarregaSkin(shippedSkin(QStringLiteral("dark.ssk")));
        ASSERT_TRUE(engine().Active());
        window->look().CarregaSkin(name);
        EXPECT_EQ(window->look().ArquivoSkin(), QStringLiteral("vazio")) << name.toStdString();
        // The engine itself knows no "vazio": without a skin its file name is empty, while the
        // window's look reports the word.
        EXPECT_TRUE(engine().SkinFile().isEmpty());
        expectBuiltInColours();
    }
}

TEST_F(Skins, AMissingFileFallsBackToTheDefaultSkinThenToNone)
{
    // The program's folder has no default skin yet, so the fallback ends at no skin. Once the
    // default has been added further down, the same missing name leads to it instead.
    window->look().CarregaSkin(program.path(QStringLiteral("gone.ssk")));
    EXPECT_EQ(window->look().ArquivoSkin(), QStringLiteral("vazio"));
    EXPECT_FALSE(engine().Active());

    harness.chooseMenuItem("Padro2");  // "Voltar ao Padrão" without a default skin: no skin
    EXPECT_EQ(window->look().ArquivoSkin(), QStringLiteral("vazio"));

    program.addDefaultSkin();
    window->look().CarregaSkin(program.path(QStringLiteral("gone.ssk")));
    // The remembered name becomes that of the skin really worn, not of the missing file that was
    // asked for.
    EXPECT_EQ(window->look().ArquivoSkin(), program.path(QStringLiteral("default.ssk")));
    EXPECT_TRUE(engine().Active());
    expectSkinColours();

    window->look().CarregaSkin(program.dir.path());  // a folder is no skin file either
    EXPECT_EQ(window->look().ArquivoSkin(), program.path(QStringLiteral("default.ssk")));
}

// A skin file named on a system of another code page, its name no UTF-8 text, is worn when it
// comes as a second start or the file manager hands it over, like any other skin.
TEST_F(Skins, ASkinWhoseFileNameIsNotUtf8IsWorn)
{
    // The name is put together as bytes, because the single byte E9 before the dot is not valid
    // UTF-8. Decoding turns it into an escaped character that encodes back to the same byte.
    const QString file = platform::decodeFileName(platform::encodeFileName(program.dir.path()) + "/escuro \xe9.ssk");
    // The ending ".ssk" takes the last four places, so size - 5 is the character just before the
    // dot, the one that must have come out escaped.
    ASSERT_TRUE(platform::isEscapedByte(file.at(file.size() - 5).unicode()));
    // The temporary folder's own clean-up cannot name the file.
    const struct Removed {
        QByteArray path;
        // Runs on every way out, a failed assertion included, and before the fixture's folder is
        // cleaned up. If the file was never written, unlink merely fails.
        ~Removed() { ::unlink(path.constData()); }
    } removed{platform::encodeFileName(file)};
    QFile dark(shippedSkin(QStringLiteral("dark.ssk")));
    ASSERT_TRUE(dark.open(QIODevice::ReadOnly));
    ASSERT_TRUE(platform::TextFile::replace(file, dark.readAll()));
    // The file goes in by the route of a music file, and the skin is recognised there. That is why
    // the list must still be empty at the end.
    window->lists().AddMusica(file, 1);
    EXPECT_TRUE(engine().Active()) << engine().LastError().toStdString();
    EXPECT_EQ(window->look().ArquivoSkin(), file);
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(0x2b, 0x2d, 0x30));
    EXPECT_EQ(harness.list(WindowHarness::Page::Music).Items().count(), 0);
}

// Unlike a missing file, a damaged one does not fall back to the default skin: the window goes
// bare, and the name of the skin worn before stays remembered.
TEST_F(Skins, ADamagedFileLeavesTheWindowWhollyUnskinnedAndTheRememberedSkinAsItWas)
{
    const QString dark = shippedSkin(QStringLiteral("dark.ssk"));
    // This one has valid colours but a style rule that sets a widget property. Qt applies such a
    // property to the widget itself, where it would outlast the style sheet, so the buttons are
    // checked one by one below.
    const QByteArray disablesTheButtons = "[skin]\nformat=1\n[colours]\nform=#000\nformtext=#fff\nhighlight=#00f\n"
                                          "highlightedtext=#fff\n[style]\nbutton=qproperty-enabled: false\n";
    // The length of 10 is given because the data ends in two zero bytes; without it the byte array
    // would stop at the first of them.
    for (const QByteArray& damaged : {QByteArray("\x89PNG\r\n\x1a\n\0\0", 10), QByteArray("[skin]\nformat=1\n[colours]\nform=#zzz\n"),
                                      QByteArray("[skin]\nformat=1\n"), disablesTheButtons}) {
        window->look().CarregaSkin(dark);
        ASSERT_TRUE(engine().Active());
        window->look().CarregaSkin(program.write(QStringLiteral("damaged.ssk"), damaged));
        EXPECT_TRUE(engine().SkinFile().isEmpty());
        EXPECT_FALSE(engine().LastError().isEmpty());
        expectBuiltInColours();
        expectErrorPanelUnskinned();
        EXPECT_EQ(window->look().ArquivoSkin(), dark);
        EXPECT_TRUE(window->isVisible());
        // A window left with its updates off would still count as visible but would no longer
        // repaint.
        EXPECT_TRUE(window->updatesEnabled());
        for (const QPushButton* button : window->findChildren<QPushButton*>())
            EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    }
}

// The folder a file dialog shows first: that of a proposed path, else its initial one.
QString shownFolder(const platform::FileDialogRequest& request)
{
    // Only an absolute proposed path decides the folder. An empty or bare name such as "dark.ssk"
    // leaves it to the initial folder. Cleaning the path lets it be compared as text.
    const QFileInfo proposed(request.fileName);
    return QDir::cleanPath(proposed.isAbsolute() ? proposed.absolutePath() : request.initialDir);
}

TEST_F(Skins, TheChooserOpensAmongTheSkinsAndProposesOnlyFilesThatAreThere)
{
    const QString skins = program.path(QStringLiteral("skins"));
    ASSERT_TRUE(QDir().mkpath(skins));
    const QString elsewhere = program.path(QStringLiteral("mine"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    program.addDefaultSkin();
    const QString sunset = shippedSkin(QStringLiteral("sunset.ssk"));
    const QString mySkin = elsewhere + QStringLiteral("/my.ssk");
    const QString skinsDark = skins + QStringLiteral("/dark.ssk");
    ASSERT_TRUE(QFile::copy(sunset, mySkin));
    ASSERT_TRUE(QFile::copy(shippedSkin(QStringLiteral("dark.ssk")), skinsDark));

    // Each row pairs a remembered name with the presence of a default among the skins. A
    // remembered file that exists is proposed from its own folder, except for the default beside
    // the program: that one still opens the skins folder and proposes nothing unless a default
    // lies there too.
    const struct {
        const char* what;
        QString remembered;
        bool defaultAmongSkins;
        QString folder;
        QString proposedName;  // the file name the dialog proposes, empty for none
    } cases[] = {
        {"remembered file gone, a default among the skins", program.path(QStringLiteral("removed.ssk")), true, skins,
         QStringLiteral("default.ssk")},
        {"remembered file gone, no default among the skins", program.path(QStringLiteral("removed.ssk")), false, skins, {}},
        {"no skin", QStringLiteral("vazio"), true, skins, QStringLiteral("default.ssk")},
        {"the default beside the program", program.path(QStringLiteral("default.ssk")), false, skins, {}},
        {"a skin among the skins", skinsDark, true, skins, QStringLiteral("dark.ssk")},
        {"a skin of the user's own", mySkin, true, elsewhere, QStringLiteral("my.ssk")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the pass before may have left. QFile::copy does not overwrite, so the copy
        // below would fail on an existing file.
        QFile::remove(skins + QStringLiteral("/default.ssk"));
        if (c.defaultAmongSkins) {
            ASSERT_TRUE(QFile::copy(shippedSkin(QStringLiteral("default.ssk")), skins + QStringLiteral("/default.ssk")));
        }
        window->look().DefineArquivoSkin(c.remembered);
        const size_t before = dialogs.asked.size();
        pickFromSkinMenu("Selecionarskin1");  // cancelled: nothing changes
        // Exactly one more dialog must have been asked for, which makes the last entry the one
        // this menu choice opened.
        ASSERT_EQ(dialogs.asked.size(), before + 1);
        const platform::FileDialogRequest& request = dialogs.asked.back().file;
        EXPECT_EQ(request.title, QStringLiteral("Skin"));
        EXPECT_EQ(request.filters, QStringList{QStringLiteral("Skins do Tavrino / SuiSkin (*.ssk)")});
        EXPECT_EQ(request.defaultExt, QStringLiteral("ssk"));
        EXPECT_EQ(request.initialDir, skins);
        EXPECT_EQ(shownFolder(request).toStdString(), QDir::cleanPath(c.folder).toStdString());
        // A request without a proposed name gives an empty file name here, which matches the empty
        // entries of the table.
        EXPECT_EQ(QFileInfo(request.fileName).fileName().toStdString(), c.proposedName.toStdString());
        if (!request.fileName.isEmpty()) {
            EXPECT_TRUE(QFileInfo(QDir(shownFolder(request)), QFileInfo(request.fileName).fileName()).isFile());
        }
        EXPECT_EQ(window->look().ArquivoSkin(), c.remembered);
    }

    // A confirmed choice becomes the skin.
    dialogs.fileAnswers.push_back(ScriptedDialogs::chose(sunset));
    pickFromSkinMenu("Selecionarskin1");
    EXPECT_EQ(window->look().ArquivoSkin(), sunset);
    EXPECT_TRUE(engine().Active());
}

// The first half changes the skin in compact mode and expects the compact size; the second does
// the same during a recording and expects the size to be left alone.
TEST_F(Skins, ASkinChangeKeepsTheCompactWindowUnlessARecordingRuns)
{
    window->look().TrocaModo(1);
    window->look().CarregaSkin(shippedSkin(QStringLiteral("light.ssk")));
    EXPECT_EQ(window->size(), QSize(432, 85));
    EXPECT_TRUE(window->look().ModoCompacto());

    QTemporaryDir folder;
    dialogs.fileAnswers.push_back(ScriptedDialogs::chose(folder.filePath(QStringLiteral("rec.mp3"))));
    harness.clickButton("btGravarRadio");
    ASSERT_TRUE(window->webRadio().recording().Gravando());
    // A size the compact layout does not give: were the layout applied again, the window would be
    // back at 432 by 85.
    window->resize(500, 90);
    window->look().CarregaSkin(shippedSkin(QStringLiteral("dark.ssk")));
    EXPECT_EQ(window->size(), QSize(500, 90)) << "the compact layout is not applied again while recording";
    EXPECT_TRUE(engine().Active());
    harness.clickButton("btGravarRadio");
}

TEST_F(Skins, WindowsOpenedLaterWearTheSkinDialogsToo)
{
    window->look().CarregaSkin(shippedSkin(QStringLiteral("sunset.ssk")));
    // It has no parent, so it cannot inherit the main window's palette and must get the skin's
    // colour from the engine.
    QWidget later(nullptr, Qt::Window);
    later.show();
    EXPECT_EQ(later.palette().color(QPalette::Window), skinColour(platform::SKIN_FORMCOLOR));
    QDialog dialog;
    dialog.show();
    EXPECT_EQ(dialog.palette().color(QPalette::Window), skinColour(platform::SKIN_FORMCOLOR));
    window->look().CarregaSkin(QString());
    // The literal is the form colour of the sunset skin, written out because the skin is off by
    // now. The window is still open, so this checks that the colour is taken from it too.
    EXPECT_NE(later.palette().color(QPalette::Window), QColor(0xFF, 0xE8, 0xD6));
}

// What the skin keeps to give a widget its look back goes with the widget: under a skin, a long
// session of boxes and context menus opened and closed holds no more than a short one.
TEST_F(Skins, WindowsThatAreGoneLeaveNothingBehindInTheEngine)
{
    window->look().CarregaSkin(shippedSkin(QStringLiteral("dark.ssk")));
    auto* field = harness.component<QWidget>("procura")->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    // Uses show and popup, which return at once, where exec would wait for a user. Processing
    // events lets both windows be styled and drawn before they are deleted. The standard context
    // menu belongs to the caller, hence its own delete.
    const auto openAndClose = [&](int times) {
        for (int i = 0; i < times; ++i) {
            auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Tavrino"), QStringLiteral("text"),
                                        QMessageBox::Ok, window);
            box->show();
            QMenu* menu = field->createStandardContextMenu();
            menu->popup(field->mapToGlobal(QPoint(4, 4)));
            QCoreApplication::processEvents();
            delete menu;
            delete box;
        }
    };
    // One round first, so that records made only once are already counted. The forty that follow
    // must then add nothing; one record kept per window would show up as at least forty more.
    openAndClose(1);
    const size_t kept = engine().keptRecords();
    openAndClose(40);
    EXPECT_EQ(engine().keptRecords(), kept);

    // Taking the skin off gives the widgets their looks back, so this also shows that it copes
    // with the many that have been deleted since.
    window->look().CarregaSkin(QString());
    expectBuiltInColours();
}

TEST_F(Skins, TheEngineStartsWithTheWindowsSettings)
{
    const platform::SkinEngine& e = engine();
    EXPECT_EQ(e.DisabledTag(), 9999);
    EXPECT_TRUE(e.DrawScrollBar());
    EXPECT_TRUE(e.SkinDialogs());
    EXPECT_TRUE(e.SkinAllForms());
    EXPECT_FALSE(e.NoChangeButtonsFontColor());
    EXPECT_FALSE(e.NoChangeLabelFontColor());
    EXPECT_EQ(e.ResSysMenuMin, TxtMenuMinimizar);
    EXPECT_EQ(e.ResSysMenuMax, TxtMenuMaximizar);
    EXPECT_EQ(e.ResSysMenuClose, TxtMenuFechar);
    // No "default.ssk" in the program's folder: the first start wears no skin.
    EXPECT_FALSE(e.Active());
    EXPECT_EQ(window->look().ArquivoSkin(), QStringLiteral("vazio"));
}

// A base class and not a member of the fixture, so that the folder and its default skin exist
// before the main window is built.
struct WithDefaultSkin {
    ProgramFolder program;
    WithDefaultSkin() { program.addDefaultSkin(); }
};
// The order of the bases matters: they are constructed from left to right, so the skin is in place
// when MainWindowFixture starts the window, and the folder is destroyed only after that fixture.
class FirstStart : public WithDefaultSkin, public MainWindowFixture {
protected:
    // The member of the first base is already built at this point, so it can be used to make the
    // argument for the second.
    FirstStart() : MainWindowFixture(program.asTheProgramsFolder()) {}
};

TEST_F(FirstStart, WearsTheDefaultSkinOfTheProgramsFolder)
{
    EXPECT_TRUE(window->look().MotorSkin()->Active());
    EXPECT_EQ(window->look().ArquivoSkin(), program.path(QStringLiteral("default.ssk")));
    EXPECT_EQ(window->palette().color(QPalette::Window), window->look().MotorSkin()->GetColor(platform::SKIN_FORMCOLOR));
    EXPECT_EQ(harness.component<QWidget>("memolog")->palette().color(QPalette::Base), QColor(0xFF, 0, 0));
}

// A remembered skin that is a FIFO fails like a damaged skin instead of holding start-up.
struct WithAFifoForDefaultSkin {
    // Must stay declared before the FIFO, whose initialiser asks this folder for the path.
    ProgramFolder program;
    FifoRelease fifo{program.path(QStringLiteral("default.ssk"))};
};
// Relies on the same order of bases as FirstStart: the FIFO has to be there before the window
// looks for its skin.
class FifoSkinAtStart : public WithAFifoForDefaultSkin, public MainWindowFixture {
protected:
    FifoSkinAtStart() : MainWindowFixture(program.asTheProgramsFolder()) {}
};

TEST_F(FifoSkinAtStart, TheWindowStartsUnskinned)
{
    // Without the FIFO the start would simply find no default skin, and the checks on waiting
    // would prove nothing.
    ASSERT_TRUE(fifo.made());
    EXPECT_FALSE(fifo.released()) << "start-up waited on the FIFO";
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->look().MotorSkin()->Active());
    EXPECT_FALSE(window->look().MotorSkin()->LastError().isEmpty());
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(0xF0, 0xF0, 0xF0));
    // The name is kept although nothing is worn, as with a damaged file. A missing default would
    // have given "vazio" here.
    EXPECT_EQ(window->look().ArquivoSkin(), program.path(QStringLiteral("default.ssk")));
}

}  // namespace

