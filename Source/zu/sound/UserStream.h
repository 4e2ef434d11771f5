#pragma once
// Push streams of 32-bit float frames over the audio library, for sound that
// the program makes itself while it plays (a video's soundtrack). A stream is
// a handle that the caller creates, feeds, plays and destroys.
#include <cstdint>

namespace zu::sound {

// A stream of `channels` (1 or 2) interleaved float channels at `freq` Hz; 0 on failure.
int UserStreamCreate(int freq, int channels);
// Queues `bytes` bytes of interleaved floats; the bytes now queued, or -1.
int64_t UserStreamPutData(int handle, const void* data, int bytes);
void UserStreamPlay(int handle, bool restart);
void UserStreamPause(int handle);
// volume 0..100.
void UserStreamSetVolume(int handle, float volume);
void UserStreamDestroy(int handle);
// Drops what is queued and counts on from `seconds`.
void UserStreamSetPosition(int handle, float seconds);
float UserStreamGetPosition(int handle);

} // namespace zu::sound
