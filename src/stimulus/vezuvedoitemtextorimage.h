/*
 * Declares a visual item that adds a text and its look to the inherited picture, background and
 * timing. One key list, TEXT_CARD_KEYS, feeds the properties, accessors, signals and members, so a
 * setting added there reaches all four.
 */
#pragma once

#include "stimulus/abstractvezuvedovisualitem.h"

// clang-format off
#define TEXT_CARD_OWN_KEYS(KEY, KEY_TEXT, RANGE, INFO, LABEL)                                                          \
    KEY(QString, Text, "")                                                                                             \
        INFO(Text, SpecialType, "Multiline")                                                                           \
        LABEL(Text)
// The look shows only with a text.
#define TEXT_CARD_KEYS(KEY, KEY_TEXT, RANGE, INFO, LABEL)                                                              \
    TEXT_CARD_OWN_KEYS(KEY, KEY_TEXT, RANGE, INFO, LABEL)                                                              \
    VISUAL_ITEM_TEXT_LOOK_KEYS(KEY, KEY_TEXT, RANGE, INFO, LABEL)                                                      \
        INFO(FontSize, VisibleBound, "Text:!''")                                                                       \
        INFO(Alignment, VisibleBound, "Text:!''")                                                                      \
        INFO(TextColor, VisibleBound, "Text:!''")
// clang-format on

// A card of text, drawn over the item's background and picture.
class VezuVedoItemTextOrImage : public AbstractVezuVedoVisualItem
{
    Q_OBJECT
    SETTINGS_KEY_PROPERTIES(TEXT_CARD_KEYS)

public:
    explicit VezuVedoItemTextOrImage(QObject* parent = nullptr);

    // The setter of the font size has its body in the source file, where it hands this class's
    // field and signal to storeFontSize().
    SETTINGS_KEY_INTERFACE(TEXT_CARD_KEYS)

    QString iconPath() override;
    // The text itself, cut to at most sixteen characters.
    QString autoDescription() override;

    static void retranslate();

signals:
    SETTINGS_KEY_SIGNALS(TEXT_CARD_KEYS)

private:
    // Must expand the same list as the interface above, whose accessors work on these fields.
    SETTINGS_KEY_MEMBERS(TEXT_CARD_KEYS)
};
