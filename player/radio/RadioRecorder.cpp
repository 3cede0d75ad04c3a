#include "player/radio/RadioRecorder.h"

#include "player/texts/Texts.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {

QString FalhaAoGravar(const QString& path, const QString& why)
{
    const QString text = Ingles ? QStringLiteral("Could not write the recording file\r\n%1\r\n(%2); its blocks are lost.")
                                : QStringLiteral("Não foi possível gravar o arquivo de gravação\r\n%1\r\n(%2); os dados dele se perdem.");
    return text.arg(path, why);
}

}  // namespace

RadioRecorder::RadioRecorder() = default;
RadioRecorder::~RadioRecorder() = default;

QString RadioRecorder::partPath(const QString& file, int part)
{
    const int slash = file.lastIndexOf(QLatin1Char('/'));
    return file.left(slash + 1) + QString::number(part) + QLatin1Char('_') + file.mid(slash + 1);
}

void RadioRecorder::start(const QString& file)
{
    stop();
    chosen_ = file;
    recording_ = true;
    told_.clear();
    // Pressed in the middle of an Ogg stream: what follows plays only after its headers.
    owedHeaders_ = ogg_.headerPages();
}

void RadioRecorder::stop()
{
    recording_ = false;
    part_ = 1;
    newPart_ = false;
    firstCreated_ = false;
    owedHeaders_.clear();
    file_.reset();
}

void RadioRecorder::newConnection()
{
    kind_ = Kind::Unknown;
    ogg_.restart();
    owedHeaders_.clear();  // a new connection sends its own headers
}

RadioRecorder::Outcome RadioRecorder::receive(const void* data, uint32_t size, bool neverStop)
{
    // Every block is followed, recording or not: the press may come after an Ogg stream's headers.
    if (!data || size == 0)
        newConnection();  // header lines start a connection, an end closes one
    QByteArray pages;
    if (data && size > 0) {
        if (kind_ == Kind::Unknown)
            kind_ = size >= 4 && std::memcmp(data, "OggS", 4) == 0 ? Kind::Ogg : Kind::Plain;
        if (kind_ == Kind::Ogg)
            ogg_.feed(data, size, [&](QByteArrayView page) { pages.append(page); });
    }

    Outcome outcome;
    if (!recording_)
        return outcome;
    // The chosen file is created by the first call, whatever it carries; once the recording has
    // moved on to part files, a chosen file that could never be created is not made empty late.
    if (!firstCreated_ && part_ == 1)
        firstCreated_ = open(chosen_, outcome);
    if (!data) {
        // A reconnection that brought no audio still waits for its first block: it takes no
        // number of its own, so a silent station cannot run the parts up.
        if (!neverStop)
            outcome.ended = true;
        else if (!newPart_)
            ++part_;
        newPart_ = true;
        return outcome;
    }
    if (size == 0)
        return outcome;  // header lines: a part file waits for audio
    if (part_ > 1 && newPart_) {
        file_.reset();
        if (!openPart(outcome))
            return outcome;  // the next block tries this part again
        newPart_ = false;
    }
    if (kind_ != Kind::Ogg) {
        write(data, size, outcome);
        return outcome;
    }
    if (pages.isEmpty())
        return outcome;
    if (!owedHeaders_.isEmpty() && file_) {
        write(owedHeaders_.constData(), owedHeaders_.size(), outcome);
        owedHeaders_.clear();
    }
    write(pages.constData(), pages.size(), outcome);
    return outcome;
}

bool RadioRecorder::open(const QString& path, Outcome& outcome)
{
    auto file = std::make_unique<QFile>(path);
    // Unbuffered: a block that cannot be written is found at once, with the system's reason, and
    // what was written is on disk should the program end abruptly.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        fail(path, file->errorString(), outcome);
        return false;
    }
    file_ = std::move(file);
    return true;
}

bool RadioRecorder::openPart(Outcome& outcome)
{
    // Taken names are skipped; creating only a new file also keeps one made meanwhile.
    for (;;) {
        const QString path = partPath(chosen_, part_);
        const QFileInfo taken(path);
        if (taken.exists() || taken.isSymLink()) {
            ++part_;
            continue;
        }
        auto file = std::make_unique<QFile>(path);
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            file_ = std::move(file);
            return true;
        }
        const QFileInfo after(path);
        if (!after.exists() && !after.isSymLink()) {
            fail(path, file->errorString(), outcome);
            return false;
        }
    }
}

void RadioRecorder::write(const void* data, qsizetype size, Outcome& outcome)
{
    if (!file_ || size == 0)
        return;
    // A filling disk takes part of a block and says why only when asked for the rest.
    const char* rest = static_cast<const char*>(data);
    qint64 left = size;
    while (left > 0) {
        const qint64 written = file_->write(rest, left);
        if (written <= 0) {
            fail(file_->fileName(), file_->errorString(), outcome);
            return;
        }
        rest += written;
        left -= written;
    }
}

void RadioRecorder::fail(const QString& path, const QString& why, Outcome& outcome)
{
    if (told_.contains(path))
        return;
    told_.append(path);
    outcome.failures.append(FalhaAoGravar(path, why));
}
