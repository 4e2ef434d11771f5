#!/usr/bin/env python3
"""Draws the pictures and sound effects of the demo's level "level1".

Python 3 standard library only: PNG through zlib, WAVE through `wave`.
Every shape comes from fixed formulas, so running it again writes the same
files.  The music, ambience and closing video are Ogg files written by the
C++ program `zudemomedia` (tools/demomedia).

    python3 tools/demogen/level.py [demo folder]
"""
import math
import os
import sys

import files


class Canvas:
    """An RGBA picture with a few filled shapes; colours are (r, g, b, a)."""

    def __init__(self, width, height, colour=(0, 0, 0, 0)):
        self.width = width
        self.height = height
        self.pixels = bytearray(bytes(colour) * (width * height))

    def put(self, x, y, colour):
        """Draws the colour over the pixel (straight, not premultiplied, alpha)."""
        if 0 <= x < self.width and 0 <= y < self.height:
            i = (y * self.width + x) * 4
            out = files.over(colour, self.pixels[i:i + 4])
            if out is not None:
                self.pixels[i:i + 4] = bytes(out)

    def rect(self, x0, y0, x1, y1, colour):
        x0, x1 = max(0, int(x0)), min(self.width, int(x1))
        row = bytes(colour) * max(0, x1 - x0)
        if colour[3] == 255:
            for y in range(max(0, int(y0)), min(self.height, int(y1))):
                i = (y * self.width + x0) * 4
                self.pixels[i:i + len(row)] = row
        else:
            for y in range(max(0, int(y0)), min(self.height, int(y1))):
                for x in range(x0, x1):
                    self.put(x, y, colour)

    def vertical_gradient(self, x0, y0, x1, y1, top, bottom):
        for y in range(int(y0), int(y1)):
            t = (y - y0) / max(1, (y1 - y0 - 1))
            colour = tuple(int(top[c] + (bottom[c] - top[c]) * t) for c in range(4))
            self.rect(x0, y, x1, y + 1, colour)

    def ellipse(self, cx, cy, rx, ry, colour):
        for y in range(int(cy - ry), int(cy + ry) + 1):
            dy = (y - cy) / ry
            if abs(dy) > 1:
                continue
            half = rx * math.sqrt(1 - dy * dy)
            self.rect(round(cx - half), y, round(cx + half), y + 1, colour)

    def polygon(self, points, colour):
        ys = [p[1] for p in points]
        for y in range(int(min(ys)), int(max(ys)) + 1):
            crossings = []
            for i, (ax, ay) in enumerate(points):
                bx, by = points[(i + 1) % len(points)]
                if (ay <= y + 0.5 < by) or (by <= y + 0.5 < ay):
                    crossings.append(ax + (y + 0.5 - ay) * (bx - ax) / (by - ay))
            crossings.sort()
            for a, b in zip(crossings[0::2], crossings[1::2]):
                self.rect(round(a), y, round(b), y + 1, colour)

    def line(self, x0, y0, x1, y1, width, colour):
        steps = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for s in range(steps + 1):
            t = s / steps
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            self.rect(round(x - width / 2), round(y - width / 2), round(x + width / 2), round(y + width / 2), colour)

    def star(self, cx, cy, outer, inner, colour, points=5, turn=-math.pi / 2):
        corners = []
        for i in range(points * 2):
            radius = outer if i % 2 == 0 else inner
            angle = turn + i * math.pi / points
            corners.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
        self.polygon(corners, colour)

    def digit_dots(self, cx, cy, count, radius, colour):
        """1, 2 or 3 dots in a row: the tiles' numbers without a font."""
        spacing = radius * 3
        start = cx - spacing * (count - 1) / 2
        for i in range(count):
            self.ellipse(start + i * spacing, cy, radius, radius, colour)

    def png(self, path, opaque=False):
        if opaque:
            raw = bytearray()
            for y in range(self.height):
                raw.append(0)
                row = self.pixels[y * self.width * 4:(y + 1) * self.width * 4]
                rgb = bytearray(self.width * 3)
                rgb[0::3], rgb[1::3], rgb[2::3] = row[0::4], row[1::4], row[2::4]
                raw += rgb
            colour_type = 2
        else:
            raw = bytearray()
            for y in range(self.height):
                raw.append(0)
                raw += self.pixels[y * self.width * 4:(y + 1) * self.width * 4]
            colour_type = 6

        files.save(path, files.png_bytes(self.width, self.height, raw, colour_type))


