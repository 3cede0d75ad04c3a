#pragma once
// The file types the tool associates with the player, in the order each button writes them.

#include <array>

struct FileTypeRow {
    const char* extension;
    const char* progId;
    const char* description;
    const char* iconFile;  // beside the tool
};

// Playlists and skins.
inline constexpr std::array<FileTypeRow, 5> PlaylistRows{{
    {".orv3", "Orv3Playlist", "Tavrino Playlist", "icorv3.png"},
    {".orv3r", "Orv3PlaylistRadio", "Tavrino Radio Playlist", "icorv3r.png"},
    {".pls", "Orv3PLS", "PLS Playlist", "icorv3.png"},
    {".m3u", "Orv3M3U", "M3U Playlist", "icorv3.png"},
    {".ssk", "Orv3Skin", "Tavrino Skin", "icskin.png"},
}};

// Music files. The two AIFF identifiers lack the "3" of the others; they are kept as they were
// first published.
inline constexpr std::array<FileTypeRow, 12> MusicRows{{
    {".mp3", "OrV3MP3Music", "MP3 Music", "icmp3.png"},
    {".mp1", "OrV3MP1Music", "MP1 Music", "icmus.png"},
    {".mp2", "OrV3MP2Music", "MP2 Music", "icmus.png"},
    {".aac", "OrV3AACMusic", "AAC Music", "icaac.png"},
    {".wma", "OrV3WMAMusic", "WMA Music", "icwma.png"},
    {".aif", "OrVAIFMusic", "AIF Music", "icmus.png"},
    {".aiff", "OrVAIFFMusic", "AIFF Music", "icmus.png"},
    {".wav", "OrV3WAVMusic", "WAVE Music", "icwav.png"},
    {".wave", "OrV3WAVEMusic", "WAVE Music", "icwav.png"},
    {".ogg", "OrV3OGGMusic", "OGG Music", "icogg.png"},
    {".flac", "OrV3FLACMusic", "FLAC Music", "icmus.png"},
    {".m4a", "OrV3M4AMusic", "M4A Music", "icmus.png"},
}};
