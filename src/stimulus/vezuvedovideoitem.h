#pragma once

#include "stimulus/abstractvezuvedovisualitem.h"

// A video file played on the player's screen.
class VezuVedoVideoItem : public AbstractVezuVedoVisualItem
{
    Q_OBJECT
    Q_PROPERTY(QString VideoPath READ getVideoPath WRITE setVideoPath RESET resetVideoPath NOTIFY changedVideoPath)
    Q_CLASSINFO("VideoPathEditable", "true")
    Q_CLASSINFO("VideoPathDefault", "\"\"")
    Q_CLASSINFO("VideoPathSpecialType", "PickFile:Video")

public:
    explicit VezuVedoVideoItem(QObject* parent = nullptr);

    QString getVideoPath() const { return m_VideoPath; }
    void setVideoPath(QString value);
    void resetVideoPath() { setVideoPath(QString()); }

    QString iconPath() override;
    // The file's name up to its first dot, when the file is there.
    QString autoDescription() override;

    static void retranslate();
    static QString tr_VideoPath;

signals:
    void changedVideoPath(QString value);

private:
    QString m_VideoPath;
};
