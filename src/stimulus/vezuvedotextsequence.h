#pragma once

#include "stimulus/abstractvezuvedosequenceitem.h"

#include <QStringList>

// A run of texts, each shown as a card of the item's look.
class VezuVedoTextSequence : public AbstractVezuVedoSequenceItem
{
    Q_OBJECT
    Q_PROPERTY(QStringList Texts READ getTexts WRITE setTexts RESET resetTexts NOTIFY changedTexts)
    Q_CLASSINFO("TextsEditable", "true")
    Q_CLASSINFO("TextsDefault", "{}")

    Q_PROPERTY(double FontSize READ getFontSize WRITE setFontSize RESET resetFontSize NOTIFY changedFontSize)
    Q_CLASSINFO("FontSizeEditable", "true")
    Q_CLASSINFO("FontSizeDefault", "16")

    Q_PROPERTY(VezuVedoItem::ShortAlignment Alignment READ getAlignment WRITE setAlignment RESET resetAlignment NOTIFY
                   changedAlignment)
    Q_CLASSINFO("AlignmentEditable", "true")
    Q_CLASSINFO("AlignmentDefault", "VezuVedoItem::ShortAlignment::AlignCenter")

    Q_PROPERTY(QColor TextColor READ getTextColor WRITE setTextColor RESET resetTextColor NOTIFY changedTextColor)
    Q_CLASSINFO("TextColorEditable", "true")
    Q_CLASSINFO("TextColorDefault", "Qt::white")

public:
    explicit VezuVedoTextSequence(QObject* parent = nullptr);

    QStringList getTexts() const { return m_Texts; }

    void setTexts(QStringList value);
    // Not limited, but a size that is no number at all is refused.
    void setFontSize(double value);
    void setAlignment(VezuVedoItem::ShortAlignment value);
    void setTextColor(QColor value);

    void resetTexts() { setTexts({}); }
    void resetFontSize() { setFontSize(FontSizeDefault); }
    void resetAlignment() { setAlignment(AlignCenter); }
    void resetTextColor() { setTextColor(Qt::white); }

    QString iconPath() override;
    // The texts as stored, empty ones included.
    QList<QString> sequence() override;

    static void retranslate();
    static QString tr_Texts;
    static QString tr_FontSize;
    static QString tr_Alignment;
    static QString tr_TextColor;

signals:
    void changedTexts(QStringList value);
    void changedFontSize(double value);
    void changedAlignment(VezuVedoItem::ShortAlignment value);
    void changedTextColor(QColor value);

private:
    QStringList m_Texts;
};
