#pragma once
// Whether paths name a file, a folder or nothing, for a run of many such questions (a playlist
// of many thousand entries). Each folder asked about is listed once and its names answer the
// questions about it; links, names of unknown type and paths that are not plain absolute
// "folder/name" are asked of the system one by one. The answers are those of the moment each
// folder was listed, so a listing serves one run and is then thrown away.

#include <QByteArray>
#include <QHash>
#include <QString>

class FolderListings {
public:
    // Special: a FIFO, socket or device, never opened as a file (opening one can block).
    // NoFolder: not a folder, told by its folder without asking whether it is a file; only a
    // search's question gives it (FoldersAmongRows).
    enum class Kind : unsigned char { Nothing, File, Folder, Special, NoFolder };

    Kind kindOf(const QString& path);

    // The system's answer for one path (following links).
    static Kind ask(const QByteArray& path);

private:
    struct Listing {
        bool listed = false;
        QHash<QByteArray, unsigned char> types;  // name -> directory entry type
    };
    const Listing& listingOf(const QByteArray& folder);

    QHash<QByteArray, Listing> folders_;
};
