#include "player/search/SearchMatch.h"

#include "common/OrvUtil3.h"
#include "platform/StringListModel.h"
#include "player/lists/FileNotes.h"
#include "player/lists/RowKinds.h"

#include <algorithm>
#include <array>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

// The first of [p, end) that is `a` or `b`, or `end`. Sixteen bytes at a time where the processor
// allows: most of a pass is this look for the needle's first character.
const char* AchaUmDeDois(const char* p, const char* end, char a, char b)
{
#ifdef __SSE2__
    const __m128i wantA = _mm_set1_epi8(a);
    const __m128i wantB = _mm_set1_epi8(b);
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, wantA), _mm_cmpeq_epi8(bytes, wantB)));
        if (hits)
            return p + __builtin_ctz(unsigned(hits));
    }
#endif
    for (; p < end; ++p)
        if (*p == a || *p == b)
            return p;
    return end;
}

// The first p of [p, end) where p[0] is `a` or `a2` and p[1] is `b` or `b2`, or `end`; p[1] must
// be readable up to `stop`. Two characters rule out far more places than one.
const char* AchaPar(const char* p, const char* end, const char* stop, char a, char a2, char b, char b2)
{
#ifdef __SSE2__
    const __m128i wantA = _mm_set1_epi8(a), wantA2 = _mm_set1_epi8(a2);
    const __m128i wantB = _mm_set1_epi8(b), wantB2 = _mm_set1_epi8(b2);
    for (; p < end && stop - p >= 17; p += 16) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
        const __m128i hitFirst = _mm_or_si128(_mm_cmpeq_epi8(first, wantA), _mm_cmpeq_epi8(first, wantA2));
        const __m128i hitSecond = _mm_or_si128(_mm_cmpeq_epi8(second, wantB), _mm_cmpeq_epi8(second, wantB2));
        const int hits = _mm_movemask_epi8(_mm_and_si128(hitFirst, hitSecond));
        if (hits)
            return std::min(p + __builtin_ctz(unsigned(hits)), end);
    }
#endif
    for (; p < end; ++p)
        if ((p[0] == a || p[0] == a2) && (p[1] == b || p[1] == b2))
            return p;
    return end;
}

// The needle of one pass, with the one-byte characters' normal forms looked up, not worked out.
class Agulha {
public:
    Agulha(const QString& text, bool caseSensitive) : texto_(NeedleDeBusca(text, caseSensitive))
    {
        for (int c = 0; c < 256; ++c)
            normal_[size_t(c)] = Normaliza(char16_t(c), caseSensitive);
        // The one-byte characters that stand for the needle's first two (each itself and at most
        // one other: a small letter, or "_" for a blank).
        umByte_ = std::all_of(texto_.begin(), texto_.end(), [](QChar c) { return c.unicode() < 256; });
        if (umByte_) {
            for (int i = 0; i < qMin(2, int(texto_.size())); ++i) {
                const char16_t want = texto_.at(i).unicode();
                quem_[i][0] = quem_[i][1] = char(want);
                for (int c = 0; c < 256; ++c)
                    if (c != want && normal_[size_t(c)] == want)
                        quem_[i][1] = char(c);
            }
        }
    }

    // The same for a one-byte text, looking for the first character a block at a time.
    bool achaEm(QLatin1StringView hay, qsizetype from, qsizetype to) const
    {
        const qsizetype n = texto_.size();
        if (n == 0)
            return from <= to;
        if (!umByte_)
            return false;  // no one-byte text holds it
        to = qMin(to, hay.size() - n + 1);
        const char* data = hay.data();
        const QChar* want = texto_.constData();
        for (const char* p = data + from; p < data + to; ++p) {
            p = n == 1 ? AchaUmDeDois(p, data + to, quem_[0][0], quem_[0][1])
                       : AchaPar(p, data + to, data + hay.size(), quem_[0][0], quem_[0][1], quem_[1][0], quem_[1][1]);
            if (p == data + to)
                return false;
            qsizetype k = 1;
            while (k < n && normal_[uchar(p[k])] == want[k].unicode())
                ++k;
            if (k == n)
                return true;
        }
        return false;
    }

    // Whether the needle starts at one of [from, to) in `hay` (a QLatin1StringView or QStringView).
    template <typename View>
    bool achaEm(View hay, qsizetype from, qsizetype to) const
    {
        const qsizetype n = texto_.size();
        if (n == 0)
            return from <= to;
        const QChar* want = texto_.constData();
        to = qMin(to, hay.size() - n + 1);
        for (qsizetype start = from; start < to; ++start) {
            if (normal(hay, start) != want[0].unicode())
                continue;
            qsizetype k = 1;
            while (k < n && normal(hay, start + k) == want[k].unicode())
                ++k;
            if (k == n)
                return true;
        }
        return false;
    }

private:
    template <typename View>
    char16_t normal(View hay, qsizetype i) const
    {
        const char16_t c = char16_t(hay.at(i).unicode());
        return c < 256 ? normal_[c] : c;
    }

    QString texto_;
    std::array<char16_t, 256> normal_;
    bool umByte_ = false;   // every character of the needle fits one byte
    char quem_[2][2] = {};  // the bytes that stand for its first and second characters
};

