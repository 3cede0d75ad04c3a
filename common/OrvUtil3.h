#pragma once
// The player's shared routines: what a list entry is and how it is shown, times, the
// configuration folder, the build number, list reordering, one-line input and handing the
// command line to the running copy.

#include "platform/HandOverChannel.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <functional>

class QFont;
class QWidget;

namespace platform {
class ListBox;
class StringListModel;
}

// The program's display name; start-up appends the build number and "a".
extern QString NomeDoPrograma;
// Its value before start-up appended anything.
QString defaultProgramName();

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
void ShuffleListBox(platform::StringListModel& list);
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

// The name patterns of a folder scan ("*.mp3", ...) as extensions, in the order the scan hands
// its files over: first every ".mp3" file of the tree, then every ".wma" file, and so on.
inline constexpr std::array<const char*, 8> MascarasDaVarredura = {"mp3", "wma", "aac", "m4a",
                                                                   "ogg", "wav", "wave", "flac"};

// Position of the file name's pattern in `MascarasDaVarredura` (letter case ignored), or -1.
int MascaraDoArquivo(QStringView fileName);

// Looks for music files in `folder` and, when asked, in every subfolder, and hands their paths
// over in batches, in the scan's order: pattern by pattern, and for each pattern the folder's
// own files before its subfolders', depth first, names sorted without regard to letter case.
// Hidden folders are skipped; hidden files are found. A folder that cannot be listed yields
// nothing. A link to a folder is followed unless it leads back into the tree being scanned or
// to a folder the descent is already inside, so a loop of links ends. The tree is walked once:
// the first pattern's files are handed over while the walk goes on, the others at its end.
// Once `stop` is set nothing more is handed over. Runs on any thread; `takeBatch` is called on
// the caller's thread.
void FindFiles(const QString& folder, bool withSubfolders, const std::atomic<bool>& stop,
               const std::function<void(QStringList&& batch)>& takeBatch);
