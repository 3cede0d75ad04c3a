/*
 * Tells what a path names from a stored listing of its folder, so a thousand songs in one folder
 * cost one pass of readdir. kindOf splits the path and looks the name up, listingOf reads or
 * recalls the folder, and ask goes to the system where a listing can't settle the question.
 */
#include "player/lists/FolderListings.h"

#include "platform/FileKind.h"
#include "platform/FileNameCodec.h"

#include <dirent.h>

FolderListings::Kind FolderListings::ask(const QByteArray& path)
{
    switch (platform::fileKindOfBytes(path)) {
    case platform::FileKind::Missing: return Kind::Nothing;
    case platform::FileKind::Regular: return Kind::File;
    case platform::FileKind::Directory: return Kind::Folder;
    case platform::FileKind::Special: return Kind::Special;
    }
    return Kind::Nothing;
}

// The reference points into folders_ and may dangle after the next insert, so use it before
// listing another folder. A folder that can't be opened is stored too, with `listed` false, and is
// not tried again.
const FolderListings::Listing& FolderListings::listingOf(const QByteArray& folder)
{
    const auto found = folders_.constFind(folder);
    if (found != folders_.constEnd())
        return *found;
    Listing listing;
    // "/a.mp3" leaves an empty folder part, which stands for the root.
    if (DIR* dir = ::opendir(folder.isEmpty() ? "/" : folder.constData())) {
        listing.listed = true;
        while (const dirent* entry = ::readdir(dir))
            listing.types.insert(QByteArray(entry->d_name), entry->d_type);
        ::closedir(dir);
    }
    return *folders_.insert(folder, std::move(listing));
}

FolderListings::Kind FolderListings::kindOf(const QString& path)
{
    const QByteArray bytes = platform::encodeFileName(path);
    const qsizetype slash = bytes.lastIndexOf('/');
    const QByteArray name = bytes.mid(slash + 1);
    if (!bytes.startsWith('/') || name.isEmpty() || name == "." || name == "..")
        return ask(bytes);
    const Listing& listing = listingOf(bytes.left(slash));
    if (!listing.listed)
        return ask(bytes);  // a folder that may be passed through but not listed
    const auto type = listing.types.constFind(name);
    if (type == listing.types.constEnd())
        return Kind::Nothing;
    switch (*type) {
    case DT_REG: return Kind::File;
    case DT_DIR: return Kind::Folder;
    // readdir gives the type of the link itself, and some file systems give none.
    case DT_LNK:
    case DT_UNKNOWN: return ask(bytes);
    default: return Kind::Special;
    }
}
