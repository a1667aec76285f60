#!/usr/bin/env python3
"""Writes the delivered label-stock database from the gLabels template database.

Run at development time only, after `apt-get install glabels-data`:

    tools/make_label_stock.py [--templates /usr/share/libglabels-3.0/templates] [--out resources]

The template database is MIT-licensed (see resources/LABEL-STOCK-LICENSE); label
dimensions are facts about the vendors' products. Nothing is invented here: a
template whose geometry cannot be written as one regular grid of equal labels,
or whose grid does not fit its paper, is left out and listed on stderr.

Files written, each in the exact form the stock reader expects (thirteen columns:
code, category, description, type, height, width, radius, across, down, top
margin, left margin, horizontal pitch, vertical pitch):

  AveryA4.txt      Avery A4 sheets, aliases included: ASCII, CR after each record, inches
  AveryUS.txt      Avery US sheets with their own geometry: as AveryA4.txt
  AveryUSmore.txt  further Avery US product codes for those sheets: UTF-8, LF, inches
  Herma.txt        Herma sheets: ASCII, LF, millimetres, column 2 the vendor word
  Sigel.txt        Sigel sheets: as Herma.txt
  lblformats.xml   the other vendors' sheets: one element per sheet, inches,
                   category = vendor; an extra Paper element (which the reader
                   does not interpret) records the paper so the sheets can be checked
"""

import argparse
import glob
import math
import os
import re
import sys
import unicodedata
import xml.etree.ElementTree as ET
from xml.sax.saxutils import escape

MM_PER_INCH = 25.4
PT_PER_INCH = 72.0

# Field bounds of the stock entry: the code field holds 14 bytes of text (the
# vendor word included), the other texts 62 bytes.
CODE_MAX = 14
TEXT_MAX = 62
# A sheet may hang over its paper by up to 1/32 inch (0.8 mm): the source gives
# some metric sheets in whole points, rounded up (3 x 199 pt across A4's 595.3 pt).
# Anything beyond that is a data error and the template is left out.
FIT_TOLERANCE = 1 / 32


def to_inches(value):
    """A gLabels length: a number with an optional unit (in, mm, cm, pt, pc); points without one."""
    m = re.fullmatch(r"\s*([-+]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][-+]?[0-9]+)?)\s*([a-z]*)\s*", value or "")
    if not m:
        raise ValueError("bad length %r" % value)
    number, unit = float(m.group(1)), m.group(2)
    scale = {"": 1 / PT_PER_INCH, "pt": 1 / PT_PER_INCH, "in": 1.0, "mm": 1 / MM_PER_INCH,
             "cm": 10 / MM_PER_INCH, "pc": 12 / PT_PER_INCH}
    if unit not in scale:
        raise ValueError("unknown unit %r" % value)
    return number * scale[unit]


def ascii_text(text):
    """7-bit ASCII form of a text: umlauts spelled out, other accents dropped, controls removed."""
    text = text.replace("\u00df", "ss").replace("\u00e4", "ae").replace("\u00f6", "oe").replace("\u00fc", "ue")
    text = text.replace("\u00c4", "Ae").replace("\u00d6", "Oe").replace("\u00dc", "Ue")
    text = text.replace("\u2033", "in").replace("''", " in").replace("\u00d7", "x")
    text = unicodedata.normalize("NFKD", text).encode("ascii", "ignore").decode("ascii")
    text = re.sub(r"[\x00-\x1f\x7f\"]", " ", text)
    return re.sub(r" +", " ", text).strip()


def title_case(text):
    """Category names: 'Mailing labels' and 'Mailing Labels' are one category."""
    return " ".join(w[:1].upper() + w[1:] if w.islower() else w for w in text.split(" "))


def number(value, decimals):
    text = ("%." + str(decimals) + "f") % value
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


class Sheet:
    """One sheet format in inches, with the product codes that name it."""

    def __init__(self, brand, codes, description, shape, paper, width, height, radius,
                 across, down, top, left, hpitch, vpitch):
        self.brand, self.codes, self.description, self.shape = brand, codes, description, shape
        self.paper = paper  # (name, width, height) in inches
        self.width, self.height, self.radius = width, height, radius
        self.across, self.down = across, down
        self.top, self.left, self.hpitch, self.vpitch = top, left, hpitch, vpitch

    def fits(self):
        _, pw, ph = self.paper
        right = self.left + (self.across - 1) * self.hpitch + self.width
        bottom = self.top + (self.down - 1) * self.vpitch + self.height
        return (self.left >= -FIT_TOLERANCE and self.top >= -FIT_TOLERANCE
                and right <= pw + FIT_TOLERANCE and bottom <= ph + FIT_TOLERANCE)

    def category(self):
        return title_case(ascii_text(self.description))[:TEXT_MAX]

    def type_text(self):
        return {"rectangle": "Rectangular", "round": "Round", "ellipse": "Oval", "cd": "CD/DVD"}[self.shape]

    def size_text(self, metric):
        if metric:
            return "%s x %s mm" % (number(self.width * MM_PER_INCH, 1), number(self.height * MM_PER_INCH, 1))
        return "%s x %s in" % (number(self.width, 3), number(self.height, 3))

    def long_description(self, metric, prefix=""):
        """'Address Labels, 2.625 x 1 in, 30 per sheet', shortened to fit its field."""
        base = prefix + self.category()
        count = self.across * self.down
        for text in ("%s, %s, %d per sheet" % (base, self.size_text(metric), count),
                     "%s, %s" % (base, self.size_text(metric)), base):
            if len(text) <= TEXT_MAX:
                return text
        return base[:TEXT_MAX].rstrip()


