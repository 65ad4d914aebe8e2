/*
 * Only hands the parent to QObject; camera behaviour comes from subclasses.
 */
#include "video/videocamera.h"

VideoCamera::VideoCamera(QObject* parent)
    : QObject(parent)
{
}
