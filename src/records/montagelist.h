/*
 * Declares a channel list that loads from its path on construction unless told otherwise. Edits
 * stay in memory until save or saveAs writes them; channels() returns a copy, so changes to it
 * take effect through setChannels.
 */
#pragma once

#include "records/montagechannel.h"

#include <QList>
#include <QObject>
#include <QString>

// A named, ordered list of montage channels kept as a small XML file.
class MontageList : public QObject
{
    Q_OBJECT
public:
    explicit MontageList(QString path = QString(), bool load = true);
    ~MontageList() override;

    static MontageList* read(const QString& path, MontageList* into);
    void reload();
    QString saveAsString() const;
    void saveAs(const QString& path) const;
    void save(const QString& path = QString());

    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    QString path() const { return m_path; }
    float frequency() const { return m_frequency; }
    void setFrequency(float frequency) { m_frequency = frequency; }
    QList<MontageChannel> channels() const { return m_channels; }
    void setChannels(const QList<MontageChannel>& channels) { m_channels = channels; }
    void addChannel(const MontageChannel& channel) { m_channels.append(channel); }
    void removeChannel(int i);
    void moveChannel(int i, int direction);

private:
    QString m_path;
    QString m_title;
    // Zero or less stands for no frequency: the writer then leaves the attribute out.
    float m_frequency = -1;
    QList<MontageChannel> m_channels;
};
