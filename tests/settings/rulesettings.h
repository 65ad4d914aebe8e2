/*
 * Declares two settings objects in which a property takes a block of class-info texts, a typed
 * accessor line and a hand-written change signal. In RuleSettings some rows carry a rule that
 * names other properties and the values under which they show, so Enveloped, Filled and SignalType
 * govern whether Width, Depth, Frequency and Phase appear. OneCategorySettings has no such rules
 * and gives both its properties the same category text.
 */
#pragma once

// A settings object whose rows show and hide by the values of other properties.

#include "editorsettings.h"

class RuleSettings : public OTSettings
{
    Q_OBJECT
public:
    // The rules below spell these enumerators as text, as in SignalType:DoubleSine|ModulatedSine,
    // and the compiler does not check those strings. Renaming an enumerator therefore means
    // editing the rules and the SignalType default text as well.
    enum Shape { Random, Sine, ECG, DoubleSine, ModulatedSine };
    Q_ENUM(Shape)

private:
    EDITOR_PROPERTY(bool, Enveloped)
    Q_CLASSINFO("EnvelopedEditable", "true")
    Q_CLASSINFO("EnvelopedDefault", "true")
    Q_CLASSINFO("EnvelopedCategory", "1.Main")

    EDITOR_PROPERTY(Shape, SignalType)
    Q_CLASSINFO("SignalTypeEditable", "true")
    Q_CLASSINFO("SignalTypeDefault", "RuleSettings::Sine")
    Q_CLASSINFO("SignalTypeCategory", "1.Main")

    EDITOR_PROPERTY(bool, Filled)
    Q_CLASSINFO("FilledEditable", "true")
    Q_CLASSINFO("FilledDefault", "false")
    Q_CLASSINFO("FilledNotVisible", "")

    EDITOR_PROPERTY(double, Width)
    Q_CLASSINFO("WidthEditable", "true")
    Q_CLASSINFO("WidthDefault", "1")
    Q_CLASSINFO("WidthCategory", "2.Envelope")
    Q_CLASSINFO("WidthVisibleBound", "Enveloped:true")

    EDITOR_PROPERTY(double, Depth)
    Q_CLASSINFO("DepthEditable", "true")
    Q_CLASSINFO("DepthDefault", "1")
    Q_CLASSINFO("DepthCategory", "2.Envelope")
    Q_CLASSINFO("DepthVisibleBinded", "Enveloped:true;Filled:false")

    EDITOR_PROPERTY(double, Frequency)
    Q_CLASSINFO("FrequencyEditable", "true")
    Q_CLASSINFO("FrequencyDefault", "10")
    Q_CLASSINFO("FrequencyCategory", "3.Wave")
    Q_CLASSINFO("FrequencyVisibleBound", "SignalType:DoubleSine|ModulatedSine")

    EDITOR_PROPERTY(double, Phase)
    Q_CLASSINFO("PhaseEditable", "true")
    Q_CLASSINFO("PhaseDefault", "0")
    Q_CLASSINFO("PhaseCategory", "3.Wave")
    Q_CLASSINFO("PhaseVisibleBound", "SignalType:!Random&&!ECG;Missing:yes")

    EDITOR_PROPERTY(QString, Label)
    Q_CLASSINFO("LabelEditable", "true")
    Q_CLASSINFO("LabelDefault", "\"\"")
    Q_CLASSINFO("LabelDisplayName", "Zeta label")

    EDITOR_PROPERTY(QString, Comment)
    Q_CLASSINFO("CommentEditable", "true")
    Q_CLASSINFO("CommentDefault", "\"\"")
    Q_CLASSINFO("CommentDisplayName", "Alpha comment")

public:
    explicit RuleSettings(QString path = QString(), bool autoSave = true, QObject* parent = nullptr)
        : OTSettings(path, autoSave, parent)
    {
    }

    // A default stands twice, here as a C++ value and above as text: Frequency has 10 and "10",
    // SignalType has Sine and "RuleSettings::Sine". Change both together. With these values the
    // conditions written for Width and Depth hold (Enveloped true, Filled false), while
    // Frequency's does not, since Sine is neither DoubleSine nor ModulatedSine.
    EDITOR_SETTING(bool, Enveloped, true)
    EDITOR_SETTING(Shape, SignalType, Sine)
    EDITOR_SETTING(bool, Filled, false)
    EDITOR_SETTING(double, Width, 1)
    EDITOR_SETTING(double, Depth, 1)
    EDITOR_SETTING(double, Frequency, 10)
    EDITOR_SETTING(double, Phase, 0)
    EDITOR_SETTING(QString, Label, "")
    EDITOR_SETTING(QString, Comment, "")

signals:
    void changedEnveloped(bool value);
    // The parameter type carries its class name because Qt records signal parameter types as text,
    // where a bare Shape would lose its scope.
    void changedSignalType(RuleSettings::Shape value);
    void changedFilled(bool value);
    void changedWidth(double value);
    void changedDepth(double value);
    void changedFrequency(double value);
    void changedPhase(double value);
    void changedLabel(QString value);
    void changedComment(QString value);
};

// Everything in one category: the list shows no category headers.
class OneCategorySettings : public OTSettings
{
    Q_OBJECT
    EDITOR_PROPERTY(int, Alpha)
    Q_CLASSINFO("AlphaEditable", "true")
    Q_CLASSINFO("AlphaDefault", "0")
    Q_CLASSINFO("AlphaCategory", "1.Common")
    EDITOR_PROPERTY(int, Beta)
    Q_CLASSINFO("BetaEditable", "true")
    Q_CLASSINFO("BetaDefault", "0")
    Q_CLASSINFO("BetaCategory", "1.Common")

public:
    explicit OneCategorySettings(QString path = QString(), bool autoSave = true, QObject* parent = nullptr)
        : OTSettings(path, autoSave, parent)
    {
    }
    EDITOR_SETTING(int, Alpha, 0)
    EDITOR_SETTING(int, Beta, 0)

signals:
    void changedAlpha(int value);
    void changedBeta(int value);
};