class Source:
    def __init__(self, folder):
        self.papers = {}
        for p in ET.parse(os.path.join(folder, "paper-sizes.xml")).getroot().iter("Paper-size"):
            self.papers[p.get("id")] = (p.get("id"), to_inches(p.get("width")), to_inches(p.get("height")))
        self.templates = []  # (file, element) in file order
        for path in sorted(glob.glob(os.path.join(folder, "*-templates.xml"))):
            root = ET.parse(path).getroot()
            for element in root.iter():
                element.tag = element.tag.split("}")[-1]  # some files carry a namespace, some not
            for t in root.iter("Template"):
                self.templates.append((os.path.basename(path), t))
        self.skipped = []
        self.failed = set()  # (brand, part) of templates left out

    def skip(self, template, why):
        self.skipped.append("%s %s: %s" % (template.get("brand"), template.get("part"), why))

    def sheet(self, t):
        """The geometry of a template that has its own (not an alias), or None."""
        size = t.get("size")
        if size == "Other":
            paper = ("Other", to_inches(t.get("width")), to_inches(t.get("height")))
        elif size in self.papers:
            paper = self.papers[size]
        else:
            self.skip(t, "unknown paper %r" % size)
            return None
        labels = [e for e in t if e.tag.startswith("Label-")]
        if len(labels) != 1:
            self.skip(t, "%d label shapes" % len(labels))
            return None
        lab = labels[0]
        shape = lab.tag[len("Label-"):]
        if shape == "rectangle":
            w, h = to_inches(lab.get("width")), to_inches(lab.get("height"))
            r = to_inches(lab.get("round") or "0")
        elif shape == "round":
            w = h = 2 * to_inches(lab.get("radius"))
            r = w / 2
        elif shape == "ellipse":
            w, h = to_inches(lab.get("width")), to_inches(lab.get("height"))
            r = max(w, h) / 2
        elif shape == "cd":
            if lab.get("width") or lab.get("height"):
                self.skip(t, "clipped CD label")
                return None
            w = h = 2 * to_inches(lab.get("radius"))
            r = w / 2
        else:
            self.skip(t, "shape %s" % shape)
            return None
        if not (w > 0 and h > 0 and r >= 0):
            self.skip(t, "empty label")
            return None
        grid = self.grid(lab.findall("Layout"), w, h)
        if grid is None:
            self.skip(t, "layouts form no regular grid")
            return None
        across, down, left, top, hpitch, vpitch = grid
        description = t.get("_description") or t.get("description") or "Labels"
        sheet = Sheet(t.get("brand"), [t.get("part")], description, shape, paper, w, h, r,
                      across, down, top, left, hpitch, vpitch)
        if not sheet.fits():
            self.skip(t, "labels do not fit the %s paper" % paper[0])
            return None
        return sheet

    @staticmethod
    def grid(layouts, w, h):
        """Across, down, left, top and the two pitches of the labels of all layouts, when they
        form one regular grid of non-overlapping labels; None otherwise."""
        # Positions are compared on a 1/10000 inch grid (layouts given in different units
        # meet there) but the exact values are kept.
        xs, ys, cells = {}, {}, set()
        for layout in layouts:
            nx, ny = int(layout.get("nx")), int(layout.get("ny"))
            x0, y0 = to_inches(layout.get("x0")), to_inches(layout.get("y0"))
            dx, dy = to_inches(layout.get("dx") or "0"), to_inches(layout.get("dy") or "0")
            for i in range(nx):
                for j in range(ny):
                    x, y = x0 + i * dx, y0 + j * dy
                    kx, ky = round(x, 4), round(y, 4)
                    xs.setdefault(kx, x)
                    ys.setdefault(ky, y)
                    cells.add((kx, ky))
        if not cells:
            return None
        xs, ys = [xs[k] for k in sorted(xs)], [ys[k] for k in sorted(ys)]
        if len(cells) != len(xs) * len(ys):
            return None

        def pitch(values, size):
            if len(values) == 1:
                return size  # one label across (or down): no gap to speak of
            steps = [b - a for a, b in zip(values, values[1:])]
            if max(steps) - min(steps) > 0.002:
                return None
            step = (values[-1] - values[0]) / (len(values) - 1)
            # A pitch a hair below the label size is the size rounded to whole points
            # in the source (Avery 8666: 52 mm labels, 147 pt pitch): the labels touch.
            # Anything more would be overlapping labels, which no sheet has.
            if step < size - 0.01:
                return None
            return max(step, size)

        hp, vp = pitch(xs, w), pitch(ys, h)
        if hp is None or vp is None:
            return None
        return len(xs), len(ys), xs[0], ys[0], hp, vp

    def families(self, brands, sizes=None):
        """[(sheet, [alias codes])] of the given brands, in file order; aliases follow their sheet."""
        bases, order = {}, []
        for _, t in self.templates:
            if t.get("brand") not in brands or t.get("equiv"):
                continue
            if sizes is not None and t.get("size") not in sizes:
                continue
            try:
                s = self.sheet(t)
            except (TypeError, ValueError) as error:
                self.skip(t, str(error))
                s = None
            if s is None:
                self.failed.add((t.get("brand"), t.get("part")))
            else:
                key = (t.get("brand"), t.get("part"))
                bases[key] = (s, [])
                order.append(key)
        # An alias may name another alias (Herma 10801 -> 4608 -> 4102): follow the chain.
        equiv = {(t.get("brand"), t.get("part")): t.get("equiv") for _, t in self.templates if t.get("equiv")}
        for _, t in self.templates:
            if t.get("brand") in brands and t.get("equiv"):
                key, seen = (t.get("brand"), t.get("equiv")), set()
                while key in equiv and key not in seen:
                    seen.add(key)
                    key = (key[0], equiv[key])
                if key in bases:
                    bases[key][1].append(t.get("part"))
                elif key in self.failed:
                    self.skip(t, "alias of %s, which is left out" % t.get("equiv"))
        return [bases[k] for k in order]


