/*
 * Declares a channel as a value with thin inline accessors, while the conversions to text and JSON
 * and the building of filters are done in the methods without a body here. Each channel holds its
 * own filter choices, and all channels share one list of group texts. setLPF, setHPF and setBSF do
 * more than store a number: they also extend the list of choices and drop the cached view text.
 */
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

class AbstractFilter;

// The numbers are stored in JSON and index the table of type names, so changing one alters the
// meaning of saved channels.
enum ChannelType : qint32 {
    EEG = 0,
    ECG = 1,
    EMG = 2,
    EOG = 3,
    Resp = 4,
    GSR = 5,
    PPG = 6,
    Temp = 7,
};

// One channel of a file montage: number, name, type, electrode groups, scale and filter choices.
class AmplifierChannel
{
public:
    // Both group numbers overlay one 64-bit value, so a single assignment to value copies or
    // clears the pair.
    union GroupUnion {
        struct
        {
            quint32 G1;
            quint32 G2;
        } groups;
        quint64 value;
    };

    // Chosen filter values with the choices offered for each, and the filter objects built from
    // them. Copying takes the values and lists but no filter objects, which also makes the
    // implicit copy of a channel work without shared ownership.
    struct Filters
    {
        Filters();
        Filters(const Filters& other);
        ~Filters();
        Filters& operator=(const Filters& other);

        void fillFilterList();
        void removeFilters();
        static void addNewValue(QList<float>& list, float value);
        QJsonObject toJson() const;
        void fromJson(const QJsonObject& object);

        float LPF = 0;
        float HPF = 0;
        float BSF = 0;
        // Handed to each filter when it is built, so it has to be set before fillFilterList.
        float samplingFrequency = 100;
        QList<float> LPFValues;
        QList<float> HPFValues;
        QList<float> BSFValues;
        // Owned by this record and deleted by removeFilters, by assignment and by the destructor;
        // empty until fillFilterList runs.
        QList<AbstractFilter*> filters;
    };

    AmplifierChannel();
    explicit AmplifierChannel(const QString& line);
    explicit AmplifierChannel(const QJsonObject& object);
    AmplifierChannel(unsigned int index, float scale, ChannelType type);
    explicit AmplifierChannel(AmplifierChannel* other);

    static QList<QString> st_GroupRange;
    static void fillGroupRange();

    int getIndex() const { return int(m_index); }
    void setIndex(int index) { m_index = quint32(index); }
    QString getName() const { return m_name; }
    void setChannelName(const QString& name) { m_name = name; }
    ChannelType getChannelType() const { return m_type; }
    void setChannelType(ChannelType type) { m_type = type; }
    unsigned getGroup1() const { return m_groups.groups.G1; }
    void setGroup1(unsigned g) { m_groups.groups.G1 = g; }
    unsigned getGroup2() const { return m_groups.groups.G2; }
    void setGroup2(unsigned g) { m_groups.groups.G2 = g; }
    void getGroupValue(unsigned& g1, unsigned& g2) const;
    const GroupUnion& getGroupRef() const { return m_groups; }
    void setGroupData(const GroupUnion& groups) { m_groups.value = groups.value; }
    float getScale() const { return m_scale; }
    void setScale(float scale) { m_scale = scale; }
    float getLPF() const { return m_filters.LPF; }
    float getHPF() const { return m_filters.HPF; }
    float getBSF() const { return m_filters.BSF; }
    Filters& getFilterRef() { return m_filters; }
    void setFilterData(const Filters& filters);

    void setLPF(float value);
    void setHPF(float value);
    void setBSF(float value);
    QList<QString> getLPFValues() const;
    QList<QString> getHPFValues() const;
    QList<QString> getBSFValues() const;
    int getCurrentIndexLPF() const;
    int getCurrentIndexHPF() const;
    int getCurrentIndexBSF() const;
    QString getTextFilterView();

    void setCurrentValue(int column, const QString& text);
    QString getTextValue(int column) const;
    void setTextChannelType(const QString& text);
    QString getTextType() const;

    QByteArray makeTextView() const;
    void parseStringData(const QString& line);
    QJsonObject toJson() const;

private:
    void setDefaults();

    quint32 m_index = 0;
    // Result kept by getTextFilterView; empty means that it has to be built again.
    QString m_filterView;
    QString m_name;
    ChannelType m_type = EEG;
    float m_scale = 1.0f;
    Filters m_filters;
    // Without an initial value here; setDefaults sets it to 0.
    GroupUnion m_groups;
};
