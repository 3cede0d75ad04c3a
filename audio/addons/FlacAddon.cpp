// Add-on "bassflac.so": FLAC, in its own files and in Ogg.
extern "C" {
#include <libavcodec/codec_id.h>
}
#include "audio/Audio.h"
#include "audio/addons/AddonAbi.h"

namespace {
const TavrinoAddonFormat kFormats[] = {
    {audio::CTYPE_STREAM_FLAC, "FLAC", "*.flac"},
    {audio::CTYPE_STREAM_FLAC_OGG, "FLAC (Ogg)", "*.oga;*.ogg"},
};
const int kCodecs[] = {AV_CODEC_ID_FLAC};
const TavrinoAddonDescriptor kDescriptor{TAVRINO_ADDON_ABI_VERSION, 0x02040000, 2, kFormats, 1, kCodecs,
                                         "flac"};
}  // namespace

TAVRINO_DEFINE_ADDON(kDescriptor)
