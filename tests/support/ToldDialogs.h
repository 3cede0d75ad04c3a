#pragma once
// For peers of the real program: the desktop's own dialogs, told on standard output and answered
// from standard input as a user would click. A message box that opens prints "BOX <its text on one
// line>"; an input line "YES", "NO", "CANCEL" or "OK" clicks that button of the box in front, and
// any other line goes to the peer's own handler.

#include "platform/Dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSocketNotifier>

#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>

class ToldDialogs final : public platform::Dialogs {
public:
    using LineHandler = std::function<void(const QByteArray& line)>;

    // Installs the service for the whole run; `otherLines` gets the input lines that answer no box.
    static ToldDialogs& install(LineHandler otherLines = {})
    {
        auto dialogs = std::make_unique<ToldDialogs>();
        ToldDialogs& installed = *dialogs;
        dialogs->otherLines_ = std::move(otherLines);
        platform::Dialogs::install(std::move(dialogs));
        return installed;
    }

    // Starts reading standard input (once the application exists).
    void listen()
    {
        if (input_ || !QCoreApplication::instance())
            return;
        input_ = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(input_, &QSocketNotifier::activated, [this] { readInput(); });
    }

    int messageBox(QWidget* owner, const QString& text, const QString& caption, unsigned flags) override
    {
        listen();
        std::printf("BOX %s\n", text.simplified().toUtf8().constData());
        std::fflush(stdout);
        return desktop_->messageBox(owner, text, caption, flags);
    }
    platform::FileDialogResult fileDialog(const platform::FileDialogRequest& request) override
    {
        return desktop_->fileDialog(request);
    }
    QString browseFolder(QWidget* owner, const QString& title) override { return desktop_->browseFolder(owner, title); }
    bool inputText(QWidget* owner, const QString& caption, const QString& prompt, QString& value) override
    {
        return desktop_->inputText(owner, caption, prompt, value);
    }
    int modalDialog(QDialog& dialog) override { return desktop_->modalDialog(dialog); }
    void endAll() override { desktop_->endAll(); }

private:
    void readInput()
    {
        char buffer[512];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input_->setEnabled(false);  // the test closed its end
            return;
        }
        pending_.append(buffer, n);
        for (qsizetype nl; (nl = pending_.indexOf('\n')) >= 0;) {
            const QByteArray line = pending_.left(nl).trimmed();
            pending_.remove(0, nl + 1);
            handle(line);
        }
    }

    void handle(const QByteArray& line)
    {
        const struct {
            const char* word;
            QMessageBox::StandardButton button;
        } buttons[] = {{"YES", QMessageBox::Yes}, {"NO", QMessageBox::No}, {"CANCEL", QMessageBox::Cancel},
                       {"OK", QMessageBox::Ok}};
        for (const auto& b : buttons) {
            if (line != b.word)
                continue;
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                if (QAbstractButton* button = box->button(b.button))
                    button->click();
            return;
        }
        if (otherLines_)
            otherLines_(line);
    }

    std::unique_ptr<platform::Dialogs> desktop_ = platform::makeDesktopDialogs();
    LineHandler otherLines_;
    QSocketNotifier* input_ = nullptr;
    QByteArray pending_;
};
