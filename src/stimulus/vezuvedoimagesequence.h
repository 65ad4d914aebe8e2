#pragma once

#include "stimulus/abstractvezuvedosequenceitem.h"

// clang-format off
#define IMAGE_SEQUENCE_KEYS(KEY, KEY_TEXT, RANGE, INFO, LABEL)                                                         \
    KEY(QString, Paths, "")                                                                                            \
        INFO(Paths, SpecialType, "Multiline")                                                                          \
    KEY(VezuVedoItem::ObjectFit, SequenceFit, VezuVedoItem::ObjectFit::Cover)                                          \
        LABEL(SequenceFit)                                                                                             \
    KEY(VezuVedoImageSequence::FileSequenceLabelFormat, ItemLabelFormat,                                               \
        FileSequenceLabelFormat::MasterLabelWithFilename)                                                              \
        LABEL(ItemLabelFormat)
// clang-format on

// A run of image files, one path a line.
class VezuVedoImageSequence : public AbstractVezuVedoSequenceItem
{
    Q_OBJECT
    SETTINGS_KEY_PROPERTIES(IMAGE_SEQUENCE_KEYS)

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

    SETTINGS_KEY_INTERFACE(IMAGE_SEQUENCE_KEYS)

    QString iconPath() override;
    // The trimmed, non-empty lines of Paths.
    QList<QString> sequence() override;

    // Appends the paths as given, duplicates included.
    void addFiles(const QList<QString>& paths);

    static void retranslate();

signals:
    SETTINGS_KEY_SIGNALS(IMAGE_SEQUENCE_KEYS)

private:
    SETTINGS_KEY_MEMBERS(IMAGE_SEQUENCE_KEYS)
};
