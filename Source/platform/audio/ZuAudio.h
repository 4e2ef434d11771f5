/*
 * ZuAudio: the engine's small audio library.
 *
 * Built as the shared object "libzuaudio.so"; the engine does not link it but
 * opens it at run time (see loader/AudioLibrary.h), so a machine without it
 * still runs, silently.
 *
 * What it offers: samples decoded once into memory and played on several
 * channels at once; streams that decode a file held in the caller's memory
 * while they play; push streams fed with 32-bit float frames by the caller.
 * Every playing thing is a channel with frequency, volume and pan attributes,
 * play / pause / stop, looping, and a position and length in bytes or seconds.
 * Files may be RIFF WAVE (integer PCM of 8, 16, 24 or 32 bits, or 32-bit
 * float, with the plain or the extensible header; more than two channels are
 * mixed down to stereo) or Ogg Vorbis (mono or stereo).
 *
 * Everything is mixed in float to stereo at the rate given to ZA_Init and sent
 * to an SDL2 audio device; when none opens, SDL's "dummy" driver takes the
 * mix, in time and into silence (ZA_HasSoundDevice tells). Opened with
 * ZA_DEVICE_NONE, no device is used and the caller pulls the mix itself with
 * ZA_MixFrames (tests do, to get exact frames without timing).
 *
 * Threads: every call may come from any thread; the library locks its state
 * against the device's mixing thread. Errors: each call records its outcome,
 * which ZA_ErrorGetCode returns on the same thread.
 */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ZA_API __attribute__((visibility("default")))

/* A sample, a sample's channel or a stream; 0 is never a valid handle. */
typedef uint32_t ZA_Handle;

/* Error codes returned by ZA_ErrorGetCode. */
enum
{
    ZA_OK = 0,
    ZA_ERROR_MEMORY = 1,           /* out of memory */
    ZA_ERROR_NOT_INITIALISED = 2,  /* ZA_Init has not succeeded */
    ZA_ERROR_ALREADY = 3,          /* ZA_Init called twice */
    ZA_ERROR_HANDLE = 4,           /* unknown or freed handle, or one of the wrong kind */
    ZA_ERROR_FORMAT = 5,           /* data is no WAVE or Ogg Vorbis file this library plays, or a push stream lacks ZA_FLAG_FLOAT */
    ZA_ERROR_PARAMETER = 6,        /* an argument out of its range */
    ZA_ERROR_NO_CHANNEL = 7,       /* every playback of the sample is taken */
    ZA_ERROR_DEVICE = 8,           /* no output device could be opened */
    ZA_ERROR_POSITION = 9,         /* position beyond the end */
    ZA_ERROR_NOT_AVAILABLE = 10,   /* the value does not exist for this channel (push stream length) */
    ZA_ERROR_NOT_PLAYING = 11      /* pausing a channel that is stopped */
};

/* ZA_Init devices. */
enum
{
    ZA_DEVICE_NONE = 0,    /* no output: the caller pulls the mix with ZA_MixFrames */
    ZA_DEVICE_DEFAULT = 1  /* the system's default output, else SDL's dummy driver */
};

/* Flags of samples, streams and channels. */
enum
{
    ZA_FLAG_LOOP = 0x4,    /* start again at the end instead of stopping */
    ZA_FLAG_FLOAT = 0x100  /* push stream of 32-bit float frames (required by ZA_StreamCreate) */
};

/* Channel attributes. */
enum
{
    ZA_ATTRIBUTE_FREQUENCY = 1, /* playback rate in Hz (0 holds the channel still, silent) */
    ZA_ATTRIBUTE_VOLUME = 2,    /* 0..1 */
    ZA_ATTRIBUTE_PAN = 3        /* -1 (left only) .. 0 (both at full level) .. 1 (right only) */
};

/* Position and length units: ZA_POSITION_BYTE is the only one. A channel's
 * bytes count frames of its own format: 16-bit integers per channel for
 * samples and file streams (whatever the file holds), 32-bit floats for push
 * streams. Seconds convert at the data's own rate, not the frequency attribute. */
enum
{
    ZA_POSITION_BYTE = 0
};

/* ZA_ChannelIsActive results. */
enum
{
    ZA_ACTIVE_STOPPED = 0, /* never played, stopped, ended, or not a valid handle */
    ZA_ACTIVE_PLAYING = 1, /* playing (a push stream whose queue ran dry still counts) */
    ZA_ACTIVE_PAUSED = 2
};

/* ZA_ChannelFlags' result on error. */
#define ZA_FLAGS_ERROR 0xFFFFFFFFu

typedef struct ZA_SampleInfo
{
    uint32_t frequency;   /* the file's own rate, Hz */
    uint32_t channels;    /* 1 or 2 (as played, after any mixing down) */
    int64_t length;       /* bytes, see ZA_POSITION_BYTE */
    uint32_t maxPlays;    /* simultaneous playbacks */
    uint32_t flags;       /* ZA_FLAG_* given at load */
} ZA_SampleInfo;

