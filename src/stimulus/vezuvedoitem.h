#pragma once

#include "settings/otsettings.h"

#include <QString>
#include <QStringList>

// One step of a stimulus script: a timed, labelled slot. The richer items derive from it; every item
// is a settings object so the generic editors edit it and the script stores its JSON.
class VezuVedoItem : public OTSettings
{
    Q_OBJECT
    Q_PROPERTY(QString Label READ getLabel WRITE setLabel RESET resetLabel NOTIFY changedLabel)
    Q_CLASSINFO("LabelEditable", "true")
    Q_CLASSINFO("LabelDefault", "\"\"")
    Q_CLASSINFO("LabelIcon", ":/icons/label.svg")

    Q_PROPERTY(double Duration READ getDuration WRITE setDuration RESET resetDuration NOTIFY changedDuration)
    Q_CLASSINFO("DurationEditable", "true")
    Q_CLASSINFO("DurationDefault", "5")
    Q_CLASSINFO("DurationMinimum", "0")
    Q_CLASSINFO("DurationMaximum", "10000")
    Q_CLASSINFO("DurationStep", "0.1")
    Q_CLASSINFO("DurationPrecision", "1")
    Q_CLASSINFO("DurationSuffix", " s")

public:
    // The values are Qt's alignment flags, handed to text drawing as they are.
    enum ShortAlignment {
        AlignCenter = 132,
        AlignLeft = 129,
        AlignTopLeft = 33,
        AlignTop = 36,
        AlignTopRight = 34,
        AlignRight = 130,
        AlignBottomRight = 66,
        AlignBottom = 68,
        AlignBottomLeft = 65
    };
    Q_ENUM(ShortAlignment)

    enum ObjectFit { Contain = 0, Cover = 1, Fill = 2, Original = 3 };
    Q_ENUM(ObjectFit)

    static constexpr double DurationDefault = 5;
    static constexpr double DurationMinimum = 0;
    static constexpr double DurationMaximum = 10000;
    static constexpr double DurationStep = 0.1;

    explicit VezuVedoItem(QObject* parent = nullptr);

    QString getLabel() const { return m_Label; }
    double getDuration() const { return m_Duration; }

    void setLabel(QString value);
    void setDuration(double value);

    void resetLabel() { setLabel(QString()); }
    void resetDuration() { setDuration(DurationDefault); }

    virtual QString iconPath();
    virtual QString autoDescription();
    virtual double computedDurationSeconds();
    virtual bool isVisual();

    // The class name as users read it, in the "Generic" context.
    static QString displayName(const QString& className);
    // Every class a script can hold, in the order menus offer them.
    static QStringList itemClassNames();
    // A new item of the named class (the older image-sequence name included), or nullptr.
    static VezuVedoItem* create(const QString& className, QObject* parent = nullptr);
    // Registers the short enumeration names that property types and signals are written with.
    static void registerTypes();

    static void retranslate();
    static QString tr_Label;
    static QString tr_Duration;

signals:
    void changedLabel(QString value);
    void changedDuration(double value);

private:
    QString m_Label;
    double m_Duration = DurationDefault;
};
