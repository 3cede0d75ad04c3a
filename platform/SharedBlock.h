#pragma once
// An 8-byte block shared by every process that opens it under one name, alive as long as one of
// them holds it: a mapped file in the runtime folder, with a shared file lock held by each
// holder. When no process holds the lock, the next opener finds the block "new" and starts it
// afresh, also after a crash of the last holder.

#include <cstdint>
#include <string>

namespace platform {

struct InstanceInfo {
    int32_t PreviousHandle;
    int32_t RunCounter;
};
static_assert(sizeof(InstanceInfo) == 8);

class SharedBlock {
public:
    SharedBlock() = default;
    SharedBlock(const SharedBlock&) = delete;
    SharedBlock& operator=(const SharedBlock&) = delete;
    ~SharedBlock();

    // Opens or creates the block at `path` and keeps the update lock until releaseUpdateLock(),
    // so that the caller's test and update of the counter cannot interleave with another copy's.
    // False with errno set when the block cannot be had.
    bool open(const std::string& path, bool& createdNow);
    void releaseUpdateLock();

    InstanceInfo* info() const { return view_; }
    bool isOpen() const { return view_ != nullptr; }

    // Takes the update lock again, e.g. to give back a registration at the end of a run.
    bool lockForUpdate();

    void close();

private:
    int blockFd_ = -1;
    int guardFd_ = -1;
    InstanceInfo* view_ = nullptr;
    std::string path_;
};

}  // namespace platform
