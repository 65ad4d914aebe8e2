/*
 * Declares a cipher object that fixes level, mode and padding when built and takes text, key and
 * vector with each call, so one object can serve many messages. The static forms build such an
 * object for a single call, except RemovePadding, which needs none. encode adds padding, decode
 * leaves it in place, and removing it is a separate step.
 */
#pragma once

#include <QByteArray>
#include <QObject>

// AES (128/192/256) with ECB, CBC, CFB-128 and OFB on byte arrays. The belt signature uses
// AES-128 CBC with zero padding; the rest of the interface is kept complete and general.
// A level, mode or padding outside its enumeration gives empty results, like a short key.
class QAESEncryption : public QObject
{
    Q_OBJECT
public:
    enum Aes { AES_128 = 0, AES_192 = 1, AES_256 = 2 };
    enum Mode { ECB = 0, CBC = 1, CFB = 2, OFB = 3 };
    enum Padding { ZERO = 0, PKCS7 = 1, ISO = 2 };

    QAESEncryption(QAESEncryption::Aes level, QAESEncryption::Mode mode,
                   QAESEncryption::Padding padding = QAESEncryption::ISO);

    static QByteArray Crypt(QAESEncryption::Aes level, QAESEncryption::Mode mode, const QByteArray& text,
                            const QByteArray& key, const QByteArray& iv = QByteArray(),
                            QAESEncryption::Padding padding = QAESEncryption::ISO);
    static QByteArray Decrypt(QAESEncryption::Aes level, QAESEncryption::Mode mode, const QByteArray& text,
                              const QByteArray& key, const QByteArray& iv = QByteArray(),
                              QAESEncryption::Padding padding = QAESEncryption::ISO);
    static QByteArray ExpandKey(QAESEncryption::Aes level, QAESEncryption::Mode mode, const QByteArray& key);
    static QByteArray RemovePadding(const QByteArray& text, QAESEncryption::Padding padding = QAESEncryption::ISO);

    QByteArray encode(const QByteArray& text, const QByteArray& key, const QByteArray& iv = QByteArray());
    QByteArray decode(const QByteArray& text, const QByteArray& key, const QByteArray& iv = QByteArray());
    QByteArray removePadding(const QByteArray& text);
    QByteArray expandKey(const QByteArray& key);
    QByteArray printArray(uchar* bytes, int count);

private:
    QByteArray getPadding(int currentSize, int alignment);
    void addRoundKey(quint8 round, const QByteArray& roundKeys);
    void subBytes();
    void shiftRows();
    void mixColumns();
    void invMixColumns();
    void invSubBytes();
    void invShiftRows();
    QByteArray byteXor(const QByteArray& a, const QByteArray& b);
    QByteArray cipher(const QByteArray& roundKeys, const QByteArray& block);
    QByteArray invCipher(const QByteArray& roundKeys, const QByteArray& block);
    bool keyUsable(const QByteArray& key) const;

    // Words in a block; the key schedule has m_nb * (m_nr + 1) of them.
    int m_nb = 4;
    int m_blocklen = 16;
    int m_level = AES_128;
    int m_mode = ECB;
    // Key length in 4-byte words; m_keyLen is the same length in bytes and must stay four times
    // this.
    int m_nk = 4;
    int m_keyLen = 16;
    int m_nr = 10;
    int m_padding = ISO;
    // Set once by the constructor; keyUsable tests it for encode, decode and expandKey.
    bool m_valid = true;
    // The block being worked on, not owned. It is set only inside cipher and invCipher, so one
    // object must not run two of these at once.
    QByteArray* m_state = nullptr;
};
