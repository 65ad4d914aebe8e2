/*
 * Encrypts and decrypts byte arrays with AES. encode and decode check the mode, vector and key,
 * expand the key once with expandKey, then walk the text in 16-byte blocks through cipher or
 * invCipher, chaining the blocks as the mode asks. Those two point m_state at a local copy of the
 * block and the round steps change it in place, so the steps may run only between setting and
 * clearing that pointer. encode pads the text, but decode leaves the padding on for RemovePadding
 * to take off. Input that fails the checks gives an empty array.
 */
#include "devices/qaesencryption.h"

namespace {

// Indexed by the byte to replace. rsbox must stay its exact inverse or decryption breaks:
// sbox[0x00] is 0x63 and rsbox[0x63] is 0x00.
const quint8 sbox[256] = {
    0x63, 0x7c, 0x77, 0x7b, 0xf2, 0x6b, 0x6f, 0xc5, 0x30, 0x01, 0x67, 0x2b, 0xfe, 0xd7, 0xab, 0x76,
    0xca, 0x82, 0xc9, 0x7d, 0xfa, 0x59, 0x47, 0xf0, 0xad, 0xd4, 0xa2, 0xaf, 0x9c, 0xa4, 0x72, 0xc0,
    0xb7, 0xfd, 0x93, 0x26, 0x36, 0x3f, 0xf7, 0xcc, 0x34, 0xa5, 0xe5, 0xf1, 0x71, 0xd8, 0x31, 0x15,
    0x04, 0xc7, 0x23, 0xc3, 0x18, 0x96, 0x05, 0x9a, 0x07, 0x12, 0x80, 0xe2, 0xeb, 0x27, 0xb2, 0x75,
    0x09, 0x83, 0x2c, 0x1a, 0x1b, 0x6e, 0x5a, 0xa0, 0x52, 0x3b, 0xd6, 0xb3, 0x29, 0xe3, 0x2f, 0x84,
    0x53, 0xd1, 0x00, 0xed, 0x20, 0xfc, 0xb1, 0x5b, 0x6a, 0xcb, 0xbe, 0x39, 0x4a, 0x4c, 0x58, 0xcf,
    0xd0, 0xef, 0xaa, 0xfb, 0x43, 0x4d, 0x33, 0x85, 0x45, 0xf9, 0x02, 0x7f, 0x50, 0x3c, 0x9f, 0xa8,
    0x51, 0xa3, 0x40, 0x8f, 0x92, 0x9d, 0x38, 0xf5, 0xbc, 0xb6, 0xda, 0x21, 0x10, 0xff, 0xf3, 0xd2,
    0xcd, 0x0c, 0x13, 0xec, 0x5f, 0x97, 0x44, 0x17, 0xc4, 0xa7, 0x7e, 0x3d, 0x64, 0x5d, 0x19, 0x73,
    0x60, 0x81, 0x4f, 0xdc, 0x22, 0x2a, 0x90, 0x88, 0x46, 0xee, 0xb8, 0x14, 0xde, 0x5e, 0x0b, 0xdb,
    0xe0, 0x32, 0x3a, 0x0a, 0x49, 0x06, 0x24, 0x5c, 0xc2, 0xd3, 0xac, 0x62, 0x91, 0x95, 0xe4, 0x79,
    0xe7, 0xc8, 0x37, 0x6d, 0x8d, 0xd5, 0x4e, 0xa9, 0x6c, 0x56, 0xf4, 0xea, 0x65, 0x7a, 0xae, 0x08,
    0xba, 0x78, 0x25, 0x2e, 0x1c, 0xa6, 0xb4, 0xc6, 0xe8, 0xdd, 0x74, 0x1f, 0x4b, 0xbd, 0x8b, 0x8a,
    0x70, 0x3e, 0xb5, 0x66, 0x48, 0x03, 0xf6, 0x0e, 0x61, 0x35, 0x57, 0xb9, 0x86, 0xc1, 0x1d, 0x9e,
    0xe1, 0xf8, 0x98, 0x11, 0x69, 0xd9, 0x8e, 0x94, 0x9b, 0x1e, 0x87, 0xe9, 0xce, 0x55, 0x28, 0xdf,
    0x8c, 0xa1, 0x89, 0x0d, 0xbf, 0xe6, 0x42, 0x68, 0x41, 0x99, 0x2d, 0x0f, 0xb0, 0x54, 0xbb, 0x16,
};

const quint8 rsbox[256] = {
    0x52, 0x09, 0x6a, 0xd5, 0x30, 0x36, 0xa5, 0x38, 0xbf, 0x40, 0xa3, 0x9e, 0x81, 0xf3, 0xd7, 0xfb,
    0x7c, 0xe3, 0x39, 0x82, 0x9b, 0x2f, 0xff, 0x87, 0x34, 0x8e, 0x43, 0x44, 0xc4, 0xde, 0xe9, 0xcb,
    0x54, 0x7b, 0x94, 0x32, 0xa6, 0xc2, 0x23, 0x3d, 0xee, 0x4c, 0x95, 0x0b, 0x42, 0xfa, 0xc3, 0x4e,
    0x08, 0x2e, 0xa1, 0x66, 0x28, 0xd9, 0x24, 0xb2, 0x76, 0x5b, 0xa2, 0x49, 0x6d, 0x8b, 0xd1, 0x25,
    0x72, 0xf8, 0xf6, 0x64, 0x86, 0x68, 0x98, 0x16, 0xd4, 0xa4, 0x5c, 0xcc, 0x5d, 0x65, 0xb6, 0x92,
    0x6c, 0x70, 0x48, 0x50, 0xfd, 0xed, 0xb9, 0xda, 0x5e, 0x15, 0x46, 0x57, 0xa7, 0x8d, 0x9d, 0x84,
    0x90, 0xd8, 0xab, 0x00, 0x8c, 0xbc, 0xd3, 0x0a, 0xf7, 0xe4, 0x58, 0x05, 0xb8, 0xb3, 0x45, 0x06,
    0xd0, 0x2c, 0x1e, 0x8f, 0xca, 0x3f, 0x0f, 0x02, 0xc1, 0xaf, 0xbd, 0x03, 0x01, 0x13, 0x8a, 0x6b,
    0x3a, 0x91, 0x11, 0x41, 0x4f, 0x67, 0xdc, 0xea, 0x97, 0xf2, 0xcf, 0xce, 0xf0, 0xb4, 0xe6, 0x73,
    0x96, 0xac, 0x74, 0x22, 0xe7, 0xad, 0x35, 0x85, 0xe2, 0xf9, 0x37, 0xe8, 0x1c, 0x75, 0xdf, 0x6e,
    0x47, 0xf1, 0x1a, 0x71, 0x1d, 0x29, 0xc5, 0x89, 0x6f, 0xb7, 0x62, 0x0e, 0xaa, 0x18, 0xbe, 0x1b,
    0xfc, 0x56, 0x3e, 0x4b, 0xc6, 0xd2, 0x79, 0x20, 0x9a, 0xdb, 0xc0, 0xfe, 0x78, 0xcd, 0x5a, 0xf4,
    0x1f, 0xdd, 0xa8, 0x33, 0x88, 0x07, 0xc7, 0x31, 0xb1, 0x12, 0x10, 0x59, 0x27, 0x80, 0xec, 0x5f,
    0x60, 0x51, 0x7f, 0xa9, 0x19, 0xb5, 0x4a, 0x0d, 0x2d, 0xe5, 0x7a, 0x9f, 0x93, 0xc9, 0x9c, 0xef,
    0xa0, 0xe0, 0x3b, 0x4d, 0xae, 0x2a, 0xf5, 0xb0, 0xc8, 0xeb, 0xbb, 0x3c, 0x83, 0x53, 0x99, 0x61,
    0x17, 0x2b, 0x04, 0x7e, 0xba, 0x77, 0xd6, 0x26, 0xe1, 0x69, 0x14, 0x63, 0x55, 0x21, 0x0c, 0x7d,
};

// Rcon[i] = x^(i-1) in GF(2^8); index 0 is never used.
const quint8 Rcon[14] = {
    0x8d, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x1b, 0x36, 0x6c, 0xd8, 0xab
};

// Doubles x in GF(2^8). When the top bit falls out of the byte, 0x1b is folded back in: 0x40 gives
// 0x80, and 0x80 gives 0x1b.
inline quint8 xtime(quint8 x)
{
    return quint8((x << 1) ^ (((x >> 7) & 1) * 0x1b));
}

// Product in GF(2^8): x is doubled for each bit of y and added, by XOR, where that bit is set. For
// x = 0x02 and y = 0x0e the doublings 0x04, 0x08 and 0x10 add up to 0x1c.
inline quint8 multiply(quint8 x, quint8 y)
{
    quint8 result = 0;
    while (y) {
        if (y & 1)
            result ^= x;
        x = xtime(x);
        y >>= 1;
    }
    return result;
}

} // namespace

