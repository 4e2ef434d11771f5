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
    // Whether the open output reaches a sound device: false on SDL's dummy
    // driver, which takes the mix into silence, and while closed.
    bool HasSoundDevice() const { return m_Device != 0 && !m_Silent; }

private:
    bool TryOpen(uint32_t rate);
    static void FillDevice(void* output, uint8_t* stream, int bytes);

    uint32_t m_Device = 0;
    bool m_Silent = false;
    MixFunction m_Mix = nullptr;
};

} // namespace zu::platform::audio
