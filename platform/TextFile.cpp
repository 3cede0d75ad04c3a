#include "platform/TextFile.h"

#include "platform/FileNameCodec.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::TextFile {

namespace {

// Closes the descriptor on every way out.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// The file a write to `path` replaces: a symbolic link's target, else the path itself.
QByteArray replacedFile(const QByteArray& path)
{
    struct stat link {};
    if (::lstat(path.constData(), &link) != 0 || !S_ISLNK(link.st_mode))
        return path;
    char target[PATH_MAX];
    return ::realpath(path.constData(), target) ? QByteArray(target) : path;
}

constexpr char TemporaryMark[] = ".tmp";
// The letters after the mark: a 32-bit number in base 36.
constexpr qsizetype MaxTemporaryLetters = 7;

int lockWaiting(int fd)
{
    int result;
    do
        result = ::flock(fd, LOCK_EX);
    while (result != 0 && errno == EINTR);
    return result;
}

// The open file is still the one the path names.
bool stillNamed(int fd, const QByteArray& path)
{
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.constData(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

// `name` is one of `names` with the mark and the letters `replace` adds.
bool isTemporaryOf(const QByteArray& name, const QList<QByteArray>& names)
{
    for (const QByteArray& base : names) {
        const QByteArray prefix = base + TemporaryMark;
        if (!name.startsWith(prefix))
            continue;
        const QByteArrayView letters = QByteArrayView(name).sliced(prefix.size());
        if (letters.isEmpty() || letters.size() > MaxTemporaryLetters)
            continue;
        if (std::all_of(letters.begin(), letters.end(),
                        [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); }))
            return true;
    }
    return false;
}

}  // namespace

void removeStaleTemporaries(const QString& folder, const QStringList& names)
{
    QList<QByteArray> encoded;
    for (const QString& name : names)
        encoded.append(encodeFileName(name));
    QByteArray prefix = encodeFileName(folder);
    if (!prefix.endsWith('/'))
        prefix.append('/');
    DIR* dir = ::opendir(prefix.constData());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!isTemporaryOf(name, encoded))
            continue;
        const QByteArray path = prefix + name;
        Descriptor file{::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
        struct stat info {};
        if (file.fd < 0 || ::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        // A writer holds its lock until the file has its final name; a killed one holds nothing.
        if (::flock(file.fd, LOCK_EX | LOCK_NB) == 0 && stillNamed(file.fd, path))
            ::unlink(path.constData());
    }
    ::closedir(dir);
}

std::optional<QByteArray> readAll(const QString& path, qsizetype maxBytes)
{
    // Without O_NONBLOCK, opening a FIFO waits for a writer, possibly for ever.
    Descriptor file{::open(encodeFileName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0)
        return std::nullopt;
    return readOpen(file.fd, maxBytes);
}

std::optional<QByteArray> readOpen(int fd, qsizetype maxBytes)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    const bool bounded = maxBytes >= 0;
    if (bounded && info.st_size > maxBytes)
        return std::nullopt;
    // Read straight into the array: a copy through a buffer costs as much again as the reading.
    // One byte of room past the size seen tells a file that grew meanwhile from one that did not.
    QByteArray bytes(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qsizetype done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (bounded && done > maxBytes)  // it grew while being read
                return std::nullopt;
            bytes.resize(done + std::max<qsizetype>(done / 2, 65536));
        }
        const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        done += n;
    }
    if (bounded && done > maxBytes)
        return std::nullopt;
    bytes.truncate(done);
    return bytes;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool readTextInPieces(const QString& path, const std::function<void(QByteArrayView piece, qsizetype fileBytes)>& take)
{
    Descriptor file{::open(encodeFileName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    struct stat info {};
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > MaxStoredTextBytes)
        return false;
    // One piece buffer, used over and over: the whole file is never held.
    QByteArray buffer(qsizetype(1) << 20, Qt::Uninitialized);
    qsizetype total = 0;
    bool afterZero = false;
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer.data(), size_t(buffer.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        total += n;
        if (total > MaxStoredTextBytes)  // it grew while being read
            return false;
        QByteArrayView piece(buffer.constData(), n);
        if (!afterZero) {
            const qsizetype zero = piece.indexOf('\0');
            take(zero < 0 ? piece : piece.first(zero), qsizetype(info.st_size));
            if (zero < 0)
                continue;
            afterZero = true;
            piece = piece.sliced(zero);
        }
        if (std::any_of(piece.begin(), piece.end(), [](char c) { return c != '\0'; }))
            return false;
    }
}

std::optional<QByteArray> readText(const QString& path)
{
    std::optional<QByteArray> bytes = readAll(path, MaxStoredTextBytes);
    if (!bytes || goesOnAfterZero(*bytes))
        return std::nullopt;
    bytes->truncate(upToZero(*bytes).size());
    return bytes;
}

QByteArrayView upToZero(const QByteArray& bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    return zero < 0 ? QByteArrayView(bytes) : QByteArrayView(bytes).first(zero);
}

bool goesOnAfterZero(QByteArrayView bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    if (zero < 0)
        return false;
    for (qsizetype i = zero + 1; i < bytes.size(); ++i)
        if (bytes[i] != '\0')
            return true;
    return false;
}

bool replace(const QString& path, const QByteArray& bytes)
{
    const QByteArray target = replacedFile(encodeFileName(path));
    struct stat existing {};
    const bool exists = ::stat(target.constData(), &existing) == 0;
    // Renaming over a file needs only the folder's permission; the file's own read-only mark is
    // what the user set, so it is honoured here (also for a user who could override it).
    if (exists && (!S_ISREG(existing.st_mode) || !(existing.st_mode & S_IWUSR)))
        return false;

    QByteArray temporary;
    Descriptor file;
    for (int attempt = 0; attempt < 8 && file.fd < 0; ++attempt) {
        temporary = target + TemporaryMark + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        // 0666 less the umask for a new file, as any program's new file gets.
        file.fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file.fd < 0 && errno != EEXIST)
            return false;
        if (file.fd < 0)
            continue;
        // Locked, a start-up cleaning knows the file is being written. Should a cleaning have
        // removed it between its making and its locking, another name is taken.
        if (lockWaiting(file.fd) != 0) {
            ::unlink(temporary.constData());
            return false;
        }
        if (!stillNamed(file.fd, temporary)) {
            ::close(file.fd);
            file.fd = -1;
        }
    }
    if (file.fd < 0)
        return false;
    // The lock lasts until the rename: it belongs to the open file, which this copy keeps open
    // after the descriptor written through is closed.
    const Descriptor lock{::fcntl(file.fd, F_DUPFD_CLOEXEC, 0)};
    if (lock.fd < 0) {
        ::unlink(temporary.constData());
        return false;
    }
    const bool written = (!exists || ::fchmod(file.fd, existing.st_mode & 07777) == 0) && writeAll(file.fd, bytes) &&
                         ::fsync(file.fd) == 0;
    const bool closed = ::close(file.fd) == 0;
    file.fd = -1;
    if (!written || !closed || ::rename(temporary.constData(), target.constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}

}  // namespace platform::TextFile
