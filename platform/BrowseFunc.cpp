/*
 * Asks for a file name through platform::Dialogs and adapts the caller's arguments to the request
 * it takes. ShowOpenDialog and ShowSaveDialog differ only in the kind they hand to RunFileDialog.
 * The filter text passes through BuildDialogFilter, which cuts it into zero-terminated parts, and
 * DialogFilterList, which joins those in pairs. FileName is both the suggestion and the result,
 * and changes only when a file was accepted.
 */
#include "platform/BrowseFunc.h"

#include "platform/FloatingPoint.h"
#include "platform/PathFunc.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

QByteArray BuildDialogFilter(const char* Filter)
{
    QByteArray result;
    if (!Filter)
        return result;
    result = QByteArray(Filter);
    // Ends the last part like the others: "A|*.a" becomes "A", zero, "*.a", zero.
    result.append('\0');
    char* p = result.data();
    // The scan stops at the first zero, so each replaced '|' hands on to the text after it.
    while (char* bar = const_cast<char*>(PathScanChar(p, '|'))) {
        *bar = '\0';
        p = bar + 1;
    }
    return result;
}

QStringList DialogFilterList(const QString& Filter)
{
    // The temporary UTF-8 bytes live until this statement ends, which is enough because
    // BuildDialogFilter copies them.
    const QByteArray bytes = BuildDialogFilter(Filter.isNull() ? nullptr : Filter.toUtf8().constData());
    QStringList parts;
    const char* p = bytes.constData();
    const char* end = p + bytes.size();
    // An empty part ends the list, so nothing after a doubled bar is read.
    while (p < end && *p != '\0') {
        const QByteArray part(p);
        parts << QString::fromUtf8(part);
        p += part.size() + 1;
    }
    QStringList filters;
    // Parts come as description and patterns, and a last one without a partner is dropped.
    // "Music|*.mp3;*.ogg" becomes "Music (*.mp3 *.ogg)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << parts.at(i) + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters;
}

namespace {

// Brings back the window that was active before the dialog, also when the dialog threw.
class ActiveWindowKeeper {
public:
    ActiveWindowKeeper() : active_(QApplication::activeWindow()) {}
    ~ActiveWindowKeeper()
    {
        // The QPointer is null if that window was destroyed while the dialog ran, or if none was
        // active before.
        if (active_) {
            active_->raise();
            active_->activateWindow();
            QApplication::setActiveWindow(active_);
        }
    }

private:
    QPointer<QWidget> active_;
};

// Pending floating-point exceptions a dialog may leave behind are dropped afterwards.
struct PendingExceptionsCleared {
    ~PendingExceptionsCleared() { std::feclearexcept(FE_ALL_EXCEPT); }
};

QString withoutLeadingDot(const QString& extension)
{
    return extension.startsWith(QLatin1Char('.')) ? extension.mid(1) : extension;
}

// A name typed without an extension gets the default one.
QString withDefaultExtension(const QString& file, const QString& extension, platform::FileDialogRequest::Kind kind)
{
    // Whatever follows the last dot counts as an extension, so "song.v2" stays as typed.
    if (extension.isEmpty() || !QFileInfo(file).suffix().isEmpty())
        return file;
    // When opening, an existing file without an extension is taken as named. When saving, the
    // extension is added even if the plain name exists.
    if (kind != platform::FileDialogRequest::Kind::Save && QFileInfo::exists(file))
        return file;
    return file + QLatin1Char('.') + extension;
}

}  // namespace

bool RunFileDialog(const QString& Title, QString& FileName, const QString& InitialDir, const QString& Filter,
                   const QString& DefExt, QWidget* Owner, platform::FileDialogRequest::Kind DialogFunction)
{
    platform::FileDialogRequest request;
    request.kind = DialogFunction;
    request.title = Title;
    // Shortens only the copy in the request; the caller's FileName stays whole if the dialog is
    // cancelled.
    request.fileName = FileName.left(MaxInitialFileName);
    request.initialDir = InitialDir;
    request.filters = DialogFilterList(Filter);
    request.filterIndex = 0;
    request.defaultExt = withoutLeadingDot(DefExt);
    request.owner = Owner;

    // Declared in this order so the floating-point mode is back before any window is activated.
    ActiveWindowKeeper activeWindow;
    // Locals are destroyed in reverse order, so the pending exceptions are cleared after
    // floatingPoint is gone and before the window is raised.
    PendingExceptionsCleared pendingExceptions;
    platform::FloatingPointGuard floatingPoint;
    const platform::FileDialogResult result = platform::Dialogs::instance().fileDialog(request);
    if (!result.accepted || result.files.isEmpty())
        return false;
    FileName = withDefaultExtension(result.files.first(), request.defaultExt, DialogFunction);
    return true;
}

bool ShowOpenDialog(const QString& Title, QString& FileName, const QString& InitialDir, const QString& Filter,
                    const QString& DefExt, QWidget* Owner)
{
    return RunFileDialog(Title, FileName, InitialDir, Filter, DefExt, Owner, platform::FileDialogRequest::Kind::Open);
}

bool ShowSaveDialog(const QString& Title, QString& FileName, const QString& InitialDir, const QString& Filter,
                    const QString& DefExt, QWidget* Owner)
{
    return RunFileDialog(Title, FileName, InitialDir, Filter, DefExt, Owner, platform::FileDialogRequest::Kind::Save);
}
