#include "player/SearchMatch.h"

#include "common/OrvUtil3.h"
#include "platform/FileKind.h"
#include "platform/FileNameCodec.h"


#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// One character as the match sees it.
inline char16_t Normaliza(char16_t c, bool caseSensitive)
{
    if (c == u'_')
        return u' ';
    if (!caseSensitive && c >= u'a' && c <= u'z')
        return char16_t(c - u'a' + u'A');
    return c;
}

// The part of an entry after its last "/": the display name of a file.
QStringView NomeDoArquivo(QStringView entry)
{
    const qsizetype slash = entry.lastIndexOf(u'/');
    return slash < 0 ? entry : entry.mid(slash + 1);
}

// The names of the folders inside `parent`, from the directory entries' own types; nothing when
// the folder cannot be listed. Links and entries of unknown type are asked about one by one.
std::optional<QSet<QString>> SubpastasDe(const QString& parent)
{
    const QByteArray encoded = platform::encodeFileName(parent);
    DIR* dir = ::opendir(encoded.constData());
    if (!dir)
        return std::nullopt;
    QSet<QString> folders;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        bool folder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            folder = ::fstatat(::dirfd(dir), name, &info, 0) == 0 && S_ISDIR(info.st_mode);
        }
        if (folder)
            folders.insert(platform::decodeFileName(name));
    }
    ::closedir(dir);
    return folders;
}

}  // namespace

QString NeedleDeBusca(const QString& text, bool caseSensitive)
{
    QString needle(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        needle[i] = QChar(Normaliza(text.at(i).unicode(), caseSensitive));
    return needle;
}

bool ContemNaBusca(QStringView name, QStringView needle, bool caseSensitive)
{
    // Compared character by character without building an upper-cased copy of every name: the
    // pass walks the whole list, and copies would cost more than the comparison.
    const qsizetype n = needle.size();
    if (n == 0)
        return true;
    const char16_t* hay = name.utf16();
    const char16_t* want = needle.utf16();
    for (qsizetype start = 0; start + n <= name.size(); ++start) {
        if (Normaliza(hay[start], caseSensitive) != want[0])
            continue;
        qsizetype k = 1;
        while (k < n && Normaliza(hay[start + k], caseSensitive) == want[k])
            ++k;
        if (k == n)
            return true;
    }
    return false;
}

QStringList ResultadosDaBusca(const QStringList& entries, const QString& text, bool caseSensitive,
                              const std::function<bool(const QString&)>& isFolder)
{
    const QString needle = NeedleDeBusca(text, caseSensitive);
    QStringList results;
    for (const QString& entry : entries) {
        // A file shows the part after its last "/"; a stream address and a folder show whole.
        // The file-name part ends the whole entry, so a hit there is a hit either way, and an
        // entry that lacks the text altogether misses either way: the folder question is left
        // for the few entries where the answer decides.
        bool found;
        if (IsURL(entry))
            found = ContemNaBusca(entry, needle, caseSensitive);
        else if (ContemNaBusca(NomeDoArquivo(entry), needle, caseSensitive))
            found = true;
        else
            found = ContemNaBusca(entry, needle, caseSensitive) && isFolder(entry);
        if (found)
            results.append(entry);
    }
    return results;
}

QString LinhaDoResultado(const QString& entry) { return QStringLiteral(" > ") + GetDisplayName(entry); }

bool PastasConhecidas::ehPasta(const QString& path)
{
    if (path.isEmpty())
        return false;
    const qsizetype slash = path.lastIndexOf(u'/');
    const QStringView name = QStringView(path).mid(slash + 1);
    // A path that ends in "/", ".", ".." or has no folder part is asked about directly; so is
    // every entry of a folder that cannot be listed.
    if (slash < 0 || name.isEmpty() || name == u"." || name == u"..")
        return platform::fileKind(path) == platform::FileKind::Directory;
    const QStringView parent = slash == 0 ? QStringView(u"/") : QStringView(path).left(slash);
    // The entries of one folder mostly stand together: the last folder is kept at hand.
    if (!ultima_ || parent != ultimoPai_) {
        auto it = subpastas_.find(parent.toString());
        if (it == subpastas_.end())
            it = subpastas_.insert(parent.toString(), SubpastasDe(parent.toString()));
        ultimoPai_ = it.key();
        ultima_ = &it.value();
    }
    if (!ultima_->has_value())
        return platform::fileKind(path) == platform::FileKind::Directory;
    const QSet<QString>& folders = **ultima_;
    return !folders.isEmpty() && folders.contains(name.toString());
}

QStringList ResultadosDaBusca(const QStringList& entries, const QString& text, bool caseSensitive)
{
    PastasConhecidas pastas;
    return ResultadosDaBusca(entries, text, caseSensitive, [&pastas](const QString& entry) { return pastas.ehPasta(entry); });
}
