/*
 * Splits, joins, compares and formats text, and turns rectangles, points, maps and numbers into
 * strings and partly back. Numbers take a fast path through fixedDigits where it applies and fall
 * back to Qt elsewhere; foreignSeparator then decides whether the point is replaced. The
 * separators and the transliteration table are built on first use and kept for the run, so a later
 * change of the system locale is not noticed. The parsing functions skip or blank out malformed
 * input and report no error.
 */
#include "core/texthelper.h"

#include "core/clock.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {

// The text of QString::number(value, 'f', decimals) for up to three decimals and a value below 2^40, worked out
// on the value's bits as Qt works it out: the digits of the exact binary value, a tie rounded away from zero, a
// minus before a negative value that rounds to zero and none before -0. An index table's row takes a tenth of the
// time. Written to end at `end`; returns where it starts, or null where the value is left to Qt.
char* fixedDigits(double value, int decimals, char* end)
{
    // Written as a negated comparison so that NaN, which fails every comparison, is turned away
    // together with large values and infinities.
    if (decimals < 0 || decimals > 3 || !(std::fabs(value) < 1099511627776.0))
        return nullptr;
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    // A double holds 52 fraction bits below 11 exponent bits, with the sign on top.
    const int exponent = int((bits >> 52) & 0x7ff);
    quint64 mantissa = bits & ((quint64(1) << 52) - 1);
    // value = mantissa / 2^shift, with shift at least 13 below 2^40
    int shift = 1074;
    // A stored exponent of 0 marks zero and the subnormal numbers, which have no implied leading
    // bit; all others get theirs added here.
    if (exponent != 0) {
        mantissa |= quint64(1) << 52;
        shift = 1075 - exponent;
    }
    static constexpr quint64 scales[] = {1, 10, 100, 1000};
    // The mantissa is below 2^53 and the scale at most 1000, so the product stays below 2^63 and
    // is exact.
    const quint64 scaled = mantissa * scales[decimals];
    // below 2^63 / 2^64: less than half of the last place
    quint64 rounded = 0;
    // Shifting a 64-bit value by 64 or more is undefined, hence the test. The added bit is the
    // first one cut off, which rounds halves up: 0.125 with two decimals is 12.5 after scaling,
    // becomes 13 and is written as "0.13".
    if (shift < 64)
        rounded = (scaled >> shift) + ((scaled >> (shift - 1)) & 1);
    // Digits come out lowest first, so the text is built backwards from the end.
    char* at = end;
    for (int d = 0; d < decimals; ++d, rounded /= 10)
        *--at = char('0' + rounded % 10);
    if (decimals > 0)
        *--at = '.';
    // Runs at least once, so a value below one still gets its "0" before the point.
    do {
        *--at = char('0' + rounded % 10);
        rounded /= 10;
    } while (rounded);
    if (value < 0)
        *--at = '-';
    return at;
}

// The system's decimal separator where it is not a point, else empty.
const QString& foreignSeparator()
{
    static const QString separator = [] {
        const QString s = QLocale::system().decimalPoint();
        return s == QLatin1String(".") ? QString() : s;
    }();
    return separator;
}

} // namespace

QString TextHelper::FileName(QString path)
{
    return QFileInfo(path).fileName();
}

QString TextHelper::FileExtension(QString path)
{
    // Only the part after the last point: "a.tar.gz" gives "gz".
    return QFileInfo(path).suffix();
}

QString TextHelper::trim(QString text, QChar character)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == character)
        ++from;
    // The test against from keeps a text made only of the character from being counted twice; it
    // ends up empty.
    while (to > from && text.at(to - 1) == character)
        --to;
    return text.mid(from, to - from);
}

// Removes whole markers only: "--a-" with the marker "--" gives "a-".
QString TextHelper::trim(QString text, QString marker)
{
    // Every text starts with an empty marker, so the loop below would never end.
    if (marker.isEmpty())
        return text;
    while (text.startsWith(marker))
        text.remove(0, marker.size());
    while (text.endsWith(marker))
        text.chop(marker.size());
    return text;
}

