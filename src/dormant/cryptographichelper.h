#pragma once

#include <QCryptographicHash>
#include <QObject>
#include <QString>

// A text's digest under one of Qt's hash algorithms, as lower-case hexadecimal digits.
class CryptographicHelper : public QObject
{
    Q_OBJECT
public:
    explicit CryptographicHelper(QObject* parent = nullptr);

    // The UTF-8 bytes of the text, or of the stored text when the text is empty.
    QString encrypt(QCryptographicHash::Algorithm algorithm, QString text = QString());
    QString encryptLatin(QCryptographicHash::Algorithm algorithm);
    void reset();

private:
    QString m_text;
};
