/*
 * Turns a skin's semicolon-separated declarations into a normalised list, or refuses them as a
 * whole at the first fault. Each piece is split at its first colon, its name is looked up in a
 * fixed table that gives the kind of value, and its lower-cased tokens are checked against that
 * kind. From the check of a single length up to the returned struct, an empty error text means
 * acceptance.
 */
#include "platform/SkinDeclarations.h"

#include <QColor>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace platform {

namespace {

// Borders, paddings and corners stay thin enough for the window's fixed layout.
constexpr int MaiorMedidaPx = 12;
// Text stays readable and fits the window's rows.
constexpr int MenorFontePx = 8;
constexpr int MaiorFontePx = 24;
// Points have bounds of their own and are not converted to pixels: "20px" passes, "20pt" does not.
constexpr int MenorFontePt = 6;
constexpr int MaiorFontePt = 18;

// Chooses the check in ConfereValor. A new kind needs a case there, or its values end at the final
// refusal.
enum class Valor {
    Cor,            // one colour
    Fundo,          // one colour or "none"
    Cores,          // one to four colours
    Borda,          // a width, a style and a colour, each optional, or "none"
    EstilosDeBorda, // one to four border styles
    Medidas,        // one to four lengths
    Medida,         // one length
    PesoDaFonte,
    TamanhoDaFonte,
};

struct Propriedade {
    const char* name;
    Valor value;
};

// A name missing from this table is refused. Entries must be in lower case, because they are
// compared exactly with a name that has already been lower-cased.
constexpr Propriedade Permitidas[] = {
    {"color", Valor::Cor},
    {"background", Valor::Fundo},
    {"background-color", Valor::Fundo},
    {"selection-color", Valor::Cor},
    {"selection-background-color", Valor::Cor},
    {"border", Valor::Borda},
    {"border-top", Valor::Borda},
    {"border-right", Valor::Borda},
    {"border-bottom", Valor::Borda},
    {"border-left", Valor::Borda},
    {"border-color", Valor::Cores},
    {"border-style", Valor::EstilosDeBorda},
    {"border-width", Valor::Medidas},
    {"border-radius", Valor::Medidas},
    {"padding", Valor::Medidas},
    {"padding-top", Valor::Medida},
    {"padding-right", Valor::Medida},
    {"padding-bottom", Valor::Medida},
    {"padding-left", Valor::Medida},
    {"font-weight", Valor::PesoDaFonte},
    {"font-size", Valor::TamanhoDaFonte},
};

bool EhCor(const QString& token)
{
    // Takes colour names and the "#" hexadecimal forms that QColor reads; functional notations
    // such as "rgb(1,2,3)" are not among them.
    return QColor::fromString(token).isValid();
}

bool EhEstiloDeBorda(const QString& token)
{
    static const QStringList estilos = {QStringLiteral("none"),  QStringLiteral("solid"),  QStringLiteral("dashed"),
                                        QStringLiteral("dotted"), QStringLiteral("double"), QStringLiteral("groove"),
                                        QStringLiteral("ridge"), QStringLiteral("inset"),  QStringLiteral("outset")};
    return estilos.contains(token);
}

// "0" or whole pixels up to the bound; an error text otherwise, empty when it is one.
QString ConfereMedida(const QString& token)
{
    // Six digits at most keep toInt() within range. The unit may be left out only for zero: "0"
    // and "5px" pass, "5" does not, and a sign or a fraction never matches.
    static const QRegularExpression length(QStringLiteral("^(\\d{1,6})(px)?$"));
    const QRegularExpressionMatch m = length.match(token);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(1).toInt() != 0))
        return QStringLiteral("\"%1\" is no length in px").arg(token);
    if (m.captured(1).toInt() > MaiorMedidaPx)
        return QStringLiteral("\"%1\" is more than %2px").arg(token).arg(MaiorMedidaPx);
    return {};
}

QString ConfereTamanhoDaFonte(const QString& token)
{
    static const QRegularExpression size(QStringLiteral("^(\\d{1,6})(px|pt)$"));
    const QRegularExpressionMatch m = size.match(token);
    if (!m.hasMatch())
        return QStringLiteral("\"%1\" is no font size in px or pt").arg(token);
    const int n = m.captured(1).toInt();
    const bool px = m.captured(2) == QLatin1String("px");
    // The unit picks the pair of bounds, both inclusive. For "7pt" they are 6 and 18, so it
    // passes; for "7px" they are 8 and 24, so it is refused.
    const int least = px ? MenorFontePx : MenorFontePt;
    const int most = px ? MaiorFontePx : MaiorFontePt;
    if (n < least || n > most)
        return QStringLiteral("the font size \"%1\" is outside %2 to %3%4").arg(token).arg(least).arg(most).arg(m.captured(2));
    return {};
}

