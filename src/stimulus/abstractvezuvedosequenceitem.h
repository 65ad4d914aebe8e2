#pragma once

#include "stimulus/abstractvezuvedovisualitem.h"

#include <QStringList>

// An item shown as a run of elements, each with the item's delays and duration, in passes.
class AbstractVezuVedoSequenceItem : public AbstractVezuVedoVisualItem
{
    Q_OBJECT
    Q_PROPERTY(bool Shuffle READ getShuffle WRITE setShuffle RESET resetShuffle NOTIFY changedShuffle)
    Q_CLASSINFO("ShuffleEditable", "true")
    Q_CLASSINFO("ShuffleDefault", "true")
    Q_CLASSINFO("ShuffleIcon", ":/icons/shuffle.svg")

    Q_PROPERTY(int Repeats READ getRepeats WRITE setRepeats RESET resetRepeats NOTIFY changedRepeats)
    Q_CLASSINFO("RepeatsEditable", "true")
    Q_CLASSINFO("RepeatsDefault", "1")
    Q_CLASSINFO("RepeatsMinimum", "1")
    Q_CLASSINFO("RepeatsMaximum", "100")
    Q_CLASSINFO("RepeatsStep", "1")
    Q_CLASSINFO("RepeatsIcon", ":/icons/repeat.svg")

public:
    static constexpr int RepeatsDefault = 1;
    static constexpr int RepeatsMinimum = 1;
    static constexpr int RepeatsMaximum = 100;
    static constexpr int RepeatsStep = 1;

    explicit AbstractVezuVedoSequenceItem(QObject* parent = nullptr);

    bool getShuffle() const { return m_Shuffle; }
    int getRepeats() const { return m_Repeats; }

    void setShuffle(bool value);
    void setRepeats(int value);

    void resetShuffle() { setShuffle(true); }
    void resetRepeats() { setRepeats(RepeatsDefault); }

    QString autoDescription() override;
    double computedDurationSeconds() override;

    virtual int count();
    // The elements in stored order.
    virtual QList<QString> sequence() = 0;

    static void retranslate();
    static QString tr_Shuffle;
    static QString tr_Repeats;

signals:
    void changedShuffle(bool value);
    void changedRepeats(int value);

private:
    bool m_Shuffle = true;
    int m_Repeats = RepeatsDefault;
};
