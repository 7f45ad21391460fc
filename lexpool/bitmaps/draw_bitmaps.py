#!/usr/bin/env python3
"""Draws the library's bitmap resources and writes BitmapData.inc.

Every picture is 16 x 16 pixels (the outline rows and the map are 16 pixels
high and step 16 pixels per level; button glyphs fit the 18-pixel rows of the
button list). Pictures are kept as rows of palette letters; silver '.' is the
background that owner drawing replaces by its brush colour.

Run from anywhere: python3 lexpool/bitmaps/draw_bitmaps.py
With --check it only says whether BitmapData.inc is what it would write.
"""
import os
import sys

W = H = 16

# The sixteen colours of the 16-colour display, by letter (0xRRGGBB).
PALETTE = {
    '.': 0xC0C0C0,  # silver: background
    'k': 0x000000, 'm': 0x800000, 'e': 0x008000, 'o': 0x808000,
    'n': 0x000080, 'p': 0x800080, 't': 0x008080, 'g': 0x808080,
    'r': 0xFF0000, 'l': 0x00FF00, 'y': 0xFFFF00, 'b': 0x0000FF,
    'f': 0xFF00FF, 'a': 0x00FFFF, 'w': 0xFFFFFF,
}

# A 3 x 5 font for the letters on the glyphs.
FONT = {
    'A': ["###", "#.#", "###", "#.#", "#.#"], 'B': ["##.", "#.#", "##.", "#.#", "##."],
    'C': ["###", "#..", "#..", "#..", "###"], 'D': ["##.", "#.#", "#.#", "#.#", "##."],
    'E': ["###", "#..", "##.", "#..", "###"], 'F': ["###", "#..", "##.", "#..", "#.."],
    'G': ["###", "#..", "#.#", "#.#", "###"], 'H': ["#.#", "#.#", "###", "#.#", "#.#"],
    'I': ["###", ".#.", ".#.", ".#.", "###"], 'J': ["..#", "..#", "..#", "#.#", "###"],
    'K': ["#.#", "#.#", "##.", "#.#", "#.#"], 'L': ["#..", "#..", "#..", "#..", "###"],
    'M': ["#.#", "###", "###", "#.#", "#.#"], 'N': ["##.", "#.#", "#.#", "#.#", "#.#"],
    'O': ["###", "#.#", "#.#", "#.#", "###"], 'P': ["###", "#.#", "###", "#..", "#.."],
    'Q': ["###", "#.#", "#.#", "###", "..#"], 'R': ["##.", "#.#", "##.", "#.#", "#.#"],
    'S': ["###", "#..", "###", "..#", "###"], 'T': ["###", ".#.", ".#.", ".#.", ".#."],
    'U': ["#.#", "#.#", "#.#", "#.#", "###"], 'V': ["#.#", "#.#", "#.#", "#.#", ".#."],
    'W': ["#.#", "#.#", "###", "###", "#.#"], 'X': ["#.#", "#.#", ".#.", "#.#", "#.#"],
    'Y': ["#.#", "#.#", ".#.", ".#.", ".#."], 'Z': ["###", "..#", ".#.", "#..", "###"],
    '?': ["###", "..#", ".##", "...", ".#."], '+': ["...", ".#.", "###", ".#.", "..."],
    '-': ["...", "...", "###", "...", "..."], '=': ["...", "###", "...", "###", "..."],
}


