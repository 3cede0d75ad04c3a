#include "AudioTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <thread>

namespace audiotest {

namespace fs = std::filesystem;

const std::string& workFolder() {
    static const std::string folder = [] {
        const char* home = std::getenv("TAVRINO_TEST_HOME");
        fs::path base = home ? fs::path(home) : fs::temp_directory_path();
        fs::path dir = base / ("audio-fixtures-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        static const std::string toRemove = dir.string();
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(toRemove, ignored);
        });
        return dir.string();
    }();
    return folder;
}

std::string makeFixture(const std::string& name, const std::string& lavfiSource, const std::string& codecArgs) {
    const std::string path = workFolder() + "/" + name;
    if (fs::exists(path)) return path;
    const std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i \"" + lavfiSource + "\" " + codecArgs +
                                " \"" + path + "\"";
    if (std::system(command.c_str()) != 0 || !fs::exists(path)) {
        ADD_FAILURE() << "could not make fixture: " << command;
        return path;
    }
    return path;
}

std::string makeTone(const std::string& name, int hz, double seconds, const std::string& codecArgs) {
    const std::string tags = " -metadata title=\"Tone " + std::to_string(hz) +
                             "\" -metadata artist=\"Tavrino Tests\" -metadata comment=\"made by ffmpeg\" ";
    return makeFixture(name,
                       "sine=frequency=" + std::to_string(hz) + ":sample_rate=44100:duration=" +
                           std::to_string(seconds),
                       tags + codecArgs);
}

std::string writeFile(const std::string& name, const std::string& bytes) {
    const std::string path = workFolder() + "/" + name;
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return path;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string addonPath(const std::string& file) {
    const char* bin = std::getenv("TAVRINO_BIN_DIR");
    return std::string(bin ? bin : ".") + "/pluginsbs/" + file;
}

Samples readWav(const std::string& path) {
    Samples s;
    const std::string bytes = readFile(path);
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0) return s;
    auto u32 = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    // Walk the chunks: other writers put more than "fmt " before "data".
    for (size_t at = 12; at + 8 <= bytes.size(); at += 8 + ((u32(at + 4) + 1) & ~1u)) {
        const std::string id = bytes.substr(at, 4);
        if (id == "fmt ") s.rate = int(u32(at + 12));
        if (id != "data") continue;
        const uint32_t declared = u32(at + 4);
        const size_t available = bytes.size() - at - 8;
        EXPECT_EQ(declared, available) << "the WAV header must tell the real data size";
        const int rate = s.rate;
        s = fromStereo16(bytes.substr(at + 8, std::min<size_t>(declared, available)), rate);
        break;
    }
    return s;
}

Samples fromStereo16(const std::string& bytes, int rate) {
    Samples s;
    s.rate = rate;
    s.left.resize(bytes.size() / 4);
    for (size_t i = 0; i < s.left.size(); ++i) {
        int16_t v;
        std::memcpy(&v, bytes.data() + i * 4, 2);
        s.left[i] = float(v) / 32768.0f;
    }
    return s;
}

namespace {
std::pair<size_t, size_t> window(const Samples& s, double from, double length) {
    const size_t begin = std::min(s.left.size(), size_t(std::max(0.0, from) * s.rate));
    const size_t end = std::min(s.left.size(), begin + size_t(length * s.rate));
    return {begin, end};
}
}  // namespace

double toneAmplitude(const Samples& s, double hz, double from, double length) {
    auto [begin, end] = window(s, from, length);
    if (end <= begin) return 0;
    const double w = 2.0 * std::numbers::pi * hz / s.rate;
    const double coeff = 2.0 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = begin; i < end; ++i) {
        const double v = s.left[i] + coeff * s1 - s2;
        s2 = s1;
        s1 = v;
    }
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    return 2.0 * std::sqrt(std::max(power, 0.0)) / double(end - begin);
}

double rms(const Samples& s, double from, double length) {
    auto [begin, end] = window(s, from, length);
    if (end <= begin) return 0;
    double sum = 0;
    for (size_t i = begin; i < end; ++i) sum += double(s.left[i]) * s.left[i];
    return std::sqrt(sum / double(end - begin));
}

bool waitUntilStopped(audio::DWORD handle, double timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (audio::ChannelIsActive(handle) != audio::ACTIVE_STOPPED) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

Samples render(const std::string& file, const std::function<void(audio::HSTREAM)>& setup) {
    static int serial = 0;
    const std::string wav = workFolder() + "/render-" + std::to_string(++serial) + ".wav";
    ::setenv("TAVRINO_AUDIO_OUTPUT", ("wav:" + wav).c_str(), 1);
    const bool initialized = audio::Init(-1, 44100, 0, nullptr, nullptr);
    ::setenv("TAVRINO_AUDIO_OUTPUT", "null", 1);
    EXPECT_TRUE(initialized) << audio::ErrorGetCode();
    const audio::HSTREAM stream = audio::StreamCreateFile(false, file.c_str(), 0, 0, 0);
    EXPECT_NE(stream, 0u) << file << " error " << audio::ErrorGetCode();
    if (setup) setup(stream);
    EXPECT_TRUE(audio::ChannelPlay(stream, false));
    EXPECT_TRUE(waitUntilStopped(stream));
    (void)audio::Free();
    return readWav(wav);
}

void useFastClock(double factor) { ::setenv("TAVRINO_AUDIO_SPEED", std::to_string(factor).c_str(), 1); }

}  // namespace audiotest
