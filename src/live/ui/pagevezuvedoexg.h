#pragma once

#include "live/ui/pageexg.h"

class VezuVedoManagerWidget;

// The live page level that shows stimulus packages while it records: the stimulus panel as a tools tab,
// which starts, stops and annotates the page's recording, and the two stimulus commands. It keeps the page
// type of its base.
class PageVezuVedoExG : public PageExG
{
    Q_OBJECT
public:
    explicit PageVezuVedoExG(QWidget* parent = nullptr);

    // Null until the page has loaded.
    VezuVedoManagerWidget* stimulusPanel() const { return m_vezuVedo; }
    // Also the stimulus panel's and its player's.
    void setClock(Clock* clock) override;

public slots:
    void onAfterLoad() override;
    QList<TabRef> rightPanelWidgets() override;

protected:
    // The panel started playing: a running recording gets the frames and the script copy.
    void onStimStarted();

    VezuVedoManagerWidget* m_vezuVedo = nullptr;
    // The experiment file of the recording the panel started; empty when the recording is the user's.
    QString m_stimulusRecording;
};
