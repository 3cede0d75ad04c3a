#include "player/lists/RowKinds.h"

#include "platform/FileNameCodec.h"
#include "platform/TextRows.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>

#include <dirent.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>

namespace {

using Kind = FolderListings::Kind;

// Below this many rows the threads cost more than they save.
constexpr size_t RowsWorthThreads = 2048;
constexpr unsigned MaxThreads = 8;

// Runs `work(thread)` on `threads` threads, the calling one among them, and waits for them all.
// Fewer threads run when no more can be started.
void OnThreads(size_t threads, const std::function<void(size_t thread)>& work)
{
    std::vector<std::thread> helpers;
    for (size_t t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back(work, t);
        } catch (const std::system_error&) {
            break;
        }
    }
    // Work no helper took is done here.
    for (size_t t = helpers.size() + 1; t <= threads; ++t)
        work(t % threads);
    for (std::thread& helper : helpers)
        helper.join();
}

// A row's text as the file system's bytes: the stored text itself where it is plain ASCII (most
// paths), else its encoding in `buffer`. Valid until `buffer` is used again.
std::string_view PathBytes(const platform::TextRows& rows, int row, std::string& buffer)
{
    return rows.visit(row, [&buffer](auto text) -> std::string_view {
        if constexpr (std::is_same_v<decltype(text), QLatin1StringView>) {
            const char* bytes = text.data();
            const size_t length = size_t(text.size());
            unsigned char any = 0;
            for (size_t i = 0; i < length; ++i)
                any |= static_cast<unsigned char>(bytes[i]);
            if (any < 0x80)
                return {bytes, length};
            // U+0080 to U+00FF, as UTF-8.
            buffer.clear();
            for (size_t i = 0; i < length; ++i) {
                const auto c = static_cast<unsigned char>(bytes[i]);
                if (c < 0x80) {
                    buffer.push_back(char(c));
                } else {
                    buffer.push_back(char(0xC0 | (c >> 6)));
                    buffer.push_back(char(0x80 | (c & 0x3F)));
                }
            }
        } else {
            const QByteArray encoded = platform::encodeFileName(QString::fromRawData(text.data(), text.size()));
            buffer.assign(encoded.constData(), size_t(encoded.size()));
        }
        return buffer;
    });
}

// Where the folder of a path ends (its last "/"), or npos for a path asked of the system whole.
size_t FolderEnd(std::string_view path)
{
    if (path.empty() || path.front() != '/')
        return std::string_view::npos;
    const auto* slash = static_cast<const char*>(::memrchr(path.data(), '/', path.size()));
    const size_t end = size_t(slash - path.data());
    const std::string_view name = path.substr(end + 1);
    if (name.empty() || name == "." || name == "..")
        return std::string_view::npos;
    return end;
}

Kind AskWhole(std::string_view path) { return FolderListings::ask(QByteArray(path.data(), qsizetype(path.size()))); }

struct ViewHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// Positions [begin, end) of the rows asked about, neighbours in the list with one folder, or
// with paths asked whole (no folder).
struct Run {
    size_t begin;
    size_t end;
    int folder;  // -1: asked whole
};

// Whether the one-byte text of `row` lies in the folder that ends at `folderEnd` (its "/") in the
// one-byte text `of`: the same bytes up to there and no "/" after it. Most rows of a list share
// their folder with the row before; this tells it without encoding the text.
bool InSameFolder(const platform::TextRows& rows, int row, int of, size_t folderEnd)
{
    if (rows.isWide(row) || rows.isWide(of))
        return false;
    const size_t length = size_t(rows.length(row));
    const auto* text = reinterpret_cast<const char*>(rows.bytes(row));
    if (length <= folderEnd + 1 || text[folderEnd] != '/' || std::memcmp(text, rows.bytes(of), folderEnd) != 0)
        return false;
    const std::string_view name(text + folderEnd + 1, length - folderEnd - 1);
    return name.find('/') == std::string_view::npos && name != "." && name != "..";
}

