#pragma once
// The open and save dialogs for one file. The dialog is modal to the whole program; afterwards
// the floating-point mode and the window that was active are what they were before.

#include "platform/Dialogs.h"

#include <QByteArray>
#include <QString>

class QWidget;

// The '|'-separated filter ("Description|*.a;*.b|...") with every '|' made a zero byte and one
// more zero at the end, so that with its own terminator it ends in two zeros; a null filter
// gives an empty text.
QByteArray BuildDialogFilter(const char* Filter);

// The filter as the dialogs service wants it: one "Description (*.a *.b)" per pair.
QStringList DialogFilterList(const QString& Filter);

// True when the user confirmed: FileName then holds the chosen path; otherwise it is unchanged.
bool ShowOpenDialog(const QString& Title, QString& FileName, const QString& InitialDir, const QString& Filter,
                    const QString& DefExt, QWidget* Owner);
bool ShowSaveDialog(const QString& Title, QString& FileName, const QString& InitialDir, const QString& Filter,
                    const QString& DefExt, QWidget* Owner);
bool RunFileDialog(const QString& Title, QString& FileName, const QString& InitialDir, const QString& Filter,
                   const QString& DefExt, QWidget* Owner, platform::FileDialogRequest::Kind DialogFunction);

// The longest initial file name a dialog is offered.
inline constexpr int MaxInitialFileName = 259;
