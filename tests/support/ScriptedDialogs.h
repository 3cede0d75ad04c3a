#pragma once
// A dialogs service for tests: every question is recorded, and answers come from queues the
// test fills beforehand. An empty queue answers as a user who cancels would (a message box with
// only OK answers OK).

#include "platform/Dialogs.h"

#include <QDialog>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ScriptedDialogs final : public platform::Dialogs {
public:
    struct Asked {
        enum class Kind { MessageBox, FileDialog, BrowseFolder, InputText, ModalDialog };
        Kind kind = Kind::MessageBox;
        QString caption;  // title of the box or dialog
        QString text;     // message or prompt
        unsigned flags = 0;
        platform::FileDialogRequest file;
        QWidget* owner = nullptr;
        QString value;  // the input's initial text
        QDialog* dialog = nullptr;  // the program's own dialog on show
    };

    // Answers, first in first out.
    std::deque<int> messageAnswers;
    std::deque<platform::FileDialogResult> fileAnswers;
    std::deque<QString> folderAnswers;
    std::deque<std::optional<QString>> inputAnswers;  // nothing = Cancel

    // Runs while a dialog is "open", before it answers (to act as the dialog's own code would).
    std::function<void(const Asked&)> whileOpen;

    std::vector<Asked> asked;

    // Installs a fresh scripted service and returns it; the service owns it until `uninstall`.
    static ScriptedDialogs& install()
    {
        auto dialogs = std::make_unique<ScriptedDialogs>();
        ScriptedDialogs& ref = *dialogs;
        platform::Dialogs::install(std::move(dialogs));
        return ref;
    }
    static void uninstall() { platform::Dialogs::install(nullptr); }

    // A confirmed file dialog that chose `file`.
    static platform::FileDialogResult chose(const QString& file) { return {true, {file}}; }

    size_t count(Asked::Kind kind) const
    {
        size_t n = 0;
        for (const Asked& a : asked)
            n += a.kind == kind;
        return n;
    }

    int messageBox(QWidget* owner, const QString& text, const QString& caption, unsigned flags) override
    {
        record({Asked::Kind::MessageBox, caption, text, flags, {}, owner, {}});
        if (!messageAnswers.empty())
            return take(messageAnswers);
        return (flags & 0xF) == platform::MB_OK ? platform::IDOK : platform::IDCANCEL;
    }

    platform::FileDialogResult fileDialog(const platform::FileDialogRequest& request) override
    {
        record({Asked::Kind::FileDialog, request.title, {}, 0, request, request.owner, {}});
        return fileAnswers.empty() ? platform::FileDialogResult{} : take(fileAnswers);
    }

    QString browseFolder(QWidget* owner, const QString& title) override
    {
        record({Asked::Kind::BrowseFolder, title, {}, 0, {}, owner, {}});
        return folderAnswers.empty() ? QString() : take(folderAnswers);
    }

    bool inputText(QWidget* owner, const QString& caption, const QString& prompt, QString& value) override
    {
        record({Asked::Kind::InputText, caption, prompt, 0, {}, owner, value});
        if (inputAnswers.empty())
            return false;
        const std::optional<QString> answer = take(inputAnswers);
        if (answer)
            value = *answer;
        return answer.has_value();
    }

    // The dialog is "open" while whileOpen runs, which may press its buttons; a dialog left
    // open answers as closed by its title bar.
    int modalDialog(QDialog& dialog) override
    {
        dialog.setResult(0);
        record({Asked::Kind::ModalDialog, dialog.windowTitle(), {}, 0, {}, dialog.parentWidget(), {}, &dialog});
        return dialog.result();
    }

private:
    void record(const Asked& question)
    {
        asked.push_back(question);
        if (whileOpen)
            whileOpen(question);
    }

    template <typename T>
    static T take(std::deque<T>& queue)
    {
        T value = std::move(queue.front());
        queue.pop_front();
        return value;
    }
};
