#pragma once

#include "stimulus/vezuvedoitem.h"

#include <QColor>

#include <cmath>
#include <type_traits>

// An item the subject sees on the player's screen: delays around the stimulus, a background colour
// and picture, and whether the subject may skip ahead.
class AbstractVezuVedoVisualItem : public VezuVedoItem
{
    Q_OBJECT
    Q_PROPERTY(double DelayAfter READ getDelayAfter WRITE setDelayAfter RESET resetDelayAfter NOTIFY changedDelayAfter)
    Q_CLASSINFO("DelayAfterEditable", "true")
    Q_CLASSINFO("DelayAfterDefault", "0")
    Q_CLASSINFO("DelayAfterMinimum", "0")
    Q_CLASSINFO("DelayAfterMaximum", "1000")
    Q_CLASSINFO("DelayAfterStep", "0.1")
    Q_CLASSINFO("DelayAfterPrecision", "1")
    Q_CLASSINFO("DelayAfterSuffix", " s")

    Q_PROPERTY(
        double DelayBefore READ getDelayBefore WRITE setDelayBefore RESET resetDelayBefore NOTIFY changedDelayBefore)
    Q_CLASSINFO("DelayBeforeEditable", "true")
    Q_CLASSINFO("DelayBeforeDefault", "0")
    Q_CLASSINFO("DelayBeforeMinimum", "0")
    Q_CLASSINFO("DelayBeforeMaximum", "1000")
    Q_CLASSINFO("DelayBeforeStep", "0.1")
    Q_CLASSINFO("DelayBeforePrecision", "1")
    Q_CLASSINFO("DelayBeforeSuffix", " s")

    Q_PROPERTY(QColor BackgroundColor READ getBackgroundColor WRITE setBackgroundColor RESET resetBackgroundColor NOTIFY
                   changedBackgroundColor)
    Q_CLASSINFO("BackgroundColorEditable", "true")
    Q_CLASSINFO("BackgroundColorDefault", "QColor(0x333333)")

    Q_PROPERTY(QString ImagePath READ getImagePath WRITE setImagePath RESET resetImagePath NOTIFY changedImagePath)
    Q_CLASSINFO("ImagePathEditable", "true")
    Q_CLASSINFO("ImagePathDefault", "\"\"")
    Q_CLASSINFO("ImagePathSpecialType", "PickFile:Image")

    Q_PROPERTY(
        VezuVedoItem::ObjectFit ImageFit READ getImageFit WRITE setImageFit RESET resetImageFit NOTIFY changedImageFit)
    Q_CLASSINFO("ImageFitEditable", "true")
    Q_CLASSINFO("ImageFitDefault", "VezuVedoItem::ObjectFit::Cover")
    Q_CLASSINFO("ImageFitVisibleBound", "ImagePath:!''")

    Q_PROPERTY(bool ShowBackgroundOnDelay READ getShowBackgroundOnDelay WRITE setShowBackgroundOnDelay RESET
                   resetShowBackgroundOnDelay NOTIFY changedShowBackgroundOnDelay)
    Q_CLASSINFO("ShowBackgroundOnDelayEditable", "true")
    Q_CLASSINFO("ShowBackgroundOnDelayDefault", "false")
    Q_CLASSINFO("ShowBackgroundOnDelayVisibleBound", "ImagePath:!''")

    Q_PROPERTY(bool CanUserGoForward READ getCanUserGoForward WRITE setCanUserGoForward RESET resetCanUserGoForward
                   NOTIFY changedCanUserGoForward)
    Q_CLASSINFO("CanUserGoForwardEditable", "true")
    Q_CLASSINFO("CanUserGoForwardDefault", "true")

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
    static constexpr double DelayDefault = 0;
    static constexpr double DelayMinimum = 0;
    static constexpr double DelayMaximum = 1000;
    static constexpr double DelayStep = 0.1;
    static const QColor DefaultBackground;
    static constexpr double FontSizeDefault = 16;

    explicit AbstractVezuVedoVisualItem(QObject* parent = nullptr);

