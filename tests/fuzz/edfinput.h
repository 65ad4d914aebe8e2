/*
 * Puts a buffer into a file and reads it back through both EDF readers. readBytes writes the bytes
 * and passes the path to readAll, which opens the file with edflib twice, strict and tolerant, and
 * then with EDFReader. Nothing is returned or compared, and an input that an open refuses just
 * ends that pass.
 */
#pragma once

// One pass of everything the reading side does with a file, for the fuzzer and its replay test.

#include "records/edflib.h"
#include "records/edfreader.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>
#include <vector>

namespace edfinput {

inline void readAll(const QString& path)
{
    const QByteArray local = path.toLocal8Bit();
    // The step of 2 leaves out mode 1: 0 reads no annotations, 2 reads them all.
    for (int mode = 0; mode <= 2; mode += 2) {
        auto hdr = std::make_unique<edf_hdr_struct>();
        // strict without annotations, then everything the tolerant reader accepts
        if (edfopen_file_readonly_ext(local.constData(), hdr.get(), mode, mode ? EDFLIB_TOLERANT : 0) != 0)
            continue;
        std::vector<double> buf(4096);
        std::vector<int> dig(4096);
        for (int s = 0; s < hdr->signal_count && s < 8; s++) {
            edfseek(hdr->handle, s, 0, 0);
            for (int round = 0; round < 4; round++)
                if (edfread_physical_samples(hdr->handle, s, 4096, buf.data()) <= 0)
                    break;
            // Three samples before the end, so the read of 4096 asks for more than remains.
            edfseek(hdr->handle, s, -3, 2);
            edfread_digital_samples(hdr->handle, s, 4096, dig.data());
        }
        edf_annotation_struct a;
        for (long long n = 0; n < hdr->annotation_count && n < 100000; n++)
            edf_get_annotation(hdr->handle, int(n), &a);
        long long onset = 0;
        for (long long r = 0; r < hdr->datarecord_count && r < 1000; r++)
            edf_get_datarecord_onset(hdr->handle, r, &onset);
        edfclose_file(hdr->handle);
    }
    EDFReader reader(path);
    if (reader.open()) {
        reader.getAnnotations();
        reader.infoFull();
        for (int c = 0; c < reader.channelCount && c < 4; c++)
            reader.getChannelData(unsigned(c), 0, 512);
        reader.close();
    }
}

inline void readBytes(const QString& path, const QByteArray& bytes)
{
    {
        // The inner block closes the file, and so flushes it, before readAll opens the same path.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        f.write(bytes);
    }
    readAll(path);
}

} // namespace edfinput
