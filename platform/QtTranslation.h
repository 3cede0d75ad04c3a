#pragma once
// Qt's own texts (the standard buttons of message boxes, the file dialogs) in the interface's
// language, from the translations installed with Qt. User-interface thread only.

#include <QString>

namespace platform {

// Puts Qt's translation for `locale` (such as "pt_BR") in place of the one used before; an empty
// locale gives Qt's own English. Dialogs made from then on show it. False when no translation for
// the locale is installed: Qt's texts are then English.
bool useQtTranslation(const QString& locale);

}  // namespace platform
