/*
 * Maps a small file into memory and uses two file locks to tell whether anyone else holds it. The
 * guard file's exclusive lock lets one opener in at a time; the block file's shared lock, kept
 * until close, marks a live holder. A successful open returns with the guard locked, so other
 * openers wait until releaseUpdateLock or close.
 */
#include "platform/SharedBlock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

namespace platform {

SharedBlock::~SharedBlock() { close(); }

bool SharedBlock::open(const std::string& path, bool& createdNow)
{
    close();
    path_ = path;
    guardFd_ = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (guardFd_ < 0 || !lockForUpdate()) {
        close();
        return false;
    }
    blockFd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (blockFd_ < 0) {
        // close() may change errno, so the cause is kept across it.
        int saved = errno;
        close();
        errno = saved;
        return false;
    }
    // Nobody holding the block means it is gone: this opener starts it anew.
    createdNow = ::flock(blockFd_, LOCK_EX | LOCK_NB) == 0;
    if (createdNow) {
        // Cutting to 0 and growing again makes the whole block read as zeros.
        if (::ftruncate(blockFd_, 0) != 0 || ::ftruncate(blockFd_, sizeof(InstanceInfo)) != 0) {
            int saved = errno;
            close();
            errno = saved;
            return false;
        }
    }
    // Safe to downgrade: every opener takes the update lock first, so nobody can slip in between.
    if (::flock(blockFd_, LOCK_SH) != 0) {
        int saved = errno;
        close();
        errno = saved;
        return false;
    }
    void* mapped = ::mmap(nullptr, sizeof(InstanceInfo), PROT_READ | PROT_WRITE, MAP_SHARED, blockFd_, 0);
    if (mapped == MAP_FAILED) {
        int saved = errno;
        close();
        errno = saved;
        return false;
    }
    view_ = static_cast<InstanceInfo*>(mapped);
    return true;
}

bool SharedBlock::lockForUpdate()
{
    if (guardFd_ < 0)
        return false;
    while (::flock(guardFd_, LOCK_EX) != 0) {
        // A signal can interrupt the wait; the lock is then asked for again.
        if (errno != EINTR)
            return false;
    }
    return true;
}

void SharedBlock::releaseUpdateLock()
{
    if (guardFd_ >= 0)
        ::flock(guardFd_, LOCK_UN);
}

void SharedBlock::close()
{
    // Each handle is tested and reset, so a half-opened or already closed block can be closed.
    if (view_)
        ::munmap(view_, sizeof(InstanceInfo));
    view_ = nullptr;
    if (blockFd_ >= 0)
        ::close(blockFd_);  // closing drops this holder's lock
    blockFd_ = -1;
    if (guardFd_ >= 0)
        ::close(guardFd_);
    guardFd_ = -1;
}

}  // namespace platform
