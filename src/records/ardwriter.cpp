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
            m_table->setCellFormat(int(columns.size()), NumericTableCSV::CellNumberFormat_Int8);
            columns << HEADER_QUALITY + c;
        }
    }
    m_table->setHeaders(columns);
    return path.isEmpty() || m_table->startContinuousRecord(path, true);
}

int ARDWriter::count() const { return m_table ? m_table->count() : 0; }

void ARDWriter::setValue(int row, const QString& column, const QVariant& value)
{
    if (m_table)
        m_table->setValue(row, column, value);
}

void ARDWriter::writeLastRow()
{
    if (m_table)
        m_table->writeLastLine();
}

bool ARDWriter::stopRecord() { return m_table ? m_table->stopWriting() : false; }
