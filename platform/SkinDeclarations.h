#pragma once
// The style declarations a skin may make: colours, borders, paddings, the font's weight and a
// bounded font size. Anything else (widget properties, control sizes, other fonts) could leave
// the window unusable, so a skin that asks for it is no skin. Pure: no widget is touched.

#include <QString>

namespace platform {

struct CheckedDeclarations {
    QString declarations;  // "name: value; ..." with names in lower case, when all are allowed
    QString error;         // what the first refused declaration is, else empty
};

// Checks declarations ("name: value; ...") whose colour references are already resolved.
CheckedDeclarations checkSkinDeclarations(const QString& declarations);

}  // namespace platform
