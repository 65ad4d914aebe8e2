/*
 * Keeps one process-wide trash can, created on first use and replaceable through setInstance.
 */
#include "shell/trashcan.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {
std::unique_ptr<TrashCan>& current()
{
    static std::unique_ptr<TrashCan> trash;
    return trash;
}
} // namespace

TrashCan::~TrashCan() = default;

bool TrashCan::moveToTrash(const QString& path)
{
    // A path that does not exist counts as a failure, not as already removed.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    return QFile::moveToTrash(path);
}

TrashCan* TrashCan::instance()
{
    std::unique_ptr<TrashCan>& trash = current();
    if (!trash)
        trash = std::make_unique<TrashCan>();
    return trash.get();
}

void TrashCan::setInstance(TrashCan* trash)
{
    // reset() deletes the previous object, so pointers taken earlier from instance() become
    // invalid.
    current().reset(trash);
}