typedef struct ZA_ChannelInfo
{
    uint32_t frequency;   /* the data's own rate, Hz (not the frequency attribute) */
    uint32_t channels;    /* 1 or 2 */
    uint32_t flags;       /* current ZA_FLAG_* */
    ZA_Handle sample;     /* the sample a sample channel plays, else 0 */
} ZA_ChannelInfo;

/* Library. */
ZA_API int32_t ZA_Init(int32_t device, uint32_t frequency); /* 1 on success; frequency 8000..192000 */
ZA_API int32_t ZA_Stop(void);  /* stops every channel (as ZA_ChannelStop); the output stays open */
ZA_API int32_t ZA_Free(void);  /* closes the output and frees every handle */
ZA_API int32_t ZA_ErrorGetCode(void);
/* 1 when the mix reaches a sound device; 0 when SDL's dummy driver takes it
 * (no sound device: it plays into silence), with ZA_DEVICE_NONE, and before
 * ZA_Init or after ZA_Free. Records no error. */
ZA_API int32_t ZA_HasSoundDevice(void);
/* Mixes the next `frames` stereo frames (interleaved left, right) into `out`, overwriting it. */
ZA_API int32_t ZA_MixFrames(float* out, uint32_t frames);

/* Samples: the file is decoded at once; the caller may release `data` on return. */
ZA_API ZA_Handle ZA_SampleLoad(const void* data, uint32_t length, uint32_t maxPlays, uint32_t flags);
ZA_API int32_t ZA_SampleFree(ZA_Handle sample); /* also frees its channels */
ZA_API int32_t ZA_SampleGetInfo(ZA_Handle sample, ZA_SampleInfo* info);
/* A channel playing the sample. When all maxPlays are taken, a stopped or ended
 * one is reused, else the one started longest ago (its handle becomes invalid),
 * unless onlyNew is set: then ZA_ERROR_NO_CHANNEL. */
ZA_API ZA_Handle ZA_SampleGetChannel(ZA_Handle sample, int32_t onlyNew);

/* Streams: a stream is its own channel. */
/* Push stream; flags must hold ZA_FLAG_FLOAT; channels 1 or 2. */
ZA_API ZA_Handle ZA_StreamCreate(uint32_t frequency, uint32_t channels, uint32_t flags);
/* Queues interleaved float frames (bytes a multiple of the frame size);
 * returns the bytes now queued, or -1. */
ZA_API int64_t ZA_StreamPutData(ZA_Handle stream, const void* data, uint32_t bytes);
/* Decodes while it plays from `data`, which must stay valid until ZA_StreamFree. */
ZA_API ZA_Handle ZA_StreamCreateMemory(const void* data, uint32_t length, uint32_t flags);
ZA_API int32_t ZA_StreamFree(ZA_Handle stream);

/* Channels: a sample's channel or a stream; the length and the conversions
 * also take a sample handle. */
ZA_API int32_t ZA_ChannelGetInfo(ZA_Handle handle, ZA_ChannelInfo* info);
ZA_API double ZA_ChannelBytesToSeconds(ZA_Handle handle, int64_t bytes);    /* -1 on error */
ZA_API int64_t ZA_ChannelSecondsToBytes(ZA_Handle handle, double seconds);  /* whole frames; -1 on error */
ZA_API int64_t ZA_ChannelGetLength(ZA_Handle handle, uint32_t mode);        /* -1 on error */
/* Stops; a sample channel is freed (its handle becomes invalid), a stream keeps its position. */
ZA_API int32_t ZA_ChannelStop(ZA_Handle channel);
ZA_API int32_t ZA_ChannelGetAttribute(ZA_Handle channel, uint32_t attribute, float* value);
ZA_API int32_t ZA_ChannelSetAttribute(ZA_Handle channel, uint32_t attribute, float value); /* clamped */
/* Plays from the start when restart is set or the channel had ended, else
 * from where it stopped or paused. Restart does not touch a push stream's queue. */
ZA_API int32_t ZA_ChannelPlay(ZA_Handle channel, int32_t restart);
ZA_API int32_t ZA_ChannelPause(ZA_Handle channel);
ZA_API uint32_t ZA_ChannelIsActive(ZA_Handle channel);
ZA_API int64_t ZA_ChannelGetPosition(ZA_Handle channel, uint32_t mode);    /* -1 on error */
/* On a push stream, drops the queue and counts on from `position`. */
ZA_API int32_t ZA_ChannelSetPosition(ZA_Handle channel, int64_t position, uint32_t mode);
/* Sets the flags of `mask` to those of `flags` (only ZA_FLAG_LOOP can change);
 * returns the flags now in force, or ZA_FLAGS_ERROR. */
ZA_API uint32_t ZA_ChannelFlags(ZA_Handle channel, uint32_t flags, uint32_t mask);

#ifdef __cplusplus
}
#endif