# Colours.
WALL_TOP, WALL_BOTTOM = (196, 170, 132, 255), (160, 130, 96, 255)
FLOOR_TOP, FLOOR_BOTTOM = (120, 78, 46, 255), (84, 52, 30, 255)
DARK_WOOD, WOOD, LIGHT_WOOD = (72, 44, 26, 255), (110, 70, 40, 255), (150, 104, 62, 255)
GOLD, DARK_GOLD = (242, 196, 60, 255), (170, 124, 30, 255)
SKY_TOP, SKY_BOTTOM = (90, 150, 220, 255), (180, 215, 245, 255)
KEY_OUTLINE, KEY_STEEL, KEY_SHINE = (28, 30, 40, 255), (200, 212, 228, 255), (245, 250, 255, 255)


def room(canvas):
    """The main room, 1024 × 768: wall, floor, window, cabinet, table, door."""
    canvas.vertical_gradient(0, 0, 1024, 520, WALL_TOP, WALL_BOTTOM)
    for x in range(0, 1024, 64):
        canvas.rect(x, 0, x + 6, 520, (186, 158, 120, 255))
    canvas.vertical_gradient(0, 520, 1024, 768, FLOOR_TOP, FLOOR_BOTTOM)
    for y in range(540, 768, 38):
        canvas.rect(0, y, 1024, y + 3, (70, 44, 24, 255))
    canvas.rect(0, 508, 1024, 524, DARK_WOOD)
    # Window with a sky and a hill.
    canvas.rect(290, 80, 560, 330, DARK_WOOD)
    canvas.vertical_gradient(304, 94, 546, 316, SKY_TOP, SKY_BOTTOM)
    for y in range(270, 316):
        half = 220 * math.sqrt(max(0.0, 1 - ((y - 360) / 90) ** 2))
        canvas.rect(max(304, 425 - half), y, min(546, 425 + half), y + 1, (90, 150, 80, 255))
    canvas.rect(304, 316, 546, 330, DARK_WOOD)
    canvas.rect(418, 94, 432, 316, DARK_WOOD)
    canvas.rect(304, 198, 546, 210, DARK_WOOD)
    # Cabinet on the left: the close-up opens from it.
    canvas.rect(60, 300, 240, 620, DARK_WOOD)
    canvas.rect(72, 312, 146, 600, WOOD)
    canvas.rect(154, 312, 228, 600, WOOD)
    canvas.ellipse(138, 456, 6, 6, GOLD)
    canvas.ellipse(162, 456, 6, 6, GOLD)
    canvas.rect(50, 290, 250, 304, LIGHT_WOOD)
    # Table in the middle.
    canvas.rect(360, 440, 660, 458, LIGHT_WOOD)
    canvas.rect(380, 458, 396, 640, WOOD)
    canvas.rect(624, 458, 640, 640, WOOD)
    # Rug under the table.
    canvas.ellipse(510, 690, 260, 50, (140, 40, 50, 255))
    canvas.ellipse(510, 690, 220, 38, (170, 70, 70, 255))
    # Door frame on the right (the door itself is a group of two pictures).
    canvas.rect(740, 170, 920, 524, DARK_WOOD)
    canvas.rect(756, 186, 904, 524, (40, 26, 16, 255))


def door(open_):
    """The door leaf, 140 × 330: shut, or open showing the garden beyond."""
    canvas = Canvas(148, 338)
    if open_:
        canvas.vertical_gradient(0, 0, 148, 250, SKY_TOP, SKY_BOTTOM)
        canvas.vertical_gradient(0, 250, 148, 338, (100, 170, 80, 255), (60, 120, 50, 255))
        canvas.ellipse(100, 60, 22, 22, (255, 230, 120, 255))
        canvas.rect(0, 0, 22, 338, WOOD)
        canvas.rect(4, 8, 18, 330, LIGHT_WOOD)
    else:
        canvas.rect(0, 0, 148, 338, WOOD)
        for x0, y0 in ((14, 16), (80, 16), (14, 180), (80, 180)):
            canvas.rect(x0, y0, x0 + 54, y0 + 140, LIGHT_WOOD)
            canvas.rect(x0 + 6, y0 + 6, x0 + 48, y0 + 134, WOOD)
        canvas.ellipse(126, 176, 8, 8, GOLD)
        canvas.rect(118, 188, 134, 200, DARK_GOLD)
    return canvas


