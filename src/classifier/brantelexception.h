#pragma once

#include <QString>

#include <exception>

// The one exception type of the classifier and its toolbox. The message names the class and the
// routine followed by a code; read it with whatHappened() (what() is the standard library's).
class BrantelException : public std::exception
{
public:
    explicit BrantelException(const QString& message);

    QString whatHappened() const;

private:
    QString m_message;
};