// The runs of positions [begin, end), the folder still to be given.
std::vector<Run> RunsOf(const platform::TextRows& rows, const std::vector<int>& which, size_t begin, size_t end)
{
    std::vector<Run> runs;
    std::string buffer;
    std::string current;  // the folder of the last run
    int first = -1;       // the first row of the last run, when it has a one-byte text with a folder
    size_t firstFolderEnd = 0;
    for (size_t k = begin; k < end; ++k) {
        const int row = which[k];
        if (first >= 0 && InSameFolder(rows, row, first, firstFolderEnd)) {
            runs.back().end = k + 1;
            continue;
        }
        const std::string_view path = PathBytes(rows, row, buffer);
        const size_t folderEnd = FolderEnd(path);
        const int kind = folderEnd == std::string_view::npos ? -1 : 0;
        const std::string_view folder = kind < 0 ? std::string_view() : path.substr(0, folderEnd);
        if (!runs.empty() && runs.back().folder == kind && current == folder) {
            runs.back().end = k + 1;
            continue;
        }
        runs.push_back({k, k + 1, kind});
        current.assign(folder);
        first = -1;
        if (kind == 0 && !rows.isWide(row)) {
            const auto* text = reinterpret_cast<const char*>(rows.bytes(row));
            first = row;
            firstFolderEnd = size_t(static_cast<const char*>(::memrchr(text, '/', size_t(rows.length(row)))) - text);
        }
    }
    return runs;
}

// What one thread keeps from folder to folder, so a folder costs no allocation of its own.
struct Scratch {
    std::string buffer;
    std::string names;              // the group's names, one after another
    std::vector<size_t> nameStart;  // into names, one more than the group's rows
    std::vector<size_t> positions;  // of the rows asked about
    std::vector<size_t> hashes;
    std::vector<int> table;         // open addressing over the group's rows; -1 is empty
    std::vector<size_t> followed;   // links and names the listing gives no type for
    std::vector<std::pair<dev_t, bool>> counting;  // whether each device's file system counts subfolders
};

// CountsSubfolders, asked once a device.
bool CountsSubfoldersOn(dev_t device, const char* folder, Scratch& s)
{
    for (const auto& [known, counts] : s.counting)
        if (known == device)
            return counts;
    const bool counts = CountsSubfolders(folder);
    s.counting.emplace_back(device, counts);
    return counts;
}

// The rows of a folder, answered together.
template <typename Each>
void ForRowsOf(const std::vector<Run>& runs, const int* members, size_t memberCount, Each&& each)
{
    for (size_t m = 0; m < memberCount; ++m) {
        const Run& run = runs[size_t(members[m])];
        for (size_t k = run.begin; k < run.end; ++k)
            each(k);
    }
}

// Where a search can answer a folder's rows without listing it: it does not exist (Nothing), or
// it has no subfolder and none of its rows is noted `notFileNote` (NoFolder). Returns whether it
// did.
bool AnsweredUnlisted(const platform::TextRows& rows, const std::vector<int>& which, const std::string& folder,
                      const std::vector<Run>& runs, const int* members, size_t memberCount, unsigned notFileNote,
                      Scratch& s, std::vector<Kind>& kinds)
{
    const char* path = folder.empty() ? "/" : folder.c_str();
    const auto answer = [&](Kind kind) {
        ForRowsOf(runs, members, memberCount, [&](size_t k) { kinds[k] = kind; });
        return true;
    };
    struct stat status;
    if (::stat(path, &status) != 0) {
        // A folder that cannot be reached (EACCES) is asked through as before.
        if (errno != ENOENT && errno != ENOTDIR)
            return false;
        return answer(Kind::Nothing);
    }
    if (!S_ISDIR(status.st_mode))
        return answer(Kind::Nothing);
    // 1 is what a file system without such a count says, and ext4's "too many to count".
    if (status.st_nlink != 2 || !CountsSubfoldersOn(status.st_dev, path, s))
        return false;
    bool anyNotFile = false;
    ForRowsOf(runs, members, memberCount, [&](size_t k) { anyNotFile = anyNotFile || rows.note(which[k]) == notFileNote; });
    if (anyNotFile)
        return false;
    return answer(Kind::NoFolder);
}