def star_item():
    canvas = Canvas(64, 64)
    canvas.star(32, 34, 30, 13, DARK_GOLD)
    canvas.star(32, 34, 24, 10, GOLD)
    return canvas


def apple_item():
    canvas = Canvas(64, 64)
    canvas.ellipse(32, 38, 25, 23, (150, 20, 20, 255))
    canvas.ellipse(30, 36, 22, 20, (210, 40, 40, 255))
    canvas.ellipse(22, 30, 6, 8, (245, 140, 140, 255))
    canvas.line(32, 16, 36, 4, 4, (90, 60, 20, 255))
    canvas.polygon([(36, 10), (52, 4), (46, 16)], (60, 150, 50, 255))
    return canvas


def bell_item():
    canvas = Canvas(64, 64)
    canvas.polygon([(32, 6), (46, 18), (50, 46), (58, 52), (6, 52), (14, 46), (18, 18)], DARK_GOLD)
    canvas.polygon([(32, 10), (43, 20), (46, 46), (18, 46), (21, 20)], GOLD)
    canvas.ellipse(32, 56, 6, 6, DARK_GOLD)
    canvas.ellipse(32, 6, 4, 4, DARK_GOLD)
    return canvas


def key_item():
    """Steel with a dark outline: it stands out on the wood and gold of the
    room, the casket and the inventory strip."""
    canvas = Canvas(64, 64)
    for grow, colour in ((2, KEY_OUTLINE), (0, KEY_STEEL)):
        canvas.ellipse(16, 32, 13 + grow, 13 + grow, colour)
        canvas.rect(26, 29 - grow, 61 + grow, 36 + grow, colour)
        canvas.rect(47 - grow, 36, 53 + grow, 46 + grow, colour)
        canvas.rect(55 - grow, 36, 60 + grow, 44 + grow, colour)
    canvas.rect(28, 30, 58, 32, KEY_SHINE)
    canvas.ellipse(16, 32, 6, 6, KEY_OUTLINE)
    return canvas


def gem_item():
    canvas = Canvas(64, 64)
    canvas.polygon([(14, 22), (24, 10), (40, 10), (50, 22), (32, 56)], (30, 120, 200, 255))
    canvas.polygon([(20, 22), (27, 13), (37, 13), (44, 22), (32, 46)], (80, 180, 250, 255))
    canvas.polygon([(24, 14), (30, 14), (26, 22)], (220, 240, 255, 255))
    return canvas


def cabinet_closeup():
    """Inside the cabinet, 640 × 480: shelves and the casket's place."""
    canvas = Canvas(640, 480)
    canvas.rect(0, 0, 640, 480, DARK_GOLD)
    canvas.vertical_gradient(4, 4, 636, 476, (92, 60, 36, 255), (56, 34, 20, 255))
    canvas.rect(4, 4, 636, 24, DARK_WOOD)
    canvas.rect(4, 456, 636, 476, DARK_WOOD)
    canvas.rect(4, 4, 24, 476, DARK_WOOD)
    canvas.rect(616, 4, 636, 476, DARK_WOOD)
    canvas.rect(24, 160, 616, 176, LIGHT_WOOD)
    canvas.rect(24, 380, 616, 396, LIGHT_WOOD)
    # Books on the upper shelf.
    for i, colour in enumerate(((150, 40, 40, 255), (40, 90, 140, 255), (60, 120, 60, 255), (160, 120, 40, 255))):
        canvas.rect(60 + i * 40, 60 + (i % 2) * 12, 94 + i * 40, 160, colour)
        canvas.rect(64 + i * 40, 80 + (i % 2) * 12, 90 + i * 40, 86 + (i % 2) * 12, GOLD)
    canvas.ellipse(480, 130, 40, 30, (200, 200, 210, 255))
    canvas.ellipse(480, 130, 30, 22, (150, 150, 170, 255))
    return canvas


