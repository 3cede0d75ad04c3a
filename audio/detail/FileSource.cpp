/*
 * Serves a regular file, or a window inside it, through buffered stdio. Opening validates the
 * window and leaves the stdio stream at its start, so the first read needs no seek. After that,
 * reads and seeks move position_ together with the stdio stream, counting from the window's start
 * rather than the file's. Once the abort flag is set, both return -1.
 */
#include "audio/detail/FileSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "audio/Audio.h"

namespace audio::detail {

std::unique_ptr<FileSource> FileSource::open(const std::string& path, uint64_t offset, uint64_t length) {
    // Opened without waiting: a FIFO or a device named like music would otherwise block the
    // caller until a writer appears. Only an ordinary file is kept, and then read blocking.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info {};
    // An offset equal to the file size passes and gives an empty window; a larger one must fail
    // here, or the unsigned subtraction below would wrap.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || uint64_t(info.st_size) < offset ||
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* file = fdopen(fd, "rb");
    // Until fdopen succeeds the descriptor is closed by hand; afterwards fclose closes it too.
    if (!file) {
        ::close(fd);
        return nullptr;
    }
    uint64_t size = uint64_t(info.st_size) - offset;
    // With 1000 bytes, offset 200 and length 900, the window is 800 bytes, not 900.
    if (length) size = std::min(size, length);
    if (fseeko(file, off_t(offset), SEEK_SET) != 0) {
        std::fclose(file);
        return nullptr;
    }
    return std::unique_ptr<FileSource>(new FileSource(file, path, int64_t(offset), int64_t(size)));
}

FileSource::FileSource(std::FILE* file, std::string path, int64_t offset, int64_t size)
    : file_(file), path_(std::move(path)), offset_(offset), size_(size) {}

FileSource::~FileSource() { std::fclose(file_); }

int64_t FileSource::read(uint8_t* buffer, int64_t size) {
    if (aborted_) return -1;
    const int64_t at = position_;
    // Keeps a read from running past the window into the rest of the file: at 700 of 800, a
    // request for 4096 becomes 100.
    size = std::min(size, size_ - at);
    if (size <= 0) return 0;
    const size_t got = std::fread(buffer, 1, size_t(size), file_);
    if (got == 0) return std::ferror(file_) ? -1 : 0;
    position_ = at + int64_t(got);
    return int64_t(got);
}

int64_t FileSource::seek(int64_t absolutePosition) {
    // Seeking exactly to size_ is allowed; the next read then returns 0.
    if (aborted_ || absolutePosition < 0 || absolutePosition > size_) return -1;
    if (fseeko(file_, off_t(offset_ + absolutePosition), SEEK_SET) != 0) return -1;
    position_ = absolutePosition;
    return absolutePosition;
}

uint64_t FileSource::filePosition(uint32_t mode) const {
    switch (mode) {
    case FILEPOS_CURRENT: return uint64_t(position_.load());
    case FILEPOS_DOWNLOAD:
    case FILEPOS_END: return uint64_t(size_);
    default: return UINT64_MAX;
    }
}

}  // namespace audio::detail