// IsURL on a stored text.
template <typename View>
bool EhURL(View text)
{
    static const char* const prefixes[] = {"HTTP://", "FTP://", "MMS://"};
    for (const char* prefix : prefixes) {
        qsizetype i = 0;
        while (prefix[i] && i < text.size()) {
            char16_t c = char16_t(text.at(i).unicode());
            if (c >= u'a' && c <= u'z')
                c = char16_t(c - u'a' + u'A');
            if (c != char16_t(prefix[i]))
                break;
            ++i;
        }
        if (!prefix[i])
            return true;
    }
    return false;
}

// Where the part after the last "/" (a file's display name) begins.
qsizetype InicioDoNome(QLatin1StringView text)
{
    const void* slash = ::memrchr(text.data(), '/', size_t(text.size()));
    return slash ? static_cast<const char*>(slash) - text.data() + 1 : 0;
}

qsizetype InicioDoNome(QStringView text)
{
    for (qsizetype i = text.size(); i > 0; --i)
        if (text.at(i - 1) == QLatin1Char('/'))
            return i;
    return 0;
}

// How a row's text meets the needle: not at all, in its file-name part, or only before it.
enum class Encontro { Nenhum, NoNome, SoAntesDoNome };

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
    // Compared character by character without building an upper-cased copy of every name.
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

std::vector<int> LinhasDaBusca(platform::StringListModel& list, const QString& text, bool caseSensitive,
                               const KindsOf& kindsOf)
{
    const Agulha agulha(text, caseSensitive);
    // The rows found, in list order; a row still to be asked about stands as ~row (negative) until
    // its answer is known, so all questions are asked together.
    std::vector<int> linhas;
    std::vector<int> perguntas;
    const platform::TextRows& rows = list.rows();
    for (int row = 0; row < rows.size(); ++row) {
        // A stream address and a folder show whole, a file the part after its last "/". That part
        // ends the whole entry, so a hit there is a hit either way, and an entry that lacks the
        // text altogether misses either way: the folder question is left for the few entries
        // where the answer decides.
        const Encontro encontro = rows.visit(row, [&agulha](auto entry) {
            if (EhURL(entry))
                return agulha.achaEm(entry, 0, entry.size()) ? Encontro::NoNome : Encontro::Nenhum;
            const qsizetype nome = InicioDoNome(entry);
            if (agulha.achaEm(entry, nome, entry.size()))
                return Encontro::NoNome;
            return agulha.achaEm(entry, 0, nome) ? Encontro::SoAntesDoNome : Encontro::Nenhum;
        });
        if (encontro == Encontro::NoNome) {
            linhas.push_back(row);
        } else if (encontro == Encontro::SoAntesDoNome && rows.note(row) != EhArquivo) {
            linhas.push_back(~row);
            perguntas.push_back(row);
        }
    }
    if (perguntas.empty())
        return linhas;
    const std::vector<FolderListings::Kind> kinds = kindsOf(rows, perguntas);
    // The rows asked about stand in `linhas` in the order they were asked.
    size_t answered = 0;
    size_t kept = 0;
    for (const int linha : linhas) {
        if (linha >= 0) {
            linhas[kept++] = linha;
            continue;
        }
        const int row = ~linha;
        const FolderListings::Kind kind = kinds[answered++];
        // A row its folder answered for was not asked: it keeps its note.
        if (kind != FolderListings::Kind::NoFolder)
            list.setNote(row, kind == FolderListings::Kind::File ? EhArquivo : NaoEhArquivo);
        if (kind == FolderListings::Kind::Folder)
            linhas[kept++] = row;
    }
    linhas.resize(kept);
    return linhas;
}

std::vector<int> LinhasDaBusca(platform::StringListModel& list, const QString& text, bool caseSensitive,
                               const std::function<FolderListings::Kind(const QString&)>& kindOf)
{
    return LinhasDaBusca(list, text, caseSensitive, [&kindOf](const platform::TextRows& rows, const std::vector<int>& which) {
        std::vector<FolderListings::Kind> kinds;
        kinds.reserve(which.size());
        for (int row : which)
            kinds.push_back(kindOf(rows.at(row)));
        return kinds;
    });
}

std::vector<int> LinhasDaBusca(platform::StringListModel& list, const QString& text, bool caseSensitive)
{
    return LinhasDaBusca(list, text, caseSensitive, [](const platform::TextRows& rows, const std::vector<int>& which) {
        return FoldersAmongRows(rows, which, NaoEhArquivo);
    });
}

QStringList ResultadosDaBusca(const QStringList& entries, const QString& text, bool caseSensitive,
                              const std::function<bool(const QString&)>& isFolder)
{
    platform::StringListModel list;
    list.setItems(entries);
    QStringList results;
    for (int row : LinhasDaBusca(list, text, caseSensitive, [&isFolder](const QString& entry) {
             return isFolder(entry) ? FolderListings::Kind::Folder : FolderListings::Kind::Nothing;
         }))
        results.append(entries.at(row));
    return results;
}

QString LinhaDoResultado(const QString& entry) { return QStringLiteral(" > ") + GetDisplayName(entry); }

QStringList ResultadosDaBusca(const QStringList& entries, const QString& text, bool caseSensitive)
{
    platform::StringListModel list;
    list.setItems(entries);
    QStringList results;
    for (int row : LinhasDaBusca(list, text, caseSensitive))
        results.append(entries.at(row));
    return results;
}
