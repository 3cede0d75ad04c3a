/*
 * Issues handle numbers from one atomic counter, safe across threads, stepping over 0.
 */
#include "audio/detail/HandleTable.h"

#include <atomic>

namespace audio::detail {

uint32_t nextHandle() {
    static std::atomic<uint32_t> counter{0};
    uint32_t handle;
    do handle = counter.fetch_add(1) + 1;
    while (handle == 0);
    return handle;
}

}  // namespace audio::detail
