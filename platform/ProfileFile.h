#pragma once
// An INI file read and written the way the player's settings expect of a profile file:
// sections and keys match without regard to case, values are trimmed of blanks (and of one pair
// of surrounding quotes), a text is read up to 2047 characters, integers may be written
// "0x..." in hexadecimal, and a missing or malformed value gives the caller's default.
// Writing changes only the keys written: other keys, sections and comment lines stay as they
// were. Changes are kept in memory until `UpdateFile`, which replaces the file as a whole.
//
// Reading, each look-up and writing cost time in proportion to the file, once: the lines are
// indexed when read, and a value is decoded only up to the length a text is read to. Lines the
// player does not write are kept as their bytes. A section or key name longer than a text can be
// names nothing (its line is kept all the same).

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace platform {

class ProfileFile {
public:
    static constexpr int MaxTextLength = 2047;

    // Reads the file when it exists (a UTF-8 byte order mark at its start is skipped, and not
    // written back). `Readable()` tells whether an existing file could be read.
    explicit ProfileFile(QString path);
    // A file whose text was read elsewhere, line by line.
    ProfileFile(QString path, QStringList lines);

    const QString& FileName() const { return path_; }
    bool Readable() const { return readable_; }

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;
    // Every key of the section with the value `ReadString` gives it, in the file's order; a key
    // written twice counts once, with its first value. One pass over the section.
    QList<std::pair<QString, QString>> ReadSectionValues(const QString& section) const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);

    // Writes the lines to disk (CR LF line ends, the new file renamed over the old). False when
    // the file cannot be written, or when it existed but could not be read, since writing it then
    // would lose the keys that were not read.
    bool UpdateFile();

    // The integer a profile value stands for, or nothing when it is none: decimal with an
    // optional sign, or "0x"/"0X" and up to eight hexadecimal digits (a 32-bit pattern).
    static std::optional<int> ParseInteger(const QString& text);

private:
    // A section as it stands in the file: its header line (none for the lines before the first
    // header) and the lines below it, with the first line of each key.
    struct Section {
        std::optional<QByteArrayView> header;
        std::vector<QByteArrayView> body;
        QHash<QString, qsizetype> keys;  // case-folded key name -> its first line in `body`
    };

    void addLine(QByteArrayView line);
    const Section* findSection(const QString& section) const;
    // The line of the key in the section, or nothing.
    std::optional<QByteArrayView> findKey(const QString& section, const QString& key) const;
    // Keeps `line` for as long as the file, for a view into it.
    QByteArrayView own(QByteArray line);
    // The value of a "key=value" line as it is read.
    static QString valueOf(QByteArrayView line);

    QString path_;
    QByteArray text_;                  // the file as read; the lines not written since are views into it
    std::vector<QByteArray> written_;  // the lines made here; their bytes stay put as the vector grows
    std::vector<Section> sections_;    // in file order
    QHash<QString, qsizetype> sectionIndex_;  // case-folded section name -> its first section
    bool readable_ = true;
};

}  // namespace platform
