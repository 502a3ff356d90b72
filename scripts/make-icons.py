#!/usr/bin/env python3
"""Draws Vantalo's own icon bitmaps (24-bit BI_RGB BMP files).

    scripts/make-icons.py            writes data/icons/ and the image folders of data/themes/

Each icon is drawn on a 16 x 16 grid (Battery_BG.bmp 33 x 16) and written at a
scale: 1 for the default set and the low-resolution sample theme, 2 for the
VGA sample theme. The background of each icon is the colour that the theme
draws transparent for it (0x326496 for Icon_AC.bmp, 0x020202 for HomeIcon.bmp,
0x010101 for cpu.bmp, white for the others).
"""
import os
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def rgb(colorref):
    """A 0x00BBGGRR colour as (r, g, b)."""
    return (colorref & 0xFF, (colorref >> 8) & 0xFF, (colorref >> 16) & 0xFF)


class Canvas:
    def __init__(self, width, height, background):
        self.width, self.height = width, height
        self.pixels = [[background] * width for _ in range(height)]

    def dot(self, x, y, color):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = color

    def rect(self, x0, y0, x1, y1, color):
        """Filled, inclusive corners."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.dot(x, y, color)

    def frame(self, x0, y0, x1, y1, color):
        for x in range(x0, x1 + 1):
            self.dot(x, y0, color)
            self.dot(x, y1, color)
        for y in range(y0, y1 + 1):
            self.dot(x0, y, color)
            self.dot(x1, y, color)

    def line(self, x0, y0, x1, y1, color):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.dot(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), color)

    def scaled(self, factor):
        out = Canvas(self.width * factor, self.height * factor, (0, 0, 0))
        out.pixels = [[self.pixels[y // factor][x // factor] for x in range(out.width)] for y in range(out.height)]
        return out

    def bmp(self):
        row_bytes = (self.width * 3 + 3) & ~3
        image = bytearray()
        for y in range(self.height - 1, -1, -1):  # bottom-up
            row = bytearray()
            for r, g, b in self.pixels[y]:
                row += bytes((b, g, r))
            image += row + bytes(row_bytes - len(row))
        header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(image), 0, 0, 14 + 40)
        info = struct.pack("<IiiHHIIiiII", 40, self.width, self.height, 1, 24, 0, len(image), 2835, 2835, 0, 0)
        return header + info + bytes(image)


# Palettes: the default set and the two sample themes.
PALETTES = {
    "default": {"ink": (0, 0, 0), "a": (0, 112, 192), "b": (220, 40, 40), "c": (40, 160, 60), "d": (250, 200, 0)},
    "blue": {"ink": (0, 0, 96), "a": (40, 120, 255), "b": (120, 160, 255), "c": (0, 200, 220), "d": (200, 220, 255)},
    "vga": {"ink": (40, 40, 40), "a": (255, 140, 0), "b": (200, 0, 120), "c": (0, 170, 120), "d": (255, 230, 80)},
}

WHITE = (255, 255, 255)


def icon_ac(p):  # a mains plug with two prongs and a cable
    c = Canvas(16, 16, rgb(0x326496))
    c.rect(5, 1, 5, 4, p["ink"])
    c.rect(10, 1, 10, 4, p["ink"])
    c.rect(3, 5, 12, 10, p["d"])
    c.frame(3, 5, 12, 10, p["ink"])
    c.rect(7, 11, 8, 15, p["ink"])
    return c


def icon_battery(p):  # an upright battery, half charged
    c = Canvas(16, 16, WHITE)
    c.rect(6, 1, 9, 2, p["ink"])
    c.frame(4, 2, 11, 15, p["ink"])
    c.rect(5, 9, 10, 14, p["c"])
    return c


def battery_bg(p):  # a wide battery outline for the meter, 33 x 16
    c = Canvas(33, 16, WHITE)
    c.frame(0, 2, 30, 13, p["ink"])
    c.frame(1, 3, 29, 12, p["ink"])
    c.rect(31, 5, 32, 10, p["ink"])
    return c


def home_icon(p):  # a house with a door
    c = Canvas(16, 16, rgb(0x020202))
    for i in range(8):
        c.line(7 - i, 1 + i, 8 + i, 1 + i, p["b"])
    c.rect(3, 8, 12, 15, p["d"])
    c.rect(7, 11, 9, 15, p["ink"] if p["ink"] != (0, 0, 0) else (90, 60, 30))
    return c


def memory_chip(p, letter_color, letter):  # a chip with pins and a letter
    c = Canvas(16, 16, WHITE)
    c.rect(3, 2, 12, 13, letter_color)
    for y in range(3, 13, 2):
        c.dot(1, y, p["ink"])
        c.dot(2, y, p["ink"])
        c.dot(13, y, p["ink"])
        c.dot(14, y, p["ink"])
    for x, y in letter:
        c.dot(x, y, WHITE)
    return c


LETTER_P = [(6, y) for y in range(4, 12)] + [(7, 4), (8, 4), (9, 5), (9, 6), (8, 7), (7, 7)]
LETTER_D = [(6, y) for y in range(4, 12)] + [(7, 4), (8, 5), (9, 6), (9, 7), (9, 8), (9, 9), (8, 10), (7, 11)]


def sdcard(p):  # a card with a cut corner and contacts
    c = Canvas(16, 16, WHITE)
    c.rect(3, 1, 12, 14, p["a"])
    for i in range(3):
        c.line(3, 1 + i, 5 - i, 1, WHITE)
    for x in (5, 7, 9, 11):
        c.rect(x, 2, x, 4, p["d"])
    return c


def temperature(p):  # a thermometer
    c = Canvas(16, 16, WHITE)
    c.frame(6, 1, 9, 11, p["ink"])
    c.rect(7, 5, 8, 11, p["b"])
    c.rect(5, 11, 10, 14, p["b"])
    c.frame(5, 11, 10, 14, p["ink"])
    return c


def phone_signal(p):  # four rising bars
    c = Canvas(16, 16, WHITE)
    for i, x in enumerate((1, 5, 9, 13)):
        c.rect(x, 12 - 3 * i, x + 2, 14, p["c"])
    return c


def arrow(c, x0, y0, x1, y1, color):
    c.line(x0, y0, x1, y1, color)
    c.line(x0 + 1, y0, x1 + 1, y1, color)
    dx = 1 if x1 > x0 else -1
    dy = 1 if y1 > y0 else -1
    for i in range(4):
        c.dot(x1 - dx * i, y1, color)
        c.dot(x1, y1 - dy * i, color)


def calls_out(p):  # an arrow up and right
    c = Canvas(16, 16, WHITE)
    arrow(c, 2, 13, 12, 3, p["c"])
    return c


def calls_in(p):  # an arrow down and left
    c = Canvas(16, 16, WHITE)
    arrow(c, 13, 2, 3, 12, p["b"])
    return c


def calls_inout(p):  # both arrows
    c = Canvas(16, 16, WHITE)
    arrow(c, 1, 8, 7, 2, p["c"])
    arrow(c, 14, 7, 8, 13, p["b"])
    return c


def cpu(p):  # a processor with pins on all four sides
    c = Canvas(16, 16, rgb(0x010101))
    c.rect(3, 3, 12, 12, p["a"])
    c.frame(5, 5, 10, 10, WHITE)
    for i in range(4, 12, 2):
        c.dot(i, 1, WHITE)
        c.dot(i, 2, WHITE)
        c.dot(i, 13, WHITE)
        c.dot(i, 14, WHITE)
        c.dot(1, i, WHITE)
        c.dot(2, i, WHITE)
        c.dot(13, i, WHITE)
        c.dot(14, i, WHITE)
    return c


ICONS = {
    "Icon_AC.bmp": icon_ac,
    "Icon_Battery.bmp": icon_battery,
    "Battery_BG.bmp": battery_bg,
    "HomeIcon.bmp": home_icon,
    "MemProg.bmp": lambda p: memory_chip(p, p["a"], LETTER_P),
    "MemData.bmp": lambda p: memory_chip(p, p["c"], LETTER_D),
    "sdcard.bmp": sdcard,
    "temperature.bmp": temperature,
    "phone_signal.bmp": phone_signal,
    "Calls_Out.bmp": calls_out,
    "Calls_In.bmp": calls_in,
    "Calls_InOut.bmp": calls_inout,
    "cpu.bmp": cpu,
}

# Folder, palette, scale.
SETS = [
    ("data/icons", "default", 1),
    ("data/themes/Blue/blue", "blue", 1),
    ("data/themes/VgaSunset/sunset", "vga", 2),
]


def main():
    for folder, palette, scale in SETS:
        path = os.path.join(ROOT, folder)
        os.makedirs(path, exist_ok=True)
        for name, draw in ICONS.items():
            canvas = draw(PALETTES[palette])
            if scale > 1:
                canvas = canvas.scaled(scale)
            with open(os.path.join(path, name), "wb") as out:
                out.write(canvas.bmp())
    return 0


if __name__ == "__main__":
    sys.exit(main())
