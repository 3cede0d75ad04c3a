#pragma once
// The player's shared routines: what a list entry is and how it is shown, times, the
// configuration folder, the build number, list reordering, one-line input and handing the
// command line to the running copy.

#include "platform/HandOverChannel.h"

#include <QPoint>
#include <QString>
#include <QStringList>

class QFont;
class QWidget;

namespace platform {
class ListBox;
}

// The program's display name; start-up appends the build number and "a".
extern QString NomeDoPrograma;

// Identifiers of the special folders the player asks for.
inline constexpr int CSIDL_LOCAL_APPDATA = 28;

bool IsURL(const QString& text);
QString GetDisplayName(const QString& entry);
QString FormatSeconds(qint64 seconds);
QString GetBuildNumber();
QString GetSpecialFolder(int csidl);
QString GetConfigFolder();
QString GetConfigFile();
void ShuffleListBox(platform::ListBox& box);
void RemoveDuplicates(platform::ListBox& box);
QPoint GetAverageCharSize(const QFont& font);
bool InputDialog(const QString& caption, const QString& prompt, QString& value, QWidget* owner = nullptr);

// The tag both ends of the hand-over compare.
inline constexpr quint32 TAG_COPYDATA = 0x4F525633;  // "ORV3"

// The block of the hand-over: each argument's bytes and a zero, then one more zero.
QByteArray BuildCommandLineBlock(const QStringList& arguments);
// Sends this copy's arguments to the running copy at `socketPath`, waiting for its answer until
// `deadline`. The copy took them when the result is Answered and `taken` is true.
platform::HandOverResult SendCommandLine(const std::string& socketPath, const QStringList& arguments,
                                         std::chrono::steady_clock::time_point deadline, bool& taken);
