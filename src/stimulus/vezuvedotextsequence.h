#pragma once

#include "stimulus/abstractvezuvedosequenceitem.h"

#include <QStringList>

// clang-format off
#define TEXT_SEQUENCE_OWN_KEYS(KEY, KEY_TEXT, RANGE, INFO, LABEL)                                                      \
    KEY(QStringList, Texts, {})                                                                                        \
        LABEL(Texts)
#define TEXT_SEQUENCE_KEYS(KEY, KEY_TEXT, RANGE, INFO, LABEL)                                                          \
    TEXT_SEQUENCE_OWN_KEYS(KEY, KEY_TEXT, RANGE, INFO, LABEL)                                                          \
    VISUAL_ITEM_TEXT_LOOK_KEYS(KEY, KEY_TEXT, RANGE, INFO, LABEL)
// clang-format on

// A run of texts, each shown as a card of the item's look.
class VezuVedoTextSequence : public AbstractVezuVedoSequenceItem
{
    Q_OBJECT
    SETTINGS_KEY_PROPERTIES(TEXT_SEQUENCE_KEYS)

public:
    explicit VezuVedoTextSequence(QObject* parent = nullptr);

    SETTINGS_KEY_INTERFACE(TEXT_SEQUENCE_KEYS)

    QString iconPath() override;
    // The texts as stored, empty ones included.
    QList<QString> sequence() override;

    static void retranslate();

signals:
    SETTINGS_KEY_SIGNALS(TEXT_SEQUENCE_KEYS)

private:
    SETTINGS_KEY_MEMBERS(TEXT_SEQUENCE_KEYS)
};
