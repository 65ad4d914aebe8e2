/*
 * Builds a table with one row per block and writes it out row by row. startRecord fixes the
 * columns and remembers the position of each name, setValue fills the current row, and
 * writeLastRow has to follow before the next row begins, because a new row overwrites the old one
 * in memory. Callers that set many values can fetch positions once through channelColumns and skip
 * the search by name. Before startRecord has made a table, the other calls do nothing or return 0,
 * -1 or false.
 */
#include "records/ardwriter.h"

#include "core/numerictablecsv.h"
#include "dsp/brantelcommon.h"
#include "records/recordslog.h"

const QString ARDWriter::HEADER_TIMESTAMP = QStringLiteral("timestamp");
const QString ARDWriter::HEADER_MEDITATION = QStringLiteral("meditation");
const QString ARDWriter::HEADER_MEDITATION_THR_MIN = QStringLiteral("meditation_thr_min");
const QString ARDWriter::HEADER_MEDITATION_THR_MAX = QStringLiteral("meditation_thr_max");
const QString ARDWriter::HEADER_THR_MIN = QStringLiteral("_thr_min");
const QString ARDWriter::HEADER_THR_MAX = QStringLiteral("_thr_max");
const QString ARDWriter::HEADER_CONCENTRATION = QStringLiteral("concentration");
const QString ARDWriter::HEADER_CONCENTRATION_THR_MIN = QStringLiteral("concentration_thr_min");
const QString ARDWriter::HEADER_CONCENTRATION_THR_MAX = QStringLiteral("concentration_thr_max");
const QString ARDWriter::HEADER_SPECTRUM_POWER = QStringLiteral("spectrum_power");
const QString ARDWriter::HEADER_QUALITY = QStringLiteral("Q_");

ARDWriter::ARDWriter(QObject* parent)
    : QObject(parent)
{
}

ARDWriter::~ARDWriter()
{
    // The table is created without a parent, so nothing else deletes it.
    if (m_table)
        m_table->deleteLater();
}

bool ARDWriter::startRecord(const QString& path, const QList<QString>& channels, const QList<QString>& extras,
                            bool withQuality)
{
    if (channels.isEmpty()) {
        qCDebug(lcRecords) << "No channels provided";
        return false;
    }
    m_path = path;
    // The order is the timestamp, six columns per channel, seven for the whole record, the extras
    // and then the qualities. Two channels without extras give 1 + 12 + 7 = 20 columns, and their
    // qualities take positions 20 and 21.
    QList<QString> columns{HEADER_TIMESTAMP};
    const QList<QString> rhythms{RHYTHM_ALPHA_NAME, RHYTHM_BETA_NAME, RHYTHM_GAMMA_NAME, RHYTHM_DELTA_NAME,
                                 RHYTHM_THETA_NAME};
    for (const QString& c : channels) {
        for (const QString& r : rhythms)
            columns << r + "_" + c;
        columns << HEADER_SPECTRUM_POWER + "_" + c;
    }
    columns << HEADER_MEDITATION << HEADER_MEDITATION_THR_MIN << HEADER_MEDITATION_THR_MAX << HEADER_CONCENTRATION
            << HEADER_CONCENTRATION_THR_MIN << HEADER_CONCENTRATION_THR_MAX << HEADER_SPECTRUM_POWER;
    columns += extras;
    m_table = new NumericTableCSV(nullptr);
    m_table->setCellFormat(0, NumericTableCSV::CellNumberFormat_Int64);
    for (int i = 1; i < columns.size(); i++)
        m_table->setCellFormat(i, NumericTableCSV::CellNumberFormat_Double_2precision);
    if (withQuality) {
        for (const QString& c : channels) {
            // The size before the name is added is the position the quality column is about to
            // get.
            m_table->setCellFormat(int(columns.size()), NumericTableCSV::CellNumberFormat_Int8);
            columns << HEADER_QUALITY + c;
        }
    }
    m_table->setHeaders(columns);
    m_rows = 0;
    m_columns.clear();
    // the first column of a name takes its values, as a search by name finds it
    for (int i = int(columns.size()) - 1; i >= 0; --i)
        m_columns.insert(columns[i], i);
    // Positions found for an earlier table may not fit this one, so the cached ones are dropped.
    m_columnsOf.clear();
    m_channelColumns.clear();
    // With an empty path no file is started and the table is only filled in memory.
    return path.isEmpty() || m_table->startContinuousRecord(path, true);
}

int ARDWriter::count() const { return m_table ? m_rows : 0; }

int ARDWriter::column(const QString& name) const
{
    // The hash is empty before startRecord, so every name gives -1 then, and setValue ignores a
    // column of -1.
    return m_columns.value(name, -1);
}

void ARDWriter::setValue(int row, const QString& column, const QVariant& value)
{
    // The parameter hides the method of the same name, hence this->.
    setValue(row, this->column(column), value);
}

// Only the row being filled is kept: the rows before it are in the file already, and the table of a whole
// recording would otherwise grow by a row of every channel's values with each spectrum.
void ARDWriter::setValue(int row, int column, const QVariant& value)
{
    // Checked before the row is, so a value for an unknown column cannot start a new row.
    if (!m_table || row < 0 || column < 0 || column >= m_table->headerCount())
        return;
    // With 5 rows counted, row 4 is the current one and can still be changed, row 5 begins a new
    // one, and row 3 is ignored because its values are no longer in memory.
    if (row >= m_rows) {
        // a new row starts at 0 in every column, whatever the last one held
        const QVariant zero(0.0);
        for (int c = 0; c < m_table->headerCount(); ++c)
            m_table->setValue(0, c, zero);
        // A skipped row number still counts: row 7 after 5 rows makes the count 8.
        m_rows = row + 1;
    } else if (row < m_rows - 1) {
        return;
    }
    // The table has a single row, so the position is 0 whatever row was asked for.
    m_table->setValue(0, column, value);
}

const std::vector<ARDWriter::ChannelColumns>& ARDWriter::channelColumns(const QList<QString>& channels)
{
    // The sizes are compared too, so a list left incomplete by an exception is built again. The
    // returned reference shows other values once other names are asked for or a new record starts.
    if (channels == m_columnsOf && m_channelColumns.size() == size_t(channels.size()))
        return m_channelColumns;
    m_columnsOf = channels;
    m_channelColumns.clear();
    for (const QString& c : channels)
        m_channelColumns.push_back(columnsOf(c));
    return m_channelColumns;
}

ARDWriter::ChannelColumns ARDWriter::columnsOf(const QString& channel) const
{
    // Has to build names as startRecord does: the channel follows an underscore, except for
    // quality, whose prefix already ends with one.
    const QString suffix = QLatin1Char('_') + channel;
    return {column(RHYTHM_ALPHA_NAME + suffix), column(RHYTHM_BETA_NAME + suffix), column(RHYTHM_GAMMA_NAME + suffix),
            column(RHYTHM_DELTA_NAME + suffix), column(RHYTHM_THETA_NAME + suffix),
            column(HEADER_SPECTRUM_POWER + suffix), column(HEADER_QUALITY + channel)};
}

void ARDWriter::writeLastRow()
{
    if (m_table)
        m_table->writeLastLine();
}

// False also when no record was ever started.
bool ARDWriter::stopRecord() { return m_table ? m_table->stopWriting() : false; }
