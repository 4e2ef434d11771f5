"""What both demo generators share: the source-over of a colour on a pixel,
and the file writers (PNG through zlib, WAVE through `wave`, and a byte file
with its folders made on the way)."""
import os
import struct
import wave
import zlib


def over(colour, dst):
    """A colour (r, g, b, a) drawn over the pixel dst, straight (not
    premultiplied) alpha: the new pixel as four ints, or None where both are
    fully transparent and the pixel stays."""
    r, g, b, a = colour
    if a >= 255:
        return [r, g, b, 255]
    sa = a / 255.0
    da = dst[3] / 255.0
    oa = sa + da * (1 - sa)
    if oa <= 0:
        return None
    return [int(round((c * sa + d * da * (1 - sa)) / oa)) for c, d in zip((r, g, b), dst[:3])] + \
        [int(round(oa * 255))]


def save(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)


def png_bytes(width, height, raw, colour_type):
    """A PNG of filtered rows (each led by its filter byte 0), 8 bits per
    channel; colour type 2 is RGB, 6 is RGBA."""

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + \
        chunk(b"IEND", b"")


def write_wav(path, samples, rate):
    """Mono 16-bit samples from floats in [-1, 1]."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples))
