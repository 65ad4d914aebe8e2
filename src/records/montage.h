/*
 * Declares an ordered channel list that owns its pointers, and the plain record its names are
 * copied into. A pointer passed to push_back or to a successful insert belongs to the montage
 * until erase gives it up; removeChannel and clearChannel delete. Copying is disabled because two
 * montages would delete the same channels, while moving leaves the source empty.
 */
#pragma once

#include "records/amplifierchannel.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

// Per-channel record whose name is filled from a montage; the other members are free for the caller.
struct ChannelData
{
    QString name;
    qint32 number = 0;
    qint16 kind = -1;
    quint64 value = 0;
    QString extra;
};

// The channels of one record, in order; owns its channels.
class Montage
{
public:
    Montage();
    explicit Montage(const QJsonObject& object);
    explicit Montage(const QString& text);
    explicit Montage(const QList<AmplifierChannel*>& channels);
    Montage(Montage&& other) noexcept;
    Montage(const Montage&) = delete;
    Montage& operator=(const Montage&) = delete;
    virtual ~Montage();

    virtual QJsonObject toJson() const;
    virtual void fromJson(const QJsonObject& object);
    virtual int getType() const { return 0; }

    void clearChannel();
    void push_back(AmplifierChannel* channel);
    void insert(int i, AmplifierChannel* channel);
    AmplifierChannel* erase(int i);
    void removeChannel(int i);
    void resize(unsigned n);
    int size() const { return int(m_channels.size()); }
    bool empty() const { return m_channels.isEmpty(); }
    // Null for an index outside the list, so the result needs a check.
    AmplifierChannel* operator[](int i) const;
    // Hands out the owning list itself: a pointer taken out here is no longer deleted by the
    // montage.
    QList<AmplifierChannel*>& getData() { return m_channels; }
    int getIndexByName(const QString& name) const;
    QList<QString> getChannelNames() const;
    QSet<int> getECGChannel() const;
    void makeChannelDataList(QList<ChannelData>& list) const;
    QString getMontageName() const { return m_montageName; }
    // Leaves m_fileName as it was; fromJson is what derives it from the name.
    void setMontageName(const QString& name) { m_montageName = name; }
    QString getMontageFileName() const { return m_fileName; }
    float getCurrentSampleFreq() const { return m_sampleFreq; }
    void setCurrentSampleFreq(float frequency);
    void createChannelFilterList();
    void removeChannelFilterList();
    void copyChannels(QList<AmplifierChannel*>& target) const;
    void rebuildMontageChannelList();
    void makeNewListFromFile(const QString& text);

private:
    QString m_fileName;
    QString m_montageName;
    QList<AmplifierChannel*> m_channels;
    float m_sampleFreq = 0;
};
