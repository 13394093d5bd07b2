#!/usr/bin/env python3
"""Draws the screens' button glyphs and prints each as the hex of a BMP file, ready for a
stored definition's `Glyph.Data = { ... }`. The pictures are our own; run it again after a change
and paste the output into the definitions."""
import struct
import sys

BG = (192, 192, 192)  # bottom-left pixel: the transparent colour of a glyph


def canvas(w, h):
    return [[BG for _ in range(w)] for _ in range(h)]


def put(img, x, y, c):
    if 0 <= y < len(img) and 0 <= x < len(img[0]):
        img[y][x] = c


def magnifier(img, ox, lens, rim, handle):
    for y in range(16):
        for x in range(16):
            d = (x - 6) ** 2 + (y - 6) ** 2
            if d <= 9:
                put(img, ox + x, y, lens)
            elif d <= 20:
                put(img, ox + x, y, rim)
    for i in range(5):
        put(img, ox + 9 + i, 9 + i, handle)
        put(img, ox + 10 + i, 9 + i, handle)
        put(img, ox + 9 + i, 10 + i, handle)


def calendar(img, ox):
    for y in range(2, 15):
        for x in range(1, 15):
            put(img, ox + x, y, (255, 255, 255))
    for x in range(1, 15):
        for y in range(2, 5):
            put(img, ox + x, y, (192, 0, 0))
        put(img, ox + x, 14, (0, 0, 0))
    for y in range(2, 15):
        put(img, ox + 1, y, (0, 0, 0))
        put(img, ox + 14, y, (0, 0, 0))
    for gy in (7, 10):
        for x in range(2, 14):
            put(img, ox + x, gy, (128, 128, 128))
    for gx in (4, 7, 10):
        for y in range(5, 14):
            put(img, ox + gx, y, (128, 128, 128))
    put(img, ox + 4, 1, (0, 0, 0)); put(img, ox + 11, 1, (0, 0, 0))


def rect(img, ox, x0, y0, x1, y1, fill, border=None):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            edge = border is not None and (x in (x0, x1) or y in (y0, y1))
            put(img, ox + x, y, border if edge else fill)


def page(img, ox):
    rect(img, ox, 2, 1, 11, 14, (255, 255, 255), (0, 0, 0))
    for y in (4, 6, 8):
        for x in range(4, 10):
            put(img, ox + x, y, (128, 128, 128))


def printer(img, ox):
    rect(img, ox, 4, 1, 11, 6, (255, 255, 255), (0, 0, 0))
    rect(img, ox, 1, 6, 14, 12, (160, 160, 160), (0, 0, 0))
    rect(img, ox, 4, 10, 11, 14, (255, 255, 255), (0, 0, 0))
    put(img, ox + 12, 8, (0, 192, 0))


def actions():
    """The base report screen's five action buttons, 2 images each (enabled, disabled)."""
    def make(draw):
        img = canvas(32, 16)
        for ox in (0, 16):
            draw(img, ox)
        grey(img, 16)
        return bmp16(img)

    def preview(img, ox):
        page(img, ox)
        for y in range(16):
            for x in range(16):
                d = (x - 10) ** 2 + (y - 9) ** 2
                if d <= 4:
                    put(img, ox + x, y, (160, 208, 255))
                elif d <= 9:
                    put(img, ox + x, y, (0, 0, 128))
        for i in range(3):
            put(img, ox + 12 + i, 11 + i, (128, 64, 0))

    def save(img, ox):
        rect(img, ox, 1, 1, 14, 14, (0, 64, 160), (0, 0, 0))
        rect(img, ox, 4, 1, 11, 6, (255, 255, 255), (0, 0, 0))
        rect(img, ox, 5, 10, 10, 14, (192, 192, 192), (0, 0, 0))

    def edit(img, ox):
        page(img, ox)
        for i in range(9):
            put(img, ox + 5 + i, 13 - i, (224, 160, 0))
            put(img, ox + 6 + i, 13 - i, (160, 96, 0))
        put(img, ox + 4, 14, (0, 0, 0))

    def setup(img, ox):
        printer(img, ox)
        rect(img, ox, 10, 9, 14, 13, (192, 0, 0), (0, 0, 0))

    return {'sbtPreview': make(preview), 'sbtPrint': make(printer), 'sbtSalvarComo': make(save),
            'sbtReportEdit': make(edit), 'sbtConfigImpr': make(setup)}


def grey(img, ox, w=16):
    for y in range(16):
        for x in range(ox, ox + w):
            r, g, b = img[y][x]
            if (r, g, b) != BG:
                v = (r * 30 + g * 59 + b * 11) // 100
                img[y][x] = (128 + v // 4,) * 3 if v < 200 else (255, 255, 255)


def bmp8(img):
    h, w = len(img), len(img[0])
    colours = []
    for row in img:
        for c in row:
            if c not in colours:
                colours.append(c)
    palette = colours + [(0, 0, 0)] * (256 - len(colours))
    stride = (w + 3) & ~3
    pixels = b''.join(bytes(colours.index(c) for c in row) + b'\0' * (stride - w) for row in reversed(img))
    offset = 14 + 40 + 1024
    header = struct.pack('<2sIHHI', b'BM', offset + len(pixels), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 8, 0, len(pixels), 2834, 2834, 256, 0)
    pal = b''.join(struct.pack('BBBB', b, g, r, 0) for r, g, b in palette)
    return header + info + pal + pixels


def bmp16(img):
    h, w = len(img), len(img[0])
    stride = (w * 2 + 3) & ~3
    rows = []
    for row in reversed(img):
        data = b''.join(struct.pack('<H', ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)) for r, g, b in row)
        rows.append(data + b'\0' * (stride - len(data)))
    pixels = b''.join(rows)
    offset = 14 + 40
    header = struct.pack('<2sIHHI', b'BM', offset + len(pixels), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 16, 0, len(pixels), 2834, 2834, 0, 0)
    return header + info + pixels


def hexlines(data, indent):
    text = data.hex().upper()
    return '\n'.join(indent + text[i:i + 64] for i in range(0, len(text), 64))


def glyphs():
    lists = canvas(32, 16)
    for ox in (0, 16):
        magnifier(lists, ox, (160, 208, 255), (0, 0, 128), (128, 64, 0))
    grey(lists, 16)
    branch = canvas(32, 16)
    for ox in (0, 16):
        magnifier(branch, ox, (255, 255, 224), (0, 96, 0), (64, 64, 64))
    grey(branch, 16)
    date = canvas(16, 16)
    calendar(date, 0)
    return {'list (8-bit, 2 images)': bmp8(lists), 'branch search (16-bit, 2 images)': bmp16(branch),
            'date button (16-bit, 1 image)': bmp16(date)}


if __name__ == '__main__':
    for name, data in list(glyphs().items()) + list(actions().items()):
        print(f'// {name}')
        print(hexlines(data, '  ' * int(sys.argv[1] if len(sys.argv) > 1 else 4)))