// Sets the key length in words and bytes and the number of rounds, which is the key words plus
// six. An unknown level gets the AES-128 sizes, so the fields hold sound values, and m_valid then
// blocks the work.
QAESEncryption::QAESEncryption(QAESEncryption::Aes level, QAESEncryption::Mode mode, QAESEncryption::Padding padding)
    : m_level(level), m_mode(mode), m_padding(padding)
{
    switch (level) {
    case AES_192:
        m_nk = 6;
        m_keyLen = 24;
        m_nr = 12;
        break;
    case AES_256:
        m_nk = 8;
        m_keyLen = 32;
        m_nr = 14;
        break;
    default:
        m_nk = 4;
        m_keyLen = 16;
        m_nr = 10;
        break;
    }
    // A value outside an enumeration is refused rather than read as something else: an unknown
    // padding would leave a partial last block for the cipher to run past.
    m_valid = level >= AES_128 && level <= AES_256 && mode >= ECB && mode <= OFB && padding >= ZERO && padding <= ISO;
}

QByteArray QAESEncryption::Crypt(QAESEncryption::Aes level, QAESEncryption::Mode mode, const QByteArray& text,
                                 const QByteArray& key, const QByteArray& iv, QAESEncryption::Padding padding)
{
    return QAESEncryption(level, mode, padding).encode(text, key, iv);
}

