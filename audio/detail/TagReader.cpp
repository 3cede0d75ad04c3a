/*
 * Reads a file's common tags through TagLib and expands a template with them. The two functions
 * share only FileTags, in which a tag that was not found is an empty string, so its code expands
 * to nothing.
 */
#include "audio/detail/TagReader.h"

#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <taglib/tpropertymap.h>

#include <string_view>

namespace audio::detail {

FileTags readFileTags(const std::string& path) {
    FileTags tags;
    if (path.empty()) return tags;
    TagLib::FileRef file(path.c_str(), /*readAudioProperties=*/false);
    if (file.isNull()) return tags;
    const TagLib::Tag* tag = file.tag();
    // The property map also sees what the common tag misses: comments kept as user text frames
    // (TXXX "comment", as FFmpeg writes them) and RIFF INFO chunks behind an empty ID3v2 tag.
    const TagLib::PropertyMap properties = file.file()->properties();
    // The common tag comes first; the property map fills in only where that is missing or empty,
    // several values joined with a comma.
    auto field = [&](TagLib::String (TagLib::Tag::*get)() const, const char* key) {
        TagLib::String value = tag ? (tag->*get)() : TagLib::String();
        if (value.isEmpty() && properties.contains(key)) value = properties[key].toString(", ");
        return value.to8Bit(/*unicode=*/true);
    };
    tags.title = field(&TagLib::Tag::title, "TITLE");
    tags.artist = field(&TagLib::Tag::artist, "ARTIST");
    tags.album = field(&TagLib::Tag::album, "ALBUM");
    tags.comment = field(&TagLib::Tag::comment, "COMMENT");
    tags.genre = field(&TagLib::Tag::genre, "GENRE");
    // TagLib gives 0 for a year or track that is not set; the field then stays empty instead of
    // reading "0".
    if (tag && tag->year()) tags.year = std::to_string(tag->year());
    if (tag && tag->track()) tags.track = std::to_string(tag->track());
    return tags;
}

std::string formatTags(const FileTags& tags, const std::string& format) {
    const std::pair<std::string_view, const std::string*> fields[] = {
        {"%TITL", &tags.title}, {"%ARTI", &tags.artist}, {"%ALBM", &tags.album}, {"%CMNT", &tags.comment},
        {"%GNRE", &tags.genre}, {"%YEAR", &tags.year},   {"%TRCK", &tags.track},
    };
    std::string out;
    std::string_view rest = format;
    // Each pass uses up at least one character, so the loop ends. With the title "Song", "%TITL -
    // %X" gives "Song - %X". Values go straight to `out` and are not scanned again, so a title
    // that contains "%ARTI" is kept as it is.
    while (!rest.empty()) {
        bool expanded = false;
        for (const auto& [code, value] : fields) {
            // Near the end substr() gives a shorter piece, so a cut-off code such as "%TIT"
            // matches nothing and is copied.
            if (rest.substr(0, code.size()) == code) {
                out += *value;
                rest.remove_prefix(code.size());
                expanded = true;
                break;
            }
        }
        if (!expanded) {
            out += rest.front();
            rest.remove_prefix(1);
        }
    }
    return out;
}

}  // namespace audio::detail