class Codes:
    """Product codes already written, across every file: a code names one sheet only."""

    def __init__(self):
        self.used = {}    # code -> file
        self.sheets = {}  # code -> geometry of its sheet

    @staticmethod
    def geometry(sheet):
        return tuple(round(v, 3) for v in (sheet.width, sheet.height, sheet.radius, sheet.across, sheet.down,
                                           sheet.top, sheet.left, sheet.hpitch, sheet.vpitch))

    def claim(self, code, where, sheet=None):
        if code in self.used:
            print("duplicate code %s (%s, already in %s): left out" % (code, where, self.used[code]),
                  file=sys.stderr)
            return False
        self.used[code] = where
        if sheet is not None:
            self.sheets[code] = self.geometry(sheet)
        return True

    def same_sheet(self, code, sheet):
        return self.sheets.get(code) == self.geometry(sheet)


def record(code, category, description, type_text, s, metric, quote=True):
    """One record of thirteen tab-separated columns."""
    scale, decimals = (MM_PER_INCH, 3) if metric else (1.0, 5)
    if quote and "," in description:
        description = '"%s"' % description  # as a spreadsheet export writes a text with commas
    lengths = [s.height, s.width, s.radius]
    tail = [s.top, s.left, s.hpitch, s.vpitch]
    columns = [code, category, description, type_text]
    columns += [number(v * scale, decimals) for v in lengths]
    columns += [str(s.across), str(s.down)]
    columns += [number(v * scale, decimals) for v in tail]
    return "\t".join(columns)


def clean_code(code):
    return ascii_text(code).replace("\t", " ")


