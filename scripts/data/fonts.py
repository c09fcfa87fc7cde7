#!/usr/bin/python3
"""Writes the fonts the page serves, from Debian's font packages:

  fonts/NotoSansJP-Regular.json         three.js typeface of Noto Sans CJK JP Regular (every kanji)
  fonts/Roboto_Italic.json              three.js typeface of Roboto Italic
  fonts/NotoSansJP/NotoSansJP-Medium.ttf, NotoSansJP-Bold.ttf, OFL.txt
                                        Noto Sans CJK JP as TrueType outlines (troika and the interface)
  fonts/mplus.ttf, fonts/mplus-OFL.txt  M+ 1 Regular as TrueType outlines (embedded in PDF files)
  fonts/Roboto-LICENSE.txt              Roboto's licence

Everything is deterministic (fixed timestamps, sorted output), so a second run writes the same bytes.

Usage: scripts/data/fonts.py [OUTPUT_ROOT] [--sample N] [--only NAME ...]   (default: the repository root)
"""
import io
import json
import os
import re
import sys

from fontTools import subset
from fontTools.pens.basePen import BasePen
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.reverseContourPen import ReverseContourPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTCollection, TTFont, newTable

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
NOTO = '/usr/share/fonts/opentype/noto/NotoSansCJK-%s.ttc'
ROBOTO_ITALIC = '/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Italic.ttf'
MPLUS = '/usr/share/fonts/opentype/mplus/Mplus1-Regular.otf'
NOTO_COPYRIGHT = '/usr/share/doc/fonts-noto-cjk/copyright'
MPLUS_COPYRIGHT = '/usr/share/doc/fonts-mplus/copyright'
APACHE = '/usr/share/common-licenses/Apache-2.0'


def is_korean(cp):
    """Hangul syllables and jamo: not Japanese, and a third of the collection's characters."""
    return 0xAC00 <= cp <= 0xD7AF or 0x1100 <= cp <= 0x11FF or 0x3130 <= cp <= 0x318F or 0xA960 <= cp <= 0xA97F or 0xD7B0 <= cp <= 0xD7FF


def japanese_face(weight):
    collection = TTCollection(NOTO % weight)
    for font in collection.fonts:
        if font['name'].getDebugName(6) == 'NotoSansCJKjp-%s' % weight:
            return font
    raise SystemExit('[fonts] no Japanese face in %s' % (NOTO % weight))


# Set by --sample N: about N characters spread over the Japanese face, for quick determinism checks.
SAMPLE = None


