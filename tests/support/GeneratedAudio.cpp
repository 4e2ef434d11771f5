#include "support/GeneratedAudio.h"

#include <cmath>

namespace zu::test::audio {

namespace {

void PutLe(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((value >> (8 * i)) & 0xFF));
}

int16_t To16(float value) { return int16_t(std::lrint(value * 32767.0f)); }
uint8_t To8(float value) { return uint8_t(std::lrint(value * 127.0f) + 128); }

} // namespace

std::string MakeWav(uint16_t channels, uint32_t rate, uint16_t bits, const std::vector<float>& values)
{
    const uint32_t dataBytes = uint32_t(values.size() * bits / 8);
    std::string out = "RIFF";
    PutLe(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    PutLe(out, 16, 4);
    PutLe(out, 1, 2); // PCM
    PutLe(out, channels, 2);
    PutLe(out, rate, 4);
    PutLe(out, rate * channels * bits / 8, 4);
    PutLe(out, channels * bits / 8, 2);
    PutLe(out, bits, 2);
    out += "data";
    PutLe(out, dataBytes, 4);
    for (const float value : values) {
        if (bits == 8)
            PutLe(out, To8(value), 1);
        else
            PutLe(out, uint16_t(To16(value)), 2);
    }
    return out;
}

std::vector<float> Quantise(uint16_t bits, const std::vector<float>& values)
{
    std::vector<float> out;
    for (const float value : values)
        out.push_back(bits == 8 ? (float(To8(value)) - 128.0f) / 128.0f : float(To16(value)) / 32768.0f);
    return out;
}

std::vector<float> Sine(double frequency, uint32_t rate, uint32_t frames, float amplitude, uint32_t channels)
{
    std::vector<float> out;
    for (uint32_t i = 0; i < frames; ++i) {
        // Started off zero so that no frame sits exactly on a crossing.
        const float value = amplitude * float(std::sin(2.0 * M_PI * frequency * i / rate + 0.3));
        for (uint32_t c = 0; c < channels; ++c)
            out.push_back(value);
    }
    return out;
}

std::vector<float> Ramp(uint32_t frames)
{
    std::vector<float> out;
    for (uint32_t i = 0; i < frames; ++i)
        out.push_back(float(i) / float(frames));
    return out;
}

int CountRisingCrossings(const std::vector<float>& stereo, int side)
{
    int count = 0;
    for (size_t i = 2 + side; i < stereo.size(); i += 2)
        if (stereo[i - 2] < 0.0f && stereo[i] >= 0.0f)
            ++count;
    return count;
}

double Energy(const std::vector<float>& stereo, int side)
{
    double sum = 0.0;
    for (size_t i = side; i < stereo.size(); i += 2)
        sum += double(stereo[i]) * stereo[i];
    return sum;
}

std::vector<float> Side(const std::vector<float>& stereo, int side)
{
    std::vector<float> out;
    for (size_t i = side; i < stereo.size(); i += 2)
        out.push_back(stereo[i]);
    return out;
}

} // namespace zu::test::audio
