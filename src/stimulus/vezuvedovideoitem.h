#pragma once

#include "stimulus/abstractvezuvedovisualitem.h"

// clang-format off
#define VIDEO_ITEM_KEYS(KEY, KEY_TEXT, RANGE, INFO, LABEL)                                                             \
    KEY(QString, VideoPath, "")                                                                                        \
        INFO(VideoPath, SpecialType, "PickFile:Video")                                                                 \
        LABEL(VideoPath)
// clang-format on

// A video file played on the player's screen.
class VezuVedoVideoItem : public AbstractVezuVedoVisualItem
{
    Q_OBJECT
    SETTINGS_KEY_PROPERTIES(VIDEO_ITEM_KEYS)

public:
    explicit VezuVedoVideoItem(QObject* parent = nullptr);

    SETTINGS_KEY_INTERFACE(VIDEO_ITEM_KEYS)

    QString iconPath() override;
    // The file's name up to its first dot, when the file is there.
    QString autoDescription() override;

    static void retranslate();

signals:
    SETTINGS_KEY_SIGNALS(VIDEO_ITEM_KEYS)

private:
    SETTINGS_KEY_MEMBERS(VIDEO_ITEM_KEYS)
};
