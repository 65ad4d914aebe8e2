/*
 * Fills a channel from the nine given values; the remaining fields keep the defaults of their
 * member initialisers.
 */
#include "records/montagechannel.h"

#include <utility>

MontageChannel::MontageChannel(QString name, int g1, int g2, double lpf, double hpf, double bsf, double scale,
                               double visualScale, double offset)
    : g1(g1)
    , g2(g2)
    , lpf(lpf)
    , hpf(hpf)
    , bsf(bsf)
    , scale(scale)
    , visualScale(visualScale)
    , offset(offset)
    , name(std::move(name))
{
}
