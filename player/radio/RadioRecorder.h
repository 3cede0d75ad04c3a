#pragma once
// The recording of the radio's download: every block the download callback receives, unchanged
// and in order, into the chosen file; after each end of the download (when recording never
// stops) into a further part file beside it, "2_name", "3_name", ... The chosen file is created
// by the first call, whatever it carries; a part file by its first audio block, so reconnections
// that bring no audio leave no file and use no number. A part never replaces a file: a number
// whose name is taken is skipped. A file that cannot be created or written loses its blocks; the
// recording goes on and the next block tries again. Each such file is told once.
//
// An Ogg stream is written page by page: a recording that starts in the middle of a connection
// begins with that connection's header pages, then the pages from the start on; each part file
// holds its own connection's pages, headers first. Every other stream is written as it comes.
//
// Not locked on its own: every call is made under the radio's lock (player/radio/RadioShared.h).

#include "player/radio/OggPages.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class QFile;

class RadioRecorder {
public:
    RadioRecorder();
    ~RadioRecorder();

    // Starts a recording into `file` at part 1; nothing is created yet.
    void start(const QString& file);
    // Ends it: the open file is closed, the part goes back to 1.
    void stop();
    bool recording() const { return recording_; }
    int part() const { return part_; }

    struct Outcome {
        bool ended = false;      // the download ended and recording does not go on: stop it
        QStringList failures;    // texts to tell the user, one per file that failed
    };
    // A new connection's bytes follow (its header lines or first block also tell it).
    void newConnection();
    // One call of the download callback: `data` null when the download ended, `size` 0 for
    // header lines.
    Outcome receive(const void* data, uint32_t size, bool neverStop);

    // The path of part `part` (2 and up) of `file`: the number and "_" before the file name.
    static QString partPath(const QString& file, int part);

private:
    bool open(const QString& path, Outcome& outcome);
    bool openPart(Outcome& outcome);
    void write(const void* data, qsizetype size, Outcome& outcome);
    void fail(const QString& path, const QString& why, Outcome& outcome);

    bool recording_ = false;
    int part_ = 1;
    bool newPart_ = false;
    bool firstCreated_ = false;
    QString chosen_;
    std::unique_ptr<QFile> file_;
    QStringList told_;  // files already told as failing in this recording

    // What the connection under way sends, learnt from its first audio block.
    enum class Kind { Unknown, Plain, Ogg } kind_ = Kind::Unknown;
    OggPages ogg_;
    QByteArray owedHeaders_;  // the header pages the chosen file starts with
};
