#pragma once
// A freedesktop key file (desktop entries, mimeapps.list): "[Group]" headers and "Key=value"
// lines, matched exactly as written. The file is held as its own bytes: changing a value keeps
// every other line (other groups, other keys, comments, text that is not UTF-8, CR LF line ends,
// a last line without its line end, a leading byte order mark) byte for byte, so files shared with other programs lose
// nothing.

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace platform {

class KeyFile {
public:
    // An empty file, or the lines of `bytes`.
    KeyFile() = default;
    explicit KeyFile(const QByteArray& whole);

    // The raw text after "=", or nothing when the group or key is missing. Where the group is
    // repeated, the last one that holds the key answers, as the desktop's readers merge them.
    std::optional<QByteArray> value(const QString& group, const QString& key) const;
    // Sets the raw text (UTF-8) in every group of that name that holds the key: a file may repeat a
    // group, and readers differ on which one counts (the first line met, or the later group). A key
    // that no group holds goes at the end of the first one, a missing group at the end of the file.
    void setValue(const QString& group, const QString& key, const QString& rawValue);
    // As setValue, with each group's value made from that group's current one (nothing: no key).
    using ValueEdit = std::function<QByteArray(const std::optional<QByteArray>& current)>;
    void editValue(const QString& group, const QString& key, const ValueEdit& edit);
    // Adds the group header when the file has none.
    void addGroup(const QString& group);

    QByteArray toBytes() const;

    // A string value as the format escapes it (backslash, line breaks, tabs, a leading blank).
    static QString escape(const QString& text);
    static QString unescape(const QString& raw);

private:
    QList<int> findGroups(const QByteArray& header) const;
    int groupEnd(int header) const;
    int findKey(int header, const QByteArray& key) const;
    // A new line's bytes, with the line end the file already uses.
    QByteArray newLine(const QByteArray& text) const;
    void insertLine(int at, const QByteArray& text);

    // Each line without its "\n"; a CR of a CR LF end stays part of the line.
    QList<QByteArray> lines_;
    QByteArray byteOrderMark_;       // as the file began, or empty
    bool crLf_ = false;              // the file's line ends are CR LF
    bool lastLineEnded_ = true;      // the last line has its "\n"
};

}  // namespace platform
