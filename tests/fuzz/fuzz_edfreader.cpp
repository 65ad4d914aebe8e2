/*
 * Runs each fuzzer input through one temporary file, overwritten by every call and named after the
 * process id so that parallel fuzzer processes do not overwrite each other's input.
 */
#include "edfinput.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path =
        QDir::temp().filePath(QStringLiteral("sigmora-fuzz-%1.edf").arg(QCoreApplication::applicationPid()));
    static const bool quiet = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        return true;
    }();
    (void)quiet;
    edfinput::readBytes(path, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
