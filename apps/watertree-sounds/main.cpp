// watertree-sounds: writes the game's sounds, small mono WAV files made from a few sine
// tones and a little noise, into the folder it is given. The build runs it, so the sounds
// are made here and need no file of anyone else's.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kTau = 2.0 * std::numbers::pi;

using Samples = std::vector<double>;

Samples silence(double seconds) { return Samples(static_cast<std::size_t>(seconds * kRate), 0.0); }

double noteHz(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// A soft bell: a sine and its octave, a quick attack and an exponential decay, added at `at`.
void bell(Samples& out, double at, double hz, double seconds, double gain, double decay = 6.0) {
    const auto start = static_cast<std::size_t>(at * kRate);
    const auto n = static_cast<std::size_t>(seconds * kRate);
    for (std::size_t i = 0; i < n && start + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double attack = std::min(1.0, t / 0.008);
        const double release = std::min(1.0, (seconds - t) / 0.02);
        const double env = attack * release * std::exp(-decay * t);
        out[start + i] += gain * env * (std::sin(kTau * hz * t) + 0.25 * std::sin(kTau * 2.0 * hz * t));
    }
}

// A tone whose pitch slides from `fromHz` to `toHz`.
void slide(Samples& out, double at, double fromHz, double toHz, double seconds, double gain, double decay) {
    const auto start = static_cast<std::size_t>(at * kRate);
    const auto n = static_cast<std::size_t>(seconds * kRate);
    double phase = 0;
    for (std::size_t i = 0; i < n && start + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double hz = fromHz + (toHz - fromHz) * (t / seconds);
        phase += kTau * hz / kRate;
        const double env = std::min(1.0, t / 0.005) * std::min(1.0, (seconds - t) / 0.015) * std::exp(-decay * t);
        out[start + i] += gain * env * std::sin(phase);
    }
}

// Rushing water: noise through a one-pole low-pass, swelling and fading.
void rush(Samples& out, double at, double seconds, double gain) {
    const auto start = static_cast<std::size_t>(at * kRate);
    const auto n = static_cast<std::size_t>(seconds * kRate);
    std::uint32_t seed = 12345;
    double low = 0;
    for (std::size_t i = 0; i < n && start + i < out.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double white = static_cast<double>(seed >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
        low += 0.12 * (white - low);
        const double t = static_cast<double>(i) / seconds / kRate;
        const double env = std::sin(std::numbers::pi * std::min(1.0, t)) * (1.0 - 0.5 * t);
        out[start + i] += gain * env * low;
    }
}

bool writeWav(const std::filesystem::path& file, const Samples& samples) {
    std::ofstream f(file, std::ios::binary);
    if (!f) return false;
    const auto put32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) f.put(static_cast<char>((v >> (8 * i)) & 0xff)); };
    const auto put16 = [&](std::uint16_t v) { f.put(static_cast<char>(v & 0xff)); f.put(static_cast<char>(v >> 8)); };
    const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
    f.write("RIFF", 4);
    put32(36 + bytes);
    f.write("WAVEfmt ", 8);
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(kRate);
    put32(kRate * 2);
    put16(2);
    put16(16);
    f.write("data", 4);
    put32(bytes);
    for (double s : samples) {
        const double clipped = std::max(-1.0, std::min(1.0, s));
        put16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(clipped * 32000.0))));
    }
    return static_cast<bool>(f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: watertree-sounds FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);

    std::vector<std::pair<std::string, Samples>> sounds;
    {  // a drop drunk: a small rising bloop
        Samples s = silence(0.11);
        slide(s, 0, 520, 980, 0.1, 0.45, 18);
        sounds.emplace_back("drink", std::move(s));
    }
    {  // the water let go: a rush with a low gurgle under it
        Samples s = silence(0.6);
        rush(s, 0, 0.6, 0.9);
        slide(s, 0.02, 180, 120, 0.3, 0.25, 6);
        sounds.emplace_back("release", std::move(s));
    }
    {  // the win: a rising arpeggio that rings out on its top note
        Samples s = silence(1.3);
        const int notes[] = {3, 7, 10, 15};  // C5 E5 G5 C6
        for (int i = 0; i < 4; ++i) bell(s, 0.11 * i, noteHz(notes[i]), i == 3 ? 0.85 : 0.3, 0.3, i == 3 ? 3.0 : 8.0);
        bell(s, 0.44, noteHz(10), 0.8, 0.12, 3.5);
        bell(s, 0.44, noteHz(7), 0.8, 0.12, 3.5);
        sounds.emplace_back("win", std::move(s));
    }
    {  // the miss: two falling notes, softly
        Samples s = silence(0.75);
        slide(s, 0, noteHz(-2), noteHz(-4), 0.28, 0.35, 3);
        slide(s, 0.3, noteHz(-5), noteHz(-9), 0.42, 0.35, 3);
        sounds.emplace_back("miss", std::move(s));
    }
    {  // a button: a short tick
        Samples s = silence(0.05);
        bell(s, 0, 1320, 0.05, 0.3, 60);
        sounds.emplace_back("button", std::move(s));
    }
    {  // the menu: a quiet four-second loop of soft notes that ring out inside it
        Samples s = silence(4.0);
        const int tune[] = {-9, -2, 3, -2, -5, 0, 5, 0};  // a calm pentatonic figure
        for (int i = 0; i < 8; ++i) bell(s, 0.5 * i, noteHz(tune[i]), 0.48, 0.16, 5);
        bell(s, 0.0, noteHz(-21), 1.9, 0.08, 1.5);
        bell(s, 2.0, noteHz(-16), 1.9, 0.08, 1.5);
        sounds.emplace_back("menu", std::move(s));
    }
    for (const auto& [name, samples] : sounds) {
        if (!writeWav(folder / (name + ".wav"), samples)) {
            std::fprintf(stderr, "watertree-sounds: cannot write %s\n", (folder / (name + ".wav")).string().c_str());
            return 1;
        }
    }
    return 0;
}
