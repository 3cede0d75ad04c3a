// Add-on "basswma.so": Windows Media Audio, and MP3 inside ASF files.
extern "C" {
#include <libavcodec/codec_id.h>
}
#include "audio/Audio.h"
#include "audio/addons/AddonAbi.h"

namespace {
// Both entries use the same file mask, so the extension cannot tell them apart; only the ctype
// does.
const TavrinoAddonFormat kFormats[] = {
    {audio::CTYPE_STREAM_WMA, "Windows Media Audio", "*.wma"},
    {audio::CTYPE_STREAM_WMA_MP3, "Windows Media Audio (MP3)", "*.wma"},
};
// kDescriptor gives the length of this array by hand. The registry copies exactly that many
// entries, so a codec added here needs the 5 raised too.
const int kCodecs[] = {AV_CODEC_ID_WMAV1, AV_CODEC_ID_WMAV2, AV_CODEC_ID_WMAPRO, AV_CODEC_ID_WMALOSSLESS,
                       AV_CODEC_ID_WMAVOICE};
const TavrinoAddonDescriptor kDescriptor{TAVRINO_ADDON_ABI_VERSION, 0x02040000, 2, kFormats, 5, kCodecs,
                                         "asf"};
}  // namespace

TAVRINO_DEFINE_ADDON(kDescriptor)
