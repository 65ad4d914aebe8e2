/*
 * Gathers text, list and value conversions as static functions of a class that cannot be
 * constructed, so callers need no object and share none. Arguments taken by value or const
 * reference leave the caller's object as it is; randomizeList and appendNumber take a plain
 * reference and change it. Some functions form pairs, one to text and one back, such as those for
 * rectangles, point lists and value maps. The map pair gets its separators from the caller, who
 * has to pass the same two both ways.
 */
#pragma once

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMetaEnum>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>

// Static helpers for texts, lists of texts and the texts that stand for values.
class TextHelper
{
public:
    TextHelper() = delete;

    // Can be passed as the behavior of multisplit. Inside the class the bare name means this
    // function, hence the Qt:: in front of the value.
    static Qt::SplitBehavior KeepEmptyParts() { return Qt::KeepEmptyParts; }
    static Qt::SplitBehavior SkipEmptyParts() { return Qt::SkipEmptyParts; }

    static QString FileName(QString path);
    static QString FileExtension(QString path);

    static QString trim(QString text, QChar character);
    static QString trim(QString text, QString marker);
    static QStringList splitAndTrim(QString text, QString separator);
    static QStringList multisplit(QString text, QStringList separators, Qt::SplitBehavior behavior);
    static QStringList multisplit(QStringList texts, QStringList separators, Qt::SplitBehavior behavior);
    static QString join(const QStringList& list, QString separator, QString prefix = QString(),
                        QString suffix = QString());
    static QStringList reverse(QStringList list);

    static QString replaceAll(QString text, QStringList searched, QString replacement,
                              Qt::CaseSensitivity cs = Qt::CaseSensitive);
    static QString replaceAllContinuous(QString text, QString searched, QString replacement);
    static bool stringContainsListItem(QString text, QStringList list, Qt::CaseSensitivity cs = Qt::CaseSensitive);
    static QString textBetween(const QString& text, const QString& start, const QString& end,
                               Qt::CaseSensitivity cs = Qt::CaseSensitive);
    static QString XMLTagContent(const QString& text, const QString& tag, Qt::CaseSensitivity cs = Qt::CaseSensitive);

    static bool listsMatch(QStringList a, QStringList b, bool ordered);
    static bool listContainsAll(QStringList list, QStringList items, Qt::CaseSensitivity cs = Qt::CaseSensitive);
    static int caseInsensitiveIndex(const QStringList& list, const QString& text);
    static QStringList sortListAccordingToMajor(QStringList list, const QStringList& major);
    static QString randomString(const QStringList& list);
    // Works on the caller's own list, unlike reverse, which returns its result.
    static void randomizeList(QStringList& list);

    static int LevenshteinDistance(QString a, QString b);
    static int LevenshteinDistanceNoMarksAndCases(QString a, QString b);
    static QString translit(QString text);
    static QString russianAgeSuffix(int age);

    static QString TimeToText(double seconds, bool withMilliseconds = false);
    static QString DateTimeFileString(QDateTime time = QDateTime(), bool withMilliseconds = true);
    // The default of -1 is no possible number of decimals, so it can be told apart from a wanted
    // 0.
    static QString numToStr(double value, int decimals = -1, bool removeTrailingZeros = false);
    // numToStr(value, decimals) appended to the text, without a string of its own where it can.
    static void appendNumber(QString& text, double value, int decimals = -1);
    static QString numDecimalSeparator();
    static QString pad(const QString& text, QString padText, int width);
    static QString zeroPad(const QString& text, int width);
    static QString zeroPad(int number, int width);

    static QString QRectToString(QRect rect);
    static QRect QRectFromString(QString text);
    static QString QListPointsToString(const QList<QPoint>& points);
    static QList<QPoint> QListPointsFromString(QString text);
    // A QMap holds one value per key and runs in key order, so neither repeated keys nor the order
    // of the entries in the text can be seen in the result.
    static QMap<QString, QVariant> ParseTextValueMap(QString text, QString entrySeparator,
                                                     QString keyValueSeparator);
    static QString StringifyTextValueMap(QMap<QString, QVariant> map, QString entrySeparator,
                                         QString keyValueSeparator);
    static QString printLikeTable(QMap<QString, QString> map, QString separator);
    static QString toJsonString(QJsonObject object, QJsonDocument::JsonFormat format = QJsonDocument::Compact);

    // T must be declared with Q_ENUM.
    template<typename T>
    static QStringList EnumTextValues()
    {
        // Only fetching the meta enum depends on T; enumKeys is no template, so its body can stay
        // out of the header.
        return enumKeys(QMetaEnum::fromType<T>());
    }

private:
    static QStringList enumKeys(const QMetaEnum& metaEnum);
};

// Numbers and pointers convert to bool without a cast, so boolify(5) is the same call as
// boolify(true).
QString boolify(bool value);
