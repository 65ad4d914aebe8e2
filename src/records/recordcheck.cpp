#include "records/recordcheck.h"

#include "records/edfreader.h"

#include <QDebug>

#include <memory>

bool RecordCheck::holds(const QString& path, qint64 records)
{
    EDFReader reader(path, nullptr);
    if (!reader.open()) {
        qDebug() << "RecordCheck: the written file does not open:" << path;
        return false;
    }
    const auto header = std::make_unique<edf_hdr_struct>(reader.edfHeader());
    reader.close();
    const bool ok = !header->unfinished && header->datarecord_count == records;
    if (!ok)
        qDebug() << "RecordCheck:" << path << "holds" << header->datarecord_count << "records of" << records;
    return ok;
}
