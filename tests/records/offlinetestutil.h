#pragma once

// Shared by the offline tool tests: small records made with the studio's writer, and a file-size
// limit that makes writes fail even for root.

#include "filesizelimit.h"
#include "records/edfwriter.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

namespace offlinetest {

struct RecordPlan
{
    QList<QString> labels {QStringLiteral("Fp1"), QStringLiteral("Fp2")};
    int rate = 250;
    int seconds = 4;
    double range = 2000; // physical range +-range of every signal
    QString unit = QStringLiteral("uV");
    QMap<QString, float> prefilter;
    QString patient = QStringLiteral("Jane Roe");
    // value of channel c at sample i
    std::function<float(int c, int i)> value = [](int c, int i) { return float((c + 1) * 10 + (i % 50)); };
    QList<QPair<int, QString>> annotations; // onset in ms, text
};

// Writes the record and returns whether it closed cleanly.
inline bool makeRecord(const QString& path, const RecordPlan& plan)
{
    QList<ChannelDim> dims;
    for (const QString& label : plan.labels) {
        ChannelDim d(label, plan.prefilter, plan.unit);
        d.physicalMinimum = -plan.range;
        d.physicalMaximum = plan.range;
        dims << d;
    }
    EDFWriter writer(path, dims, plan.rate);
    if (!writer.isFileOpen())
        return false;
    PatientInfo patient;
    patient.name = plan.patient;
    patient.setRecordDateTime(QDateTime(QDate(2024, 3, 5), QTime(9, 30, 15)));
    writer.setPatientInfo(patient);
    for (int s = 0; s < plan.seconds; s++) {
        QList<QList<float>> block;
        for (int c = 0; c < plan.labels.size(); c++) {
            QList<float> values;
            for (int j = 0; j < plan.rate; j++)
                values << plan.value(c, s * plan.rate + j);
            block << values;
        }
        writer.writeData(block);
    }
    for (const auto& a : plan.annotations)
        writer.addAnnotation(a.second, a.first, -1);
    return writer.close(true);
}
} // namespace offlinetest
