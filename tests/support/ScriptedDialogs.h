#pragma once
// A dialogs service for tests: answers come from queues the test fills, and every question is
// recorded. Empty queues answer "cancelled" (a message box with only OK answers OK).

#include "platform/Dialogs.h"

#include <QString>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

class ScriptedDialogs : public platform::Dialogs {
public:
    struct Asked {
        enum class Kind { MessageBox, FileDialog, BrowseFolder, InputText } kind;
        QString caption;  // title of the box or dialog
        QString text;     // message or prompt
        unsigned flags = 0;
        platform::FileDialogRequest file;
    };

    std::deque<int> messageAnswers;
    std::deque<platform::FileDialogResult> fileAnswers;
    std::deque<QString> folderAnswers;
    std::deque<std::optional<QString>> inputAnswers;  // nothing = Cancel
    std::vector<Asked> asked;

    // Installs a fresh scripted service and returns it; it stays installed until `uninstall`.
    static ScriptedDialogs& install()
    {
        auto dialogs = std::make_unique<ScriptedDialogs>();
        ScriptedDialogs& ref = *dialogs;
        platform::Dialogs::install(std::move(dialogs));
        return ref;
    }
    static void uninstall() { platform::Dialogs::install(nullptr); }

    int messageBox(QWidget*, const QString& text, const QString& caption, unsigned flags) override
    {
        asked.push_back({Asked::Kind::MessageBox, caption, text, flags, {}});
        if (!messageAnswers.empty())
            return take(messageAnswers);
        return (flags & 0xF) == platform::MB_OK ? platform::IDOK : platform::IDCANCEL;
    }

    platform::FileDialogResult fileDialog(const platform::FileDialogRequest& request) override
    {
        asked.push_back({Asked::Kind::FileDialog, request.title, {}, 0, request});
        return fileAnswers.empty() ? platform::FileDialogResult{} : take(fileAnswers);
    }

    QString browseFolder(QWidget*, const QString& title) override
    {
        asked.push_back({Asked::Kind::BrowseFolder, title, {}, 0, {}});
        return folderAnswers.empty() ? QString() : take(folderAnswers);
    }

    bool inputText(QWidget*, const QString& caption, const QString& prompt, QString& value) override
    {
        asked.push_back({Asked::Kind::InputText, caption, prompt, 0, {}});
        if (inputAnswers.empty())
            return false;
        const std::optional<QString> answer = take(inputAnswers);
        if (answer)
            value = *answer;
        return answer.has_value();
    }

    size_t count(Asked::Kind kind) const
    {
        size_t n = 0;
        for (const Asked& a : asked)
            n += a.kind == kind;
        return n;
    }

private:
    template <typename T>
    static T take(std::deque<T>& queue)
    {
        T value = std::move(queue.front());
        queue.pop_front();
        return value;
    }
};
