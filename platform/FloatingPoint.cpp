#include "platform/FloatingPoint.h"

namespace platform {

void setPlayerFloatingPointMode()
{
#if defined(__GLIBC__)
    fedisableexcept(FE_ALL_EXCEPT);
#endif
    std::feclearexcept(FE_ALL_EXCEPT);
    std::fesetround(FE_TONEAREST);
}

FloatingPointGuard::FloatingPointGuard() { std::fegetenv(&saved_); }

FloatingPointGuard::~FloatingPointGuard() { std::fesetenv(&saved_); }

}  // namespace platform
