#!/usr/bin/env python3
"""Writes the demo game's menu art, fonts, splash logos and interface sounds
into demo/ (Python 3 standard library only: PNG through zlib, JPEG through a
small baseline encoder below, WAV through `wave`).

    python3 tools/demogen/demogen.py [demo folder]

The output is committed beside this script; run it again after changing it.
Every picture is drawn from code, so the result is the same on every machine.
"""
import math
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import files  # noqa: E402
from pixelfont import GLYPHS, GLYPH_WIDTH, GLYPH_HEIGHT  # noqa: E402


# ---------------------------------------------------------------- canvas
class Canvas:
    """An RGBA picture, rows top to bottom, straight (not premultiplied) alpha."""

    def __init__(self, width, height, colour=(0, 0, 0, 0)):
        self.width = width
        self.height = height
        self.pixels = [list(colour) for _ in range(width * height)]

    def get(self, x, y):
        return self.pixels[y * self.width + x]

    def blend(self, x, y, colour):
        """Source-over of a colour whose alpha is its coverage."""
        if not (0 <= x < self.width and 0 <= y < self.height):
            return
        out = files.over(colour, self.pixels[y * self.width + x])
        if out is not None:
            self.pixels[y * self.width + x] = out

    def fill(self, x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                self.blend(x, y, colour)

    def vertical_gradient(self, top, bottom):
        for y in range(self.height):
            t = y / max(1, self.height - 1)
            colour = [int(round(a + (b - a) * t)) for a, b in zip(top, bottom)]
            for x in range(self.width):
                self.pixels[y * self.width + x] = list(colour)

    def rounded_rect(self, x0, y0, x1, y1, radius, colour, border=None, border_width=0):
        """A filled rectangle with round corners and an optional border, edges
        softened by 4 x 4 coverage samples."""
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                inside = 0
                inner = 0
                for sy in range(4):
                    for sx in range(4):
                        px = x + (sx + 0.5) / 4
                        py = y + (sy + 0.5) / 4
                        d = _round_rect_distance(px, py, x0, y0, x1, y1, radius)
                        if d <= 0:
                            inside += 1
                            if d <= -border_width:
                                inner += 1
                if inside == 0:
                    continue
                if border is not None and inner < inside:
                    self.cover(x, y, border, inside)
                    self.cover(x, y, colour, inner)
                else:
                    self.cover(x, y, colour, inside)

    def cover(self, x, y, colour, samples):
        """The colour over a pixel of which `samples` of 16 are inside a shape."""
        if samples:
            self.blend(x, y, colour[:3] + (colour[3] * samples // 16,))

    def disc(self, cx, cy, radius, colour):
        def inside(px, py):
            dx = px - cx
            dy = py - cy
            return dx * dx + dy * dy <= radius * radius

        for y in range(int(cy - radius - 1), int(cy + radius + 2)):
            for x in range(int(cx - radius - 1), int(cx + radius + 2)):
                self.cover(x, y, colour, _samples_inside(x, y, inside))

    def polygon(self, points, colour):
        """Even-odd fill of a polygon, 4 x 4 samples per pixel."""
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        for y in range(max(0, int(min(ys))), min(self.height, int(max(ys)) + 1)):
            for x in range(max(0, int(min(xs))), min(self.width, int(max(xs)) + 1)):
                self.cover(x, y, colour, _samples_inside(x, y, lambda px, py: _inside(points, px, py)))

    def text(self, x, y, text, scale, colour, shadow=None):
        """The demo's pixel font, each font pixel a scale x scale square."""
        for dx, dy, tint in ((2, 2, shadow), (0, 0, colour)):
            if tint is None:
                continue
            pen = x + dx
            for ch in text:
                glyph = GLYPHS.get(ch)
                if glyph is None:
                    pen += (GLYPH_WIDTH + 1) * scale
                    continue
                self.glyph(pen, y + dy, glyph, scale, tint)
                pen += (GLYPH_WIDTH + 1) * scale

    def glyph(self, x, y, glyph, scale, colour):
        """One glyph of the pixel font with its top left at (x, y)."""
        for row, bits in enumerate(glyph):
            for column, bit in enumerate(bits):
                if bit == '#':
                    self.fill(x + column * scale, y + row * scale, x + (column + 1) * scale,
                              y + (row + 1) * scale, colour)

    def paste(self, other, x, y):
        for oy in range(other.height):
            for ox in range(other.width):
                self.blend(x + ox, y + oy, tuple(other.get(ox, oy)))


def text_width(text, scale):
    return len(text) * (GLYPH_WIDTH + 1) * scale - scale


def _samples_inside(x, y, inside):
    """How many of the 4 x 4 samples of pixel (x, y) the predicate holds for."""
    return sum(1 for sy in range(4) for sx in range(4) if inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4))


def _round_rect_distance(px, py, x0, y0, x1, y1, r):
    cx = min(max(px, x0 + r), x1 - r)
    cy = min(max(py, y0 + r), y1 - r)
    dx = px - cx
    dy = py - cy
    if px < x0 + r or px > x1 - r:
        if py < y0 + r or py > y1 - r:
            return math.hypot(dx, dy) - r
    return max(x0 - px, px - x1, y0 - py, py - y1)


def _inside(points, x, y):
    result = False
    j = len(points) - 1
    for i in range(len(points)):
        xi, yi = points[i]
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            result = not result
        j = i
    return result


# ---------------------------------------------------------------- files
def write_png(path, canvas):
    raw = bytearray()
    for y in range(canvas.height):
        raw.append(0)
        for x in range(canvas.width):
            raw.extend(bytes(max(0, min(255, c)) for c in canvas.get(x, y)))
    files.save(path, files.png_bytes(canvas.width, canvas.height, raw, 6))


def write_text(path, text):
    files.save(path, text.encode("utf-8"))


# ---------------------------------------------------------------- JPEG
# A baseline JPEG (YCbCr, no subsampling) with one flat quantisation table
# and Huffman tables that give every symbol a code of equal length: simple
# rather than small, and enough for two splash logos.
_ZIGZAG = sorted(((r, c) for r in range(8) for c in range(8)),
                 key=lambda rc: (rc[0] + rc[1], rc[0] if (rc[0] + rc[1]) % 2 else -rc[0]))
_QUANT = 4
_DC_SYMBOLS = list(range(12))
_AC_SYMBOLS = [0x00, 0xF0] + [(run << 4) | size for run in range(16) for size in range(1, 11)]
_COS = [[math.cos((2 * x + 1) * u * math.pi / 16) * (math.sqrt(0.5) if u == 0 else 1.0) / 2
         for x in range(8)] for u in range(8)]


def _codes(symbols, length):
    return {symbol: (index, length) for index, symbol in enumerate(symbols)}


_DC_CODES = _codes(_DC_SYMBOLS, 4)
_AC_CODES = _codes(_AC_SYMBOLS, 8)


class _BitWriter:
    def __init__(self):
        self.out = bytearray()
        self.bits = 0
        self.count = 0

    def write(self, value, length):
        for shift in range(length - 1, -1, -1):
            self.bits = (self.bits << 1) | ((value >> shift) & 1)
            self.count += 1
            if self.count == 8:
                self.out.append(self.bits)
                if self.bits == 0xFF:
                    self.out.append(0)
                self.bits = 0
                self.count = 0

    def flush(self):
        while self.count:
            self.write(1, 1)


def _magnitude(value):
    size = abs(value).bit_length()
    bits = value if value >= 0 else value + (1 << size) - 1
    return size, bits


def _dct(block):
    rows = [[sum(block[y][x] * _COS[u][x] for x in range(8)) for u in range(8)] for y in range(8)]
    return [[sum(rows[y][u] * _COS[v][y] for y in range(8)) for u in range(8)] for v in range(8)]


def write_jpeg(path, canvas):
    width, height = canvas.width, canvas.height
    planes = [[], [], []]
    for y in range(height):
        for c in planes:
            c.append([])
        for x in range(width):
            r, g, b, _ = canvas.get(x, y)
            planes[0][y].append(0.299 * r + 0.587 * g + 0.114 * b - 128)
            planes[1][y].append(-0.168736 * r - 0.331264 * g + 0.5 * b)
            planes[2][y].append(0.5 * r - 0.418688 * g - 0.081312 * b)
    writer = _BitWriter()
    previous_dc = [0, 0, 0]
    for by in range(0, height, 8):
        for bx in range(0, width, 8):
            for component in range(3):
                plane = planes[component]
                block = [[plane[min(height - 1, by + y)][min(width - 1, bx + x)] for x in range(8)] for y in range(8)]
                coefficients = _dct(block)
                zigzag = [int(round(coefficients[r][c] / _QUANT)) for r, c in _ZIGZAG]
                size, bits = _magnitude(zigzag[0] - previous_dc[component])
                previous_dc[component] = zigzag[0]
                code, length = _DC_CODES[size]
                writer.write(code, length)
                writer.write(bits, size)
                run = 0
                for value in zigzag[1:]:
                    if value == 0:
                        run += 1
                        continue
                    while run > 15:
                        writer.write(*_AC_CODES[0xF0])
                        run -= 16
                    size, bits = _magnitude(value)
                    writer.write(*_AC_CODES[(run << 4) | size])
                    writer.write(bits, size)
                    run = 0
                if run:
                    writer.write(*_AC_CODES[0x00])
    writer.flush()

    def segment(marker, data):
        return struct.pack(">BBH", 0xFF, marker, len(data) + 2) + data

    def huffman(table_class, table_id, symbols, length):
        counts = [0] * 16
        counts[length - 1] = len(symbols)
        return bytes([(table_class << 4) | table_id] + counts + symbols)

    jfif = segment(0xE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00")
    quant = segment(0xDB, bytes([0]) + bytes([_QUANT] * 64))
    frame = segment(0xC0, struct.pack(">BHHB", 8, height, width, 3) + bytes([1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0]))
    tables = segment(0xC4, huffman(0, 0, _DC_SYMBOLS, 4) + huffman(1, 0, _AC_SYMBOLS, 8))
    scan = segment(0xDA, bytes([3, 1, 0x00, 2, 0x00, 3, 0x00, 0, 63, 0]))
    files.save(path, b"\xFF\xD8" + jfif + quant + frame + tables + scan + bytes(writer.out) + b"\xFF\xD9")


# ---------------------------------------------------------------- the font
FONT_CHARACTERS = sorted(GLYPHS)


def make_font(demo, name, scale):
    """An atlas of every glyph (white on transparent) and its property file.
    Returns the atlas size."""
    cell_w = GLYPH_WIDTH * scale
    cell_h = GLYPH_HEIGHT * scale
    columns = 16
    rows = (len(FONT_CHARACTERS) + columns - 1) // columns
    width = _power_of_two(columns * (cell_w + 2))
    height = _power_of_two(rows * (cell_h + 2))
    atlas = Canvas(width, height)
    chars = []
    for index, ch in enumerate(FONT_CHARACTERS):
        x = (index % columns) * (cell_w + 2) + 1
        y = (index // columns) * (cell_h + 2) + 1
        atlas.glyph(x, y, GLYPHS[ch], scale, (255, 255, 255, 255))
        code = ch.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")
        chars.append('  <Char Code="%s" Rect="%d %d %d %d" Width="%d"/>' %
                     (code, x, y, x + cell_w, y + cell_h - 1, (GLYPH_WIDTH + 1) * scale))
    write_png(os.path.join(demo, "fonts", name + ".png"), atlas)
    descent = 2 * scale
    body = ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<!-- Generated by tools/demogen/demogen.py: the pixel font at scale %d. -->\n'
            '<Font Padding="0 0 0 0" Space="%d" PixHeight="%d" Baseline="%d" SymbolGap="0" LineGap="%d">\n'
            % (scale, (GLYPH_WIDTH + 1) * scale, cell_h, cell_h - descent, 2 * scale))
    write_text(os.path.join(demo, "fonts", name + ".xml"), body + "\n".join(chars) + "\n</Font>\n")
    return width, height


def _power_of_two(value):
    size = 1
    while size < value:
        size *= 2
    return size


# ---------------------------------------------------------------- pictures
NIGHT_TOP = (18, 22, 58, 255)
NIGHT_BOTTOM = (70, 30, 90, 255)
GOLD = (250, 205, 90, 255)
SHADOW = (10, 8, 30, 200)


def starry(canvas, seed):
    state = seed
    for _ in range(160):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        x = state % canvas.width
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        y = state % (canvas.height * 2 // 3)
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        canvas.disc(x, y, 0.8 + (state % 10) / 10.0, (255, 255, 230, 120 + state % 120))


def menu_background():
    canvas = Canvas(1024, 768)
    canvas.vertical_gradient(NIGHT_TOP, NIGHT_BOTTOM)
    starry(canvas, 7)
    canvas.disc(860, 130, 60, (250, 240, 200, 255))
    canvas.disc(885, 115, 52, NIGHT_TOP[:3] + (255,))
    # Roofs of a small town along the bottom.
    canvas.polygon([(0, 768), (0, 640), (90, 600), (180, 640), (180, 600), (260, 560), (340, 600), (340, 768)],
                   (25, 15, 40, 255))
    canvas.polygon([(680, 768), (680, 610), (770, 560), (860, 610), (860, 580), (940, 540), (1024, 590),
                    (1024, 768)], (25, 15, 40, 255))
    for x, y in ((60, 660), (120, 690), (260, 620), (730, 640), (800, 680), (950, 610)):
        canvas.fill(x, y, x + 18, y + 24, (250, 200, 90, 255))
    # High enough that the dialogs (from y 176) leave it whole.
    title = "ZU DEMO"
    canvas.text((1024 - text_width(title, 12)) // 2, 36, title, 12, GOLD, SHADOW)
    return canvas


def loading_background():
    canvas = Canvas(1024, 768)
    canvas.vertical_gradient((8, 10, 30, 255), (30, 20, 60, 255))
    starry(canvas, 11)
    return canvas


def panel(width, height):
    canvas = Canvas(width, height)
    canvas.rounded_rect(0, 0, width, height, 24, (40, 34, 80, 255), (250, 205, 90, 255), 4)
    canvas.rounded_rect(10, 10, width - 10, 60, 14, (70, 60, 130, 255))
    return canvas


def button_strip(width, height):
    """Four states side by side: normal, under the mouse, pressed, disabled."""
    looks = [
        ((90, 70, 170, 255), (250, 205, 90, 255)),
        ((130, 100, 220, 255), (255, 235, 150, 255)),
        ((60, 45, 120, 255), (250, 205, 90, 255)),
        ((80, 80, 90, 255), (140, 140, 150, 255)),
    ]
    strip = Canvas(width * 4, height)
    for index, (fill, border) in enumerate(looks):
        x = index * width
        strip.rounded_rect(x + 2, 2, x + width - 2, height - 2, height // 3, fill, border, 3)
    return strip


def edit_back(width, height):
    canvas = Canvas(width, height)
    canvas.rounded_rect(0, 0, width, height, 8, (245, 240, 225, 255), (250, 205, 90, 255), 3)
    return canvas


def slider_track(width, height):
    canvas = Canvas(width, height)
    canvas.rounded_rect(0, height // 2 - 5, width, height // 2 + 5, 5, (20, 16, 40, 255), (250, 205, 90, 255), 2)
    return canvas


def slider_thumb(width, height):
    canvas = Canvas(width, height)
    canvas.rounded_rect(0, 0, width, height, 6, (250, 205, 90, 255), (120, 80, 20, 255), 2)
    return canvas


def checkbox_box(size):
    canvas = Canvas(size, size)
    canvas.rounded_rect(0, 0, size, size, 6, (245, 240, 225, 255), (250, 205, 90, 255), 3)
    return canvas


def checkbox_check(size):
    canvas = Canvas(size, size)
    canvas.polygon([(7, 16), (12, 11), (15, 16), (25, 5), (29, 9), (15, 26)], (40, 140, 60, 255))
    return canvas


def list_back(width, height):
    canvas = Canvas(width, height)
    canvas.rounded_rect(0, 0, width, height, 10, (24, 20, 50, 255), (250, 205, 90, 255), 3)
    return canvas


def scroll_back(width, height):
    canvas = Canvas(width, height)
    canvas.rounded_rect(width // 2 - 6, 0, width // 2 + 6, height, 6, (20, 16, 40, 255), (250, 205, 90, 255), 2)
    return canvas


def scroll_button(size, arrow):
    """A button strip of the four states; arrow "up", "down" or None (the thumb)."""
    strip = button_strip(size, size)
    for index in range(4):
        x = index * size
        if arrow == "up":
            strip.polygon([(x + 9, 21), (x + 16, 11), (x + 23, 21)], (250, 205, 90, 255))
        elif arrow == "down":
            strip.polygon([(x + 9, 11), (x + 23, 11), (x + 16, 21)], (250, 205, 90, 255))
    return strip


def pointer_cursor():
    canvas = Canvas(32, 32)
    # The arrow's tip is the cursor's centre, so it is drawn from (16, 16).
    outline = [(16, 16), (16, 31), (20, 27), (23, 32), (26, 31), (23, 26), (29, 26)]
    canvas.polygon([(x + 0.0, y + 0.0) for x, y in outline], (20, 20, 20, 255))
    inner = [(17, 19), (17, 28), (20, 25), (23, 30), (24, 29), (21, 24.5), (26, 24.5)]
    canvas.polygon(inner, (255, 255, 255, 255))
    return canvas


def hand_cursor():
    canvas = Canvas(32, 32)
    canvas.disc(16, 16, 9, (20, 20, 20, 255))
    canvas.disc(16, 16, 7, (250, 205, 90, 255))
    canvas.fill(15, 4, 17, 28, (20, 20, 20, 255))
    canvas.fill(4, 15, 28, 17, (20, 20, 20, 255))
    return canvas


def text_cursor():
    canvas = Canvas(32, 32)
    canvas.fill(15, 6, 17, 26, (20, 20, 20, 255))
    canvas.fill(11, 5, 21, 7, (20, 20, 20, 255))
    canvas.fill(11, 25, 21, 27, (20, 20, 20, 255))
    return canvas


def logo(first, second, background, accent):
    canvas = Canvas(480, 240)
    canvas.vertical_gradient(background, tuple(max(0, c - 40) for c in background[:3]) + (255,))
    canvas.rounded_rect(12, 12, 468, 228, 20, (0, 0, 0, 0), accent, 5)
    canvas.text((480 - text_width(first, 8)) // 2, 60, first, 8, accent, SHADOW)
    canvas.text((480 - text_width(second, 4)) // 2, 150, second, 4, (255, 255, 255, 255), SHADOW)
    return canvas


# ---------------------------------------------------------------- sounds
def tone(frequencies, seconds, volume=0.5, rate=22050):
    count = int(seconds * rate)
    samples = []
    for i in range(count):
        t = i / rate
        envelope = min(1.0, i / (0.005 * rate)) * (1 - i / count) ** 2
        samples.append(volume * envelope * sum(math.sin(2 * math.pi * f * t) for f in frequencies) / len(frequencies))
    return samples


# ---------------------------------------------------------------- all
def main():
    demo = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "demo"))
    write_png(os.path.join(demo, "textures", "menu", "background.png"), menu_background())
    write_png(os.path.join(demo, "textures", "menu", "loading.png"), loading_background())
    write_png(os.path.join(demo, "textures", "gui", "panel.png"), panel(512, 416))
    write_png(os.path.join(demo, "textures", "gui", "button.png"), button_strip(256, 48))
    write_png(os.path.join(demo, "textures", "gui", "button_small.png"), button_strip(176, 44))
    write_png(os.path.join(demo, "textures", "gui", "edit_back.png"), edit_back(400, 44))
    write_png(os.path.join(demo, "textures", "gui", "edit_cursor.png"), Canvas(2, 28, (30, 30, 30, 255)))
    write_png(os.path.join(demo, "textures", "gui", "slider_track.png"), slider_track(320, 32))
    write_png(os.path.join(demo, "textures", "gui", "slider_thumb.png"), slider_thumb(20, 32))
    write_png(os.path.join(demo, "textures", "gui", "checkbox_box.png"), checkbox_box(32))
    write_png(os.path.join(demo, "textures", "gui", "checkbox_check.png"), checkbox_check(32))
    write_png(os.path.join(demo, "textures", "gui", "list_back.png"), list_back(400, 176))
    write_png(os.path.join(demo, "textures", "gui", "scroll_back.png"), scroll_back(32, 96))
    write_png(os.path.join(demo, "textures", "gui", "scroll_thumb.png"), scroll_button(32, None))
    write_png(os.path.join(demo, "textures", "gui", "scroll_up.png"), scroll_button(32, "up"))
    write_png(os.path.join(demo, "textures", "gui", "scroll_down.png"), scroll_button(32, "down"))
    write_png(os.path.join(demo, "textures", "cursors", "pointer.png"), pointer_cursor())
    write_png(os.path.join(demo, "textures", "cursors", "hand.png"), hand_cursor())
    write_png(os.path.join(demo, "textures", "cursors", "text.png"), text_cursor())
    sizes = {
        "base": make_font(demo, "base", 2),
        "title": make_font(demo, "title", 4),
    }
    write_jpeg(os.path.join(demo, "branch", "logo1.jpg"),
               logo("ZU", "ENGINE", (30, 40, 90, 255), GOLD))
    write_jpeg(os.path.join(demo, "branch", "logo2.jpg"),
               logo("DEMO", "HIDDEN OBJECTS", (80, 30, 60, 255), (120, 220, 200, 255)))
    files.write_wav(os.path.join(demo, "sounds", "gui", "click.wav"), tone([660, 990], 0.08), 22050)
    files.write_wav(os.path.join(demo, "sounds", "gui", "over.wav"), tone([1320], 0.04, 0.25), 22050)
    files.write_wav(os.path.join(demo, "sounds", "gui", "check.wav"), tone([520, 780], 0.1), 22050)
    for name, (width, height) in sorted(sizes.items()):
        print("font atlas %s: %d x %d" % (name, width, height))


if __name__ == "__main__":
    main()