QByteArray QAESEncryption::Decrypt(QAESEncryption::Aes level, QAESEncryption::Mode mode, const QByteArray& text,
                                   const QByteArray& key, const QByteArray& iv, QAESEncryption::Padding padding)
{
    // The result still ends with its padding; the padding argument counts here only through the
    // constructor's range check.
    return QAESEncryption(level, mode, padding).decode(text, key, iv);
}

QByteArray QAESEncryption::ExpandKey(QAESEncryption::Aes level, QAESEncryption::Mode mode, const QByteArray& key)
{
    return QAESEncryption(level, mode).expandKey(key);
}

QByteArray QAESEncryption::RemovePadding(const QByteArray& text, QAESEncryption::Padding padding)
{
    if (padding < ZERO || padding > ISO)
        return QByteArray();
    if (text.isEmpty())
        return text;
    QByteArray result = text;
    switch (padding) {
    case ZERO:
        // Zeros that belonged to the message itself go too, since nothing marks where the padding
        // begins.
        while (!result.isEmpty() && result.at(result.size() - 1) == '\0')
            result.chop(1);
        break;
    case PKCS7: {
        // The last byte is the number of bytes to drop: 0x0c drops 12. Read as signed, 0x80 and
        // above turn negative, so like 0 or a count beyond the text they drop nothing.
        const int count = qint8(result.at(result.size() - 1));
        if (count > 0 && count <= result.size())
            result.chop(count);
        break;
    }
    case ISO: {
        // Steps back over the zeros to the 0x80 marker. Without a marker the text comes back
        // whole, zeros included, which fits getPadding adding none to a text of full blocks.
        qsizetype i = result.size() - 1;
        while (i >= 0 && result.at(i) == '\0')
            --i;
        if (i >= 0 && quint8(result.at(i)) == 0x80)
            result.truncate(i);
        break;
    }
    default:
        break;
    }
    return result;
}

bool QAESEncryption::keyUsable(const QByteArray& key) const
{
    return m_valid && key.size() >= m_keyLen;
}

