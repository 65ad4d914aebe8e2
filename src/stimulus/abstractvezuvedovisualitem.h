#pragma once

#include "stimulus/vezuvedoitem.h"

#include <QColor>

#include <cmath>

// clang-format off
#define VISUAL_ITEM_KEYS(KEY, KEY_TEXT, RANGE, INFO, LABEL)                                                            \
    RANGE(double, DelayAfter, 0, 0, 1000, 0.1)                                                                         \
        INFO(DelayAfter, Precision, "1")                                                                               \
        INFO(DelayAfter, Suffix, " s")                                                                                 \
        LABEL(DelayAfter)                                                                                              \
    RANGE(double, DelayBefore, 0, 0, 1000, 0.1)                                                                        \
        INFO(DelayBefore, Precision, "1")                                                                              \
        INFO(DelayBefore, Suffix, " s")                                                                                \
        LABEL(DelayBefore)                                                                                             \
    KEY(QColor, BackgroundColor, QColor(0x333333))                                                                     \
        LABEL(BackgroundColor)                                                                                         \
    KEY(QString, ImagePath, "")                                                                                        \
        INFO(ImagePath, SpecialType, "PickFile:Image")                                                                 \
        LABEL(ImagePath)                                                                                               \
    KEY(VezuVedoItem::ObjectFit, ImageFit, VezuVedoItem::ObjectFit::Cover)                                             \
        INFO(ImageFit, VisibleBound, "ImagePath:!''")                                                                  \
        LABEL(ImageFit)                                                                                                \
    KEY(bool, ShowBackgroundOnDelay, false)                                                                            \
        INFO(ShowBackgroundOnDelay, VisibleBound, "ImagePath:!''")                                                     \
        LABEL(ShowBackgroundOnDelay)                                                                                   \
    KEY(bool, CanUserGoForward, true)                                                                                  \
        LABEL(CanUserGoForward)

// The look of the text of the items that draw text, declared once for them: each names these rows in its own
// table after its text. The font size has no limits, yet one that is no number is refused, which no row says:
// each item writes its setter with storeFontSize, so the item's definitions leave that row out.
#define VISUAL_ITEM_FONT_SIZE_KEY(KEY, KEY_TEXT, RANGE, INFO, LABEL)                                                   \
    KEY(double, FontSize, 16)                                                                                          \
        LABEL(FontSize)
#define VISUAL_ITEM_TEXT_STYLE_KEYS(KEY, KEY_TEXT, RANGE, INFO, LABEL)                                                 \
    KEY(VezuVedoItem::ShortAlignment, Alignment, VezuVedoItem::ShortAlignment::AlignCenter)                            \
        LABEL(Alignment)                                                                                               \
    KEY(QColor, TextColor, Qt::white)                                                                                  \
        LABEL(TextColor)
#define VISUAL_ITEM_TEXT_LOOK_KEYS(KEY, KEY_TEXT, RANGE, INFO, LABEL)                                                  \
    VISUAL_ITEM_FONT_SIZE_KEY(KEY, KEY_TEXT, RANGE, INFO, LABEL)                                                       \
    VISUAL_ITEM_TEXT_STYLE_KEYS(KEY, KEY_TEXT, RANGE, INFO, LABEL)
// clang-format on

// An item the subject sees on the player's screen: delays around the stimulus, a background colour
// and picture, and whether the subject may skip ahead.
class AbstractVezuVedoVisualItem : public VezuVedoItem
{
    Q_OBJECT
    SETTINGS_KEY_PROPERTIES(VISUAL_ITEM_KEYS)

    // Editor looks of the text properties that the text items declare.
    Q_CLASSINFO("FontSizeSuffix", " px")
    Q_CLASSINFO("FontSizePrecision", "0")
    Q_CLASSINFO("FontSizeIcon", ":/resources/icons/align/font-size.svg")
    Q_CLASSINFO("AlignmentIcon", ":/resources/icons/align/text-alignment.svg")
    Q_CLASSINFO("TextColorIcon", ":/resources/icons/align/text-color.svg")
    Q_CLASSINFO("AlignmentIconAlignCenter", ":/resources/icons/align/align-center.svg")
    Q_CLASSINFO("AlignmentIconAlignLeft", ":/resources/icons/align/align-left.svg")
    Q_CLASSINFO("AlignmentIconAlignTopLeft", ":/resources/icons/align/align-top-left.svg")
    Q_CLASSINFO("AlignmentIconAlignTop", ":/resources/icons/align/align-top.svg")
    Q_CLASSINFO("AlignmentIconAlignTopRight", ":/resources/icons/align/align-top-right.svg")
    Q_CLASSINFO("AlignmentIconAlignRight", ":/resources/icons/align/align-right.svg")
    Q_CLASSINFO("AlignmentIconAlignBottomRight", ":/resources/icons/align/align-bottom-right.svg")
    Q_CLASSINFO("AlignmentIconAlignBottom", ":/resources/icons/align/align-bottom.svg")
    Q_CLASSINFO("AlignmentIconAlignBottomLeft", ":/resources/icons/align/align-bottom-left.svg")

public:
    explicit AbstractVezuVedoVisualItem(QObject* parent = nullptr);

    SETTINGS_KEY_INTERFACE(VISUAL_ITEM_KEYS)

    double computedDurationSeconds() override;

    static void retranslate();

signals:
    SETTINGS_KEY_SIGNALS(VISUAL_ITEM_KEYS)

protected:
    // The setter of the font size of the items that draw text.
    template<typename Item>
    void storeFontSize(SettingsKey<double>& key, double value, void (Item::*changed)(double))
    {
        if (std::isfinite(value))
            store(key.value, value, changed, "FontSize");
    }

private:
    SETTINGS_KEY_MEMBERS(VISUAL_ITEM_KEYS)
};
