#pragma once

#include <QByteArray>

// The bytes that frame every message between the host and a grid node. A body never holds a raw brace: the
// node escapes the bytes of device packets that would collide.
inline constexpr char MSG_START = '{';
inline constexpr char MSG_END = '}';
inline constexpr char MSG_ESC = '\\';

// The symbols that open a device packet, in slot order: the nine digits carry each slot's main stream, the nine
// letters its second stream (motion or envelope EMG).
inline const QByteArray devicePacketFirstSymbols = QByteArrayLiteral("123456789xyzwvuopq");
