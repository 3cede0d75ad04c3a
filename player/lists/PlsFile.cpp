#include "player/lists/PlsFile.h"

#include "common/playlist/PlaylistFormat.h"
#include "platform/FileNameCodec.h"
#include "platform/TextFile.h"

#include <vector>

namespace PlsFile {

bool isPlsName(const QString& path) { return path.endsWith(QLatin1String(".pls"), Qt::CaseInsensitive); }

bool write(const QString& path, const QStringList& entries)
{
    std::vector<QByteArray> names;
    names.reserve(size_t(entries.size()));
    std::vector<std::string_view> views;
    views.reserve(size_t(entries.size()));
    for (const QString& entry : entries) {
        names.push_back(platform::encodeFileName(entry));
        views.emplace_back(names.back().constData(), size_t(names.back().size()));
    }
    const std::string text = PlaylistFormat::plsText(views);
    return platform::TextFile::replace(path, QByteArray(text.data(), qsizetype(text.size())));
}

}  // namespace PlsFile
