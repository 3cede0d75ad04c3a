#pragma once
// The one way the program asks the user something: message boxes, file and folder choosers and
// the one-line input dialog. The desktop implementation shows real dialogs; tests install a
// scripted one that answers and records every question.

#include <QString>
#include <QStringList>
#include <memory>

class QDialog;
class QWidget;

namespace platform {

// Message box flags and answers, numbered as the program's callers expect.
enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON2 = 0x100,  // the second button is the default one
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

struct FileDialogRequest {
    enum class Kind { Open, OpenMany, Save };
    Kind kind = Kind::Open;
    QString title;
    QString fileName;    // initial name
    QString initialDir;
    QStringList filters; // "Description (*.a *.b)" each
    int filterIndex = 0;
    QString defaultExt;  // without the dot; added to a name typed without an extension
    QWidget* owner = nullptr;
};

struct FileDialogResult {
    bool accepted = false;
    QStringList files;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // The service in use; the desktop one unless a test installed another.
    static Dialogs& instance();
    // Installs a service (tests); null puts the desktop one back.
    static void install(std::unique_ptr<Dialogs> dialogs);

    // A message box; caption empty = the system's default title. Returns IDOK, IDYES, ...
    virtual int messageBox(QWidget* owner, const QString& text, const QString& caption, unsigned flags) = 0;
    virtual FileDialogResult fileDialog(const FileDialogRequest& request) = 0;
    // The chosen folder, or empty when cancelled.
    virtual QString browseFolder(QWidget* owner, const QString& title) = 0;
    // A one-line input; value is the initial text and, on OK, the answer.
    virtual bool inputText(QWidget* owner, const QString& caption, const QString& prompt, QString& value) = 0;
    // Shows one of the program's own dialogs modally and returns its result.
    virtual int modalDialog(QDialog& dialog);
    // The program must end now (a signal to end): every dialog that is open closes as if the user
    // cancelled it, and later ones answer so at once without showing.
    virtual void endAll() {}
};

std::unique_ptr<Dialogs> makeDesktopDialogs();

// The extension, without its dot, that a filter "Description (*.ext)" of a save dialog stands
// for: a name typed without one gets it. Empty for a filter of several kinds or of any file.
QString filterExtension(const QString& filter);

}  // namespace platform
