#pragma once
// What an add-on module in "pluginsbs/" exports: one C function giving a description of the
// formats it brings and of the decoders and containers it unlocks in the core. Plain C layout so
// the core and the modules need not share a compiler's C++ ABI.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TAVRINO_ADDON_ABI_VERSION 1u
#define TAVRINO_ADDON_ENTRY "tavrino_audio_addon"

typedef struct TavrinoAddonFormat {
    uint32_t ctype;    // channel type the core reports for streams of this format
    const char* name;  // format name shown to the user
    const char* exts;  // file masks, ";"-separated, e.g. "*.flac"
} TavrinoAddonFormat;

typedef struct TavrinoAddonDescriptor {
    uint32_t abiVersion;  // TAVRINO_ADDON_ABI_VERSION
    uint32_t version;     // the add-on's own version, reported by PluginGetInfo
    uint32_t formatCount;
    const TavrinoAddonFormat* formats;
    uint32_t codecCount;
    const int* codecIds;     // FFmpeg AVCodecID values this add-on enables
    const char* containers;  // FFmpeg demuxer names it enables, ";"-separated
} TavrinoAddonDescriptor;

typedef const TavrinoAddonDescriptor* (*TavrinoAddonEntry)(void);

#ifdef __cplusplus
}

// Defines the exported entry of an add-on module from its descriptor.
#define TAVRINO_DEFINE_ADDON(descriptor)                                                          \
    extern "C" __attribute__((visibility("default"))) const TavrinoAddonDescriptor* tavrino_audio_addon(void) { \
        return &(descriptor);                                                                     \
    }
#endif
