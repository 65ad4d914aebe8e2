/*
 * Offers stateless numeric helpers on lists and arrays, and reads and writes tab-separated text.
 * The statistics build on each other: StdDev calls Mean, which calls Sum. Both smoothing forms
 * share rmsEnvelope, while the two resampling forms each have their own loop, the list form using
 * windowedSincAt. The save methods format their text first and write it in one go through
 * writeText, in a form loadSomeMat can read back.
 */
#include "classifier/utilities.h"

#include "classifier/windowedsinc.h"
#include "core/texthelper.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <numbers>

utilities::utilities(QObject* parent)
    : QObject(parent)
{
}

// Needs at least one value. An even count gives the mean of the middle two: {4, 1, 3, 2} is sorted
// and yields 2.5.
float utilities::Median(QList<float>& list)
{
    std::sort(list.begin(), list.end());
    const qsizetype n = list.size();
    if (n % 2 == 1)
        return list[n / 2];
    return (list[n / 2 - 1] + list[n / 2]) * 0.5f;
}

int utilities::Median(QList<int>& list)
{
    std::sort(list.begin(), list.end());
    const qsizetype n = list.size();
    if (n % 2 == 1)
        return list[n / 2];
    // Integer division drops the half: the middle values 1 and 2 give 1.
    return (list[n / 2 - 1] + list[n / 2]) / 2;
}

int utilities::IndexOfMax(const QList<float>& list)
{
    if (list.isEmpty())
        return -1;
    int best = 0;
    // The >= lets a later equal value take over: {3, 5, 5} gives 2.
    for (int i = 1; i < list.size(); ++i)
        if (list[i] >= list[best])
            best = i;
    return best;
}

float utilities::Sum(const QList<float>& list)
{
    float sum = 0;
    for (float x : list)
        sum += x;
    return sum;
}

int utilities::Sum(const QList<int>& list)
{
    int sum = 0;
    for (int x : list)
        sum += x;
    return sum;
}

float utilities::Min(const QList<float>& list)
{
    // The iterator is dereferenced without a test, so the list must hold at least one value; the
    // same goes for Max.
    return *std::min_element(list.begin(), list.end());
}

float utilities::Max(const QList<float>& list)
{
    return *std::max_element(list.begin(), list.end());
}

float utilities::Mean(const QList<float>& list)
{
    // An empty list divides 0 by 0 and gives NaN.
    return Sum(list) / float(list.size());
}

float utilities::StdDev(const QList<float>& list)
{
    const float mean = Mean(list);
    float sum = 0;
    for (float x : list)
        sum += (x - mean) * (x - mean);
    // {1, 2, 3} has mean 2 and squares adding up to 2, which over 2 gives 1. A single value gives
    // 0 / 0, hence NaN.
    return std::sqrt(sum / float(list.size() - 1));
}

void utilities::Add(QList<float>& list, float value)
{
    for (float& x : list)
        x += value;
}

void utilities::Subtract(QList<float>& list, float value)
{
    for (float& x : list)
        x -= value;
}

QList<QList<float>> utilities::normFeatures(const QList<QList<float>>& data, QList<float>& means,
                                            QList<float>& stds, float limit)
{
    // Without rows means and stds stay as the caller passed them.
    if (data.isEmpty())
        return {};
    const int rows = int(data.size());
    // The first row sets the number of columns; each further row must have at least as many
    // values.
    const int n = int(data[0].size());
    QList<QList<float>> result(rows, QList<float>(n));
    means.resize(n);
    stds.resize(n);
    for (int c = 0; c < n; ++c) {
        float sum = 0;
        for (int r = 0; r < rows; ++r)
            sum += data[r][c];
        const float mean = sum / float(rows);
        float squares = 0;
        for (int r = 0; r < rows; ++r)
            squares += (data[r][c] - mean) * (data[r][c] - mean);
        // Same divisor as StdDev. A column {1, 2, 3} has mean 2 and deviation 1 and becomes {-1,
        // 0, 1}.
        const float std = std::sqrt(squares / float(rows - 1));
        means[c] = mean;
        stds[c] = std;
        for (int r = 0; r < rows; ++r) {
            const float z = (data[r][c] - mean) / std;
            result[r][c] = limit > 0 && z > limit ? mean : z;
        }
    }
    return result;
}

