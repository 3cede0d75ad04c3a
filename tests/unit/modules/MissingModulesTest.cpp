// Without its modules the player still runs: every stream that needs FFmpeg or libcurl fails as
// an unplayable one would, and each missing module is reported once on stderr.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "AudioTestSupport.h"
#include "LoopbackServer.h"
#include "Stations.h"
#include "audio/Audio.h"

namespace {

// What the process writes to stderr between construction and text().
class StderrCapture {
public:
    explicit StderrCapture(std::string path) : path_(std::move(path)) {
        std::fflush(stderr);
        saved_ = ::dup(2);
        const int file = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(file, 2);
        ::close(file);
    }
    ~StderrCapture() { restore(); }
    std::string text() {
        restore();
        return audiotest::readFile(path_);
    }

private:
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }
    std::string path_;
    int saved_ = -1;
};

size_t occurrences(const std::string& text, const std::string& word) {
    size_t count = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
    return count;
}

// MP3, Ogg Vorbis and FLAC files need neither module: libmpg123, our Vorbis decoder and libFLAC
// decode them in the program itself.
TEST(MissingModules, StreamsThatNeedThemFailAsUnplayableAndEachIsReportedOnce) {
    const std::string empty = audiotest::workFolder() + "/no-modules";
    std::filesystem::create_directories(empty);
    ::setenv("TAVRINO_MODULE_DIR", empty.c_str(), 1);

    const std::string wav = audiotest::makeTone("tone.wav", 440, 0.5, "-c:a pcm_s16le");
    const std::string mp3 = audiotest::makeTone("tone.mp3", 440, 0.5, "-c:a libmp3lame -b:a 128k");
    const std::string ogg = audiotest::makeTone("tone.ogg", 440, 0.5, "-c:a libvorbis");
    const std::string flac = audiotest::makeTone("tone.flac", 440, 0.5, "-c:a flac");
    nettest::StationScript script;
    script.audio = audiotest::readFile(mp3);
    nettest::LoopbackServer server(nettest::station(script));
    const std::string port = std::to_string(server.port());

    const struct {
        const char* name;
        std::string address;
        int error;  // ERROR_OK: it plays
    } cases[] = {
        {"wav_file", wav, audio::ERROR_FILEFORM},
        {"mp3_file", mp3, audio::ERROR_OK},
        {"ogg_file", ogg, audio::ERROR_OK},
        {"flac_file", flac, audio::ERROR_OK},
        {"http_station", server.url("/live"), audio::ERROR_FILEOPEN},
        {"ftp_file", "ftp://127.0.0.1:" + port + "/tone.mp3", audio::ERROR_FILEOPEN},
        {"mms_station", "mms://127.0.0.1:" + port + "/live", audio::ERROR_FILEOPEN},
    };
    ASSERT_TRUE(audio::Init(-1, 44100, 0, nullptr, nullptr)) << audio::ErrorGetCode();
    ASSERT_NE(audio::PluginLoad(audiotest::addonPath("bassflac.so").c_str(), 0), 0u) << audio::ErrorGetCode();
    StderrCapture said(audiotest::workFolder() + "/stderr.txt");
    for (int attempt = 1; attempt <= 2; ++attempt) {
        for (const auto& c : cases) {
            const bool file = c.address.find("://") == std::string::npos;
            const audio::HSTREAM stream = file ? audio::StreamCreateFile(false, c.address.c_str(), 0, 0, 0)
                                               : audio::StreamCreateURL(c.address.c_str(), 0, 0, nullptr, nullptr);
            EXPECT_EQ(stream != 0, c.error == audio::ERROR_OK) << c.name;
            EXPECT_EQ(audio::ErrorGetCode(), c.error) << c.name << ", attempt " << attempt;
            if (stream) (void)audio::StreamFree(stream);
        }
    }
    const std::string text = said.text();
    (void)audio::PluginFree(0);
    (void)audio::Free();
    EXPECT_TRUE(server.heads().empty()) << "nothing was sent without the modules";
    EXPECT_EQ(occurrences(text, "tavrino-ffmpeg.so"), 1u) << text;
    EXPECT_EQ(occurrences(text, "tavrino-curl.so"), 1u) << text;
}

}  // namespace
