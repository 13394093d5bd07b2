#!/usr/bin/env python3
"""Draws the screens' button glyphs and prints each as the hex of a BMP file, ready for a
stored definition's `Glyph.Data = { ... }`. The pictures are our own; run it again after a change
and paste the output into the definitions.

`draw-glyphs.py --icon FOLDER` draws the application's icon instead, as PNG files of the sizes a
window manager asks for (src/app/icons holds the ones compiled into the program)."""
import math
import struct
import sys
import zlib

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


def png(pixels):
    """An RGBA PNG file from rows of (r, g, b, a) tuples."""
    h, w = len(pixels), len(pixels[0])
    raw = b''.join(b'\0' + b''.join(bytes(p) for p in row) for row in pixels)

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def icon_colour(x, y):
    """The icon at a point of the unit square: a report page under a magnifier on a blue tile."""
    def inside_rounded(x0, y0, x1, y1, r):
        cx, cy = min(max(x, x0 + r), x1 - r), min(max(y, y0 + r), y1 - r)
        return x0 <= x <= x1 and y0 <= y <= y1 and (x - cx) ** 2 + (y - cy) ** 2 <= r * r

    def near_segment(ax, ay, bx, by, width):
        t = max(0.0, min(1.0, ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / ((bx - ax) ** 2 + (by - ay) ** 2)))
        return math.hypot(x - ax - t * (bx - ax), y - ay - t * (by - ay)) <= width / 2

    d = math.hypot(x - 0.62, y - 0.62)
    if d <= 0.14:
        under = icon_page(x, y) or (42, 109, 181)
        return tuple((c + 255) // 2 for c in under[:3]) + (255,)  # the lens lightens what it shows
    if d <= 0.20 or near_segment(0.76, 0.76, 0.90, 0.90, 0.09):
        return (242, 169, 0, 255)
    page = icon_page(x, y)
    if page:
        return page + (255,)
    if inside_rounded(0.03, 0.03, 0.97, 0.97, 0.18):
        shade = y * 40
        return (int(52 - shade / 2), int(122 - shade), int(196 - shade), 255)
    return (0, 0, 0, 0)


def icon_page(x, y):
    fold = 0.16
    if not (0.18 <= x <= 0.70 and 0.12 <= y <= 0.84):
        return None
    if x - (0.70 - fold) > y - 0.12:
        return None  # the folded-away corner
    if x >= 0.70 - fold and y <= 0.12 + fold:
        return (196, 206, 218)
    for top in (0.36, 0.48, 0.60, 0.72):
        if top <= y <= top + 0.045 and 0.26 <= x <= (0.62 if top < 0.7 else 0.46):
            return (128, 144, 164)
    if 0.20 <= y <= 0.29 and 0.26 <= x <= 0.44:
        return (42, 109, 181)
    return (255, 255, 255)


def icon(size, samples=4):
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    c = icon_colour((px + (sx + 0.5) / samples) / size, (py + (sy + 0.5) / samples) / size)
                    for i in range(3):
                        acc[i] += c[i] * c[3]
                    acc[3] += c[3]
            alpha = acc[3] / (samples * samples)
            rgb = [int(round(acc[i] / acc[3])) if acc[3] else 0 for i in range(3)]
            row.append((*rgb, int(round(alpha))))
        rows.append(row)
    return png(rows)


if __name__ == '__main__' and len(sys.argv) > 2 and sys.argv[1] == '--icon':
    for size in (16, 32, 48, 64, 128):
        with open(f'{sys.argv[2]}/backoffice-{size}.png', 'wb') as out:
            out.write(icon(size))
elif __name__ == '__main__':
    for name, data in list(glyphs().items()) + list(actions().items()):
        print(f'// {name}')
        print(hexlines(data, '  ' * int(sys.argv[1] if len(sys.argv) > 1 else 4)))
