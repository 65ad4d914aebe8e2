/*
 * Stores the message given at construction and returns it through whatHappened().
 */
#include "classifier/brantelexception.h"

BrantelException::BrantelException(const QString& message)
    : m_message(message)
{
}

QString BrantelException::whatHappened() const
{
    return m_message;
}
