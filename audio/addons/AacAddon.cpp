// Add-on "bass_aac.so": Advanced Audio Coding in ADTS files and MPEG-4 files.
extern "C" {
#include <libavcodec/codec_id.h>
}
#include "audio/Audio.h"
#include "audio/addons/AddonAbi.h"

namespace {
const TavrinoAddonFormat kFormats[] = {
    {audio::CTYPE_STREAM_AAC, "Advanced Audio Coding", "*.aac;*.adts"},
    {audio::CTYPE_STREAM_MP4, "MPEG-4 Audio", "*.mp4;*.m4a;*.m4b"},
};
const int kCodecs[] = {AV_CODEC_ID_AAC, AV_CODEC_ID_AAC_LATM};
const TavrinoAddonDescriptor kDescriptor{TAVRINO_ADDON_ABI_VERSION, 0x02040000, 2, kFormats, 2, kCodecs,
                                         "aac;mp4;m4a"};
}  // namespace

TAVRINO_DEFINE_ADDON(kDescriptor)
