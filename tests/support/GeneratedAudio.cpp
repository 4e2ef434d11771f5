/*
 * Builds WAVE files in memory from float samples and predicts the values a decoder gives back for
 * them. MakeWav and Quantise round through the same helpers, so a test can compare decoded sound
 * with Quantise's result instead of the unrounded input. Sine and Ramp make input values, while
 * the measuring functions walk interleaved stereo in steps of two, starting at the chosen side.
 */
#include "support/GeneratedAudio.h"

#include <cmath>
#include <cstring>

namespace zu::test::audio {

namespace {

// Writes the lowest byte first and drops what lies above `bytes`: 0x1234 in two bytes becomes 34
// 12.
void PutLe(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((value >> (8 * i)) & 0xFF));
}

// Input must lie in -1..1; the scale of 32767 keeps 1.0 within range.
int16_t To16(float value) { return int16_t(std::lrint(value * 32767.0f)); }
// 8-bit WAVE samples are unsigned around 128: -1 becomes 1, 0 becomes 128 and 1 becomes 255.
uint8_t To8(float value) { return uint8_t(std::lrint(value * 127.0f) + 128); }

// An integer sample of 24 or 32 bits.
int32_t ToWide(float value, uint16_t bits)
{
    // Worked in double because a float cannot hold the 32-bit maximum, 2147483647, exactly.
    return int32_t(std::llrint(double(value) * double((int64_t(1) << (bits - 1)) - 1)));
}

// The integer a value is stored as, and the library's reading of it.
uint32_t Encode(float value, uint16_t bits)
{
    if (bits == 8)
        return To8(value);
    if (bits == 16)
        return uint16_t(To16(value));
    // A negative 24-bit sample is sign-extended here; PutLe later drops the top byte.
    return uint32_t(ToWide(value, bits));
}

// Divides by a full power of two although encoding scaled by one less, so 1.0 comes back as
// 127/128 at 8 bits and 32767/32768 at 16.
float Decode(float value, uint16_t bits)
{
    if (bits == 8)
        return (float(To8(value)) - 128.0f) / 128.0f;
    if (bits == 16)
        return float(To16(value)) / 32768.0f;
    return float(ToWide(value, bits)) / float(int64_t(1) << (bits - 1));
}

// Format tags of the WAVE header. The extensible tag only announces that the real one stands in
// the sub-format field.
constexpr uint16_t kTagPcm = 1;
constexpr uint16_t kTagFloat = 3;
constexpr uint16_t kTagExtensible = 0xFFFE;
// The sub-format GUID after its two-byte tag.
constexpr char kSubFormatSuffix[] = "\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71";

} // namespace

std::string MakeWav(const WavForm& form, const std::vector<float>& values)
{
    const uint16_t bits = form.isFloat ? 32 : form.bits;
    const uint16_t tag = form.isFloat ? kTagFloat : kTagPcm;
    const uint32_t frames = form.channels ? uint32_t(values.size() / form.channels) : 0;
    std::string format;
    PutLe(format, form.extensible ? kTagExtensible : tag, 2);
    PutLe(format, form.channels, 2);
    PutLe(format, form.rate, 4);
    // Bytes per second, then bytes per frame: 44100 Hz, 2 channels and 16 bits give 176400 and 4.
    PutLe(format, form.rate * form.channels * bits / 8, 4);
    PutLe(format, form.channels * bits / 8, 2);
    PutLe(format, bits, 2);
    if (form.extensible) {
        // Counts the bytes that follow: 2 for the valid bits, 4 for the mask and 16 for the GUID.
        PutLe(format, 22, 2); // extension size
        PutLe(format, bits, 2); // valid bits
        PutLe(format, form.channelMask, 4);
        PutLe(format, tag, 2);
        // The suffix contains zero bytes, so its length comes from sizeof, less the terminator.
        format.append(kSubFormatSuffix, sizeof(kSubFormatSuffix) - 1);
    } else if (form.isFloat) {
        PutLe(format, 0, 2); // extension size
    }
    std::string samples;
    for (const float value : values) {
        if (form.isFloat) {
            uint32_t word;
            // Copies the bit pattern, so float values outside -1..1 survive unchanged.
            std::memcpy(&word, &value, sizeof(word));
            PutLe(samples, word, 4);
        } else {
            PutLe(samples, Encode(value, bits), bits / 8);
        }
    }

    std::string chunks = "fmt ";
    PutLe(chunks, uint32_t(format.size()), 4);
    chunks += format;
    if (form.isFloat) {
        chunks += "fact";
        PutLe(chunks, 4, 4);
        PutLe(chunks, frames, 4);
    }
    chunks += "data";
    PutLe(chunks, uint32_t(samples.size()), 4);
    chunks += samples;
    std::string out = "RIFF";
    // The RIFF size leaves out its own 8-byte header but includes "WAVE": two mono 16-bit samples
    // make 36 bytes of chunks, hence 40.
    PutLe(out, uint32_t(4 + chunks.size()), 4);
    return out + "WAVE" + chunks;
}

std::string MakeWav(uint16_t channels, uint32_t rate, uint16_t bits, const std::vector<float>& values)
{
    WavForm form;
    form.channels = channels;
    form.rate = rate;
    form.bits = bits;
    return MakeWav(form, values);
}

std::vector<float> Quantise(const WavForm& form, const std::vector<float>& values)
{
    if (form.isFloat)
        return values;
    std::vector<float> out;
    for (const float value : values)
        out.push_back(Decode(value, form.bits));
    return out;
}

std::vector<float> Quantise(uint16_t bits, const std::vector<float>& values)
{
    WavForm form;
    form.bits = bits;
    return Quantise(form, values);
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
    // The last value stays below 1: four frames give 0, 0.25, 0.5 and 0.75.
    for (uint32_t i = 0; i < frames; ++i)
        out.push_back(float(i) / float(frames));
    return out;
}

int CountRisingCrossings(const std::vector<float>& stereo, int side)
{
    int count = 0;
    // Starts at the second frame so that a previous one exists. Zero counts as risen: -0.1, 0, 0.1
    // is one crossing, not two.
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