// Returns an empty string when the tokens suit the kind, else the text of the error. Tokens must
// already be in lower case, since the style and weight lists and the units are compared as they
// stand.
QString ConfereValor(Valor kind, const QStringList& tokens)
{
    // Also false for an empty list, as "color:" gives. The cases below test it first, so that
    // tokens[0] is read only when it exists.
    const auto quantos = [&tokens](qsizetype most) { return !tokens.isEmpty() && tokens.size() <= most; };
    const auto todos = [&tokens](auto&& check) { return std::all_of(tokens.begin(), tokens.end(), check); };
    const QString value = tokens.join(QLatin1Char(' '));
    const QString naoServe = QStringLiteral("\"%1\" is not allowed here").arg(value);
    switch (kind) {
    case Valor::Cor:
        return quantos(1) && EhCor(tokens[0]) ? QString() : naoServe;
    case Valor::Fundo:
        return quantos(1) && (tokens[0] == QLatin1String("none") || EhCor(tokens[0])) ? QString() : naoServe;
    case Valor::Cores:
        return quantos(4) && todos(EhCor) ? QString() : naoServe;
    case Valor::EstilosDeBorda:
        return quantos(4) && todos(EhEstiloDeBorda) ? QString() : naoServe;
    case Valor::Borda:
        if (!quantos(3))
            return naoServe;
        // The parts may come in any order. The length check runs last, so a token that is neither
        // style nor colour gets its message: "1em" is reported as no length in px.
        for (const QString& token : tokens) {
            if (EhEstiloDeBorda(token) || EhCor(token))
                continue;
            if (const QString error = ConfereMedida(token); !error.isEmpty())
                return error;
        }
        return {};
    case Valor::Medidas:
    case Valor::Medida:
        // Both kinds share the loop below and differ only in how many lengths they admit.
        if (!quantos(kind == Valor::Medida ? 1 : 4))
            return naoServe;
        for (const QString& token : tokens)
            if (const QString error = ConfereMedida(token); !error.isEmpty())
                return error;
        return {};
    case Valor::PesoDaFonte: {
        static const QStringList pesos = {QStringLiteral("normal"), QStringLiteral("bold"), QStringLiteral("100"),
                                          QStringLiteral("200"),    QStringLiteral("300"),  QStringLiteral("400"),
                                          QStringLiteral("500"),    QStringLiteral("600"),  QStringLiteral("700"),
                                          QStringLiteral("800"),    QStringLiteral("900")};
        return quantos(1) && pesos.contains(tokens[0]) ? QString() : naoServe;
    }
    case Valor::TamanhoDaFonte:
        return quantos(1) ? ConfereTamanhoDaFonte(tokens[0]) : naoServe;
    }
    return naoServe;
}

}  // namespace

CheckedDeclarations checkSkinDeclarations(const QString& declarations)
{
    QStringList checked;
    for (const QString& part : declarations.split(QLatin1Char(';'))) {
        const QString declaration = part.trimmed();
        // A trailing or doubled semicolon leaves an empty piece, which is skipped and not counted
        // as an error.
        if (declaration.isEmpty())
            continue;
        const qsizetype colon = declaration.indexOf(QLatin1Char(':'));
        // Covers both a missing colon (-1) and one with no name before it (0).
        if (colon <= 0)
            return {{}, QStringLiteral("\"%1\" is no declaration (name: value)").arg(declaration)};
        const QString name = declaration.left(colon).trimmed().toLower();
        // Runs of white space shrink to one space before the split, so " 1PX  Solid Red" gives
        // "1px", "solid" and "red". Further colons stay in the value, where the check of its kind
        // meets them.
        const QStringList tokens = declaration.mid(colon + 1).simplified().toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const auto allowed = std::find_if(std::begin(Permitidas), std::end(Permitidas),
                                          [&name](const Propriedade& p) { return name == QLatin1String(p.name); });
        if (allowed == std::end(Permitidas))
            return {{}, QStringLiteral("\"%1\" is not a declaration a skin may make").arg(name)};
        // The declarations accepted so far are dropped with the error, so a caller never gets a
        // partial list.
        if (const QString error = ConfereValor(allowed->value, tokens); !error.isEmpty())
            return {{}, QStringLiteral("%1: %2").arg(name, error)};
        // Rebuilt from the checked tokens and not copied from the input: "COLOR :  Red" becomes
        // "color: red".
        checked << name + QStringLiteral(": ") + tokens.join(QLatin1Char(' '));
    }
    // Input with no declarations at all is accepted, with both texts empty, so callers must judge
    // success by the error and not by the declarations.
    return {checked.join(QStringLiteral("; ")), {}};
}

}  // namespace platform
