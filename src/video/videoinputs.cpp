/*
 * Gives out the shared VideoInputs: the installed one while it exists, otherwise a host instance
 * made on first use.
 */
#include "video/videoinputs.h"

#include "video/mediabackend.h"
#include "video/qtvideoinputs.h"

#include <QPointer>

namespace {

// QPointer turns null when the object is deleted, which brings the host instance back.
QPointer<VideoInputs>& installed()
{
    static QPointer<VideoInputs> inputs;
    return inputs;
}

} // namespace

VideoInputs::VideoInputs(QObject* parent)
    : QObject(parent)
{
}

VideoInputs* VideoInputs::Instance()
{
    if (installed())
        return installed();
    // The comma runs choose() before the host object is constructed, and only once.
    static QtVideoInputs* host = (MediaBackend::choose(), new QtVideoInputs());
    return host;
}

void VideoInputs::setInstance(VideoInputs* inputs)
{
    installed() = inputs;
}
