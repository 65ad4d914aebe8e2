/*
 * Opens the written file with a fresh reader and accepts it when its header is not marked
 * unfinished and counts exactly the expected records.
 */
#include "records/recordcheck.h"

#include "records/edfreader.h"
#include "records/recordslog.h"

#include <QFileInfo>

#include <memory>

bool RecordCheck::holds(const QString& path, qint64 records)
{
    EDFReader reader(path, nullptr);
    if (!reader.open()) {
        qCDebug(lcRecords) << "RecordCheck: the written file does not open:" << QFileInfo(path).fileName();
        return false;
    }
    // A copy, so that the header can still be compared and logged after the reader is closed.
    const auto header = std::make_unique<edf_hdr_struct>(reader.edfHeader());
    reader.close();
    const bool ok = !header->unfinished && header->datarecord_count == records;
    if (!ok)
        qCDebug(lcRecords) << "RecordCheck:" << QFileInfo(path).fileName() << "holds" << header->datarecord_count << "records of" << records;
    return ok;
}
