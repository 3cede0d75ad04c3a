#pragma once
// A freedesktop key file (desktop entries, mimeapps.list): "[Group]" headers and "Key=value"
// lines, matched exactly as written. Changing a value keeps every other line (other groups,
// other keys, comments) as it was, so files shared with other programs lose nothing.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

class KeyFile {
public:
    // An empty file, or the lines of `bytes` (UTF-8).
    KeyFile() = default;
    explicit KeyFile(const QByteArray& bytes);

    // The raw text after "=", or nothing when the group or key is missing.
    std::optional<QString> value(const QString& group, const QString& key) const;
    // Sets the raw text, adding the key at the end of its group and the group at the end of the file.
    void setValue(const QString& group, const QString& key, const QString& rawValue);
    // Adds the group header when the file has none.
    void addGroup(const QString& group);

    QByteArray toBytes() const;

    // A string value as the format escapes it (backslash, line breaks, tabs, a leading blank).
    static QString escape(const QString& text);
    static QString unescape(const QString& raw);

private:
    int findGroup(const QString& group) const;
    int groupEnd(int header) const;
    int findKey(int header, const QString& key) const;

    QStringList lines_;
};

}  // namespace platform