// Pieces that are blank after trimming are dropped: "a; ;b" split at ";" gives "a" and "b".
QStringList TextHelper::splitAndTrim(QString text, QString separator)
{
    QStringList result;
    const QStringList parts = text.trimmed().split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
    for (const QString& part : parts) {
        QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            result << trimmed;
    }
    return result;
}

QStringList TextHelper::multisplit(QString text, QStringList separators, Qt::SplitBehavior behavior)
{
    return multisplit(QStringList { text }, separators, behavior);
}

// Each separator splits the pieces left by the one before: "a,b;c" with "," and ";" first gives
// "a" and "b;c", then "a", "b" and "c". Without separators the texts come back as they are.
QStringList TextHelper::multisplit(QStringList texts, QStringList separators, Qt::SplitBehavior behavior)
{
    for (const QString& separator : separators) {
        QStringList next;
        for (const QString& item : std::as_const(texts))
            next << item.split(separator, behavior, Qt::CaseSensitive);
        texts = next;
    }
    return texts;
}

// Prefix and suffix go round each item, the separator only between items.
QString TextHelper::join(const QStringList& list, QString separator, QString prefix, QString suffix)
{
    QString result;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i > 0)
            result += separator;
        result += prefix + list.at(i) + suffix;
    }
    return result;
}

QStringList TextHelper::reverse(QStringList list)
{
    std::reverse(list.begin(), list.end());
    return list;
}

// The searched texts are replaced one after another, so a later one can also match inside a
// replacement made earlier.
QString TextHelper::replaceAll(QString text, QStringList searched, QString replacement, Qt::CaseSensitivity cs)
{
    for (const QString& s : searched)
        text.replace(s, replacement, cs);
    return text;
}

QString TextHelper::replaceAllContinuous(QString text, QString searched, QString replacement)
{
    // A replacement that brings the searched text back would never end: one pass is all that can be done.
    if (searched.isEmpty() || replacement.contains(searched))
        return text.replace(searched, replacement);
    // Repeats because a pass can bring up new matches: with two spaces replaced by one, four
    // spaces become two and then one.
    while (text.contains(searched))
        text.replace(searched, replacement);
    return text;
}

bool TextHelper::stringContainsListItem(QString text, QStringList list, Qt::CaseSensitivity cs)
{
    // An empty text contains nothing here, not even an empty list item.
    if (text.isEmpty())
        return false;
    return std::any_of(list.cbegin(), list.cend(), [&](const QString& item) { return text.contains(item, cs); });
}

// Gives the text between the first start and the first end after it; a null string if either is
// absent.
QString TextHelper::textBetween(const QString& text, const QString& start, const QString& end, Qt::CaseSensitivity cs)
{
    const qsizetype s = text.indexOf(start, 0, cs);
    if (s < 0)
        return QString();
    // Searching on from behind the start mark lets both marks be the same: "|x|" gives "x".
    const qsizetype from = s + start.size();
    const qsizetype e = text.indexOf(end, from, cs);
    if (e < 0)
        return QString();
    return text.mid(from, e - from);
}

// Matches the bare tag literally, so an opening tag with attributes is not found, and nested tags
// of one name end at the first closing one.
QString TextHelper::XMLTagContent(const QString& text, const QString& tag, Qt::CaseSensitivity cs)
{
    return textBetween(text, "<" + tag + ">", "</" + tag + ">", cs);
}

// Unordered comparison sorts both copies, so duplicates still count: a, a, b does not match a, b,
// b.
bool TextHelper::listsMatch(QStringList a, QStringList b, bool ordered)
{
    if (a.size() != b.size())
        return false;
    if (!ordered) {
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
    }
    return a == b;
}

// True for an empty list of items; an item asked for twice needs to be there only once.
bool TextHelper::listContainsAll(QStringList list, QStringList items, Qt::CaseSensitivity cs)
{
    return std::all_of(items.cbegin(), items.cend(), [&](const QString& item) { return list.contains(item, cs); });
}