def casket(open_):
    """The casket, 200 × 140, shut with a gold lock or open and empty."""
    canvas = Canvas(200, 140)
    if open_:
        canvas.polygon([(10, 4), (190, 4), (178, 50), (22, 50)], (90, 30, 40, 255))
        canvas.rect(8, 50, 192, 136, WOOD)
        canvas.rect(18, 56, 182, 90, (120, 30, 40, 255))
        canvas.rect(8, 50, 192, 58, GOLD)
    else:
        canvas.polygon([(8, 40), (20, 6), (180, 6), (192, 40)], LIGHT_WOOD)
        canvas.rect(8, 40, 192, 136, WOOD)
        canvas.rect(8, 40, 192, 48, GOLD)
        canvas.rect(8, 128, 192, 136, GOLD)
        canvas.rect(88, 36, 112, 76, GOLD)
        canvas.ellipse(100, 54, 5, 5, (40, 30, 10, 255))
        canvas.rect(98, 56, 102, 66, (40, 30, 10, 255))
    return canvas


def candle_flame():
    canvas = Canvas(24, 40)
    canvas.ellipse(12, 24, 9, 15, (255, 150, 30, 220))
    canvas.ellipse(12, 27, 5, 9, (255, 240, 160, 255))
    return canvas


def candle():
    canvas = Canvas(32, 80)
    canvas.rect(8, 10, 24, 72, (240, 236, 220, 255))
    canvas.rect(8, 10, 12, 72, (215, 210, 196, 255))
    canvas.rect(15, 2, 17, 12, (40, 40, 40, 255))
    canvas.ellipse(16, 74, 15, 5, DARK_GOLD)
    return canvas


def sparkle():
    """The particle of the find effect: a soft white point, 16 × 16."""
    canvas = Canvas(16, 16)
    for y in range(16):
        for x in range(16):
            d = math.hypot(x - 7.5, y - 7.5) / 7.5
            if d < 1:
                canvas.put(x, y, (255, 255, 255, int(255 * (1 - d) ** 2)))
    return canvas


def ring():
    """A thin gold ring that the find effect grows and fades, 64 × 64."""
    canvas = Canvas(64, 64)
    for y in range(64):
        for x in range(64):
            d = abs(math.hypot(x - 31.5, y - 31.5) - 26)
            if d < 4:
                canvas.put(x, y, (255, 230, 140, int(255 * (1 - d / 4))))
    return canvas


def tile(number, lit):
    """A mini-game tile, 120 × 120, showing its number as dots."""
    canvas = Canvas(120, 120)
    canvas.rect(0, 0, 120, 120, DARK_WOOD)
    face = (250, 210, 90, 255) if lit else (170, 130, 90, 255)
    canvas.rect(6, 6, 114, 114, face)
    canvas.rect(6, 6, 114, 12, (255, 240, 200, 255) if lit else (196, 160, 120, 255))
    canvas.digit_dots(60, 62, number, 10, DARK_WOOD)
    return canvas


def puzzle_board():
    """The mini-game's panel, 480 × 260."""
    canvas = Canvas(480, 260)
    canvas.rect(0, 0, 480, 260, DARK_WOOD)
    canvas.rect(8, 8, 472, 252, (64, 40, 24, 255))
    canvas.rect(8, 8, 472, 40, WOOD)
    for i in range(3):
        canvas.ellipse(200 + i * 40, 24, 6, 6, GOLD)
    return canvas


def close_box():
    """The mini-game's close box, 32 × 32 in four states side by side
    (normal, under the mouse, pressed, disabled): a cross on wood."""
    size = 32
    canvas = Canvas(size * 4, size)
    looks = [(DARK_WOOD, GOLD), (WOOD, (255, 235, 150, 255)), ((50, 30, 18, 255), GOLD),
             ((80, 80, 90, 255), (140, 140, 150, 255))]
    for index, (fill, cross) in enumerate(looks):
        x = index * size
        canvas.rect(x, 0, x + size, size, DARK_GOLD)
        canvas.rect(x + 2, 2, x + size - 2, size - 2, fill)
        canvas.line(x + 9, 9, x + 22, 22, 4, cross)
        canvas.line(x + 22, 9, x + 9, 22, 4, cross)
    return canvas


def inventory_panel():
    """The inventory strip at the bottom of the level, 1024 × 96."""
    canvas = Canvas(1024, 96)
    canvas.rect(0, 0, 1024, 96, (40, 26, 16, 230))
    canvas.rect(0, 0, 1024, 4, DARK_GOLD)
    for i in range(6):
        canvas.rect(212 + i * 100, 12, 292 + i * 100, 88, (70, 48, 30, 255))
    return canvas