// Builds the round keys in one array, word i from words i - 1 and i - m_nk, starting from the
// first m_keyLen bytes of the key. AES-128 has 4 * 11 = 44 words, so 16 key bytes grow to 176.
QByteArray QAESEncryption::expandKey(const QByteArray& key)
{
    // A short key would read past its end; an empty schedule makes every caller return empty.
    if (!keyUsable(key))
        return QByteArray();

    QByteArray roundKey = key.left(m_keyLen);
    const int words = m_nb * (m_nr + 1);
    roundKey.reserve(words * 4);
    quint8 temp[4];
    for (int i = m_nk; i < words; ++i) {
        for (int b = 0; b < 4; ++b)
            temp[b] = quint8(roundKey.at((i - 1) * 4 + b));
        // Here the previous word is changed before the XOR: its bytes turn left by one, go through
        // sbox, and the first takes a round constant. For AES-128, word 4 uses Rcon[1] and word
        // 40, the last of these, Rcon[10].
        if (i % m_nk == 0) {
            const quint8 first = temp[0];
            temp[0] = sbox[temp[1]];
            temp[1] = sbox[temp[2]];
            temp[2] = sbox[temp[3]];
            temp[3] = sbox[first];
            temp[0] ^= Rcon[i / m_nk];
        } else if (m_level == AES_256 && i % m_nk == 4) {
            // AES-256 adds this substitution, without the turn, halfway through each group of
            // eight words: at words 12, 20 and so on.
            for (int b = 0; b < 4; ++b)
                temp[b] = sbox[temp[b]];
        }
        for (int b = 0; b < 4; ++b)
            roundKey.append(char(quint8(roundKey.at((i - m_nk) * 4 + b)) ^ temp[b]));
    }
    return roundKey;
}

// For 20 bytes size is 12: ZERO adds twelve zeros, PKCS7 twelve bytes of value 12, ISO 0x80 and
// eleven zeros. For 32 bytes size is 16: PKCS7 adds a whole block, so there is a count to read
// back, while the other two add nothing.
QByteArray QAESEncryption::getPadding(int currentSize, int alignment)
{
    const int size = alignment - currentSize % alignment;
    switch (m_padding) {
    case ZERO:
        return QByteArray(size % alignment, '\0');
    case PKCS7:
        return QByteArray(size, char(size));
    case ISO:
        if (size == alignment)
            return QByteArray();
        return QByteArray(1, char(0x80)) + QByteArray(size - 1, '\0');
    default:
        return QByteArray();
    }
}

void QAESEncryption::addRoundKey(quint8 round, const QByteArray& roundKeys)
{
    char* state = m_state->data();
    // Each round key fills 16 bytes, so round 10 starts at byte 160.
    const int base = round * m_nb * 4;
    for (int k = 0; k < 16; ++k)
        state[k] = char(quint8(state[k]) ^ quint8(roundKeys.at(base + k)));
}

void QAESEncryption::subBytes()
{
    char* state = m_state->data();
    for (int k = 0; k < 16; ++k)
        state[k] = char(sbox[quint8(state[k])]);
}

void QAESEncryption::invSubBytes()
{
    char* state = m_state->data();
    for (int k = 0; k < 16; ++k)
        state[k] = char(rsbox[quint8(state[k])]);
}

// Byte 4c + r holds row r of column c; row r turns left by r columns.
void QAESEncryption::shiftRows()
{
    char* s = m_state->data();
    for (int r = 1; r < 4; ++r) {
        // The row is gathered in a copy first, because moving bytes in place would overwrite some
        // still to be read. For r = 1, column 0 takes byte 5 and column 3 wraps round to byte 1.
        char row[4];
        for (int c = 0; c < 4; ++c)
            row[c] = s[4 * ((c + r) % 4) + r];
        for (int c = 0; c < 4; ++c)
            s[4 * c + r] = row[c];
    }
}

// Undoes shiftRows by turning row r right: for r = 1, byte 1 goes to byte 5 and byte 13 wraps to
// byte 1.
void QAESEncryption::invShiftRows()
{
    char* s = m_state->data();
    for (int r = 1; r < 4; ++r) {
        char row[4];
        for (int c = 0; c < 4; ++c)
            row[(c + r) % 4] = s[4 * c + r];
        for (int c = 0; c < 4; ++c)
            s[4 * c + r] = row[c];
    }
}

