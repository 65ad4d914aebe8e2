#!/usr/bin/python3
"""Draws the studio's splash picture, resources/shell/images/sigmora.png (640 x 640; the program
scales it to 320 x 320 and writes its version at the bottom right of the top-left 285 x 255)."""
import math
import os
from PIL import Image, ImageDraw, ImageFilter, ImageFont

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "shell")
fonts = os.path.join(root, "fonts", "OpenSans")
size = 640
image = Image.new("RGB", (size, size))
draw = ImageDraw.Draw(image)
for y in range(size):
    t = y / size
    draw.line([(0, y), (size, y)], fill=(int(10 + 8 * t), int(22 + 14 * t), int(40 + 24 * t)))

# Three traces: EEG, ECG, EMG, glowing on the dark ground.
glow = Image.new("RGBA", (size, size), (0, 0, 0, 0))
g = ImageDraw.Draw(glow)
def trace(y0, colour, f):
    points = [(x, y0 + f(x)) for x in range(30, 540, 2)]
    g.line(points, fill=colour, width=4, joint="curve")
trace(150, (0, 204, 255, 255), lambda x: 14 * math.sin(x / 9.0) + 8 * math.sin(x / 3.7))
def ecg(x):
    p = (x - 30) % 120
    if 50 <= p < 56: return -(p - 50) * 9
    if 56 <= p < 62: return -54 + (p - 56) * 15
    if 62 <= p < 66: return 36 - (p - 62) * 9
    if 80 <= p < 100: return -10 * math.sin((p - 80) / 20 * math.pi)
    return 0
trace(250, (120, 220, 60, 255), ecg)
trace(345, (255, 120, 60, 255), lambda x: (18 * math.sin(x * 1.7) * math.exp(-((x % 170 - 85) / 40.0) ** 2)))
blurred = glow.filter(ImageFilter.GaussianBlur(6))
image.paste(blurred, (0, 0), blurred)
image.paste(glow, (0, 0), glow)

bold = ImageFont.truetype(os.path.join(fonts, "OpenSans_SemiCondensed-Bold.ttf"), 96)
regular = ImageFont.truetype(os.path.join(fonts, "OpenSans_SemiCondensed-Regular.ttf"), 30)
draw = ImageDraw.Draw(image)
draw.text((36, 392), "Sigmora", font=bold, fill=(240, 246, 252))
draw.text((42, 530), "biosignal laboratory studio", font=regular, fill=(150, 175, 200))
image.save(os.path.join(root, "images", "sigmora.png"), optimize=True)
