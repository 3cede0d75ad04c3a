#include "audio/detail/TagReader.h"

#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <string_view>

namespace audio::detail {

FileTags readFileTags(const std::string& path) {
    FileTags tags;
    if (path.empty()) return tags;
    TagLib::FileRef file(path.c_str(), /*readAudioProperties=*/false);
    const TagLib::Tag* tag = file.isNull() ? nullptr : file.tag();
    if (!tag) return tags;
    auto text = [](const TagLib::String& s) { return s.to8Bit(/*unicode=*/true); };
    tags.title = text(tag->title());
    tags.artist = text(tag->artist());
    tags.album = text(tag->album());
    tags.comment = text(tag->comment());
    tags.genre = text(tag->genre());
    if (tag->year()) tags.year = std::to_string(tag->year());
    if (tag->track()) tags.track = std::to_string(tag->track());
    return tags;
}

std::string formatTags(const FileTags& tags, const std::string& format) {
    const std::pair<std::string_view, const std::string*> fields[] = {
        {"%TITL", &tags.title}, {"%ARTI", &tags.artist}, {"%ALBM", &tags.album}, {"%CMNT", &tags.comment},
        {"%GNRE", &tags.genre}, {"%YEAR", &tags.year},   {"%TRCK", &tags.track},
    };
    std::string out;
    std::string_view rest = format;
    while (!rest.empty()) {
        bool expanded = false;
        for (const auto& [code, value] : fields) {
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
