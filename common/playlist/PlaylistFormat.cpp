/*
 * Cuts playlist bytes into lines, gathers the entries of a PLS or an M3U from them, and writes
 * entries back out as a PLS. Reading goes one way: body limits the text, forEachLine hands out raw
 * lines, and each reader then trims or filters them for itself. readPls and m3uEntries do not
 * check which kind of playlist they were given; isPls answers that. Nothing is kept between calls,
 * and results alias the caller's buffer, so it has to outlive them.
 */
#include "common/playlist/PlaylistFormat.h"

#include <algorithm>
#include <limits>

namespace PlaylistFormat {

namespace {

// Folds ASCII letters only and ignores the locale, so the bytes of multi-byte UTF-8 characters
// still have to match exactly.
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b)
{
    // The sizes are compared first because this form of std::equal reads as many bytes from b as a
    // holds.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lower(x) == lower(y);
           });
}

bool isHeader(std::string_view line) { return !line.empty() && line.front() == '['; }

// The name of a trimmed section header line.
std::string_view headerName(std::string_view line)
{
    // Needs a line that isHeader accepted, since substr(1) throws on an empty one. "[ PlayList ]x"
    // yields "PlayList"; without a closing bracket the whole rest is the name.
    std::string_view name = line.substr(1);
    name = name.substr(0, name.find(']'));
    return trimmed(name);
}

std::optional<long long> decimal(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // Checked before multiplying, so value * 10 + 9 always fits. The bound ignores the actual
        // digit, so the last few values below the maximum are refused too.
        if (value > (std::numeric_limits<long long>::max() - 9) / 10)
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

std::string_view unquoted(std::string_view value)
{
    // The minimum size keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

}  // namespace

std::string_view trimmed(std::string_view text)
{
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
    // letters at the ends would be trimmed as blanks.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20)
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20)
        text.remove_suffix(1);
    return text;
}

std::string_view body(std::string_view text)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    return text.substr(0, text.find('\0'));
}

std::vector<std::string_view> lines(std::string_view text)
{
    std::vector<std::string_view> all;
    forEachLine(body(text), [&all](std::string_view line) { all.push_back(line); });
    return all;
}

bool isComment(std::string_view line) { return trimmed(line).substr(0, 1) == "#"; }

std::vector<std::string_view> m3uEntries(std::string_view text)
{
    std::vector<std::string_view> entries;
    forEachLine(body(text), [&entries](std::string_view line) {
        if (!isComment(line))
            entries.push_back(line);
    });
    return entries;
}

bool isPls(std::string_view text)
{
    for (const std::string_view line : lines(text)) {
        const std::string_view t = trimmed(line);
        // The whole line is compared, so "[ playlist ]" is refused here although readPls, which
        // trims the name inside the brackets, accepts it.
        if (!t.empty())
            return sameName(t, "[playlist]");
    }
    return false;
}

int entryNumber(std::string_view key)
{
    constexpr std::size_t prefix = 4;
    if (key.size() <= prefix || !sameName(key.substr(0, prefix), "file"))
        return 0;
    const std::optional<long long> number = decimal(key.substr(prefix));
    // decimal allows a sign, so "File+1" has to be turned away here. The upper bound keeps the
    // cast below from losing digits.
    if (!number || key[prefix] == '-' || key[prefix] == '+' || *number < 1 ||
        *number > std::numeric_limits<int>::max())
        return 0;
    return int(*number);
}

Pls readPls(std::string_view text)
{
    Pls pls;
    enum class Where { Before, Inside, After } where = Where::Before;
    bool numberOfEntriesRead = false;  // a key written twice counts with its first value
    forEachLine(body(text), [&](std::string_view line) {
        // forEachLine cannot be stopped early, so the lines after the section are still delivered
        // and dropped here.
        if (where == Where::After)
            return;
        line = trimmed(line);
        if (isHeader(line)) {
            // Any header closes the section, even a second "[playlist]".
            if (where == Where::Inside)
                where = Where::After;
            else if (sameName(headerName(line), "playlist"))
                where = Where::Inside;
            return;
        }
        // The first equals sign splits the line, so "File2=a?b=c" keeps the value "a?b=c".
        const std::size_t equals = line.find('=');
        if (where != Where::Inside || equals == std::string_view::npos)
            return;
        const std::string_view key = trimmed(line.substr(0, equals));
        const std::string_view value = unquoted(trimmed(line.substr(equals + 1)));
        if (const int number = entryNumber(key))
            pls.entries.push_back({number, value});
        else if (sameName(key, "NumberOfEntries") && !numberOfEntriesRead) {
            // Set before the value is parsed: an unreadable first value leaves the count empty,
            // and a later one does not replace it.
            numberOfEntriesRead = true;
            pls.numberOfEntries = decimal(value);
        }
    });
    // In the numbers' order; of a number written twice the first stays.
    std::stable_sort(pls.entries.begin(), pls.entries.end(),
                     [](const PlsEntry& a, const PlsEntry& b) { return a.number < b.number; });
    // std::unique keeps the first of neighbouring equals, which is the first written only because
    // the sort is stable: 2=b, 1=a, 2=c sorts to 1=a, 2=b, 2=c and ends as 1=a, 2=b.
    pls.entries.erase(std::unique(pls.entries.begin(), pls.entries.end(),
                                  [](const PlsEntry& a, const PlsEntry& b) { return a.number == b.number; }),
                      pls.entries.end());
    return pls;
}

std::string plsText(const std::vector<std::string_view>& entries)
{
    std::string text = "[playlist]\r\n";
    int number = 0;
    for (const std::string_view entry : entries) {
        if (entry.empty() || entry.find_first_of("\r\n") != std::string_view::npos)
            continue;
        // Counts written entries only, so skipped ones leave no gap: "a", "", "b" give File1=a,
        // File2=b and NumberOfEntries=2.
        text += "File" + std::to_string(++number) + '=';
        text += entry;
        text += "\r\n";
    }
    text += "NumberOfEntries=" + std::to_string(number) + "\r\nVersion=2\r\n";
    return text;
}

}  // namespace PlaylistFormat
