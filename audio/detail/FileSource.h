#pragma once
// A local file (or a window of it: offset and length) as an InputSource.

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>

#include "audio/InputSource.h"

namespace audio::detail {

class FileSource : public InputSource {
public:
    // Null when the file cannot be opened for reading; length 0 means "to the end".
    static std::unique_ptr<FileSource> open(const std::string& path, uint64_t offset, uint64_t length);
    ~FileSource() override;

    int64_t read(uint8_t* buffer, int64_t size) override;
    bool seekable() const override { return true; }
    int64_t seek(int64_t absolutePosition) override;
    int64_t size() const override { return size_; }
    void abort() override { aborted_ = true; }
    std::string formatHint() const override { return path_; }
    uint64_t filePosition(uint32_t mode) const override;

private:
    FileSource(std::FILE* file, std::string path, int64_t offset, int64_t size);

    std::FILE* file_;
    const std::string path_;
    const int64_t offset_;
    const int64_t size_;
    std::atomic<int64_t> position_{0};  // read by other threads for StreamGetFilePosition
    std::atomic<bool> aborted_{false};
};

}  // namespace audio::detail
