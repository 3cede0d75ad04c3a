/*
 * Turns the text of a skin into a table of 24 colours plus style rules, and turns that result into
 * a Qt palette and style sheets. readSkinFile loads the bytes and hands them to parseSkin, which
 * goes through the lines once, collecting colours and setting rules aside. Only when the table has
 * been completed are the rules resolved against it, because a rule may name a colour that is given
 * further down or merely derived. skinPalette and skinStyleSheet then read the finished Skin and
 * change nothing in it; they count on a table without invalid entries, which parseSkin ensures
 * before it returns a skin.
 */
#include "platform/SkinFile.h"

#include "platform/SkinDeclarations.h"
#include "platform/TextFile.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <iterator>

namespace platform {

namespace {

// A skin is a few lines; anything larger is not one.
constexpr qint64 MaiorArquivoDeSkin = 64 * 1024;

// Ties an element name of the [style] section to the Qt selector it stands for and to the control
// whose sheet carries the rule. Check boxes, text fields and combo boxes have no entry here, so a
// skin cannot write rules for them.
struct Elemento {
    // Spelled in lower case, since parseSkin lowers a key before looking it up and the comparison
    // is exact. It is also the key in Skin::rules.
    const char* name;
    const char* selector;
    // Has to be the control that the selector matches: skinStyleSheet puts the rule into the sheet
    // of this control alone.
    SkinnedControl control;
};

// Where each style rule of a skin file applies.
constexpr Elemento Elementos[] = {
    {"button", "QPushButton", SkinnedControl::Button},
    {"button-hover", "QPushButton:hover", SkinnedControl::Button},
    {"button-pressed", "QPushButton:pressed", SkinnedControl::Button},
    {"tab", "QTabBar::tab", SkinnedControl::TabBar},
    {"tab-selected", "QTabBar::tab:selected", SkinnedControl::TabBar},
    {"menu", "QMenu", SkinnedControl::Menu},
    {"menu-item", "QMenu::item", SkinnedControl::Menu},
    {"menu-item-selected", "QMenu::item:selected", SkinnedControl::Menu},
    {"scrollbar", "QScrollBar", SkinnedControl::ScrollBar},
    {"scrollbar-handle", "QScrollBar::handle", SkinnedControl::ScrollBar},
};

// The order here is the order of the parts in the combined sheet.
constexpr SkinnedControl TodosOsControles[] = {SkinnedControl::Menu,     SkinnedControl::ScrollBar,
                                               SkinnedControl::Button,   SkinnedControl::TabBar,
                                               SkinnedControl::CheckBox, SkinnedControl::TextField,
                                               SkinnedControl::ComboBox};
// A control added to the enum needs SkinnedControlCount raised too; this then stops the build
// until the list above has grown with it. Only the number is compared, so a control listed twice
// would pass.
static_assert(std::size(TodosOsControles) == SkinnedControlCount);

// Gives null for an unknown element, which parseSkin uses as its test of a rule's name. The text
// returned is a literal from the table, so nobody has to free it.
const char* SeletorDe(const QString& element)
{
    for (const Elemento& e : Elementos)
        if (element == QLatin1String(e.name))
            return e.selector;
    return nullptr;
}

// Accepts both ways of naming an entry, so "13" and "selectedmenu" give the same index. The result
// is -1 or a valid index into the table, and callers index with it after testing only for a
// negative value.
int IndiceDaCor(const QString& key)
{
    bool numeric = false;
    const int number = key.toInt(&numeric);
    // A key that is a number as a whole is never tried as a name: "24" lies just past the table
    // and gives -1. Something like "3px" is not a number, so it goes on to the names and fails
    // there.
    if (numeric)
        return number >= 0 && number < SkinColourCount ? number : -1;
    const auto& names = skinColourNames();
    for (int i = 0; i < SkinColourCount; ++i)
        if (key.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The midpoint of two colours, channel by channel. The division drops the half, so 0 and 255 give
// 127, and the result is opaque whatever alpha the two had.
QColor Mistura(const QColor& a, const QColor& b)
{
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

// `a` moved the share `towardB` (0 to 1) of the way to `b`.
QColor MisturaParaB(const QColor& a, const QColor& b, double towardB)
{
    // Rounds to the nearest value instead of cutting off. Two thirds of the way from 0 to 255 is
    // 170, and from 255 to 0 it is 85. A share within 0 to 1 keeps the channel between its two
    // ends, as QColor needs.
    const auto canal = [towardB](int from, int to) { return int(std::lround(from + (to - from) * towardB)); };
    return QColor(canal(a.red(), b.red()), canal(a.green(), b.green()), canal(a.blue(), b.blue()));
}

// Entries a skin may leave out take their colour from others; the four it must give are the
// window, its text and the selection with its text.
void CompletaTabela(std::array<QColor, SkinColourCount>& c)
{
    // One fallback: the entry to fill and a function that computes it from the table as it stands
    // at that moment. The lambdas capture nothing, which is what lets them be stored as plain
    // function pointers.
    struct Derivada {
        int index;
        QColor (*from)(const std::array<QColor, SkinColourCount>&);
    };
    using T = std::array<QColor, SkinColourCount>;
    // The order matters, because an entry may draw on one filled earlier: button comes before
    // light and shadow, shadow before border, and edit before the tooltip and control text. A skin
    // that gives only the four required colours gets its border from form, through button and then
    // shadow. Moving border above shadow would copy a colour that is still invalid.
    static const Derivada derivadas[] = {
        {SKIN_CAPTIONCOLOR, [](const T& t) { return t[SKIN_HIGHLIGHTCOLOR]; }},
        {SKIN_CAPTIONFONTCOLOR, [](const T& t) { return t[SKIN_HIGHLIGHTFONTCOLOR]; }},
        {SKIN_BUTTONCOLOR, [](const T& t) { return t[SKIN_FORMCOLOR]; }},
        {SKIN_BUTTONFONTCOLOR, [](const T& t) { return t[SKIN_FORMFONTCOLOR]; }},
        {SKIN_LIGHTCOLOR, [](const T& t) { return t[SKIN_BUTTONCOLOR].lighter(140); }},
        {SKIN_SHADOWCOLOR, [](const T& t) { return t[SKIN_BUTTONCOLOR].darker(160); }},
        {SKIN_EDITCOLOR, [](const T& t) { return t[SKIN_FORMCOLOR]; }},
        {SKIN_EDITFONTCOLOR, [](const T& t) { return t[SKIN_FORMFONTCOLOR]; }},
        {SKIN_MENUCOLOR, [](const T& t) { return t[SKIN_FORMCOLOR]; }},
        {SKIN_SELECTEDMENUCOLOR, [](const T& t) { return t[SKIN_HIGHLIGHTCOLOR]; }},
        {SKIN_MENUFONTCOLOR, [](const T& t) { return t[SKIN_FORMFONTCOLOR]; }},
        {SKIN_SELECTEDMENUFONTCOLOR, [](const T& t) { return t[SKIN_HIGHLIGHTFONTCOLOR]; }},
        {SKIN_SCROLLBARCOLOR, [](const T& t) { return t[SKIN_FORMCOLOR]; }},
        {SKIN_SCROLLTHUMBCOLOR, [](const T& t) { return Mistura(t[SKIN_FORMCOLOR], t[SKIN_FORMFONTCOLOR]); }},
        {SKIN_BORDERCOLOR, [](const T& t) { return t[SKIN_SHADOWCOLOR]; }},
        {SKIN_DISABLEDFONTCOLOR, [](const T& t) { return Mistura(t[SKIN_FORMCOLOR], t[SKIN_FORMFONTCOLOR]); }},
        {SKIN_TOOLTIPCOLOR, [](const T& t) { return t[SKIN_EDITCOLOR]; }},
        {SKIN_TOOLTIPFONTCOLOR, [](const T& t) { return t[SKIN_EDITFONTCOLOR]; }},
        {SKIN_LINKCOLOR, [](const T& t) { return t[SKIN_HIGHLIGHTCOLOR]; }},
        {SKIN_CONTROLFONTCOLOR, [](const T& t) { return t[SKIN_EDITFONTCOLOR]; }},
    };
    // A colour the skin gave is valid and stays as it is. Since the table is updated in place,
    // later fallbacks see both the given and the derived colours.
    for (const Derivada& d : derivadas)
        if (!c[d.index].isValid())
            c[d.index] = d.from(c);
}

// The declarations of a style rule with every "$name" or "$N" replaced by its colour; an error
// text when the rule could reach beyond its element, names no colour or declares what a skin may
// not.
std::optional<QString> ResolveRegra(const QString& declarations,
                                    const std::array<QColor, SkinColourCount>& colours, QString& error)
{
    // The text is later set between the braces of a selector, so a brace of its own could close
    // that block and open a rule for other widgets.
    if (declarations.contains(QLatin1Char('{')) || declarations.contains(QLatin1Char('}'))) {
        error = QStringLiteral("braces are not allowed in a rule");
        return std::nullopt;
    }
    if (declarations.contains(QLatin1String("url("), Qt::CaseInsensitive)) {
        error = QStringLiteral("pictures are not supported");
        return std::nullopt;
    }
    // Takes the longest run of letters and digits, so "$formtext" is read as that name and not as
    // "$form" followed by "text". A "$" with neither after it is no match and stays in the text
    // for the later check.
    static const QRegularExpression reference(QStringLiteral("\\$([A-Za-z0-9]+)"));
    QString resolved;
    // Where the text not yet copied begins. In "color: $link;" the match runs from 7 to 12, so the
    // first 7 characters are copied, the colour is added, and the final ";" follows after the
    // loop.
    qsizetype last = 0;
    for (auto it = reference.globalMatch(declarations); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const int index = IndiceDaCor(m.captured(1));
        if (index < 0) {
            error = QStringLiteral("unknown colour \"%1\"").arg(m.captured(1));
            return std::nullopt;
        }
        // name() writes "#rrggbb" without alpha. An invalid colour would come out as black without
        // any error, so the table has to be completed before this runs.
        resolved += declarations.mid(last, m.capturedStart() - last) + colours[index].name();
        last = m.capturedEnd();
    }
    resolved += declarations.mid(last);
    // The check sees the text with the colours already filled in, as it would reach Qt, and not
    // the "$" references.
    CheckedDeclarations checked = checkSkinDeclarations(resolved);
    if (!checked.error.isEmpty()) {
        error = checked.error;
        return std::nullopt;
    }
    // May be empty without being an error; parseSkin then records no rule.
    return checked.declarations;
}

}  // namespace

const std::array<const char*, SkinColourCount>& skinColourNames()
{
    // The position is the meaning: each name has to stand at the index of its SkinColour value, as
    // "selectedmenu" does at 13. The compiler does not notice swapped names, and one too few would
    // leave a null pointer at the end that IndiceDaCor would read.
    static const std::array<const char*, SkinColourCount> names = {
        "caption",  "captiontext",      "form",      "formtext",        "button",    "buttontext",
        "light",    "shadow",           "edit",      "edittext",        "highlight", "highlightedtext",
        "menu",     "selectedmenu",     "menutext",  "selectedmenutext", "scrollbar", "scrollthumb",
        "border",   "disabledtext",     "tooltip",   "tooltiptext",     "link",      "controltext",
    };
    return names;
}

SkinReadResult parseSkin(const QString& text)
{
    enum class Secao { Nenhuma, Skin, Cores, Estilo };
    Secao secao = Secao::Nenhuma;
    Skin skin;
    bool temFormato = false;
    struct Regra {
        QString element;
        QString declarations;
        int line;
    };
    // Rules wait here with their line numbers until the table is complete, so [style] may stand
    // before [colours], and an error found late still points to the right line.
    std::vector<Regra> regras;
    const auto falha = [](int line, const QString& what) {
        return SkinReadResult{std::nullopt, QStringLiteral("line %1: %2").arg(line).arg(what)};
    };

    // "\r\n" has to come first among the alternatives. Otherwise such an ending would count as two
    // breaks and the line numbers in messages would be wrong.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (int i = 0; i < lines.size(); ++i) {
        const int number = i + 1;
        const QString line = lines[i].trimmed();
        // Comments are recognised only at the start of a line. A "#" further on belongs to the
        // value, as in "form=#202020".
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2).trimmed().toLower();
            // Tested before the other names, so [skin] is accepted at any point and may return
            // later. Any other section that comes first is answered with the message about [skin],
            // even when its name is known.
            if (name == QLatin1String("skin"))
                secao = Secao::Skin;
            else if (secao == Secao::Nenhuma)
                return falha(number, QStringLiteral("a skin file starts with the section [skin]"));
            else if (name == QLatin1String("colours") || name == QLatin1String("colors"))
                secao = Secao::Cores;
            else if (name == QLatin1String("style"))
                secao = Secao::Estilo;
            else
                return falha(number, QStringLiteral("unknown section [%1]").arg(name));
            continue;
        }
        if (secao == Secao::Nenhuma)
            return falha(number, QStringLiteral("a skin file starts with the section [skin]"));
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // -1 means there is no "=", and 0 means nothing stands before it. The split is at the
        // first "=", so further ones stay in the value.
        if (equals <= 0)
            return falha(number, QStringLiteral("expected name=value"));
        const QString key = line.left(equals).trimmed().toLower();
        const QString value = line.mid(equals + 1).trimmed();
        switch (secao) {
        case Secao::Skin:
            if (key == QLatin1String("format")) {
                if (value != QLatin1String("1"))
                    return falha(number, QStringLiteral("unknown format %1").arg(value));
                // Only noted here and demanded after the loop, so format may stand anywhere in the
                // section.
                temFormato = true;
            } else if (key == QLatin1String("name")) {
                skin.name = value;
            }
            break;  // other descriptive keys (author, ...) are for people
        case Secao::Cores: {
            const int index = IndiceDaCor(key);
            if (index < 0)
                return falha(number, QStringLiteral("unknown colour \"%1\"").arg(key));
            const QColor colour = QColor::fromString(value);
            if (!colour.isValid())
                return falha(number, QStringLiteral("\"%1\" is no colour").arg(value));
            // A later line for the same entry replaces the earlier one, also when one uses the
            // number and the other the name: "2=" and "form=" both write entry 2.
            skin.colours[index] = colour;
            break;
        }
        case Secao::Estilo:
            // Only the existence of the element is tested here; the selector itself is looked up
            // again when the sheet is built.
            if (!SeletorDe(key))
                return falha(number, QStringLiteral("unknown element \"%1\"").arg(key));
            regras.push_back({key, value, number});
            break;
        case Secao::Nenhuma:
            break;
        }
    }
    // Something that is missing has no line of its own, so the message gives the last line of the
    // text.
    if (!temFormato)
        return falha(lines.size(), QStringLiteral("the section [skin] lacks format=1"));
    // Every fallback in CompletaTabela leads back to these four, so once they are valid the
    // completed table has no invalid entry. This has to come first, for afterwards a gap could no
    // longer be told from a derived colour.
    for (int required : {SKIN_FORMCOLOR, SKIN_FORMFONTCOLOR, SKIN_HIGHLIGHTCOLOR, SKIN_HIGHLIGHTFONTCOLOR})
        if (!skin.colours[required].isValid())
            return falha(lines.size(), QStringLiteral("the colour \"%1\" is missing").arg(skinColourNames()[required]));
    CompletaTabela(skin.colours);
    for (const auto& [element, declarations, line] : regras) {
        QString error;
        const std::optional<QString> resolved = ResolveRegra(declarations, skin.colours, error);
        if (!resolved)
            return falha(line, QStringLiteral("rule %1: %2").arg(element, error));
        // Skipped before the map is touched, because looking up the element below would create an
        // entry for it.
        if (resolved->isEmpty())
            continue;
        // Several lines for one element add up, joined by "; " in the order of the file. For a
        // property given twice Qt uses the later value.
        QString& rule = skin.rules[element];
        rule += (rule.isEmpty() ? QString() : QStringLiteral("; ")) + *resolved;
    }
    return {std::move(skin), {}};
}

SkinReadResult readSkinFile(const QString& path)
{
    const std::optional<QByteArray> read = TextFile::readAll(path, MaiorArquivoDeSkin);
    if (!read)
        return {std::nullopt, QStringLiteral("%1 is no readable file of at most %2 bytes").arg(path).arg(MaiorArquivoDeSkin)};
    const QByteArray& bytes = *read;
    // Text in UTF-16 stops here as well, since its plain letters carry zero bytes. What passes is
    // read as UTF-8.
    if (bytes.contains('\0'))
        return {std::nullopt, QStringLiteral("%1 is not a text file").arg(path)};
    return parseSkin(QString::fromUtf8(bytes));
}

// Expects a completed table, as parseSkin returns it; an entry still invalid would go into the
// palette unchanged.
QPalette skinPalette(const Skin& skin)
{
    const auto& c = skin.colours;
    QPalette p;
    // The three groups first get the same colours, so a window looks the same when it loses the
    // focus. The disabled texts are replaced after this loop; done before it, they would be
    // overwritten.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, c[SKIN_FORMCOLOR]);
        p.setColor(group, QPalette::WindowText, c[SKIN_FORMFONTCOLOR]);
        p.setColor(group, QPalette::Button, c[SKIN_BUTTONCOLOR]);
        p.setColor(group, QPalette::ButtonText, c[SKIN_BUTTONFONTCOLOR]);
        p.setColor(group, QPalette::Light, c[SKIN_LIGHTCOLOR]);
        // Midlight and Mid are the steps halfway from the button's colour to its light and its
        // dark edge, so they follow when the skin changes either.
        p.setColor(group, QPalette::Midlight, Mistura(c[SKIN_LIGHTCOLOR], c[SKIN_BUTTONCOLOR]));
        p.setColor(group, QPalette::Dark, c[SKIN_SHADOWCOLOR]);
        p.setColor(group, QPalette::Mid, Mistura(c[SKIN_SHADOWCOLOR], c[SKIN_BUTTONCOLOR]));
        p.setColor(group, QPalette::Shadow, c[SKIN_SHADOWCOLOR].darker(150));
        p.setColor(group, QPalette::Base, c[SKIN_EDITCOLOR]);
        p.setColor(group, QPalette::AlternateBase, Mistura(c[SKIN_EDITCOLOR], c[SKIN_FORMCOLOR]));
        p.setColor(group, QPalette::Text, c[SKIN_EDITFONTCOLOR]);
        p.setColor(group, QPalette::BrightText, c[SKIN_HIGHLIGHTFONTCOLOR]);
        p.setColor(group, QPalette::Highlight, c[SKIN_HIGHLIGHTCOLOR]);
        p.setColor(group, QPalette::HighlightedText, c[SKIN_HIGHLIGHTFONTCOLOR]);
        p.setColor(group, QPalette::ToolTipBase, c[SKIN_TOOLTIPCOLOR]);
        p.setColor(group, QPalette::ToolTipText, c[SKIN_TOOLTIPFONTCOLOR]);
        p.setColor(group, QPalette::PlaceholderText, c[SKIN_DISABLEDFONTCOLOR]);
        p.setColor(group, QPalette::Link, c[SKIN_LINKCOLOR]);
        p.setColor(group, QPalette::LinkVisited, c[SKIN_LINKCOLOR].darker(130));
    }
    // Only the text roles differ for a disabled control; its backgrounds and its selection stay as
    // in the other groups.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, c[SKIN_DISABLEDFONTCOLOR]);
    return p;
}

