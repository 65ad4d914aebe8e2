#!/bin/sh
# Makes the studio's "Open Sans SemiCondensed" fonts (regular, italic, bold, bold italic) from the
# variable Open Sans of the npm package @fontsource-variable/open-sans: each Latin and Cyrillic
# subset is fixed at 87.5 % width and the weight, the subsets are merged and the family renamed.
# Needs npm and Debian's python3-fonttools and python3-brotli. The results are kept in the repository.
set -e
version=5.3.0
out=$(cd "$(dirname "$0")/.." && pwd)/resources/shell/fonts/OpenSans
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack --silent "@fontsource-variable/open-sans@$version" >/dev/null && tar xzf ./*.tgz)
mkdir -p "$out"
cp "$work/package/LICENSE" "$out/OFL.txt"
/usr/bin/python3 - "$work/package/files" "$out" <<'PY'
import os, sys
from fontTools.ttLib import TTFont
from fontTools.varLib import instancer
from fontTools.merge import Merger

files, out = sys.argv[1], sys.argv[2]
subsets = ["latin", "latin-ext", "cyrillic", "cyrillic-ext"]
styles = [("Regular", "normal", 400), ("Italic", "italic", 400), ("Bold", "normal", 700), ("BoldItalic", "italic", 700)]
family = "Open Sans SemiCondensed"
for style, slant, weight in styles:
    parts = []
    for subset in subsets:
        font = TTFont(os.path.join(files, "open-sans-%s-wdth-%s.woff2" % (subset, slant)))
        font = instancer.instantiateVariableFont(font, {"wdth": 87.5, "wght": weight})
        font.flavor = None
        path = os.path.join(out, ".part-%s.ttf" % subset)
        font.save(path)
        parts.append(path)
    merged = Merger().merge(parts)
    for p in parts:
        os.remove(p)
    sub = {"Regular": "Regular", "Italic": "Italic", "Bold": "Bold", "BoldItalic": "Bold Italic"}[style]
    names = merged["name"]
    for record in list(names.names):
        if record.nameID in (16, 17, 21, 22, 25):
            names.removeNames(nameID=record.nameID)
    names.setName(family, 1, 3, 1, 0x409)
    names.setName(sub, 2, 3, 1, 0x409)
    names.setName("%s %s" % (family, sub), 4, 3, 1, 0x409)
    names.setName("OpenSans_SemiCondensed-%s" % style, 6, 3, 1, 0x409)
    names.setName("%s;%s" % (family, sub), 3, 3, 1, 0x409)
    os2 = merged["OS/2"]
    os2.usWidthClass = 4
    os2.usWeightClass = weight
    bold = weight >= 700
    italic = slant == "italic"
    os2.fsSelection = (os2.fsSelection & ~0b1100001) | (0x20 if bold else 0) | (0x01 if italic else 0) | (0x40 if not bold and not italic else 0)
    merged["head"].macStyle = (1 if bold else 0) | (2 if italic else 0)
    merged.save(os.path.join(out, "OpenSans_SemiCondensed-%s.ttf" % style))
    print("OpenSans_SemiCondensed-%s.ttf" % style)
PY