    double getDelayAfter() const { return m_DelayAfter; }
    double getDelayBefore() const { return m_DelayBefore; }
    QColor getBackgroundColor() const { return m_BackgroundColor; }
    QString getImagePath() const { return m_ImagePath; }
    VezuVedoItem::ObjectFit getImageFit() const { return m_ImageFit; }
    bool getShowBackgroundOnDelay() const { return m_ShowBackgroundOnDelay; }
    bool getCanUserGoForward() const { return m_CanUserGoForward; }
    // The look of the text of the items that draw text; those items declare the properties.
    double getFontSize() const { return m_FontSize; }
    VezuVedoItem::ShortAlignment getAlignment() const { return m_Alignment; }
    QColor getTextColor() const { return m_TextColor; }

    void setDelayAfter(double value);
    void setDelayBefore(double value);
    void setBackgroundColor(QColor value);
    void setImagePath(QString value);
    void setImageFit(VezuVedoItem::ObjectFit value);
    void setShowBackgroundOnDelay(bool value);
    void setCanUserGoForward(bool value);

    void resetDelayAfter() { setDelayAfter(DelayDefault); }
    void resetDelayBefore() { setDelayBefore(DelayDefault); }
    void resetBackgroundColor() { setBackgroundColor(DefaultBackground); }
    void resetImagePath() { setImagePath(QString()); }
    void resetImageFit() { setImageFit(Cover); }
    void resetShowBackgroundOnDelay() { setShowBackgroundOnDelay(false); }
    void resetCanUserGoForward() { setCanUserGoForward(true); }

    double computedDurationSeconds() override;

    static void retranslate();
    static QString tr_DelayAfter;
    static QString tr_DelayBefore;
    static QString tr_BackgroundColor;
    static QString tr_ImagePath;
    static QString tr_ImageFit;
    static QString tr_ShowBackgroundOnDelay;
    static QString tr_CanUserGoForward;

signals:
    void changedDelayAfter(double value);
    void changedDelayBefore(double value);
    void changedBackgroundColor(QColor value);
    void changedImagePath(QString value);
    void changedImageFit(VezuVedoItem::ObjectFit value);
    void changedShowBackgroundOnDelay(bool value);
    void changedCanUserGoForward(bool value);

protected:
    // Stores a property's new value: nothing when it is unchanged, else the value, the item's own signal and the
    // settings' notice, in that order.
    template <typename Item, typename T>
    void storeItemValue(T& member, const std::type_identity_t<T>& value, void (Item::*changed)(T), const char* name)
    {
        if (member == value)
            return;
        member = value;
        emit(static_cast<Item*>(this)->*changed)(value);
        changedProperty(QString::fromLatin1(name));
    }

    // Setters of the text look for the items that declare it, each with its own signal.
    template <typename Item>
    void storeFontSize(double value, void (Item::*changed)(double))
    {
        // not limited, but a size that is no number at all is refused
        if (std::isfinite(value))
            storeItemValue(m_FontSize, value, changed, "FontSize");
    }
    template <typename Item>
    void storeAlignment(VezuVedoItem::ShortAlignment value, void (Item::*changed)(VezuVedoItem::ShortAlignment))
    {
        storeItemValue(m_Alignment, value, changed, "Alignment");
    }
    template <typename Item>
    void storeTextColor(QColor value, void (Item::*changed)(QColor))
    {
        storeItemValue(m_TextColor, value, changed, "TextColor");
    }

private:
    double m_FontSize = FontSizeDefault;
    VezuVedoItem::ShortAlignment m_Alignment = AlignCenter;
    QColor m_TextColor = Qt::white;
    double m_DelayAfter = DelayDefault;
    double m_DelayBefore = DelayDefault;
    QColor m_BackgroundColor = DefaultBackground;
    QString m_ImagePath;
    VezuVedoItem::ObjectFit m_ImageFit = Cover;
    bool m_ShowBackgroundOnDelay = false;
    bool m_CanUserGoForward = true;
};
