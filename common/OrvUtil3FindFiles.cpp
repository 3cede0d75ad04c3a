// The folder walk of the music scans.
#include "common/OrvUtil3.h"

#include "platform/FileNameCodec.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

namespace {

// A batch is handed over when it holds this many paths, or when the walk has gone on this long
// since the last one, so a big tree shows its first files early without one batch per file.
constexpr qsizetype TamanhoDoLote = 512;
constexpr qint64 IntervaloDoLoteMs = 100;

bool lessIgnoringCase(const QString& a, const QString& b)
{
    const int order = a.compare(b, Qt::CaseInsensitive);
    return order != 0 ? order < 0 : a < b;
}

class Varredura {
public:
    Varredura(const std::atomic<bool>& stop, const std::function<void(QStringList&&)>& takeBatch)
        : stop_(stop), takeBatch_(takeBatch)
    {
        clock_.start();
    }

    void run(const QString& folder, bool withSubfolders)
    {
        const QByteArray bytes = platform::encodeFileName(folder);
        if (char* real = ::realpath(bytes.constData(), nullptr)) {
            rootReal_ = QByteArray(real);
            std::free(real);
        }
        walk(bytes, folder, withSubfolders);
        if (stop_)
            return;
        for (QStringList& found : found_) {
            while (!found.isEmpty() && !stop_) {
                const qsizetype n = std::min(found.size(), TamanhoDoLote);
                QStringList batch = found.first(n);
                found.remove(0, n);
                takeBatch_(std::move(batch));
            }
        }
    }

private:
    struct Pasta {
        QString name;
        QByteArray bytes;
    };

    static QByteArray withSlash(QByteArray path)
    {
        if (!path.endsWith('/'))
            path.append('/');
        return path;
    }

    // A linked folder inside the tree being scanned is reached by the walk itself.
    bool leadsIntoTheTree(const QByteArray& path) const
    {
        if (rootReal_.isEmpty())
            return false;
        char* real = ::realpath(path.constData(), nullptr);
        if (!real)
            return true;
        const QByteArray target(real);
        std::free(real);
        return target == rootReal_ || target.startsWith(withSlash(rootReal_));
    }

    void flushFirstPattern()
    {
        QStringList& first = found_.front();
        if (first.isEmpty() || stop_)
            return;
        takeBatch_(std::move(first));
        first = QStringList();
        clock_.restart();
    }

    void walk(const QByteArray& folderBytes, const QString& folder, bool withSubfolders)
    {
        if (stop_)
            return;
        DIR* dir = ::opendir(folderBytes.constData());
        if (!dir)
            return;
        struct stat self {};
        if (::fstat(::dirfd(dir), &self) != 0 || !walked_.insert({self.st_dev, self.st_ino}).second) {
            ::closedir(dir);
            return;
        }
        ++depth_;

        const QByteArray prefixBytes = withSlash(folderBytes);
        QString prefix = folder;
        if (!prefix.endsWith(QLatin1Char('/')))
            prefix.append(QLatin1Char('/'));

        std::vector<QString> files;
        std::vector<Pasta> subfolders;
        while (const dirent* entry = ::readdir(dir)) {
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                continue;
            const QByteArray nameBytes(name);
            unsigned char type = entry->d_type;
            const bool link = type == DT_LNK;
            if (type == DT_UNKNOWN || link) {
                struct stat target {};
                if (::stat((prefixBytes + nameBytes).constData(), &target) != 0)
                    continue;  // a broken link
                type = S_ISDIR(target.st_mode) ? DT_DIR : S_ISREG(target.st_mode) ? DT_REG : DT_UNKNOWN;
            }
            if (type == DT_REG) {
                QString text = platform::decodeFileName(nameBytes);
                if (MascaraDoArquivo(text) >= 0)
                    files.push_back(std::move(text));
            } else if (type == DT_DIR && withSubfolders && name[0] != '.') {
                if (!link || !leadsIntoTheTree(prefixBytes + nameBytes))
                    subfolders.push_back({platform::decodeFileName(nameBytes), nameBytes});
            }
        }
        ::closedir(dir);

        std::sort(files.begin(), files.end(), lessIgnoringCase);
        for (const QString& name : files)
            found_[size_t(MascaraDoArquivo(name))].append(prefix + name);
        if (found_.front().size() >= TamanhoDoLote || clock_.elapsed() >= IntervaloDoLoteMs)
            flushFirstPattern();

        std::sort(subfolders.begin(), subfolders.end(),
                  [](const Pasta& a, const Pasta& b) { return lessIgnoringCase(a.name, b.name); });
        for (const Pasta& sub : subfolders)
            walk(prefixBytes + sub.bytes, prefix + sub.name, true);
        if (--depth_ == 0)
            flushFirstPattern();
    }

    const std::atomic<bool>& stop_;
    const std::function<void(QStringList&&)>& takeBatch_;
    std::array<QStringList, MascarasDaVarredura.size()> found_;
    // Every folder walked so far: one reached again, by a loop or by another link, is not walked
    // again. Links that fan out (as under /sys, reached through a link to "/") would otherwise
    // make the walk grow with the number of routes rather than the number of folders.
    std::set<std::pair<dev_t, ino_t>> walked_;
    int depth_ = 0;  // folders the walk is inside
    QByteArray rootReal_;
    QElapsedTimer clock_;
};

}  // namespace

int MascaraDoArquivo(QStringView fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return -1;
    const QStringView extension = fileName.sliced(dot + 1);
    for (size_t i = 0; i < MascarasDaVarredura.size(); ++i)
        if (extension.compare(QLatin1StringView(MascarasDaVarredura[i]), Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void FindFiles(const QString& folder, bool withSubfolders, const std::atomic<bool>& stop,
               const std::function<void(QStringList&& batch)>& takeBatch)
{
    Varredura(stop, takeBatch).run(folder, withSubfolders);
}