// Answers the rows of `runs` (of one folder) from one listing of the folder.
void AnswerFolder(const platform::TextRows& rows, const std::vector<int>& which, const std::string& folder,
                  const std::vector<Run>& runs, const int* members, size_t memberCount, Scratch& s,
                  std::vector<Kind>& kinds)
{
    s.names.clear();
    s.nameStart.assign(1, 0);
    s.positions.clear();
    s.hashes.clear();
    ForRowsOf(runs, members, memberCount, [&](size_t k) {
        const std::string_view name = PathBytes(rows, which[k], s.buffer).substr(folder.size() + 1);
        s.names.append(name);
        s.nameStart.push_back(s.names.size());
        s.positions.push_back(k);
        s.hashes.push_back(ViewHash{}(name));
    });
    const size_t count = s.positions.size();
    const auto nameOf = [&s](size_t i) { return std::string_view(s.names).substr(s.nameStart[i], s.nameStart[i + 1] - s.nameStart[i]); };
    const auto pathOf = [&](size_t i) { return (folder + '/').append(nameOf(i)); };
    // Twice as roomy as needed; an entry the list holds twice stands in it twice.
    size_t mask = 1;
    while (mask < 2 * count)
        mask <<= 1;
    s.table.assign(mask, -1);
    --mask;
    for (size_t i = 0; i < count; ++i) {
        size_t slot = s.hashes[i] & mask;
        while (s.table[slot] >= 0)
            slot = (slot + 1) & mask;
        s.table[slot] = int(i);
    }
    DIR* dir = ::opendir(folder.empty() ? "/" : folder.c_str());
    if (!dir) {
        // Nothing lies in a folder that is not there (a drive unplugged): its rows stay Nothing.
        if (errno == ENOENT || errno == ENOTDIR)
            return;
        // A folder that may be passed through but not listed.
        for (size_t i = 0; i < count; ++i)
            kinds[s.positions[i]] = AskWhole(pathOf(i));
        return;
    }
    s.followed.clear();
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        const size_t hash = ViewHash{}(name);
        for (size_t slot = hash & mask; s.table[slot] >= 0; slot = (slot + 1) & mask) {
            const size_t i = size_t(s.table[slot]);
            if (s.hashes[i] != hash || nameOf(i) != name)
                continue;
            Kind& kind = kinds[s.positions[i]];
            switch (entry->d_type) {
            case DT_REG: kind = Kind::File; break;
            case DT_DIR: kind = Kind::Folder; break;
            case DT_LNK:
            case DT_UNKNOWN: s.followed.push_back(i); break;
            default: kind = Kind::Special; break;
            }
        }
    }
    ::closedir(dir);
    for (size_t i : s.followed)
        kinds[s.positions[i]] = AskWhole(pathOf(i));
}

