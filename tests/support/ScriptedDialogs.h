#pragma once
// A dialogs service for tests: every question is recorded, and answers come from queues the
// test fills beforehand. An empty queue answers as a user who cancels would.

#include "platform/Dialogs.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class ScriptedDialogs final : public platform::Dialogs {
public:
    struct Question {
        enum class Kind { MessageBox, FileDialog, BrowseFolder, InputText };
        Kind kind = Kind::MessageBox;
        QWidget* owner = nullptr;
        QString text;     // message text or input prompt
        QString caption;  // message caption, input caption or folder title
        unsigned flags = 0;
        platform::FileDialogRequest file;
        QString value;  // the input's initial text
    };

    // Answers, first in first out.
    std::deque<int> messageAnswers;                  // default IDCANCEL
    std::deque<platform::FileDialogResult> fileAnswers;  // default: cancelled
    std::deque<QString> folderAnswers;               // default: cancelled (empty)
    struct InputAnswer {
        bool ok = false;
        QString text;
    };
    std::deque<InputAnswer> inputAnswers;  // default: cancelled

    // Runs while a dialog is "open", before it answers (to act as the dialog's own code would).
    std::function<void(const Question&)> whileOpen;

    std::vector<Question> asked;

    // Installs a fresh scripted service and returns it; the service owns it from then on.
    static ScriptedDialogs& install()
    {
        auto dialogs = std::make_unique<ScriptedDialogs>();
        ScriptedDialogs& ref = *dialogs;
        platform::Dialogs::install(std::move(dialogs));
        return ref;
    }

    int messageBox(QWidget* owner, const QString& text, const QString& caption, unsigned flags) override
    {
        Question q;
        q.kind = Question::Kind::MessageBox;
        q.owner = owner;
        q.text = text;
        q.caption = caption;
        q.flags = flags;
        record(q);
        return take(messageAnswers, int(platform::IDCANCEL));
    }

    platform::FileDialogResult fileDialog(const platform::FileDialogRequest& request) override
    {
        Question q;
        q.kind = Question::Kind::FileDialog;
        q.owner = request.owner;
        q.caption = request.title;
        q.file = request;
        record(q);
        return take(fileAnswers, platform::FileDialogResult{});
    }

    QString browseFolder(QWidget* owner, const QString& title) override
    {
        Question q;
        q.kind = Question::Kind::BrowseFolder;
        q.owner = owner;
        q.caption = title;
        record(q);
        return take(folderAnswers, QString());
    }

    bool inputText(QWidget* owner, const QString& caption, const QString& prompt, QString& value) override
    {
        Question q;
        q.kind = Question::Kind::InputText;
        q.owner = owner;
        q.caption = caption;
        q.text = prompt;
        q.value = value;
        record(q);
        const InputAnswer answer = take(inputAnswers, InputAnswer{});
        if (answer.ok)
            value = answer.text;
        return answer.ok;
    }

    // A confirmed file dialog that chose `file`.
    static platform::FileDialogResult chose(const QString& file) { return {true, {file}}; }

private:
    void record(const Question& q)
    {
        asked.push_back(q);
        if (whileOpen)
            whileOpen(q);
    }

    template <typename T>
    static T take(std::deque<T>& queue, T fallback)
    {
        if (queue.empty())
            return fallback;
        T answer = std::move(queue.front());
        queue.pop_front();
        return answer;
    }
};
