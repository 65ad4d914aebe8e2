#include "live/ui/pageexg.h"

#include "pipeline/ui/annotationswidget.h"
#include "studio/experimentinfo.h"

#include <QTimer>

bool PageExG::startRecord()
{
    return false;
}

bool PageExG::stopRecord()
{
    return false;
}

void PageExG::finalizeRecord()
{
}

void PageExG::manageRecordingActivatedWidgets()
{
    for (QWidget* widget : std::as_const(m_recordingActivatedWidgets)) {
        if (auto* annotations = qobject_cast<AnnotationsWidget*>(widget))
            annotations->enableUsage(m_recording);
        else if (widget)
            widget->setEnabled(m_recording);
    }
}

void PageExG::setupSyncTimer()
{
}

void PageExG::onSyncTick()
{
}

void PageExG::onAddAnnotation(const QString& text)
{
    if (m_experiment)
        m_experiment->addLog(text, QString(), -1);
}
