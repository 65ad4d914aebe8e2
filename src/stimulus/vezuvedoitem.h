#pragma once

#include "settings/otsettings.h"
#include "settings/settingskey.h"

#include <QString>
#include <QStringList>

// clang-format off
#define STIMULUS_ITEM_KEYS(KEY, KEY_TEXT, RANGE, INFO, LABEL)                                                          \
    KEY(QString, Label, "")                                                                                            \
        INFO(Label, Icon, ":/icons/label.svg")                                                                         \
        LABEL(Label)                                                                                                   \
    RANGE(double, Duration, 5, 0, 10000, 0.1)                                                                          \
        INFO(Duration, Precision, "1")                                                                                 \
        INFO(Duration, Suffix, " s")                                                                                   \
        LABEL(Duration)
// clang-format on

// One step of a stimulus script: a timed, labelled slot. The richer items derive from it; every item
// is a settings object so the generic editors edit it and the script stores its JSON.
class VezuVedoItem : public OTSettings
{
    Q_OBJECT
    SETTINGS_KEY_PROPERTIES(STIMULUS_ITEM_KEYS)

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

    explicit VezuVedoItem(QObject* parent = nullptr);

    SETTINGS_KEY_INTERFACE(STIMULUS_ITEM_KEYS)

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

signals:
    SETTINGS_KEY_SIGNALS(STIMULUS_ITEM_KEYS)

private:
    SETTINGS_KEY_MEMBERS(STIMULUS_ITEM_KEYS)
};