def japanese_codepoints(font):
    codepoints = sorted(cp for cp in font.getBestCmap() if not is_korean(cp))
    if SAMPLE is None:
        return codepoints
    return sorted(set(codepoints[:: max(1, len(codepoints) // SAMPLE)]) | {ord('?')})


# ------------------------------------------------------------------ three.js typeface files


class TypefacePen(BasePen):
    """Writes an outline in the typeface command language: end point first, then the controls."""

    def __init__(self, glyph_set):
        super().__init__(glyph_set)
        self.parts = []

    def _moveTo(self, p):
        self.parts.append('m %d %d' % (round(p[0]), round(p[1])))

    def _lineTo(self, p):
        self.parts.append('l %d %d' % (round(p[0]), round(p[1])))

    def _curveToOne(self, c1, c2, p):
        self.parts.append('b %d %d %d %d %d %d' % (round(p[0]), round(p[1]), round(c1[0]), round(c1[1]), round(c2[0]), round(c2[1])))

    def _qCurveToOne(self, c, p):
        self.parts.append('q %d %d %d %d' % (round(p[0]), round(p[1]), round(c[0]), round(c[1])))


def typeface(font, codepoints, weight, style):
    """A three.js typeface: contours turned clockwise-outside, as the text geometry expects."""
    glyph_set = font.getGlyphSet()
    cmap = font.getBestCmap()
    hmtx = font['hmtx']
    cff = 'CFF ' in font
    glyphs = {}
    for cp in codepoints:
        name = cmap[cp]
        pen = TypefacePen(glyph_set)
        glyph_set[name].draw(ReverseContourPen(pen) if cff else pen)
        entry = {'ha': hmtx[name][0]}
        if pen.parts:
            xs = [int(v) for part in pen.parts for v in part.split()[1::2]]
            entry['x_min'] = min(xs)
            entry['x_max'] = max(xs)
            entry['o'] = ' '.join(pen.parts)
        else:
            entry['x_min'] = 0
            entry['x_max'] = hmtx[name][0]
        glyphs[chr(cp)] = entry
    head, hhea, post, name = font['head'], font['hhea'], font['post'], font['name']
    info = {
        'format': 0,
        'copyright': name.getDebugName(0) or '',
        'fontFamily': name.getDebugName(1) or '',
        'fontSubfamily': name.getDebugName(2) or '',
        'uniqueID': name.getDebugName(3) or '',
        'fullName': name.getDebugName(4) or '',
        'version': name.getDebugName(5) or '',
        'postScriptName': name.getDebugName(6) or '',
        'trademark': name.getDebugName(7) or '',
        'manufacturer': name.getDebugName(8) or '',
        'designer': name.getDebugName(9) or '',
        'manufacturerURL': name.getDebugName(11) or '',
        'designerURL': name.getDebugName(12) or '',
        'license': name.getDebugName(13) or '',
        'licenseURL': name.getDebugName(14) or '',
    }
    data = {
        'glyphs': glyphs,
        'familyName': info['fontFamily'],
        'ascender': hhea.ascent,
        'descender': hhea.descent,
        'underlinePosition': post.underlinePosition,
        'underlineThickness': post.underlineThickness,
        'boundingBox': {'yMin': head.yMin, 'xMin': head.xMin, 'yMax': head.yMax, 'xMax': head.xMax},
        'resolution': head.unitsPerEm,
        'original_font_information': info,
        'cssFontWeight': weight,
        'cssFontStyle': style,
    }
    return json.dumps(data, ensure_ascii=False, separators=(',', ':')).encode('utf-8')


# ------------------------------------------------------------------ TrueType conversion


def to_truetype(font, max_err=2.0):
    """Replaces the CFF outlines with quadratic glyf outlines (cu2qu), reversed to TrueType winding."""
    order = font.getGlyphOrder()
    glyph_set = font.getGlyphSet()
    glyf = newTable('glyf')
    glyf.glyphOrder = order
    glyf.glyphs = {}
    for gname in order:
        pen = TTGlyphPen(glyph_set)
        glyph_set[gname].draw(Cu2QuPen(pen, max_err, reverse_direction=True))
        glyf[gname] = pen.glyph()
    font['glyf'] = glyf
    font['loca'] = newTable('loca')
    for tag in ('CFF ', 'VORG'):
        if tag in font:
            del font[tag]
    maxp = font['maxp']
    maxp.tableVersion = 0x00010000
    for attr in ('maxZones', 'maxTwilightPoints', 'maxStorage', 'maxFunctionDefs', 'maxInstructionDefs', 'maxStackElements', 'maxSizeOfInstructions', 'maxComponentElements'):
        setattr(maxp, attr, 1 if attr == 'maxZones' else 0)
    maxp.maxComponentDepth = 0
    font['post'].formatType = 3.0
    font['head'].glyphDataFormat = 0
    font.sfntVersion = '\x00\x01\x00\x00'


def subset_font(font, codepoints):
    options = subset.Options()
    options.layout_features = ['*']
    options.name_IDs = ['*']
    options.name_languages = ['*']
    options.notdef_outline = True
    options.glyph_names = False
    options.hinting = False
    options.desubroutinize = True
    options.recalc_timestamp = False
    sub = subset.Subsetter(options)
    sub.populate(unicodes=codepoints)
    sub.subset(font)


def ttf_bytes(font):
    buf = io.BytesIO()
    font.recalcTimestamp = False
    font.save(buf, reorderTables=True)
    return buf.getvalue()


def noto_truetype(weight):
    font = japanese_face(weight)
    subset_font(font, japanese_codepoints(font))
    to_truetype(font)
    return ttf_bytes(font)


def mplus_truetype():
    font = TTFont(MPLUS, recalcTimestamp=False)
    to_truetype(font)
    return ttf_bytes(font)


# ------------------------------------------------------------------ licences


def licence_from_copyright(path, heading):
    """The licence paragraph of a Debian copyright file, unfolded from its one-space indent."""
    text = open(path, encoding='utf-8').read()
    match = re.search(r'^License: (?:OFL|SIL)-1\.1\n((?: .*\n?)+)', text, re.M)
    if not match:
        raise SystemExit('[fonts] no OFL text in %s' % path)
    body = '\n'.join('' if line.strip() == '.' else line[1:] for line in match.group(1).rstrip('\n').split('\n'))
    return (heading + '\n\n' + body + '\n').encode('utf-8')


def noto_licence():
    notice = japanese_face('Regular')['name'].getDebugName(0)
    return licence_from_copyright(NOTO_COPYRIGHT, notice + '\n\nThis Font Software is licensed under the SIL Open Font License, Version 1.1.\nThe fonts in this folder and NotoSansJP-Regular.json are converted from Noto Sans CJK JP.')


def mplus_licence():
    notice = TTFont(MPLUS)['name'].getDebugName(0)
    return licence_from_copyright(MPLUS_COPYRIGHT, notice + '\n\nThis Font Software is licensed under the SIL Open Font License, Version 1.1.\nmplus.ttf is converted from M+ 1 Regular.')


def roboto_licence():
    notice = TTFont(ROBOTO_ITALIC)['name'].getDebugName(0)
    return (notice + '\n\nRoboto_Italic.json is converted from Roboto Italic.\n\n').encode('utf-8') + open(APACHE, 'rb').read()


# ------------------------------------------------------------------ output

OUTPUTS = {
    'fonts/NotoSansJP-Regular.json': lambda: typeface(*(lambda f: (f, japanese_codepoints(f)))(japanese_face('Regular')), 'normal', 'normal'),
    'fonts/Roboto_Italic.json': lambda: typeface(*(lambda f: (f, sorted(f.getBestCmap())))(TTFont(ROBOTO_ITALIC)), 'normal', 'italic'),
    'fonts/NotoSansJP/NotoSansJP-Medium.ttf': lambda: noto_truetype('Medium'),
    'fonts/NotoSansJP/NotoSansJP-Bold.ttf': lambda: noto_truetype('Bold'),
    'fonts/NotoSansJP/OFL.txt': noto_licence,
    'fonts/mplus.ttf': mplus_truetype,
    'fonts/mplus-OFL.txt': mplus_licence,
    'fonts/Roboto-LICENSE.txt': roboto_licence,
}


def main():
    global SAMPLE
    args = sys.argv[1:]
    if '--sample' in args:
        i = args.index('--sample')
        SAMPLE = int(args[i + 1])
        args = args[:i] + args[i + 2 :]
    only = None
    if '--only' in args:
        i = args.index('--only')
        only = set(args[i + 1 :])
        args = args[:i]
    out = os.path.abspath(args[0]) if args else ROOT
    for rel, make in OUTPUTS.items():
        if only is not None and rel not in only:
            continue
        path = os.path.join(out, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        data = make()
        with open(path + '.part', 'wb') as fh:
            fh.write(data)
        os.replace(path + '.part', path)
        print('[fonts] %s %d bytes' % (rel, len(data)))


if __name__ == '__main__':
    main()
