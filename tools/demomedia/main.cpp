// Writes the demo level's music, ambience and closing video: Ogg Vorbis and
// Ogg Theora files synthesised from fixed formulas, so that running it again
// gives the same files.
//
//     zudemomedia <demo folder>
#include "OggEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = 22050;

// The same pseudo-random sequence on every run.
class Noise
{
public:
    float Next()
    {
        m_State = m_State * 1664525u + 1013904223u;
        return float((m_State >> 8) & 0xFFFF) / 32767.5f - 1.0f;
    }

private:
    uint32_t m_State = 12345u;
};

double NoteFrequency(int semitonesFromA4)
{
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

// A soft plucked tone: a sine with its octave, decaying.
void AddTone(std::vector<float>& out, double start, double length, double frequency, float loudness)
{
    const size_t first = size_t(start * kRate);
    const size_t count = size_t(length * kRate);
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = double(i) / kRate;
        const double attack = std::min(1.0, t / 0.02);
        const double decay = std::exp(-3.0 * t / length);
        const double wave = std::sin(2 * kPi * frequency * t) + 0.3 * std::sin(4 * kPi * frequency * t);
        out[first + i] += float(loudness * attack * decay * wave);
    }
}

// Sixteen seconds in A minor that loop seamlessly: a bass line of whole bars
// and a melody of quarter notes over it.
std::vector<float> Music()
{
    const double beat = 0.5;
    std::vector<float> out(size_t(16.0 * kRate), 0.0f);
    const int bass[8] = {-24, -28, -31, -26, -24, -29, -31, -24};
    const int melody[32] = {0, 3, 7, 3, 12, 7, 3, 7, -4, 0, 3, 0, 8, 3, 0, 3,
                            -2, 2, 5, 2, 10, 5, 2, 5, 0, 3, 7, 12, 7, 3, 0, -5};
    for (int bar = 0; bar < 8; ++bar)
        AddTone(out, bar * 4 * beat, 4 * beat, NoteFrequency(bass[bar]), 0.22f);
    for (int note = 0; note < 32; ++note)
        AddTone(out, note * beat, beat * 1.5, NoteFrequency(melody[note]), 0.16f);
    return out;
}

// Ten seconds of wind (smoothed noise that swells and falls) with a bird
// chirping now and then.
std::vector<float> Ambience()
{
    std::vector<float> out(size_t(10.0 * kRate), 0.0f);
    Noise noise;
    float smooth = 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        smooth += 0.02f * (noise.Next() - smooth);
        const double t = double(i) / kRate;
        // Whole cycles over the ten seconds, so the loop has no seam.
        const double swell = 0.6 + 0.4 * std::sin(2 * kPi * t / 5.0);
        out[i] = float(2.5 * smooth * swell);
    }
    const double chirps[4] = {1.2, 1.45, 6.3, 6.5};
    for (const double start : chirps) {
        const size_t first = size_t(start * kRate);
        for (size_t i = 0; i < size_t(0.12 * kRate); ++i) {
            const double t = double(i) / kRate;
            const double frequency = 2800.0 + 9000.0 * t;
            out[first + i] += float(0.15 * std::sin(kPi * t / 0.12) * std::sin(2 * kPi * frequency * t));
        }
    }
    return out;
}

// Three seconds: a sun rises over a dark blue sky into a warm one, above a
// green hill, with a chime when it clears the hill.
tools::ogg::Spec EndingVideo()
{
    tools::ogg::Spec spec;
    spec.width = 320;
    spec.height = 240;
    spec.fpsNumerator = 15;
    spec.fpsDenominator = 1;
    spec.frames = 45;
    spec.keyframeInterval = 15;
    spec.quality = 40;
    spec.pixel = [](int frame, int x, int y) {
        const double progress = frame / 44.0;
        tools::ogg::Yuv colour;
        const double sunX = 160.0, sunY = 200.0 - 130.0 * progress;
        const double hill = 180.0 + 20.0 * std::cos((x - 160.0) / 90.0);
        if (y > hill) {
            colour = {uint8_t(70 + 20 * progress), 100, 90}; // green hill
        } else if ((x - sunX) * (x - sunX) + (y - sunY) * (y - sunY) < 28.0 * 28.0) {
            colour = {220, 60, 160}; // yellow sun
        } else {
            const double warm = progress * (1.0 - y / 240.0);
            colour.y = uint8_t(40 + 120 * progress - 30 * (y / 240.0));
            colour.u = uint8_t(170 - 60 * warm);
            colour.v = uint8_t(120 + 50 * warm);
        }
        return colour;
    };
    spec.audioChannels = 1;
    spec.audioRate = kRate;
    spec.audio.assign(size_t(3.0 * kRate), 0.0f);
    AddTone(spec.audio, 1.6, 1.4, NoteFrequency(3), 0.3f);
    AddTone(spec.audio, 1.8, 1.2, NoteFrequency(7), 0.25f);
    AddTone(spec.audio, 2.0, 1.0, NoteFrequency(12), 0.2f);
    return spec;
}

bool Write(const std::string& path, const std::string& bytes)
{
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%s: %zu bytes\n", path.c_str(), bytes.size());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <demo folder>\n", argv[0]);
        return 2;
    }
    const std::string demo = argv[1];
    bool written = Write(demo + "/music/level1.ogg", tools::ogg::MakeVorbisOnly(1, kRate, Music()));
    written = Write(demo + "/sounds/level1_ambience.ogg", tools::ogg::MakeVorbisOnly(1, kRate, Ambience())) && written;
    written = Write(demo + "/video/level1_end.ogv", tools::ogg::MakeVideo(EndingVideo())) && written;
    return written ? 0 : 1;
}