void QAESEncryption::mixColumns()
{
    char* s = m_state->data();
    for (int c = 0; c < 4; ++c) {
        // All four bytes are read before the first is written, since each output mixes the whole
        // column. xtime(a) ^ a is three times a, so the factors are 2, 3, 1 and 1, moved one place
        // further in each row.
        const quint8 a0 = quint8(s[4 * c]), a1 = quint8(s[4 * c + 1]);
        const quint8 a2 = quint8(s[4 * c + 2]), a3 = quint8(s[4 * c + 3]);
        s[4 * c] = char(xtime(a0) ^ (xtime(a1) ^ a1) ^ a2 ^ a3);
        s[4 * c + 1] = char(a0 ^ xtime(a1) ^ (xtime(a2) ^ a2) ^ a3);
        s[4 * c + 2] = char(a0 ^ a1 ^ xtime(a2) ^ (xtime(a3) ^ a3));
        s[4 * c + 3] = char((xtime(a0) ^ a0) ^ a1 ^ a2 ^ xtime(a3));
    }
}

void QAESEncryption::invMixColumns()
{
    char* s = m_state->data();
    for (int c = 0; c < 4; ++c) {
        const quint8 a0 = quint8(s[4 * c]), a1 = quint8(s[4 * c + 1]);
        const quint8 a2 = quint8(s[4 * c + 2]), a3 = quint8(s[4 * c + 3]);
        s[4 * c] = char(multiply(a0, 0x0e) ^ multiply(a1, 0x0b) ^ multiply(a2, 0x0d) ^ multiply(a3, 0x09));
        s[4 * c + 1] = char(multiply(a0, 0x09) ^ multiply(a1, 0x0e) ^ multiply(a2, 0x0b) ^ multiply(a3, 0x0d));
        s[4 * c + 2] = char(multiply(a0, 0x0d) ^ multiply(a1, 0x09) ^ multiply(a2, 0x0e) ^ multiply(a3, 0x0b));
        s[4 * c + 3] = char(multiply(a0, 0x0b) ^ multiply(a1, 0x0d) ^ multiply(a2, 0x09) ^ multiply(a3, 0x0e));
    }
}

