// The player's part of the shared routines.
#include "common/OrvUtil3.h"

#include "platform/Dialogs.h"
#include "platform/FileKind.h"
#include "platform/FileNameCodec.h"
#include "platform/HandOverChannel.h"
#include "platform/ListBox.h"
#include "platform/TextMetrics.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QTime>

#include <algorithm>
#include <cstring>

#ifndef TAVRINO_BUILD_NUMBER
#define TAVRINO_BUILD_NUMBER ""
#endif

QString defaultProgramName() { return QStringLiteral("Orv Tavrino"); }
QString NomeDoPrograma = defaultProgramName();

bool IsURL(const QString& text)
{
    // Only a to z are upper-cased, so the prefixes compare byte for byte otherwise.
    auto startsWith = [&text](const char* prefix) {
        const int n = int(std::strlen(prefix));
        if (text.size() < n)
            return false;
        for (int i = 0; i < n; ++i) {
            QChar c = text.at(i);
            char16_t u = c.unicode();
            if (u >= 'a' && u <= 'z')
                u = char16_t(u - 'a' + 'A');
            if (u != char16_t(prefix[i]))
                return false;
        }
        return true;
    };
    return startsWith("HTTP://") || startsWith("FTP://") || startsWith("MMS://");
}

QString GetDisplayName(const QString& entry)
{
    // Shown, not used as a name: bytes that are not UTF-8 show as U+FFFD.
    if (!entry.isEmpty() && platform::fileKind(entry) == platform::FileKind::Directory)
        return platform::displayFileName(entry);
    if (IsURL(entry))
        return entry;
    // "/" separates folders here; a colon is an ordinary character of a file name.
    const int slash = entry.lastIndexOf(QLatin1Char('/'));
    return platform::displayFileName(slash < 0 ? entry : entry.mid(slash + 1));
}

QString FormatSeconds(qint64 seconds)
{
    if (seconds < 0)
        seconds = 0;
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60 - hours * 60;
    const qint64 secs = seconds % 60;
    QString text = QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(secs, 2, 10, QLatin1Char('0'));
    if (hours > 0)
        text.prepend(QString::number(hours) + QLatin1Char(':'));
    return text;
}

QString GetBuildNumber() { return QStringLiteral(TAVRINO_BUILD_NUMBER); }

QString GetSpecialFolder(int csidl)
{
    if (csidl != CSIDL_LOCAL_APPDATA)
        return {};
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    if (!dataHome.isEmpty() && dataHome.startsWith('/'))
        return QDir::cleanPath(platform::decodeFileName(dataHome));
    const QByteArray home = qgetenv("HOME");
    if (home.isEmpty())
        return {};
    return QDir::cleanPath(platform::decodeFileName(home) + QStringLiteral("/.local/share"));
}

QString GetConfigFolder()
{
    const QString folder = GetSpecialFolder(CSIDL_LOCAL_APPDATA) + QStringLiteral("/OrV3/");
    // A fresh account has no ~/.local/share yet: every missing level is made, for the owner only.
    // A failure is reported by start-up, which finds no folder there.
    platform::makeFolders(folder);
    return folder;
}

QString GetConfigFile() { return GetConfigFolder() + QStringLiteral("orv3config.orv"); }

void ShuffleListBox(platform::ListBox& box) { ShuffleListBox(box.Items()); }

void ShuffleListBox(platform::StringListModel& list)
{
    // A forward Fisher-Yates shuffle: every order is equally likely. It runs on the list's data in
    // one step, so a long list is neither redrawn nor left half shuffled while events run.
    QRandomGenerator random(static_cast<quint32>(QTime::currentTime().msecsSinceStartOfDay()) ^
                            static_cast<quint32>(QCoreApplication::applicationPid()));
    list.shuffle([&random](int n) { return int(random.bounded(n)); });
}

void RemoveDuplicates(platform::ListBox& box)
{
    box.Items().removeDuplicatesCaseless();
    box.SetItemIndex(-1);
}

QPoint GetAverageCharSize(const QFont& font) { return platform::averageCharSize(font); }

bool InputDialog(const QString& caption, const QString& prompt, QString& value, QWidget* owner)
{
    return platform::Dialogs::instance().inputText(owner, caption, prompt, value);
}

QByteArray BuildCommandLineBlock(const QStringList& arguments)
{
    QByteArray block;
    for (const QString& argument : arguments) {
        block.append(platform::encodeFileName(argument));
        block.append('\0');
    }
    block.append('\0');
    return block;
}

platform::HandOverResult SendCommandLine(const std::string& socketPath, const QStringList& arguments,
                                         std::chrono::steady_clock::time_point deadline, bool& taken)
{
    const QByteArray block = BuildCommandLineBlock(arguments);
    uint32_t reply = 0;
    const platform::HandOverResult result =
        platform::sendHandOver(socketPath, platform::HandOverKind::CopyData, TAG_COPYDATA,
                               std::vector<uint8_t>(block.begin(), block.end()), reply, deadline);
    taken = result == platform::HandOverResult::Answered && reply == 1;
    return result;
}
