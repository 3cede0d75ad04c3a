// The loader opens the modules built with the player and refuses anything else, closing it again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "AudioTestSupport.h"
#include "audio/modules/CurlModule.h"
#include "audio/modules/FfmpegModule.h"
#include "audio/modules/ModuleLoader.h"

namespace {

using namespace audio::modules;

const FfmpegModuleHost kNoAddons = {[](int) { return audio::HPLUGIN(0); },
                                    [](const char*) { return audio::HPLUGIN(0); }};

TEST(ModuleLoader, OpensTheModulesBuiltWithThePlayer) {
    const struct {
        const char* file;
        const char* entry;
        uint32_t abi;
        size_t size;
        const void* host;
    } modules[] = {
        {kFfmpegModuleFile, kFfmpegModuleEntry, kFfmpegModuleAbi, sizeof(FfmpegModule), &kNoAddons},
        {kCurlModuleFile, kCurlModuleEntry, kCurlModuleAbi, sizeof(CurlModule), nullptr},
    };
    for (const auto& m : modules) {
        std::string failure;
        const ModuleHeader* header = openModule(moduleFolder() + "/" + m.file, m.entry, m.abi, m.size, m.host, failure);
        ASSERT_NE(header, nullptr) << m.file << ": " << failure;
        EXPECT_EQ(header->abiVersion, m.abi);
        EXPECT_EQ(header->tableSize, m.size);
    }
}

TEST(ModuleLoader, RefusesWhatIsNotAModuleOfThisBuild) {
    const std::string garbage = audiotest::writeFile("garbage.so", "this is not a shared object");
    const struct {
        const char* name;
        std::string path;
        const char* entry;
        uint32_t abi;
        size_t size;
        const char* reason;  // part of the failure text
    } cases[] = {
        {"missing", audiotest::workFolder() + "/absent.so", kFfmpegModuleEntry, kFfmpegModuleAbi, sizeof(FfmpegModule),
         "absent.so"},
        {"not_a_library", garbage, kFfmpegModuleEntry, kFfmpegModuleAbi, sizeof(FfmpegModule), "garbage.so"},
        {"without_the_entry", audiotest::addonPath("bass_aac.so"), kFfmpegModuleEntry, kFfmpegModuleAbi,
         sizeof(FfmpegModule), "has no tavrino_ffmpeg_module"},
        {"other_abi", IMPOSTOR_MODULE, kFfmpegModuleEntry, kFfmpegModuleAbi, sizeof(FfmpegModule), "another version"},
        {"short_table", IMPOSTOR_MODULE, kCurlModuleEntry, kCurlModuleAbi, sizeof(CurlModule), "another version"},
        {"no_table", IMPOSTOR_MODULE, "tavrino_empty_module", kCurlModuleAbi, sizeof(CurlModule), "another version"},
    };
    for (const auto& c : cases) {
        std::string failure;
        EXPECT_EQ(openModule(c.path, c.entry, c.abi, c.size, &kNoAddons, failure), nullptr) << c.name;
        EXPECT_NE(failure.find(c.reason), std::string::npos) << c.name << ": " << failure;
    }
}

TEST(ModuleLoader, TheFolderIsTheProgramsUnlessTheEnvironmentNamesOne) {
    const char* set = std::getenv("TAVRINO_MODULE_DIR");
    const std::optional<std::string> saved = set ? std::optional<std::string>(set) : std::nullopt;
    ::setenv("TAVRINO_MODULE_DIR", "/some/folder", 1);
    EXPECT_EQ(moduleFolder(), "/some/folder");
    for (const char* unset : {static_cast<const char*>(""), static_cast<const char*>(nullptr)}) {
        if (unset) ::setenv("TAVRINO_MODULE_DIR", unset, 1);
        else ::unsetenv("TAVRINO_MODULE_DIR");
        EXPECT_EQ(moduleFolder(), std::filesystem::read_symlink("/proc/self/exe").parent_path().string());
    }
    if (saved) ::setenv("TAVRINO_MODULE_DIR", saved->c_str(), 1);
}

}  // namespace