def write(path, text, encoding="ascii"):
    with open(path, "wb") as f:
        f.write(text.encode(encoding))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--templates", default="/usr/share/libglabels-3.0/templates")
    parser.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources"))
    args = parser.parse_args()
    src = Source(args.templates)
    codes = Codes()
    counts = {}

    # Avery A4: every sheet and alias, one CR-terminated record each.
    lines = []
    for s, aliases in src.families({"Avery"}, {"A4"}):
        for code in [s.codes[0]] + aliases:
            code = clean_code(code)
            if len(code) <= CODE_MAX and codes.claim(code, "AveryA4", s):
                lines.append(record(code, s.category(), s.long_description(True), s.type_text(), s, False))
    write(os.path.join(args.out, "AveryA4.txt"), "".join(l + "\r" for l in lines))
    counts["AveryA4"] = len(lines)

    # Avery US: sheets with their own geometry in AveryUS, their further codes in AveryUSmore.
    us, more = [], []
    for s, aliases in src.families({"Avery"}, {"US-Letter", "Other"}):
        code = clean_code(s.codes[0])
        if len(code) <= CODE_MAX and codes.claim(code, "AveryUS", s):
            us.append(record(code, s.category(), s.long_description(False), s.type_text(), s, False))
        for alias in aliases:
            alias = clean_code(alias)
            if len(alias) <= CODE_MAX and codes.claim(alias, "AveryUSmore", s):
                desc = s.long_description(False).replace(",", "")  # no quote removal in this file
                more.append(record(alias, s.category(), desc, s.type_text(), s, False, quote=False))
    write(os.path.join(args.out, "AveryUS.txt"), "".join(l + "\r" for l in us))
    write(os.path.join(args.out, "AveryUSmore.txt"), "".join(l + "\n" for l in more), "utf-8")
    counts["AveryUS"], counts["AveryUSmore"] = len(us), len(more)

    # Herma and Sigel: millimetres; the vendor word in column 2 makes the reader name the
    # entry "<code> <vendor>" and take column 3 as its category.
    for vendor in ("Herma", "Sigel"):
        lines = []
        for s, aliases in src.families({vendor}):
            for code in [s.codes[0]] + aliases:
                code = clean_code(code)
                full = "%s %s" % (code, vendor)
                if len(full) <= CODE_MAX and codes.claim(full, vendor):
                    lines.append(record(code, vendor, s.category(), s.type_text(), s, True))
        write(os.path.join(args.out, vendor + ".txt"), "".join(l + "\n" for l in lines))
        counts[vendor] = len(lines)

    # Every other vendor: one XML format element per sheet, its codes joined by "/" in the
    # first word of the title (the title as a whole is the description, so it must fit).
    others = sorted({t.get("brand") for _, t in src.templates} - {"Avery", "Herma", "Sigel"}, key=str.lower)
    out = ['<?xml version="1.0" encoding="US-ASCII"?>', "<LabelFormats>"]
    n_entries = 0
    for s, aliases in src.families(set(others)):
        vendor = ascii_text(s.brand)
        metric = s.paper[0] not in ("US-Letter", "US-Legal")
        mine = []
        for code in [s.codes[0]] + aliases:
            code = clean_code(code).replace(" ", "-").replace("/", "-")
            if len(code) > CODE_MAX:
                continue
            if code in codes.used:
                # The same product sold under another brand (Zweckform is Avery's): listed once.
                if codes.same_sheet(code, s):
                    continue
                tagged = ("%s-%s" % (code, re.sub(r"[^A-Za-z]", "", vendor)))[:CODE_MAX]
                code = tagged if tagged not in codes.used else code
            if codes.claim(code, "lblformats (%s)" % vendor, s):
                mine.append(code)
        while mine:
            # as many codes as the title can hold beside a readable description
            take = len(mine)
            while take > 1 and len("/".join(mine[:take])) + 1 + len(s.category()) > TEXT_MAX:
                take -= 1
            head, mine = mine[:take], mine[take:]
            room = TEXT_MAX - len("/".join(head)) - 1
            desc = s.long_description(metric)
            if len(desc) > room:
                desc = s.category()[:room].rstrip()
            title = "%s %s" % ("/".join(head), desc)
            n_entries += len(head)
            out.append("  <Format>")
            out.append("    <Title>%s</Title>" % escape(title))
            out.append("    <Category>%s</Category>" % escape(vendor[:TEXT_MAX]))
            out.append('    <Paper width="%s" height="%s">%s</Paper>'
                       % (number(s.paper[1], 4), number(s.paper[2], 4), escape(ascii_text(s.paper[0]))))
            out.append("    <Labels>")
            out.append("      <Label>")
            for tag, value in (("TopMargin", s.top), ("LeftMargin", s.left), ("Height", s.height),
                               ("Width", s.width), ("VSpace", s.vpitch - s.height),
                               ("HSpace", s.hpitch - s.width)):
                out.append("        <%s>%s</%s>" % (tag, number(value, 5), tag))
            out.append("        <Cols>%d</Cols>" % s.across)
            out.append("        <Rows>%d</Rows>" % s.down)
            out.append("        <CornerRadius>%s</CornerRadius>" % number(s.radius, 5))
            out.append("      </Label>")
            out.append("    </Labels>")
            out.append("  </Format>")
    out.append("</LabelFormats>")
    write(os.path.join(args.out, "lblformats.xml"), "\n".join(out) + "\n")
    counts["lblformats"] = n_entries

    for name, n in counts.items():
        print("%-12s %5d entries" % (name, n))
    for line in src.skipped:
        print("left out: " + line, file=sys.stderr)
    if "3612" not in codes.used:
        print("error: code 3612 (the start-up format) is missing", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
