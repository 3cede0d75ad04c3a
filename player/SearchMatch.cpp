#include "player/SearchMatch.h"

#include "common/OrvUtil3.h"
#include "player/FolderListings.h"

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

QStringList ResultadosDaBusca(const QStringList& entries, const QString& text, bool caseSensitive)
{
    FolderListings listings;
    return ResultadosDaBusca(entries, text, caseSensitive, [&listings](const QString& entry) {
        return listings.kindOf(entry) == FolderListings::Kind::Folder;
    });
}
