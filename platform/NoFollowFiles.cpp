/*
 * Reads and replaces files below a base folder without following symbolic links in the part of the
 * path under that base. The path is walked one name at a time, each opened relative to the
 * descriptor of the folder before it, so swapping a folder for a link during the walk cannot
 * redirect the steps already taken. Links within the base itself are followed. The final file is
 * then handled through the last folder's descriptor, and the walk's outcome must be checked before
 * that descriptor is used.
 */
#include "platform/NoFollowFiles.h"

#include "platform/FileNameCodec.h"
#include "platform/TextFile.h"

#include <QList>
#include <QRandomGenerator>

#include <cerrno>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::NoFollowFiles {

namespace {

constexpr mode_t FolderMode = 0755;
constexpr mode_t NewFileMode = 0644;

// Sole owner of a file descriptor, with -1 for none. It can be moved but not copied, so no
// descriptor is closed twice.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        // The descriptor held before goes to the other object, which closes it when it is
        // destroyed.
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    // Gives up the descriptor after closing it; false when the close reported a failed write.
    bool close()
    {
        // Cleared first, so the destructor does not close the number again after it may have been
        // reused.
        const int fd = std::exchange(fd_, -1);
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

// Why opening `name` within `folder` failed, told by what stands there.
Outcome failureAt(int folder, const QByteArray& name, int error)
{
    // The open's error arrives as an argument because this call can change errno. A link is looked
    // for first, since opening one without following it fails with an error that does not by
    // itself say so.
    struct stat info {};
    if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
        return Outcome::Link;
    return error == ENOENT ? Outcome::Missing : Outcome::Failed;
}

// One stage of the walk; the descriptor is usable only when the outcome is Done.
struct Folder {
    Descriptor descriptor;
    Outcome outcome = Outcome::Failed;
    QByteArray path;  // as far as it was reached
};

// Opens the next folder by name within `parent`; `follow` for the trusted base only.
Folder step(Folder parent, const QByteArray& name, bool follow, bool create)
{
    // O_NOFOLLOW guards only the last component of a path, which suffices here because each call
    // opens a single name.
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW);
    Folder next;
    // The failing name is included too, so a walk stopped by a link ends with the path of that
    // link.
    next.path = parent.path.endsWith('/') ? parent.path + name : parent.path + '/' + name;
    next.descriptor = Descriptor(::openat(parent.descriptor.get(), name.constData(), flags));
    if (next.descriptor.get() < 0 && errno == ENOENT && create) {
        if (::mkdirat(parent.descriptor.get(), name.constData(), FolderMode) == 0) {
            next.descriptor = Descriptor(::openat(parent.descriptor.get(), name.constData(), flags));
            // The umask may be root's own 077; the desktop of every user reads these folders.
            if (next.descriptor.get() >= 0)
                ::fchmod(next.descriptor.get(), FolderMode);
        } else if (errno == EEXIST) {
            // Another process made the folder in between; it is opened as it stands and its mode
            // is left alone.
            next.descriptor = Descriptor(::openat(parent.descriptor.get(), name.constData(), flags));
        }
    }
    next.outcome = next.descriptor.get() >= 0 ? Outcome::Done : failureAt(parent.descriptor.get(), name, errno);
    return next;
}

QList<QByteArray> parts(const QString& path)
{
    // "a//./b/" becomes "a" and "b"; ".." is kept, for the caller to refuse.
    QList<QByteArray> named = encodeFileName(path).split('/');
    named.removeAll(QByteArray());
    named.removeAll(QByteArray("."));
    return named;
}

// The folder that holds the file `relative` names, and the file's name.
Folder openFolderOf(const QString& base, const QString& relative, bool create, QByteArray& fileName)
{
    Folder folder;
    folder.path = base.startsWith(QLatin1Char('/')) ? "/" : ".";
    folder.descriptor = Descriptor(::open(folder.path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    folder.outcome = folder.descriptor.get() >= 0 ? Outcome::Done : Outcome::Failed;
    QList<QByteArray> below = parts(relative);
    fileName = below.isEmpty() ? QByteArray() : below.takeLast();
    // A ".." in the relative part could climb out of the base, so it is refused before any folder
    // is opened or created below the starting one.
    if (fileName.isEmpty() || below.contains("..") || fileName == "..")
        folder.outcome = Outcome::Failed;
    for (const QByteArray& name : parts(base)) {
        if (folder.outcome != Outcome::Done)
            return folder;
        // The parent moves into the step and is closed when it returns, so a deep path does not
        // pile up open descriptors.
        folder = step(std::move(folder), name, true, create);
    }
    for (const QByteArray& name : below) {
        if (folder.outcome != Outcome::Done)
            return folder;
        folder = step(std::move(folder), name, false, create);
    }
    return folder;
}

QByteArray temporaryName(const QByteArray& fileName)
{
    return fileName + ".tmp" + QByteArray::number(QRandomGenerator::global()->generate(), 36);
}

}  // namespace

ReadResult read(const QString& base, const QString& relative, qsizetype maxBytes)
{
    QByteArray name;
    const Folder folder = openFolderOf(base, relative, false, name);
    if (folder.outcome != Outcome::Done)
        return {folder.outcome, {}};
    // Without O_NONBLOCK, opening a FIFO waits for a writer, possibly for ever.
    const Descriptor file(
        ::openat(folder.descriptor.get(), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0)
        return {failureAt(folder.descriptor.get(), name, errno), {}};
    // The size limit is passed on to the reader, which works on the open descriptor and not on the
    // name.
    std::optional<QByteArray> bytes = TextFile::readOpen(file.get(), maxBytes);
    if (!bytes)
        return {Outcome::Failed, {}};
    return {Outcome::Done, std::move(*bytes)};
}

Outcome replace(const QString& base, const QString& relative, const QByteArray& bytes)
{
    QByteArray name;
    const Folder folder = openFolderOf(base, relative, true, name);
    if (folder.outcome != Outcome::Done)
        return folder.outcome;
    // The temporary file is made in the target's own folder, so the rename stays on one file
    // system and swaps the whole file in at once.
    const int at = folder.descriptor.get();
    struct stat existing {};
    const bool exists = ::fstatat(at, name.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && S_ISLNK(existing.st_mode))
        return Outcome::Link;
    // The file's own read-only mark is what its owner set, so it is honoured (as TextFile does).
    if (exists && (!S_ISREG(existing.st_mode) || !(existing.st_mode & S_IWUSR)))
        return Outcome::Failed;
    // errno is still the one from fstatat: anything but a missing file leaves unknown what stands
    // there.
    if (!exists && errno != ENOENT)
        return Outcome::Failed;

    QByteArray temporary;
    Descriptor file;
    // Only a name already taken is worth another try; after eight of those it gives up. Mode 0600
    // keeps other users out until the final owner and mode are set.
    for (int attempt = 0; attempt < 8 && file.get() < 0; ++attempt) {
        temporary = temporaryName(name);
        file = Descriptor(
            ::openat(at, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (file.get() < 0 && errno != EEXIST)
            return Outcome::Failed;
    }
    if (file.get() < 0)
        return Outcome::Failed;
    // The owner first: a change of owner clears the set-id bits the mode may then give back.
    const bool owned = !exists || (existing.st_uid == ::geteuid() && existing.st_gid == ::getegid()) ||
                       ::fchown(file.get(), existing.st_uid, existing.st_gid) == 0;
    // Each step runs only if the one before succeeded. The data is flushed to disk before the
    // rename, so the name is not switched to content still waiting to be written.
    const bool written = owned && ::fchmod(file.get(), exists ? existing.st_mode & 07777 : NewFileMode) == 0 &&
                         TextFile::writeAll(file.get(), bytes) && ::fsync(file.get()) == 0;
    // The close comes first so that it happens even after a failed write, and its own error counts
    // as one. On any failure the temporary file is removed and the old file keeps its name and
    // content.
    if (!file.close() || !written || ::renameat(at, temporary.constData(), at, name.constData()) != 0) {
        ::unlinkat(at, temporary.constData(), 0);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

QString firstLink(const QString& base, const QString& relative)
{
    QByteArray name;
    const Folder folder = openFolderOf(base, relative, false, name);
    // The walk met a link among the folders; otherwise only the file's own name is left to check.
    // A path that cannot be reached for another reason gives an empty result, just like one
    // without links.
    if (folder.outcome == Outcome::Link)
        return decodeFileName(folder.path);
    struct stat info {};
    if (folder.outcome == Outcome::Done &&
        ::fstatat(folder.descriptor.get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
        return decodeFileName(folder.path + '/' + name);
    return {};
}

}  // namespace platform::NoFollowFiles