int TextHelper::caseInsensitiveIndex(const QStringList& list, const QString& text)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).compare(text, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

// Sorts by position in major, with entries absent from it at the end: a, x, b sorted by b, a gives
// b, a, x. std::sort is not stable, so entries of equal rank, such as the absent ones, may change
// their order among themselves.
QStringList TextHelper::sortListAccordingToMajor(QStringList list, const QStringList& major)
{
    QHash<QString, qsizetype> rank;
    for (qsizetype i = 0; i < major.size(); ++i)
        rank[major.at(i)] = i; // the last occurrence wins
    const qsizetype absent = major.size();
    std::sort(list.begin(), list.end(), [&](const QString& x, const QString& y) {
        return rank.value(x, absent) < rank.value(y, absent);
    });
    return list;
}

QString TextHelper::randomString(const QStringList& list)
{
    if (list.isEmpty())
        return QString();
    if (list.size() == 1)
        return list.first();
    return list.at(QRandomGenerator::global()->bounded(int(list.size())));
}

// A Fisher-Yates shuffle from the end. The bound is k + 1 so that an item may also stay in place;
// without that not every order could come up.
void TextHelper::randomizeList(QStringList& list)
{
    for (qsizetype k = list.size() - 1; k >= 1; --k)
        list.swapItemsAt(k, QRandomGenerator::global()->bounded(int(k + 1)));
}

int TextHelper::LevenshteinDistance(QString a, QString b)
{
    // Against an empty text the distance is the length of the other, and this case is not cut to
    // 99 characters.
    if (a.isEmpty() || b.isEmpty())
        return int(a.size() + b.size());
    // A fixed table on the stack: no allocation, at the price of comparing only the first 99 characters.
    constexpr int Size = 100;
    int d[Size][Size];
    // Row and column 0 stand for the empty prefix, which leaves 99 places for characters.
    const int n = int(std::min<qsizetype>(a.size(), Size - 1));
    const int m = int(std::min<qsizetype>(b.size(), Size - 1));
    for (int i = 0; i <= n; ++i)
        d[i][0] = i;
    for (int j = 0; j <= m; ++j)
        d[0][j] = j;
    // d[i][j] is the least number of edits that turn the first i characters of a into the first j
    // of b. The three candidates are deleting, inserting and substituting; "cat" to "cut" costs
    // one.
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= m; ++j) {
            const int cost = a.at(i - 1) == b.at(j - 1) ? 0 : 1;
            d[i][j] = std::min({ d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost });
        }
    }
    return d[n][m];
}

namespace {
QString normalisedForDistance(QString text)
{
    for (const char* mark : { ".", "!", ",", "?", "-" })
        text.remove(QLatin1String(mark));
    // Comes after the marks are gone, since taking them out leaves gaps: "a - b" becomes "a  b"
    // and then "a b".
    text.replace(QLatin1String("  "), QLatin1String(" "));
    return text.toLower().trimmed();
}
}

int TextHelper::LevenshteinDistanceNoMarksAndCases(QString a, QString b)
{
    return LevenshteinDistance(normalisedForDistance(a), normalisedForDistance(b));
}

