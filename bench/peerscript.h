#pragma once

// Where a benchmark finds a peer script kept beside its own source file.

#include <QFileInfo>
#include <QString>

namespace peerscript {

// The canonical path of `name` in the folder of `sourceFile` (the benchmark's __FILE__), or empty when it is not
// there.
inline QString beside(const char* sourceFile, const QString& name)
{
    QString source = QString::fromLocal8Bit(sourceFile);
    if (QFileInfo(source).isRelative()) // the compiler saw the path from the build folder, the executable's parent
        source = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath() + QStringLiteral("/../../") + source;
    return QFileInfo(QFileInfo(source).absolutePath() + QLatin1Char('/') + name).canonicalFilePath();
}

} // namespace peerscript