class Canvas:
    def __init__(self, back='.'):
        self.px = [[back] * W for _ in range(H)]

    def dot(self, x, y, c):
        if 0 <= x < W and 0 <= y < H:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c, fill=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                edge = x in (x0, x1) or y in (y0, y1)
                if edge:
                    self.dot(x, y, c)
                elif fill is not None:
                    self.dot(x, y, fill)

    def hline(self, x0, x1, y, c):
        for x in range(x0, x1 + 1):
            self.dot(x, y, c)

    def vline(self, x, y0, y1, c):
        for y in range(y0, y1 + 1):
            self.dot(x, y, c)

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.dot(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    def circle(self, cx, cy, r, c):
        for y in range(H):
            for x in range(W):
                d = (x - cx) ** 2 + (y - cy) ** 2
                if r * r - r <= d <= r * r + r:
                    self.dot(x, y, c)

    def text(self, x, y, s, c):
        for ch in s:
            for row, bits in enumerate(FONT[ch]):
                for col, b in enumerate(bits):
                    if b == '#':
                        self.dot(x + col, y + row, c)
            x += 4

    def rows(self):
        return [''.join(r) for r in self.px]


def page(c):
    """A sheet of paper with a folded corner."""
    c.rect(2, 1, 12, 14, 'k', 'w')
    c.line(10, 1, 12, 3, 'k')
    return c


def glyph(label, ink, mark=None):
    """A button glyph: a mark in the upper half, a label below."""
    c = Canvas()
    if mark:
        mark(c)
    x = (W - (4 * len(label) - 1)) // 2
    c.text(x, 10, label, ink)
    return c


# The picture of each button, by resource name: a small mark and a label.
def m_bar(col):
    return lambda c: c.rect(2, 2, 13, 7, 'k', col)


def m_arrows_out(c):
    c.vline(7, 1, 8, 'k'); c.line(5, 3, 7, 1, 'k'); c.line(9, 3, 7, 1, 'k')
    c.line(5, 6, 7, 8, 'k'); c.line(9, 6, 7, 8, 'k')


def m_arrows_in(c):
    c.vline(7, 1, 8, 'k'); c.line(5, 2, 7, 4, 'k'); c.line(9, 2, 7, 4, 'k')
    c.line(5, 7, 7, 5, 'k'); c.line(9, 7, 7, 5, 'k')


def m_floppy(c):
    c.rect(3, 1, 12, 8, 'k', 'n'); c.rect(5, 1, 10, 3, 'k', 'w')


def m_printer(c):
    c.rect(4, 1, 11, 3, 'k', 'w'); c.rect(2, 4, 13, 8, 'k', 'g'); c.dot(11, 6, 'l')


def m_pages(c):
    c.rect(2, 1, 8, 7, 'k', 'w'); c.rect(6, 3, 12, 8, 'k', 'w')


def m_columns(c):
    for x in (3, 7, 11):
        c.rect(x, 1, x + 2, 8, 'k', 'a')


def m_magnifier(c):
    c.circle(6, 4, 3, 'k'); c.line(8, 6, 11, 9, 'm')


def m_chain(c):
    c.rect(2, 3, 7, 6, 'k'); c.rect(6, 3, 11, 6, 'k')


def m_bars(c):
    c.rect(2, 5, 4, 8, 'k', 'r'); c.rect(6, 2, 8, 8, 'k', 'l'); c.rect(10, 4, 12, 8, 'k', 'b')


def m_swap(c):
    c.hline(2, 12, 3, 'k'); c.line(10, 1, 12, 3, 'k')
    c.hline(2, 12, 7, 'k'); c.line(4, 5, 2, 7, 'k')


def m_ruler(c):
    c.rect(1, 3, 14, 7, 'k', 'y')
    for x in range(3, 14, 2):
        c.vline(x, 3, 4, 'k')


def m_pencil(c):
    c.line(3, 8, 11, 1, 'o'); c.line(4, 8, 12, 2, 'o'); c.dot(2, 9, 'k')


def m_circles(c):
    c.circle(5, 4, 3, 'b'); c.circle(10, 4, 3, 'r')


def m_tick(c):
    c.line(3, 5, 6, 8, 'e'); c.line(6, 8, 12, 1, 'e')


def m_cross(c):
    c.line(3, 1, 12, 8, 'r'); c.line(12, 1, 3, 8, 'r')


def m_refresh(c):
    c.circle(7, 4, 4, 'e'); c.rect(10, 0, 12, 2, 'e', 'e')


def m_sigma(c):
    c.hline(4, 11, 1, 'k'); c.line(4, 1, 8, 4, 'k'); c.line(8, 5, 4, 8, 'k'); c.hline(4, 11, 8, 'k')


def m_lines(col):
    def draw(c):
        c.rect(2, 1, 13, 8, 'k', 'w')
        for y in (3, 5, 7):
            c.hline(4, 11, y, col)
    return draw


BUTTONS = [
    ("save_bitmap", glyph("SV", 'n', m_floppy)),
    ("print_bitmap", glyph("PR", 'k', m_printer)),
    ("copy_bitmap", glyph("CP", 'k', m_pages)),
    ("grow_bitmap", glyph("GR", 'e', m_arrows_out)),
    ("help_bitmap", glyph("?", 'b', m_bar('y'))),
    ("shrink_bitmap", glyph("SH", 'm', m_arrows_in)),
    ("autogrow_bitmap", glyph("AG", 'e', m_arrows_out)),
    ("resort_bitmap", glyph("AZ", 'n', m_swap)),
    ("columns_bitmap", glyph("CO", 't', m_columns)),
    ("maths_bitmap", glyph("+-", 'k', m_bar('a'))),
    ("mutuali_bmp", glyph("MI", 'p', m_circles)),
    ("morecols_bitmap", glyph("MC", 't', m_columns)),
    ("case_bitmap", glyph("AA", 'n', m_bar('w'))),
    ("match_bitmap", glyph("=", 'm', m_bar('l'))),
    ("mark_bitmap", glyph("MK", 'e', m_tick)),
    ("lemmas_bitmap", glyph("LM", 'p', m_lines('p'))),
    ("join_bitmap", glyph("JN", 'n', m_chain)),
    ("unjoin_bitmap", glyph("UJ", 'm', m_chain)),
    ("autojoin_bitmap", glyph("AJ", 'e', m_chain)),
    ("zap_bitmap", glyph("ZP", 'r', m_cross)),
    ("edit_bitmap", glyph("ED", 'o', m_pencil)),
    ("search_bitmap", glyph("SR", 'k', m_magnifier)),
    ("replace_bitmap", glyph("RP", 'm', m_magnifier)),
    ("collocs_bitmap", glyph("CL", 'b', m_circles)),
    ("filenames_bitmap", glyph("FN", 'k', m_lines('k'))),
    ("plot_bitmap", glyph("PL", 'r', m_bars)),
    ("ruler_bitmap", glyph("RU", 'o', m_ruler)),
    ("cluster_bitmap", glyph("CU", 't', m_circles)),
    ("pattern_bitmap", glyph("PA", 'p', m_bar('f'))),
    ("links_bitmap", glyph("LK", 'b', m_chain)),
    ("associat_bitmap", glyph("AS", 'p', m_circles)),
    ("clumps_bitmap", glyph("CM", 'o', m_circles)),
    ("findjoin_bitmap", glyph("FJ", 'n', m_magnifier)),
    ("summary_bitmap", glyph("SU", 'k', m_sigma)),
    ("stats_bitmap", glyph("ST", 'n', m_bars)),
    ("swap_bitmap", glyph("SW", 'm', m_swap)),
    ("notepad_bitmap", glyph("NP", 'k', m_lines('b'))),
    ("notes_bitmap", glyph("NO", 'o', m_lines('o'))),
    ("skim_bitmap", glyph("SK", 't', m_lines('t'))),
    ("refresh_bitmap", glyph("RF", 'e', m_refresh)),
    ("linescan_bitmap", glyph("LS", 'b', m_lines('r'))),
    ("tallyrex_bitmap", glyph("TX", 'r', m_lines('e'))),
    ("findfile_bmp", glyph("FF", 'k', m_magnifier)),
]


def tool(letter, body, ink):
    """A program's picture: a rounded tile with the program's letters."""
    c = Canvas()
    c.rect(1, 1, 14, 14, 'k', body)
    for x, y in ((1, 1), (14, 1), (1, 14), (14, 14)):
        c.dot(x, y, '.')
    c.text((W - (4 * len(letter) - 1)) // 2, 6, letter, ink)
    return c


TOOLS = [
    ("tallyrex2_bitmap", tool("T", 'r', 'w')),
    ("linescan2_bitmap", tool("L", 'b', 'w')),
    ("salienta2_bitmap", tool("S", 'e', 'w')),
    ("qlaret_bitmap", tool("Q", 'y', 'k')),
    ("cleavon2_bitmap", tool("C", 'p', 'w')),
    ("recaster2_bitmap", tool("R", 't', 'w')),
    ("relabeller2_bitmap", tool("RL", 'o', 'w')),
    ("glancer2_bitmap", tool("G", 'a', 'k')),
]


def outline(junction=False, corner=False):
    """The tree lines of the outline rows, through the middle of 16 x 16."""
    c = Canvas()
    if corner:
        c.vline(7, 0, 8, 'g'); c.hline(7, 15, 8, 'g')
    else:
        c.vline(7, 0, 15, 'g')
        if junction:
            c.hline(7, 15, 8, 'g')
    return c


OUTLINES = [
    ("right_bitmap", outline(junction=True)),
    ("topright_bitmap", outline(corner=True)),
    ("vertical_bitmap", outline()),
]


def m_zoom(sign):
    def draw(c):
        c.circle(6, 5, 4, 'k'); c.line(9, 8, 13, 12, 'm')
        c.hline(4, 8, 5, 'k')
        if sign == '+':
            c.vline(6, 3, 7, 'k')
    return draw


def whole(mark):
    c = Canvas()
    mark(c)
    return c


def m_arrow_right(c):
    c.rect(2, 6, 9, 9, 'e', 'e')
    for i in range(5):
        c.vline(10 + i, 3 + i, 12 - i, 'e')


EXTRAS = [
    ("savetxt_bitmap", glyph("TXT", 'n', m_floppy)),
    ("saveas_bitmap", glyph("AS", 'r', m_floppy)),
    ("start_bitmap", whole(m_arrow_right)),
    ("whatnow_bitmap", glyph("?", 'r', m_lines('g'))),
    ("zoomin_bitmap", whole(m_zoom('+'))),
    ("zoomout_bitmap", whole(m_zoom('-'))),
]

# Kept in the resources, loaded by no table.
UNLOADED = [
    ("collocdo_bitmap", glyph("CD", 'b', m_circles)),
    ("slide_bitmap", glyph("SL", 'k', m_ruler)),
]

ALL = BUTTONS + TOOLS + OUTLINES + EXTRAS + UNLOADED


def main():
    names = [n for n, _ in ALL]
    assert len(names) == 62 and len(set(names)) == 62
    pictures = [tuple(c.rows()) for _, c in ALL]
    assert len(set(pictures)) == len(pictures), "two pictures are the same"
    here = os.path.dirname(os.path.abspath(__file__))
    out = [
        "// Generated by draw_bitmaps.py; do not edit.",
        "// Palette letters, then one entry per bitmap resource: name, width,",
        "// height and rows of palette letters, top row first.",
        "",
        "constexpr PaletteEntry kPalette[] = {",
    ]
    for k, v in PALETTE.items():
        out.append(f"    {{'{k}', 0xFF{v:06X}u}},")
    out += ["};", "", "constexpr BitmapSource kBitmapSources[] = {"]
    for name, c in ALL:
        out.append(f'    {{"{name}", {W}, {H},')
        rows = c.rows()
        for i, r in enumerate(rows):
            out.append(f'     "{r}"' + ("}," if i == len(rows) - 1 else ""))
    out += ["};", ""]
    text = "\n".join(out)
    path = os.path.join(here, "BitmapData.inc")
    if "--check" in sys.argv[1:]:
        with open(path) as f:
            if f.read() != text:
                sys.exit(f"{path} is not what draw_bitmaps.py draws: run it again")
        return
    with open(path, "w") as f:
        f.write(text)


if __name__ == "__main__":
    main()