QString TextHelper::translit(QString text)
{
    // The two alphabets and the Latin list are matched by index, so all three must keep the same
    // order and length.
    static const QHash<QChar, QString> table = [] {
        const QString small = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюя");
        const QString capital = QStringLiteral("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
        const char* latin[] = { "a", "b", "v", "g", "d", "e", "e", "zh", "z", "i", "y", "k", "l", "m", "n", "o", "p",
                                "r", "s", "t", "u", "f", "h", "ts", "ch", "sh", "sch", "", "y", "", "e", "yu", "ya" };
        QHash<QChar, QString> t;
        for (int i = 0; i < small.size(); ++i) {
            const QString l = QString::fromLatin1(latin[i]);
            t.insert(small.at(i), l);
            // Only the first Latin letter is raised, so Щ becomes "Sch". The two signs without a
            // sound map to an empty text, which has no first letter to raise.
            t.insert(capital.at(i), l.isEmpty() ? l : l.at(0).toUpper() + l.mid(1));
        }
        return t;
    }();

    QString result;
    result.reserve(text.size());
    for (QChar c : std::as_const(text)) {
        const auto it = table.constFind(c);
        // Characters outside the table are copied unchanged, whereas the two signs are found in it
        // and vanish.
        if (it == table.constEnd())
            result += c;
        else
            result += *it;
    }
    return result;
}

// Picks the Russian word for years by the last digit, with 11 to 14 as the exception: 21 takes
// год, 22 takes года, 5 and 111 take лет.
QString TextHelper::russianAgeSuffix(int age)
{
    // Widened first, because the absolute value of the smallest int does not fit into an int.
    const qint64 v = qAbs(qint64(age));
    const qint64 d = v % 10;
    const qint64 t = v >= 11 ? v % 100 : 0;
    if (d == 1 && t != 11)
        return QStringLiteral("год");
    if (d >= 2 && d <= 4 && (t < 11 || t > 14))
        return QStringLiteral("года");
    return QStringLiteral("лет");
}

QString TextHelper::TimeToText(double seconds, bool withMilliseconds)
{
    // Converting a non-finite or absurdly large value to an integer is undefined; such a duration reads as zero.
    if (!(std::abs(seconds) < 1e15))
        seconds = 0;
    // The whole milliseconds the time has reached, cut towards zero: the seconds of ms / 1000 read as those ms,
    // where (seconds - whole) * 1000 fell short of them (2.3 s read 00:02.299).
    const double magnitude = std::abs(seconds);
    // Rounding can overshoot the time, so one millisecond is taken back where it did: 1.9996 s
    // rounds to 2000 and is corrected to 1999, while 2.3 s stays at 2300.
    qint64 ms = std::llround(magnitude * 1000);
    if (double(ms) / 1000 > magnitude)
        --ms;
    if (seconds < 0)
        ms = -ms;
    const qint64 whole = ms / 1000;
    const qint64 m = ms / 60000;
    const qint64 s = whole % 60;
    QString text = zeroPad(QString::number(m % 60), 2) + ":" + zeroPad(QString::number(s), 2);
    if (withMilliseconds)
        text += "." + zeroPad(QString::number(ms % 1000), 3);
    // Hours appear only when there are any, and they do not wrap at 24: 3725 s reads "01:02:05".
    if (m >= 60)
        text = zeroPad(QString::number(m / 60), 2) + ":" + text;
    return text;
}

QString TextHelper::DateTimeFileString(QDateTime time, bool withMilliseconds)
{
    // An invalid time stands for now, so the result can always serve as a name.
    if (!time.isValid())
        time = Clock::system()->now();
    return time.toString(withMilliseconds ? QStringLiteral("yyyy.MM.dd-hh.mm.ss.zzz")
                                          : QStringLiteral("yyyy.MM.dd-hh.mm.ss"));
}

// A negative number of decimals asks for six significant digits instead of a fixed count.
QString TextHelper::numToStr(double value, int decimals, bool removeTrailingZeros)
{
    // Room enough for fixedDigits: a minus, 13 digits, a point and three decimals make 18
    // characters. No terminating zero is written, so the length is always passed along.
    char digits[32];
    const char* fixed = fixedDigits(value, decimals, std::end(digits));
    QString text = fixed ? QString::fromLatin1(fixed, std::end(digits) - fixed)
                   : decimals < 0 ? QString::number(value, 'g', 6)
                                  : QString::number(value, 'f', decimals);
    // "2.500" becomes "2.5", and "3.000" becomes "3" without its point.
    if (removeTrailingZeros && decimals > 0 && text.contains('.')) {
        const QStringList pieces = text.split('.');
        if (pieces.size() == 2) {
            QString fraction = pieces.at(1);
            while (fraction.endsWith('0'))
                fraction.chop(1);
            text = fraction.isEmpty() ? pieces.at(0) : pieces.at(0) + "." + fraction;
        }
    }
    // Done last, because the trimming above looks for a point.
    if (!foreignSeparator().isEmpty())
        text.replace('.', foreignSeparator());
    return text;
}

// Appends the same text as numToStr without zero trimming, but writes straight into the target
// when the system uses a point and fixedDigits can handle the value.
void TextHelper::appendNumber(QString& text, double value, int decimals)
{
    char digits[32];
    const char* fixed = foreignSeparator().isEmpty() ? fixedDigits(value, decimals, std::end(digits)) : nullptr;
    if (fixed)
        text.append(QLatin1StringView(fixed, std::end(digits) - fixed));
    else
        text += numToStr(value, decimals, false);
}

QString TextHelper::numDecimalSeparator()
{
    static const QString separator = QLocale::system().decimalPoint();
    return separator;
}

// Fills up on the left and never shortens a longer text. The pad text is repeated once per missing
// character, so only a single character gives exactly the width.
QString TextHelper::pad(const QString& text, QString padText, int width)
{
    if (text.size() >= width || padText.isEmpty())
        return text;
    return padText.repeated(width - text.size()) + text;
}

QString TextHelper::zeroPad(const QString& text, int width)
{
    return pad(text, QStringLiteral("0"), width);
}

QString TextHelper::zeroPad(int number, int width)
{
    return zeroPad(QString::number(number), width);
}

QString TextHelper::QRectToString(QRect rect)
{
    return QStringLiteral("%1;%2;%3;%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

QRect TextHelper::QRectFromString(QString text)
{
    // The shortest complete form, "0;0;0;0", has seven characters.
    if (text.size() < 7)
        return QRect();
    const QStringList parts = text.split(';', Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return QRect();
    // A part that is not a number reads as 0.
    return QRect(QVariant(parts.at(0)).toInt(), QVariant(parts.at(1)).toInt(), QVariant(parts.at(2)).toInt(),
                 QVariant(parts.at(3)).toInt());
}

// Each point ends with a semicolon, the last included: "1,2;3,4;".
QString TextHelper::QListPointsToString(const QList<QPoint>& points)
{
    QString text;
    for (const QPoint& p : points)
        text += QString::number(p.x()) + "," + QString::number(p.y()) + ";";
    return text;
}

QList<QPoint> TextHelper::QListPointsFromString(QString text)
{
    QList<QPoint> points;
    if (text.size() <= 2)
        return points;
    const QStringList parts = text.split(';', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        // The shortest pair, "1,2", has three characters. A malformed part is skipped and the
        // other points are kept.
        if (part.size() <= 2)
            continue;
        const QStringList xy = part.split(',', Qt::SkipEmptyParts);
        if (xy.size() == 2)
            points << QPoint(QVariant(xy.at(0)).toInt(), QVariant(xy.at(1)).toInt());
    }
    return points;
}

// Only entries of exactly one key and one value count, so "a=" and "a=b=c" are dropped when "=" is
// the separator. Values are trimmed but keys are not, and a repeated key keeps its last value.
QMap<QString, QVariant> TextHelper::ParseTextValueMap(QString text, QString entrySeparator, QString keyValueSeparator)
{
    QMap<QString, QVariant> map;
    const QStringList entries = text.trimmed().split(entrySeparator, Qt::SkipEmptyParts, Qt::CaseSensitive);
    for (const QString& entry : entries) {
        const QStringList kv = entry.split(keyValueSeparator, Qt::SkipEmptyParts, Qt::CaseSensitive);
        if (kv.size() == 2)
            map.insert(kv.at(0), kv.at(1).trimmed());
    }
    return map;
}

// Entries come out in key order, each followed by the entry separator. Nothing is escaped, so a
// separator inside a key or value will not survive ParseTextValueMap.
QString TextHelper::StringifyTextValueMap(QMap<QString, QVariant> map, QString entrySeparator,
                                          QString keyValueSeparator)
{
    QString text;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        text += it.key() + keyValueSeparator + it.value().toString() + entrySeparator;
    return text;
}

// Lines the values up in a column two characters wider than the longest key, the separator
// included: with ":" the keys "a" and "long" are both filled to six characters.
QString TextHelper::printLikeTable(QMap<QString, QString> map, QString separator)
{
    if (map.isEmpty())
        return QString();
    qsizetype width = 0;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        width = std::max(width, it.key().size());
    QString text;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        text += (it.key() + separator).leftJustified(width + 2, ' ', false) + it.value() + "\r\n";
    // Takes off the line break after the last row, along with blanks at either end.
    return text.trimmed();
}

QString TextHelper::toJsonString(QJsonObject object, QJsonDocument::JsonFormat format)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(format));
}

// Keys come in the order of their declaration, and two names for one value are both listed.
QStringList TextHelper::enumKeys(const QMetaEnum& metaEnum)
{
    QStringList keys;
    for (int i = 0; i < metaEnum.keyCount(); ++i)
        keys << QString::fromUtf8(metaEnum.key(i));
    return keys;
}

QString boolify(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}