def back_arrow():
    """The close-up's way back, 72 × 48: a gold arrow pointing down."""
    canvas = Canvas(72, 48)
    canvas.rect(0, 0, 72, 48, (40, 26, 16, 200))
    canvas.polygon([(14, 12), (58, 12), (36, 40)], DARK_GOLD)
    canvas.polygon([(20, 15), (52, 15), (36, 35)], GOLD)
    return canvas


def shade():
    """Opaque black, 8 × 8: stretched and tinted, it dims the level."""
    return Canvas(8, 8, (0, 0, 0, 255))


def tone(rate, length, notes, loudness=0.35, decay=6.0):
    """Plucked notes (start in seconds, frequency) mixed over `length` seconds."""
    samples = [0.0] * int(rate * length)
    for start, frequency in notes:
        first = int(start * rate)
        for i in range(first, len(samples)):
            t = (i - first) / rate
            envelope = min(1.0, t / 0.005) * math.exp(-decay * t)
            samples[i] += loudness * envelope * (math.sin(2 * math.pi * frequency * t) +
                                                 0.25 * math.sin(4 * math.pi * frequency * t))
    return samples


def noise_burst(rate, length, loudness):
    samples, state, smooth = [], 99991, 0.0
    for i in range(int(rate * length)):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        smooth += 0.3 * ((state / 0x3FFFFFFF - 1.0) - smooth)
        samples.append(loudness * smooth * math.exp(-12.0 * i / rate))
    return samples


def main():
    demo = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "demo")
    images = os.path.join(demo, "levels", "level1")
    background = Canvas(1024, 768)
    room(background)
    background.png(os.path.join(images, "room.png"), opaque=True)
    cabinet_closeup().png(os.path.join(images, "cabinet.png"), opaque=True)
    pictures = {
        "door_shut.png": door(False), "door_open.png": door(True),
        "star.png": star_item(), "apple.png": apple_item(), "bell.png": bell_item(),
        "key.png": key_item(), "gem.png": gem_item(),
        "casket_shut.png": casket(False), "casket_open.png": casket(True),
        "candle.png": candle(), "flame.png": candle_flame(),
        "sparkle.png": sparkle(), "ring.png": ring(),
        "tile1.png": tile(1, False), "tile2.png": tile(2, False), "tile3.png": tile(3, False),
        "tile1_lit.png": tile(1, True), "tile2_lit.png": tile(2, True), "tile3_lit.png": tile(3, True),
        "board.png": puzzle_board(), "close.png": close_box(), "inventory.png": inventory_panel(),
        "back.png": back_arrow(), "shade.png": shade(),
    }
    for name, canvas in sorted(pictures.items()):
        canvas.png(os.path.join(images, name))

    sounds = os.path.join(demo, "sounds")
    rate = 22050
    files.write_wav(os.path.join(sounds, "level1_found.wav"),
                    tone(rate, 0.8, [(0, 880.0), (0.08, 1318.5)]), rate)
    files.write_wav(os.path.join(sounds, "level1_take.wav"),
                    tone(rate, 0.5, [(0, 523.3), (0.06, 784.0)], 0.3), rate)
    files.write_wav(os.path.join(sounds, "level1_open.wav"),
                    [a + b for a, b in zip(noise_burst(rate, 0.6, 0.5), tone(rate, 0.6, [(0.1, 196.0)], 0.3, 4.0))], rate)
    files.write_wav(os.path.join(sounds, "level1_tile.wav"),
                    tone(rate, 0.25, [(0, 660.0)], 0.3, 14.0), rate)
    files.write_wav(os.path.join(sounds, "level1_wrong.wav"),
                    tone(rate, 0.35, [(0, 180.0), (0.1, 150.0)], 0.3, 8.0), rate)
    files.write_wav(os.path.join(sounds, "level1_done.wav"),
                    tone(rate, 1.4, [(0, 523.3), (0.15, 659.3), (0.3, 784.0), (0.45, 1046.5)], 0.25, 3.0), rate)
    print("level1 pictures and sounds written under", os.path.abspath(demo))


if __name__ == "__main__":
    main()