// Stops at the shorter input, which lets decode handle a short last block in CFB and OFB: 5 bytes
// against a 16-byte stream block give 5.
QByteArray QAESEncryption::byteXor(const QByteArray& a, const QByteArray& b)
{
    const qsizetype n = qMin(a.size(), b.size());
    QByteArray result(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        result[i] = char(quint8(a.at(i)) ^ quint8(b.at(i)));
    return result;
}

QByteArray QAESEncryption::cipher(const QByteArray& roundKeys, const QByteArray& block)
{
    // A block or schedule of the wrong size yields 16 zero bytes, not an empty array, so the
    // result does not show the failure; encode and decode check the sizes beforehand.
    if (block.size() != m_blocklen || roundKeys.size() < 16 * (m_nr + 1))
        return QByteArray(m_blocklen, '\0');
    QByteArray output = block;
    m_state = &output;
    addRoundKey(0, roundKeys);
    for (int round = 1; round < m_nr; ++round) {
        subBytes();
        shiftRows();
        mixColumns();
        addRoundKey(quint8(round), roundKeys);
    }
    // The last round leaves out mixColumns, and invCipher relies on that by starting without
    // invMixColumns.
    subBytes();
    shiftRows();
    addRoundKey(quint8(m_nr), roundKeys);
    m_state = nullptr;
    return output;
}

QByteArray QAESEncryption::invCipher(const QByteArray& roundKeys, const QByteArray& block)
{
    if (block.size() != m_blocklen || roundKeys.size() < 16 * (m_nr + 1))
        return QByteArray(m_blocklen, '\0');
    QByteArray output = block;
    m_state = &output;
    addRoundKey(quint8(m_nr), roundKeys);
    for (int round = m_nr - 1; round > 0; --round) {
        invShiftRows();
        invSubBytes();
        // The key goes on before invMixColumns because cipher adds it after mixColumns; swapping
        // the two would need differently prepared round keys.
        addRoundKey(quint8(round), roundKeys);
        invMixColumns();
    }
    invShiftRows();
    invSubBytes();
    addRoundKey(0, roundKeys);
    m_state = nullptr;
    return output;
}

QByteArray QAESEncryption::encode(const QByteArray& rawText, const QByteArray& key, const QByteArray& iv)
{
    // The modes other than ECB start their chain from iv, which must be exactly one block; ECB
    // ignores it.
    if (m_mode != ECB && iv.size() != m_blocklen)
        return QByteArray();
    if (m_mode < ECB || m_mode > OFB || !keyUsable(key))
        return QByteArray();

    const QByteArray expandedKey = expandKey(key);
    const QByteArray text = rawText + getPadding(int(rawText.size()), m_blocklen);
    // Only whole blocks go through the cipher.
    if (text.size() % m_blocklen != 0 && (m_mode == ECB || m_mode == CBC))
        return QByteArray();
    QByteArray result;
    result.reserve(text.size());

    switch (m_mode) {
    case ECB:
        for (qsizetype i = 0; i < text.size(); i += m_blocklen)
            result.append(cipher(expandedKey, text.mid(i, m_blocklen)));
        break;
    case CBC: {
        QByteArray chain = iv;
        for (qsizetype i = 0; i < text.size(); i += m_blocklen) {
            // Each ciphertext block is mixed into the next plaintext block, so the last one
            // depends on the whole text.
            chain = cipher(expandedKey, byteXor(text.mid(i, m_blocklen), chain));
            result.append(chain);
        }
        break;
    }
    case CFB: {
        QByteArray feedback = iv;
        for (qsizetype i = 0; i < text.size(); i += m_blocklen) {
            feedback = byteXor(text.mid(i, m_blocklen), cipher(expandedKey, feedback));
            result.append(feedback);
        }
        break;
    }
    case OFB: {
        QByteArray stream = iv;
        for (qsizetype i = 0; i < text.size(); i += m_blocklen) {
            // The stream grows from iv and the key, not from the text, so decode repeats the same
            // steps.
            stream = cipher(expandedKey, stream);
            result.append(byteXor(text.mid(i, m_blocklen), stream));
        }
        break;
    }
    }
    return result;
}

QByteArray QAESEncryption::decode(const QByteArray& rawText, const QByteArray& key, const QByteArray& iv)
{
    if (m_mode != ECB && iv.size() != m_blocklen)
        return QByteArray();
    if (m_mode < ECB || m_mode > OFB || !keyUsable(key))
        return QByteArray();
    // The block modes cannot decipher a partial block.
    if ((m_mode == ECB || m_mode == CBC) && rawText.size() % m_blocklen != 0)
        return QByteArray();

    const QByteArray expandedKey = expandKey(key);
    QByteArray result;
    result.reserve(rawText.size());

    switch (m_mode) {
    case ECB:
        for (qsizetype i = 0; i < rawText.size(); i += m_blocklen)
            result.append(invCipher(expandedKey, rawText.mid(i, m_blocklen)));
        break;
    case CBC: {
        QByteArray chain = iv;
        for (qsizetype i = 0; i < rawText.size(); i += m_blocklen) {
            const QByteArray block = rawText.mid(i, m_blocklen);
            // The next XOR needs the ciphertext block, not the deciphered one, so chain takes
            // block only after this line has used the old value.
            result.append(byteXor(invCipher(expandedKey, block), chain));
            chain = block;
        }
        break;
    }
    case CFB: {
        QByteArray feedback = iv;
        for (qsizetype i = 0; i < rawText.size(); i += m_blocklen) {
            const QByteArray block = rawText.mid(i, m_blocklen);
            // CFB and OFB decrypt with cipher, not invCipher: encryption XORed the text with
            // cipher output, and the same XOR takes it off. A short block can only be the last, so
            // it never feeds another cipher call.
            result.append(byteXor(block, cipher(expandedKey, feedback)));
            feedback = block;
        }
        break;
    }
    case OFB: {
        QByteArray stream = iv;
        for (qsizetype i = 0; i < rawText.size(); i += m_blocklen) {
            stream = cipher(expandedKey, stream);
            result.append(byteXor(rawText.mid(i, m_blocklen), stream));
        }
        break;
    }
    }
    return result;
}

QByteArray QAESEncryption::removePadding(const QByteArray& text)
{
    return RemovePadding(text, Padding(m_padding));
}

// Gives two lowercase hexadecimal digits per byte, without separators: 0x0a and 0xff become 0aff.
QByteArray QAESEncryption::printArray(uchar* bytes, int count)
{
    if (!bytes || count <= 0)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(bytes), count).toHex();
}
