#!/usr/bin/env python3
"""Prints the [KBKEY] and [FN] sections of a full-size Tolm keyboard for a product's cfg.ini.

Keys sit on a grid of 6 rows x 22 columns; a key's matrix index and LED position are both
row * 22 + column (0..131), which puts the main Enter at 81 and the keypad Enter at 130, the
positions the keyboard firmware gives them. Rectangles are in key view coordinates: the 645 x 352 keyboard
picture (rcKB), keys from (14, 78), one unit = 18.9 pixels, rows 34 pixels apart, 30 pixels high. Run: tools/products/kbkeys.py >> cfg.ini
"""

UNIT, ROW_H, KEY_H = 18.9, 34, 30
X0, Y0 = 14, 78

# (column, width in units, virtual-key code) per row; the column fixes the matrix index.
ROWS = [
    [(0, 1.5, 0x1B)] + [(c, 1.5, vk) for c, vk in zip(range(2, 14), range(0x70, 0x7C))]
    + [(14, 1.5, 0x2C), (15, 1.5, 0x91), (16, 1.5, 0x13)],
    [(0, 1.5, 0xC0)] + [(c, 1.5, vk) for c, vk in zip(range(1, 11), b"1234567890")]
    + [(11, 1.5, 0xBD), (12, 1.5, 0xBB), (13, 2, 0x08), (14, 1.5, 0x2D), (15, 1.5, 0x24), (16, 1.5, 0x21),
       (17, 1.5, 0x90), (18, 1.5, 0x6F), (19, 1.5, 0x6A), (20, 1.5, 0x6D)],
    [(0, 2, 0x09)] + [(c, 1.5, vk) for c, vk in zip(range(1, 11), b"QWERTYUIOP")]
    + [(11, 1.5, 0xDB), (12, 1.5, 0xDD), (13, 2, 0xDC), (14, 1.5, 0x2E), (15, 1.5, 0x23), (16, 1.5, 0x22),
       (17, 1.5, 0x67), (18, 1.5, 0x68), (19, 1.5, 0x69), (20, 1.5, 0x6B)],
    [(0, 2, 0x14)] + [(c, 1.5, vk) for c, vk in zip(range(1, 10), b"ASDFGHJKL")]
    + [(10, 1.5, 0xBA), (11, 1.5, 0xDE), (15, 2.5, 0x0D), (17, 1.5, 0x64), (18, 1.5, 0x65), (19, 1.5, 0x66)],
    [(0, 2.5, 0xA0)] + [(c, 1.5, vk) for c, vk in zip(range(1, 8), b"ZXCVBNM")]
    + [(8, 1.5, 0xBC), (9, 1.5, 0xBE), (10, 1.5, 0xBF), (14, 2.5, 0xA1), (16, 1.5, 0x26), (17, 1.5, 0x61),
       (18, 1.5, 0x62), (19, 1.5, 0x63)],
    [(0, 2, 0xA2), (1, 1.5, 0x5B), (2, 1.5, 0xA4), (5, 7, 0x20), (11, 1.5, 0xA5), (12, 1.5, 0x5C),
     (13, 1.5, 0x5D), (14, 2, 0xA3), (15, 1.5, 0x25), (16, 1.5, 0x28), (17, 1.5, 0x27), (18, 3, 0x60),
     (19, 1.5, 0x6E), (20, 1.5, 0x0D)],
]


def main():
    print("[KBKEY]")
    print("; left, top, right, bottom, group (hex), key code (hex), modifiers (hex), matrix index, LED position")
    n = 0
    for r, row in enumerate(ROWS):
        x = 0.0
        for col, width, vk in row:
            n += 1
            idx = r * 22 + col
            left, top = X0 + int(x * UNIT), Y0 + r * ROW_H
            print(f"K{n}={left},{top},{left + int(width * UNIT) - 3},{top + KEY_H},2,{vk:X},0,{idx},{idx}")
            x += width
    print()
    print("[FN]")
    print("; Fn layer of key K<n>: group (hex), code (hex), parameter (hex), Fn slot")
    # F1..F6 give the media keys under Fn.
    for i, media in enumerate([0x21, 0x22, 0x23, 0x24, 0x25, 0x26]):
        print(f"K{i + 2}=3,{media:X},0,{i}")


if __name__ == "__main__":
    main()
