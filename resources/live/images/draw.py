#!/usr/bin/python3
# Draws the two scene pictures of the live pages: the body silhouette of the muscle map and the classroom of
# the group page. Run from this folder; the PNG files are committed beside it.
from PIL import Image, ImageDraw, ImageFont

S = 960
GREY = (138, 138, 138, 255)


def px(points):
    return [(x * S, y * S) for x, y in points]


def body(d, cx, back):
    """One body, centred on cx (a fraction), outlines only."""
    def m(x):  # mirror about the body's centre
        return 2 * cx - x
    # head
    d.ellipse(px([(cx - 0.04, 0.055), (cx + 0.04, 0.145)]), outline=GREY, width=3)
    right = [  # the image's left half of the outline, from the neck round the arm and down the leg
        (cx - 0.018, 0.145), (cx - 0.022, 0.185), (cx - 0.085, 0.200), (cx - 0.118, 0.212),
        (cx - 0.132, 0.270), (cx - 0.142, 0.340), (cx - 0.152, 0.380), (cx - 0.170, 0.460),
        (cx - 0.172, 0.505), (cx - 0.140, 0.505), (cx - 0.125, 0.470), (cx - 0.100, 0.390),
        (cx - 0.086, 0.340), (cx - 0.080, 0.300), (cx - 0.078, 0.380), (cx - 0.085, 0.470),
        (cx - 0.095, 0.540), (cx - 0.092, 0.660), (cx - 0.085, 0.720), (cx - 0.080, 0.860),
        (cx - 0.090, 0.900), (cx - 0.045, 0.905), (cx - 0.040, 0.860), (cx - 0.030, 0.720),
        (cx - 0.018, 0.600), (cx - 0.008, 0.530), (cx, 0.520),
    ]
    outline = right + [(m(x), y) for x, y in reversed(right)]
    d.line(px(outline + outline[:1]), fill=GREY, width=3, joint="curve")


def silhouette():
    image = Image.new("RGBA", (S, S), (0, 0, 0, 0))
    d = ImageDraw.Draw(image)
    body(d, 0.255, False)
    body(d, 0.745, True)
    # the muscles a tile can be dropped on and the line between the views are drawn by the page, in the theme's
    # colour, over this picture
    # the studio's own bold face, large enough to read where the scene shows the picture at half its size
    side = ImageFont.truetype("../../shell/fonts/OpenSans/OpenSans_SemiCondensed-Bold.ttf", 44)
    d.text(px([(0.075, 0.52)])[0], "R", fill=GREY, font=side)
    d.text(px([(0.555, 0.52)])[0], "L", fill=GREY, font=side)
    d.text(px([(0.895, 0.52)])[0], "R", fill=GREY, font=side)
    image.save("emg-silhouette.png", optimize=True)


def classroom():
    w, h = 1280, 800
    image = Image.new("RGB", (w, h), (236, 239, 242))
    d = ImageDraw.Draw(image)
    d.rectangle([40, 40, w - 40, h - 40], outline=(160, 168, 176), width=4)
    d.rectangle([w // 2 - 220, 56, w // 2 + 220, 76], fill=(86, 110, 96))  # board
    d.rectangle([w // 2 - 70, 110, w // 2 + 70, 160], outline=(150, 158, 166), width=3)  # teacher's desk
    for row in range(3):
        for column in range(4):
            x = 150 + column * 270
            y = 250 + row * 170
            d.rounded_rectangle([x, y, x + 170, y + 60], radius=8, fill=(250, 251, 252), outline=(150, 158, 166),
                                width=3)
            for seat in (x + 40, x + 130):
                d.ellipse([seat - 18, y + 72, seat + 18, y + 108], outline=(170, 178, 186), width=3)
    d.rectangle([w - 40, h - 200, w - 36, h - 110], fill=(236, 239, 242))  # door
    image.save("grid-eeg-class-proto.png", optimize=True)


silhouette()
classroom()