QString skinStyleSheet(const Skin& skin, bool scrollBars, SkinnedControl control)
{
    const auto& c = skin.colours;
    const auto cor = [&c](int index) { return c[index].name(); };
    QString sheet;
    // Numbers in these templates may repeat: %3, the border colour, also draws the separator.
    if (control == SkinnedControl::Menu)
        sheet = QStringLiteral("QMenu { background: %1; color: %2; border: 1px solid %3; }\n"
                               "QMenu::item { padding: 3px 24px 3px 24px; }\n"
                               "QMenu::item:selected { background: %4; color: %5; }\n"
                               "QMenu::item:disabled { color: %6; }\n"
                               "QMenu::separator { height: 1px; background: %3; margin: 3px 6px; }\n")
                    .arg(cor(SKIN_MENUCOLOR), cor(SKIN_MENUFONTCOLOR), cor(SKIN_BORDERCOLOR),
                         cor(SKIN_SELECTEDMENUCOLOR), cor(SKIN_SELECTEDMENUFONTCOLOR), cor(SKIN_DISABLEDFONTCOLOR));
    if (control == SkinnedControl::ScrollBar) {
        // Returns before the skin's own rules are added, so a skin's "scrollbar" rules are left
        // out too when scroll bars are not asked for.
        if (!scrollBars)
            return {};
        sheet = QStringLiteral("QScrollBar:vertical { background: %1; width: 14px; margin: 0; border: none; }\n"
                               "QScrollBar:horizontal { background: %1; height: 14px; margin: 0; border: none; }\n"
                               "QScrollBar::handle { background: %2; border-radius: 4px; margin: 2px; }\n"
                               "QScrollBar::handle:vertical { min-height: 24px; }\n"
                               "QScrollBar::handle:horizontal { min-width: 24px; }\n"
                               "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }\n"
                               "QScrollBar::add-page, QScrollBar::sub-page { background: none; }\n")
                    .arg(cor(SKIN_SCROLLBARCOLOR), cor(SKIN_SCROLLTHUMBCOLOR));
    }
    // The desktop's style frames check boxes and text fields in a shade of the window's colour,
    // which a dark or a white window hides: they are framed between the window's colour and its
    // text's, nearer the text.
    const QString moldura = MisturaParaB(c[SKIN_FORMCOLOR], c[SKIN_FORMFONTCOLOR], 2.0 / 3).name();
    // There is no tick to draw: a checked box is shown by filling it with the selection's colour.
    if (control == SkinnedControl::CheckBox)
        sheet = QStringLiteral("QCheckBox::indicator { width: 11px; height: 11px; border: 1px solid %1; border-radius: 2px;"
                               " background: %2; }\n"
                               "QCheckBox::indicator:checked { background: %3; }\n"
                               "QCheckBox::indicator:disabled { border-color: %4; }\n")
                    .arg(moldura, cor(SKIN_EDITCOLOR), cor(SKIN_HIGHLIGHTCOLOR), cor(SKIN_DISABLEDFONTCOLOR));
    // A sheet would fill a text field with a fixed colour, but the player recolours some fields
    // (the search's states): the sheet draws only the frame, and the field fills itself from its
    // palette. The focused field is framed in the selection's colour.
    if (control == SkinnedControl::TextField)
        sheet = QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 2px; padding: 1px 2px; background: transparent; }\n"
                               "QLineEdit:focus { border-color: %2; }\n"
                               "QLineEdit:disabled { border-color: %3; }\n")
                    .arg(moldura, cor(SKIN_HIGHLIGHTCOLOR), cor(SKIN_DISABLEDFONTCOLOR));
    // Limited to editable boxes by the selector, so a box that only offers a list gets nothing
    // from these rules.
    if (control == SkinnedControl::ComboBox)
        sheet = QStringLiteral("QComboBox:editable { border: 1px solid %1; border-radius: 2px; padding: 1px 2px 1px 3px;"
                               " background: transparent; }\n"
                               "QComboBox:editable:focus { border-color: %2; }\n"
                               "QComboBox:editable:disabled { border-color: %3; }\n")
                    .arg(moldura, cor(SKIN_HIGHLIGHTCOLOR), cor(SKIN_DISABLEDFONTCOLOR));
    // The skin's own rules come last, so they win over the built-in ones.
    for (const Elemento& e : Elementos) {
        if (e.control != control)
            continue;
        const auto rule = skin.rules.find(QLatin1String(e.name));
        if (rule != skin.rules.end())
            sheet += QStringLiteral("%1 { %2 }\n").arg(QLatin1String(e.selector), rule->second);
    }
    return sheet;
}

QString skinStyleSheet(const Skin& skin, bool scrollBars)
{
    QString sheet;
    for (SkinnedControl control : TodosOsControles)
        sheet += skinStyleSheet(skin, scrollBars, control);
    return sheet;
}

}  // namespace platform
