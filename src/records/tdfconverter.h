#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

// Converts a recording between EDF+/BDF+ and the ".tdf" text table: samples, channel names and
// sampling frequency only. The table's rows are the record on its one time axis, at the highest rate of its
// signals, with the sign the studio shows it in, as its other exports carry it; a table converted back
// gives a record that shows the same. The target is written beside its place and renamed into it, so a
// failed conversion leaves an existing target as it was.
class TDFConverter : public QObject
{
    Q_OBJECT
public:
    explicit TDFConverter(QObject* parent = nullptr);

    static constexpr const char* ownerTag = "tdf";

    // An empty target is the source with ".edf" in its file name replaced by ".tdf".
    static bool convertEDFtoTDF(const QString& source, const QString& target);
    // An empty target is the source with ".tdf" in its file name replaced by ".edf"; a target
    // ending in ".bdf" is written as BDF+. Only whole seconds are converted.
    static bool convertTDFtoEDF(const QString& source, const QString& target, double scale);

    // The target as settled by both directions; never the source itself.
    static QString targetName(const QString& source, const QString& target, const QString& from,
                              const QString& to);
};

Q_DECLARE_METATYPE(TDFConverter*)
