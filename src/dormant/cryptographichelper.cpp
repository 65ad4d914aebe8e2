/*
 * Hashes the bytes of a text with the chosen Qt algorithm and returns the digest as hexadecimal
 * text.
 */
#include "dormant/cryptographichelper.h"

CryptographicHelper::CryptographicHelper(QObject* parent)
    : QObject(parent)
{
}

QString CryptographicHelper::encrypt(QCryptographicHash::Algorithm algorithm, QString text)
{
    const QString& input = text.isEmpty() ? m_text : text;
    return QString::fromLatin1(QCryptographicHash::hash(input.toUtf8(), algorithm).toHex());
}

QString CryptographicHelper::encryptLatin(QCryptographicHash::Algorithm algorithm)
{
    // Only ASCII text gives the same digest as encrypt(): "é" is one byte here but two in UTF-8.
    return QString::fromLatin1(QCryptographicHash::hash(m_text.toLatin1(), algorithm).toHex());
}

void CryptographicHelper::reset()
{
    m_text.clear();
}
