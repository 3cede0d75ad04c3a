// The dialogs the user sees on the desktop.
#include "platform/Dialogs.h"
#include "platform/FloatingPoint.h"
#include "platform/InputDialogWindow.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>

#include <vector>

namespace platform {

// Runs the dialog directly, with no DialogScope and no record for endAll; DesktopDialogs overrides
// it to go through run.
int Dialogs::modalDialog(QDialog& dialog) { return dialog.exec(); }

// Takes the text between the last '(' and a closing ')' at the very end. "X (*.a)" gives "a";
// "(*.a *.b)" fails on the space, "(*.*)" on the star and "(*.tar.gz)" on the second dot.
QString filterExtension(const QString& filter)
{
    const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
    if (open < 0 || !filter.endsWith(QLatin1Char(')')))
        return QString();
    const QString pattern = filter.mid(open + 1, filter.size() - open - 2).trimmed();
    if (!pattern.startsWith(QLatin1String("*.")) || pattern.size() == 2)
        return QString();
    const QString extension = pattern.mid(2);
    for (const QChar c : extension)
        if (c.isSpace() || c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('.') ||
            c == QLatin1Char(';'))
            return QString();
    return extension;
}

namespace {

// Dialogs may change the floating-point mode and the active window; both come back afterwards.
class DialogScope {
public:
    DialogScope() : active_(QApplication::activeWindow()) {}
    ~DialogScope()
    {
        // This body runs before the members are destroyed, so the window is activated while fpu_
        // is still in place. active_ is null when no window was active or it was deleted
        // meanwhile.
        if (active_)
            active_->activateWindow();
    }

private:
    FloatingPointGuard fpu_;
    QPointer<QWidget> active_;
};

// Sends each kind of dialog through run, which keeps the list that endAll closes. The methods that
// read an answer look at ending_ again after run, because endAll may have been called while the
// dialog was up.
class DesktopDialogs final : public Dialogs {
public:
    int modalDialog(QDialog& dialog) override { return run(dialog); }

    int messageBox(QWidget* owner, const QString& text, const QString& caption, unsigned flags) override
    {
        QMessageBox box(owner);
        box.setText(text);
        box.setWindowTitle(caption.isEmpty() ? QApplication::applicationName() : caption);
        // The icon is a number in these four bits, not a set of flags: 0x30 is a warning, though
        // it has the bits of 0x10 and 0x20. The buttons below are coded likewise.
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
        if (flags & MB_DEFBUTTON2)
            box.setDefaultButton((flags & 0x0F) == MB_OKCANCEL ? QMessageBox::Cancel : QMessageBox::No);
        const int shown = run(box);
        // A run refused because of ending_ returns QDialog::Rejected, which the switch below would
        // turn into IDOK, so the ending is answered first. A yes/no question then gives IDCANCEL,
        // though it has no such button.
        if (ending_)
            return (flags & 0x0F) == MB_OK ? IDOK : IDCANCEL;
        switch (shown) {
        case QMessageBox::Yes: return IDYES;
        case QMessageBox::No: return IDNO;
        case QMessageBox::Cancel: return IDCANCEL;
        default: return IDOK;
        }
    }

    FileDialogResult fileDialog(const FileDialogRequest& request) override
    {
        QFileDialog dialog(request.owner, request.title);
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.setNameFilters(request.filters);
        if (request.filterIndex >= 0 && request.filterIndex < request.filters.size())
            dialog.selectNameFilter(request.filters.at(request.filterIndex));
        // The folder is set before the file, so a fileName with a path of its own has the last
        // word on where the dialog opens.
        if (!request.initialDir.isEmpty())
            dialog.setDirectory(request.initialDir);
        if (!request.fileName.isEmpty())
            dialog.selectFile(request.fileName);
        dialog.setDefaultSuffix(request.defaultExt);
        // The kind the user picked, not the caller's default, for a name typed without extension.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &request](const QString& filter) {
            // A filter of several kinds gives no extension, and the caller's default comes back.
            // Both captured references outlive the connection, which ends with the dialog.
            const QString extension = filterExtension(filter);
            dialog.setDefaultSuffix(extension.isEmpty() ? request.defaultExt : extension);
        });
        switch (request.kind) {
        case FileDialogRequest::Kind::Open: dialog.setFileMode(QFileDialog::ExistingFile); break;
        case FileDialogRequest::Kind::OpenMany: dialog.setFileMode(QFileDialog::ExistingFiles); break;
        case FileDialogRequest::Kind::Save:
            dialog.setFileMode(QFileDialog::AnyFile);
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            break;
        }
        FileDialogResult result;
        // run comes first in the chain, so ending_ is read after the dialog has closed.
        result.accepted = run(dialog) == QDialog::Accepted && !ending_ && !dialog.selectedFiles().isEmpty();
        if (result.accepted)
            result.files = dialog.selectedFiles();
        return result;
    }

    QString browseFolder(QWidget* owner, const QString& title) override
    {
        QFileDialog dialog(owner, title);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        if (run(dialog) != QDialog::Accepted || ending_ || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().first();
    }

    bool inputText(QWidget* owner, const QString& caption, const QString& prompt, QString& value) override
    {
        InputDialogWindow dialog(owner, caption, prompt, value);
        if (run(dialog) != QDialog::Accepted || ending_)
            return false;
        value = dialog.text();
        return true;
    }

    void endAll() override
    {
        // Set before any dialog is rejected, so that code running on after one closes cannot open
        // another here. It is not set back.
        ending_ = true;
        // Innermost first: each one's loop ends once control gets back to it.
        for (auto it = open_.rbegin(); it != open_.rend(); ++it)
            if (*it)
                (*it)->reject();
    }

private:
    // Shows `dialog` modally, unless the program is ending, and returns its result.
    int run(QDialog& dialog)
    {
        if (ending_)
            return QDialog::Rejected;
        DialogScope scope;
        open_.push_back(&dialog);
        const int result = dialog.exec();
        // Removed by address, wherever it stands in the list, together with entries whose dialog
        // is gone.
        std::erase_if(open_, [&](const QPointer<QDialog>& d) { return !d || d == &dialog; });
        return result;
    }

    bool ending_ = false;
    std::vector<QPointer<QDialog>> open_;  // the dialogs shown now, outermost first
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
    // Also true after install was given null, so the desktop service is then made anew.
    if (!current())
        current() = makeDesktopDialogs();
    return *current();
}

// The earlier service is destroyed here, so a reference taken from instance() must not be kept
// across this call.
void Dialogs::install(std::unique_ptr<Dialogs> dialogs) { current() = std::move(dialogs); }

}  // namespace platform
