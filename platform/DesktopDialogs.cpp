// The dialogs the user sees on the desktop.
#include "platform/Dialogs.h"
#include "platform/FloatingPoint.h"
#include "platform/InputDialogWindow.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>

namespace platform {

namespace {

// Dialogs may change the floating-point mode and the active window; both come back afterwards.
class DialogScope {
public:
    DialogScope() : active_(QApplication::activeWindow()) {}
    ~DialogScope()
    {
        if (active_)
            active_->activateWindow();
    }

private:
    FloatingPointGuard fpu_;
    QPointer<QWidget> active_;
};

class DesktopDialogs final : public Dialogs {
public:
    int messageBox(QWidget* owner, const QString& text, const QString& caption, unsigned flags) override
    {
        DialogScope scope;
        QMessageBox box(owner);
        box.setText(text);
        box.setWindowTitle(caption.isEmpty() ? QApplication::applicationName() : caption);
        switch (flags & 0xF0) {
        case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
        case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
        case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
        case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
        default: break;
        }
        switch (flags & 0x0F) {
        case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case MB_YESNOCANCEL: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
        case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        default: box.setStandardButtons(QMessageBox::Ok); break;
        }
        if (flags & MB_DEFBUTTON2)  // the second button of the set
            box.setDefaultButton((flags & 0x0F) == MB_OKCANCEL ? QMessageBox::Cancel : QMessageBox::No);
        switch (box.exec()) {
        case QMessageBox::Yes: return IDYES;
        case QMessageBox::No: return IDNO;
        case QMessageBox::Cancel: return IDCANCEL;
        default: return IDOK;
        }
    }

    FileDialogResult fileDialog(const FileDialogRequest& request) override
    {
        DialogScope scope;
        QFileDialog dialog(request.owner, request.title);
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.setNameFilters(request.filters);
        if (request.filterIndex >= 0 && request.filterIndex < request.filters.size())
            dialog.selectNameFilter(request.filters.at(request.filterIndex));
        if (!request.initialDir.isEmpty())
            dialog.setDirectory(request.initialDir);
        if (!request.fileName.isEmpty())
            dialog.selectFile(request.fileName);
        dialog.setDefaultSuffix(request.defaultExt);
        switch (request.kind) {
        case FileDialogRequest::Kind::Open: dialog.setFileMode(QFileDialog::ExistingFile); break;
        case FileDialogRequest::Kind::OpenMany: dialog.setFileMode(QFileDialog::ExistingFiles); break;
        case FileDialogRequest::Kind::Save:
            dialog.setFileMode(QFileDialog::AnyFile);
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            break;
        }
        FileDialogResult result;
        result.accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
        if (result.accepted)
            result.files = dialog.selectedFiles();
        return result;
    }

    QString browseFolder(QWidget* owner, const QString& title) override
    {
        DialogScope scope;
        return QFileDialog::getExistingDirectory(owner, title);
    }

    bool inputText(QWidget* owner, const QString& caption, const QString& prompt, QString& value) override
    {
        DialogScope scope;
        InputDialogWindow dialog(owner, caption, prompt, value);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        value = dialog.text();
        return true;
    }
};

std::unique_ptr<Dialogs>& current()
{
    static std::unique_ptr<Dialogs> dialogs;
    return dialogs;
}

}  // namespace

std::unique_ptr<Dialogs> makeDesktopDialogs() { return std::make_unique<DesktopDialogs>(); }

Dialogs& Dialogs::instance()
{
    if (!current())
        current() = makeDesktopDialogs();
    return *current();
}

void Dialogs::install(std::unique_ptr<Dialogs> dialogs) { current() = std::move(dialogs); }

}  // namespace platform
