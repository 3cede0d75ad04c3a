#pragma once
// Device 0 ("no sound"): takes the mix at the pace of a real device and throws it away.

#include "audio/detail/output/Output.h"
#include "audio/detail/output/RealTimeClock.h"

namespace audio::detail {

class NullOutput : public Output {
public:
    explicit NullOutput(int rate);
    int rate() const override { return rate_; }
    bool write(const int16_t* frames, size_t count) override;
    void discardBuffered() override { clock_.discardBuffered(); }
    void interrupt() override { clock_.interrupt(); }

private:
    int rate_;
    RealTimeClock clock_;
};

}  // namespace audio::detail