float utilities::eucDist(const QList<float>& a, const QList<float>& b)
{
    if (a.size() != b.size())
        return 0;
    float sum = 0;
    for (int i = 0; i < a.size(); ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(sum);
}

float utilities::cosineDist(const QList<float>& a, const QList<float>& b)
{
    if (a.size() != b.size())
        return 0;
    float dot = 0, na = 0, nb = 0;
    for (int i = 0; i < a.size(); ++i) {
        dot += a[i] * b[i];
        na += a[i] * a[i];
        nb += b[i] * b[i];
    }
    // The same direction gives 0, a right angle 1 and the opposite direction 2. A vector of zeros
    // has no direction and gives NaN.
    return 1.0f - dot / (std::sqrt(na) * std::sqrt(nb));
}

namespace {

// Output j is the RMS over j - window/2 ... j + window, divided by window; the ends keep the input.
void rmsEnvelope(int n, const float* input, float* output, int window)
{
    const int half = window / 2;
    // The squares are all taken before any output is written, so input and output may be the same
    // array.
    std::vector<float> squares(n);
    for (int i = 0; i < n; ++i)
        squares[i] = input[i] * input[i];
    for (int j = 0; j < n; ++j) {
        // These bounds keep j - half and j + window inside the array: with n = 100 and a window of
        // 10, j runs from 5 to 89 and the last index read is 99.
        if (j < half || j >= n - window) {
            output[j] = input[j];
            continue;
        }
        float sum = 0;
        for (int k = j - half; k <= j + window; ++k)
            sum += squares[k];
        output[j] = std::sqrt(sum / float(window));
    }
}

} // namespace

// The copy gives output its size before it is written through a raw pointer, and it is already the
// result for a short list.
void utilities::smoothByRMS(QList<float>* input, QList<float>* output, int window)
{
    *output = *input;
    if (input->size() < 100)
        return;
    rmsEnvelope(int(input->size()), input->constData(), output->data(), window);
}

void utilities::smoothByRMS(unsigned int count, const float* input, float* output, int window)
{
    if (count < 100)
        return;
    rmsEnvelope(int(count), input, output, window);
}

void utilities::resampleToLen(QList<float>* input, QList<float>* output, int length, int halfWidth)
{
    if (length <= 0) {
        output->clear();
        return;
    }
    output->resize(length);
    const int n = int(input->size());
    // Distance between two output positions, in input samples: 1000 samples brought to 250 are
    // read at 0, 4, 8 and so on.
    const double step = double(n) / double(length);
    double p = 0;
    for (int i = 0; i < length; ++i) {
        // The magnitude of the interpolated value is stored, so the result is never negative.
        const double sum = classifier::windowedSincAt(input->constData(), n, p, halfWidth);
        (*output)[i] = float(std::fabs(sum));
        p += step;
    }
}

// The caller provides room for length values in output; a length of 0 or less writes nothing.
void utilities::resampleToLen(unsigned int count, const float* input, float* output, int length, int halfWidth)
{
    const int n = int(count);
    const float pi = std::numbers::pi_v<float>;
    float p = 0;
    for (int i = 0; i < length; ++i) {
        float sum = 0;
        for (int o = -halfWidth; o < halfWidth; ++o) {
            const int r = int(float(o) + p + 0.5f);
            const float d = float(r) - p;
            // Hann window over the distance d: 1 at d = 0, falling to 0 at d = halfWidth on either
            // side.
            const float window = 0.5f - 0.5f * std::cos(6.2831855f * (d / float(2 * halfWidth) + 0.5f));
            const float x = pi * d;
            // sin(x) / x tends to 1 at 0, where the division itself would give NaN.
            const float sinc = x == 0.0f ? 1.0f : std::sin(x) / x;
            if (r >= 0 && r < n)
                sum += input[r] * window * sinc;
        }
        output[i] = std::fabs(sum);
        p += float(n) / float(length);
    }
}

namespace {

QString numberText(float value)
{
    // Six significant digits with a decimal point in any locale: 0.12345678 is written as
    // 0.123457, so a reloaded value can differ slightly.
    return QString::number(double(value), 'g', 6);
}

void writeText(const QString& path, const QString& text)
{
    // An existing file is replaced. If the file cannot be opened, nothing is written and the
    // caller is not told.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write(text.toUtf8());
}

} // namespace

void utilities::saveSomeMat(const QList<QList<float>>& matrix, const QString& path)
{
    QString text;
    for (const QList<float>& row : matrix) {
        // Each value is followed by a tab, the last one too; loadSomeMat drops the empty field
        // this leaves.
        for (float x : row)
            text += numberText(x) + QLatin1Char('\t');
        text += QLatin1Char('\n');
    }
    writeText(path, text);
}

void utilities::saveSomeVec(const QList<float>& vector, const QString& path)
{
    QString text;
    for (float x : vector)
        text += numberText(x) + QLatin1Char('\t');
    writeText(path, text);
}

void utilities::saveSomeVec(const QList<int>& vector, const QString& path)
{
    QString text;
    for (int x : vector)
        text += QString::number(x) + QLatin1Char('\t');
    writeText(path, text);
}

void utilities::loadSomeMat(const QString& path, float scale, QList<QList<float>>& out)
{
    QFile file(path);
    // An unreadable file leaves out as it was, just as rows already in out are kept on success.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    static const QRegularExpression tab(QStringLiteral("\t"));
    QTextStream stream(&file);
    stream.setEncoding(QStringConverter::Utf8);
    while (!stream.atEnd()) {
        const QString line = stream.readLine();
        // A blank line is no row: it neither repeats the previous row nor adds an empty one.
        if (line.trimmed().isEmpty())
            continue;
        const QStringList fields = line.split(tab, TextHelper::SkipEmptyParts());
        QList<float> row;
        row.reserve(fields.size());
        // Text that is no number counts as 0 and keeps its place, so the columns after it do not
        // shift.
        for (const QString& field : fields)
            row.append(field.trimmed().toFloat() * scale);
        out.append(row);
    }
}
