/*
 * Gives callers one interface for offering raw data, spectra, rhythms or finished results, of
 * which an index answers to a single kind. A subclass sets m_dataType and overrides the matching
 * internalProcess hook. Callers go through the process methods, since the hooks themselves check
 * neither kind nor quality and store nothing.
 */
#pragma once

#include "dsp/standardrhythmsample.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariant>

using CustomVariantList = QList<QPair<QString, QVariant>>;

// Base of the user-defined indices: name, colour, the input kind consumed, result clamp,
// visibility, the quality gate over the index's channels and the one-line text form.
class CustomBCIAlgorithm : public QObject
{
    Q_OBJECT
public:
    enum CustomBCIAlgorithm_DataType {
        DataType_Data = 0,
        DataType_Spectrum = 1,
        DataType_Rhythms = 2,
        DataType_Results = 3,
        // Matches none of the process methods, so an index left at this default gets 0 from each
        // of them.
        DataType_None = 4
    };
    Q_ENUM(CustomBCIAlgorithm_DataType)

    explicit CustomBCIAlgorithm(QObject* parent = nullptr);
    ~CustomBCIAlgorithm() override;

    bool visibleToControl() const { return m_visibleToControl; }
    void setName(const QString& name);
    void setColor(const QString& color);
    void setVisibleToControl(bool visible);
    void setMinMax(double minimum, double maximum);
    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    QList<QString> deviceChannelNames() const { return m_deviceChannelNames; }
    QList<int> channelIndexes() const { return m_channelIndexes; }

    // The input is passed on to the hook by non-const reference, so an override can alter the
    // caller's lists.
    double processData(QList<QList<float>>& data, QList<int> quality);
    double processSpectrumData(QList<QList<float>>& spectra, float frequencyStep, QList<int> quality);
    double processRhythms(QList<StandardRhythmSample>& rhythms, QList<int> quality);
    double processResults(QMap<QString, double>& results);

    // True when at least one of the index's channels has a quality above 50 (or when there is
    // nothing to check); good, when given, receives those channels.
    bool isQualityGood(QList<int>& quality, QList<int>* good);

    CustomVariantList toHashVariant();
    QString toJsonString();

public slots:
    virtual QString name() { return m_name; }
    virtual QString color() { return m_color; }
    virtual int dataType() { return m_dataType; }
    // The base keeps the names but does not touch m_channelIndexes; a subclass that works on
    // certain channels has to fill those itself.
    virtual void updateChannelInfo(QList<QString> deviceChannelNames);
    virtual double result() { return m_result; }
    virtual void internalVariantList(CustomVariantList& list);
    virtual double internalProcessData(QList<QList<float>>& data);
    virtual double internalProcessSpectrum(QList<QList<float>>& spectra, float frequencyStep, QList<int> good);
    virtual double internalProcessRhythms(QList<StandardRhythmSample>& rhythms);
    virtual double internalProcessResults(QMap<QString, double>& results);
    virtual double setResult(double value);

signals:
    void propertyChanged(QString prop);

protected:
    bool m_visibleToControl = true;
    // Starting below m_minimum means no clamp, as CustomMathAlgorithm limits only while maximum >
    // minimum. With 0 and 100 set, 130 becomes 100.
    double m_maximum = -1;
    double m_minimum = 0;
    double m_result = 0;
    QString m_name;
    QString m_color = QStringLiteral("#F00");
    int m_dataType = DataType_None;
    QList<QString> m_deviceChannelNames;
    // Positions in the quality list handed to the process methods; while this is empty the quality
    // gate lets everything through.
    QList<int> m_channelIndexes;
};
