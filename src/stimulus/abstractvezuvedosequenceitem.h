/*
 * Declares the base for items that show a list of elements one after another. A subclass supplies
 * the list through sequence(), and the count, description and total duration are worked out from
 * it together with the Repeats and Shuffle settings. One key table feeds each of the settings
 * macros, so a new setting is added there.
 */
#pragma once

#include "stimulus/abstractvezuvedovisualitem.h"

#include <QStringList>

// clang-format off
#define SEQUENCE_ITEM_KEYS(KEY, KEY_TEXT, RANGE, INFO, LABEL)                                                          \
    KEY(bool, Shuffle, true)                                                                                           \
        INFO(Shuffle, Icon, ":/icons/shuffle.svg")                                                                     \
        LABEL(Shuffle)                                                                                                 \
    RANGE(int, Repeats, 1, 1, 100, 1)                                                                                  \
        INFO(Repeats, Icon, ":/icons/repeat.svg")                                                                      \
        LABEL(Repeats)
// clang-format on

// An item shown as a run of elements, each with the item's delays and duration, in passes.
class AbstractVezuVedoSequenceItem : public AbstractVezuVedoVisualItem
{
    Q_OBJECT
    SETTINGS_KEY_PROPERTIES(SEQUENCE_ITEM_KEYS)

public:
    explicit AbstractVezuVedoSequenceItem(QObject* parent = nullptr);

    SETTINGS_KEY_INTERFACE(SEQUENCE_ITEM_KEYS)

    QString autoDescription() override;
    double computedDurationSeconds() override;

    // The length of one pass, without repeats; this default builds the whole list just to measure
    // it.
    virtual int count();
    // The elements in stored order.
    virtual QList<QString> sequence() = 0;

    static void retranslate();

signals:
    SETTINGS_KEY_SIGNALS(SEQUENCE_ITEM_KEYS)

private:
    SETTINGS_KEY_MEMBERS(SEQUENCE_ITEM_KEYS)
};
