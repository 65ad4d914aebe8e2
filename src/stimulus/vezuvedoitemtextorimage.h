#pragma once

#include "stimulus/abstractvezuvedovisualitem.h"

// A card of text, drawn over the item's background and picture.
class VezuVedoItemTextOrImage : public AbstractVezuVedoVisualItem
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ getText WRITE setText RESET resetText NOTIFY changedText)
    Q_CLASSINFO("TextEditable", "true")
    Q_CLASSINFO("TextDefault", "\"\"")
    Q_CLASSINFO("TextSpecialType", "Multiline")

    Q_PROPERTY(double FontSize READ getFontSize WRITE setFontSize RESET resetFontSize NOTIFY changedFontSize)
    Q_CLASSINFO("FontSizeEditable", "true")
    Q_CLASSINFO("FontSizeDefault", "16")
    Q_CLASSINFO("FontSizeVisibleBound", "Text:!''")

    Q_PROPERTY(VezuVedoItem::ShortAlignment Alignment READ getAlignment WRITE setAlignment RESET resetAlignment NOTIFY
                   changedAlignment)
    Q_CLASSINFO("AlignmentEditable", "true")
    Q_CLASSINFO("AlignmentDefault", "VezuVedoItem::ShortAlignment::AlignCenter")
    Q_CLASSINFO("AlignmentVisibleBound", "Text:!''")

    Q_PROPERTY(QColor TextColor READ getTextColor WRITE setTextColor RESET resetTextColor NOTIFY changedTextColor)
    Q_CLASSINFO("TextColorEditable", "true")
    Q_CLASSINFO("TextColorDefault", "Qt::white")
    Q_CLASSINFO("TextColorVisibleBound", "Text:!''")

public:
    explicit VezuVedoItemTextOrImage(QObject* parent = nullptr);

    QString getText() const { return m_Text; }

    void setText(QString value);
    // Not limited, but a size that is no number at all is refused.
    void setFontSize(double value);
    void setAlignment(VezuVedoItem::ShortAlignment value);
    void setTextColor(QColor value);

    void resetText() { setText(QString()); }
    void resetFontSize() { setFontSize(FontSizeDefault); }
    void resetAlignment() { setAlignment(AlignCenter); }
    void resetTextColor() { setTextColor(Qt::white); }

    QString iconPath() override;
    QString autoDescription() override;

    static void retranslate();
    static QString tr_Text;
    static QString tr_FontSize;
    static QString tr_Alignment;
    static QString tr_TextColor;

signals:
    void changedText(QString value);
    void changedFontSize(double value);
    void changedAlignment(VezuVedoItem::ShortAlignment value);
    void changedTextColor(QColor value);

private:
    QString m_Text;
};