// KindsOfRows, or FoldersAmongRows when `notFileNote` is given.
std::vector<Kind> Answer(const platform::TextRows& rows, const std::vector<int>& which,
                         std::optional<unsigned> notFileNote, const std::atomic<bool>& stop)
{
    std::vector<Kind> kinds(which.size(), Kind::Nothing);
    if (which.empty())
        return kinds;
    const size_t threads = which.size() < RowsWorthThreads
                               ? 1
                               : std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()), MaxThreads);

    // The runs of neighbouring rows with one folder, each thread a share of the rows.
    std::vector<std::vector<Run>> shares(threads);
    OnThreads(threads, [&](size_t t) {
        shares[t] = RunsOf(rows, which, which.size() * t / threads, which.size() * (t + 1) / threads);
    });
    std::vector<Run> runs;
    for (std::vector<Run>& share : shares) {
        // A folder's rows that two shares split are one run again.
        size_t from = 0;
        if (!runs.empty() && !share.empty() && runs.back().folder >= 0 && share.front().folder >= 0) {
            std::string bufferA, bufferB;
            const std::string_view last = PathBytes(rows, which[runs.back().begin], bufferA);
            const std::string_view next = PathBytes(rows, which[share.front().begin], bufferB);
            if (last.substr(0, FolderEnd(last)) == next.substr(0, FolderEnd(next))) {
                runs.back().end = share.front().end;
                from = 1;
            }
        }
        runs.insert(runs.end(), share.begin() + ptrdiff_t(from), share.end());
        std::vector<Run>().swap(share);
    }

    // Each folder once, however many runs it has (a list in no order has many).
    std::vector<std::string> folders;
    std::unordered_map<std::string, int, ViewHash, std::equal_to<>> ids;
    std::string buffer;
    std::vector<int> wholeRuns;
    for (size_t r = 0; r < runs.size(); ++r) {
        if (runs[r].folder < 0) {
            wholeRuns.push_back(int(r));
            continue;
        }
        const std::string_view path = PathBytes(rows, which[runs[r].begin], buffer);
        const std::string_view folder = path.substr(0, FolderEnd(path));
        auto found = ids.find(folder);
        if (found == ids.end()) {
            found = ids.emplace(std::string(folder), int(folders.size())).first;
            folders.emplace_back(folder);
        }
        runs[r].folder = found->second;
    }
    // The runs of each folder together: folder f has members[first[f]] up to members[first[f + 1]].
    std::vector<int> first(folders.size() + 1, 0);
    for (const Run& run : runs)
        if (run.folder >= 0)
            ++first[size_t(run.folder) + 1];
    for (size_t f = 0; f < folders.size(); ++f)
        first[f + 1] += first[f];
    std::vector<int> members(size_t(first.back()));
    {
        std::vector<int> next(first.begin(), first.end() - 1);
        for (size_t r = 0; r < runs.size(); ++r)
            if (runs[r].folder >= 0)
                members[size_t(next[size_t(runs[r].folder)]++)] = int(r);
    }

    // Each folder is one piece of work, and the paths asked whole one more.
    const size_t pieces = folders.size() + (wholeRuns.empty() ? 0 : 1);
    std::atomic<size_t> next{0};
    OnThreads(std::min(threads, pieces), [&](size_t) {
        Scratch scratch;
        for (size_t piece; !stop.load(std::memory_order_relaxed) && (piece = next.fetch_add(1)) < pieces;) {
            if (piece < folders.size()) {
                const int* folderRuns = members.data() + first[piece];
                const size_t runCount = size_t(first[piece + 1] - first[piece]);
                if (!notFileNote || !AnsweredUnlisted(rows, which, folders[piece], runs, folderRuns, runCount,
                                                      *notFileNote, scratch, kinds))
                    AnswerFolder(rows, which, folders[piece], runs, folderRuns, runCount, scratch, kinds);
                continue;
            }
            for (int r : wholeRuns)
                for (size_t k = runs[size_t(r)].begin; k < runs[size_t(r)].end && !stop.load(std::memory_order_relaxed); ++k)
                    kinds[k] = AskWhole(PathBytes(rows, which[k], scratch.buffer));
        }
    });
    return kinds;
}

}  // namespace

bool CountsSubfolders(const char* folder)
{
    struct statfs system;
    if (::statfs(folder, &system) != 0)
        return false;
    switch (static_cast<unsigned long>(system.f_type)) {
    case EXT4_SUPER_MAGIC:  // ext2 and ext3 too
    case XFS_SUPER_MAGIC:
    case TMPFS_MAGIC: return true;
    default: return false;
    }
}

std::vector<FolderListings::Kind> KindsOfRows(const platform::TextRows& rows, const std::vector<int>& which,
                                              const std::atomic<bool>& stop)
{
    return Answer(rows, which, std::nullopt, stop);
}

std::vector<FolderListings::Kind> FoldersAmongRows(const platform::TextRows& rows, const std::vector<int>& which,
                                                   unsigned notFileNote)
{
    static const std::atomic<bool> never{false};
    return Answer(rows, which, notFileNote, never);
}
