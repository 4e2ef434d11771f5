#pragma once
// The SDL2 audio device that plays the mix. Where the system's default
// output does not open (a machine without a sound card), SDL's "dummy"
// driver takes the mix instead, so the library behaves the same, silently.
#include <cstdint>

namespace zu::platform::audio {

// Fills `frames` interleaved stereo float frames; called on SDL's audio thread.
using MixFunction = void (*)(float* out, uint32_t frames);

class COutput
{
public:
    ~COutput() { Close(); }

    bool Open(uint32_t rate, MixFunction mix);
    // Waits for the device's thread to leave the mix function: the caller must
    // not hold anything that function takes.
    void Close();

private:
    bool TryOpen(uint32_t rate);
    static void FillDevice(void* output, uint8_t* stream, int bytes);

    uint32_t m_Device = 0;
    MixFunction m_Mix = nullptr;
};

} // namespace zu::platform::audio
