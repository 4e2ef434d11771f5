#include "platform/audio/Output.h"

#include <SDL.h>

namespace zu::platform::audio {

namespace {

// Frames per device callback: about 23 ms at 44.1 kHz.
constexpr Uint16 kDeviceFrames = 1024;
// SDL's driver that consumes the mix in time and plays it nowhere.
constexpr const char* kSilentDriver = "dummy";

} // namespace

void COutput::FillDevice(void* output, uint8_t* stream, int bytes)
{
    static_cast<COutput*>(output)->m_Mix(reinterpret_cast<float*>(stream), uint32_t(bytes) / (2 * sizeof(float)));
}

bool COutput::Open(uint32_t rate, MixFunction mix)
{
    Close();
    m_Mix = mix;
    if (TryOpen(rate))
        return true;
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    const bool opened = TryOpen(rate);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    return opened;
}

bool COutput::TryOpen(uint32_t rate)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    SDL_AudioSpec wanted{};
    wanted.freq = int(rate);
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = kDeviceFrames;
    wanted.callback = FillDevice;
    wanted.userdata = this;
    // No changes allowed: SDL converts our float stereo to whatever the device takes.
    m_Device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (m_Device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    const char* const driver = SDL_GetCurrentAudioDriver();
    m_Silent = driver == nullptr || SDL_strcmp(driver, kSilentDriver) == 0;
    SDL_PauseAudioDevice(m_Device, 0);
    return true;
}

void COutput::Close()
{
    if (m_Device == 0)
        return;
    SDL_CloseAudioDevice(m_Device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_Device = 0;
}

} // namespace zu::platform::audio
