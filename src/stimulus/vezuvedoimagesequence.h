#pragma once

#include "stimulus/abstractvezuvedosequenceitem.h"

// A run of image files, one path a line.
class VezuVedoImageSequence : public AbstractVezuVedoSequenceItem
{
    Q_OBJECT
    Q_PROPERTY(QString Paths READ getPaths WRITE setPaths RESET resetPaths NOTIFY changedPaths)
    Q_CLASSINFO("PathsEditable", "true")
    Q_CLASSINFO("PathsDefault", "\"\"")
    Q_CLASSINFO("PathsSpecialType", "Multiline")

    Q_PROPERTY(VezuVedoItem::ObjectFit SequenceFit READ getSequenceFit WRITE setSequenceFit RESET resetSequenceFit
                   NOTIFY changedSequenceFit)
    Q_CLASSINFO("SequenceFitEditable", "true")
    Q_CLASSINFO("SequenceFitDefault", "VezuVedoItem::ObjectFit::Cover")

    Q_PROPERTY(VezuVedoImageSequence::FileSequenceLabelFormat ItemLabelFormat READ getItemLabelFormat WRITE
                   setItemLabelFormat RESET resetItemLabelFormat NOTIFY changedItemLabelFormat)
    Q_CLASSINFO("ItemLabelFormatEditable", "true")
    Q_CLASSINFO("ItemLabelFormatDefault", "FileSequenceLabelFormat::MasterLabelWithFilename")

public:
    // How the annotation of each shown file is formed.
    enum FileSequenceLabelFormat {
        MasterLabelWithFilename = 0,
        MasterLabelWithIndex = 1,
        Filename = 2,
        Index = 3,
        NoLabel = 4
    };
    Q_ENUM(FileSequenceLabelFormat)

    explicit VezuVedoImageSequence(QObject* parent = nullptr);

    QString getPaths() const { return m_Paths; }
    VezuVedoItem::ObjectFit getSequenceFit() const { return m_SequenceFit; }
    FileSequenceLabelFormat getItemLabelFormat() const { return m_ItemLabelFormat; }

    void setPaths(QString value);
    void setSequenceFit(VezuVedoItem::ObjectFit value);
    void setItemLabelFormat(FileSequenceLabelFormat value);

    void resetPaths() { setPaths(QString()); }
    void resetSequenceFit() { setSequenceFit(Cover); }
    void resetItemLabelFormat() { setItemLabelFormat(MasterLabelWithFilename); }

    QString iconPath() override;
    // The trimmed, non-empty lines of Paths.
    QList<QString> sequence() override;

    // Appends the paths as given, duplicates included.
    void addFiles(const QList<QString>& paths);

    static void retranslate();
    static QString tr_SequenceFit;
    static QString tr_ItemLabelFormat;

signals:
    void changedPaths(QString value);
    void changedSequenceFit(VezuVedoItem::ObjectFit value);
    void changedItemLabelFormat(VezuVedoImageSequence::FileSequenceLabelFormat value);

private:
    QString m_Paths;
    VezuVedoItem::ObjectFit m_SequenceFit = Cover;
    FileSequenceLabelFormat m_ItemLabelFormat = MasterLabelWithFilename;
};
