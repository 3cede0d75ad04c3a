#pragma once
// Reading a skin file (".ssk"): a small text file of our own holding a colour table and optional
// style rules (resources/skins/README.md describes it). Reading is pure: no widget is touched.

#include <QColor>
#include <QPalette>
#include <QString>

#include <array>
#include <map>
#include <optional>

namespace platform {

// The skin's colour table, by index. The player reads entries 2, 13, 15 and 23 by number.
enum SkinColour : int {
    SKIN_CAPTIONCOLOR = 0,
    SKIN_CAPTIONFONTCOLOR = 1,
    SKIN_FORMCOLOR = 2,
    SKIN_FORMFONTCOLOR = 3,
    SKIN_BUTTONCOLOR = 4,
    SKIN_BUTTONFONTCOLOR = 5,
    SKIN_LIGHTCOLOR = 6,
    SKIN_SHADOWCOLOR = 7,
    SKIN_EDITCOLOR = 8,
    SKIN_EDITFONTCOLOR = 9,
    SKIN_HIGHLIGHTCOLOR = 10,
    SKIN_HIGHLIGHTFONTCOLOR = 11,
    SKIN_MENUCOLOR = 12,
    SKIN_SELECTEDMENUCOLOR = 13,
    SKIN_MENUFONTCOLOR = 14,
    SKIN_SELECTEDMENUFONTCOLOR = 15,
    SKIN_SCROLLBARCOLOR = 16,
    SKIN_SCROLLTHUMBCOLOR = 17,
    SKIN_BORDERCOLOR = 18,
    SKIN_DISABLEDFONTCOLOR = 19,
    SKIN_TOOLTIPCOLOR = 20,
    SKIN_TOOLTIPFONTCOLOR = 21,
    SKIN_LINKCOLOR = 22,
    SKIN_CONTROLFONTCOLOR = 23,
};
inline constexpr int SkinColourCount = 24;

// The name of each table entry in a skin file ("form", "selectedmenutext", ...), by index.
const std::array<const char*, SkinColourCount>& skinColourNames();

struct Skin {
    QString name;
    std::array<QColor, SkinColourCount> colours;
    // Element ("button", "menu-item-selected", ...) -> declarations, colour references resolved.
    std::map<QString, QString> rules;
};

struct SkinReadResult {
    std::optional<Skin> skin;
    QString error;  // "line N: what is wrong" when there is no skin
};

SkinReadResult parseSkin(const QString& text);
// Reads and parses a file as the stored lists are read: without ever waiting on it. A missing,
// unreadable, oversized or invalid file, or one that is no ordinary file (a FIFO), gives no skin.
SkinReadResult readSkinFile(const QString& path);

// The palette a skinned window wears; disabled colours are derived from the table.
QPalette skinPalette(const Skin& skin);
// The kinds of control a skin's style rules dress.
// A text field is a line edit of its own; an editable combo box frames the line edit inside it.
enum class SkinnedControl { Menu, ScrollBar, Button, TabBar, CheckBox, TextField, ComboBox };
inline constexpr int SkinnedControlCount = 7;

// The style sheet of the skin's rules, after the built-in rules for menus, check boxes, text
// fields and, when asked for, scroll bars.
QString skinStyleSheet(const Skin& skin, bool scrollBars);
// The part of that sheet that styles one kind of control. Qt parses and keeps a sheet per widget
// that carries one, so each control carries only the rules that can match it.
QString skinStyleSheet(const Skin& skin, bool scrollBars, SkinnedControl control);

}  // namespace platform
