#pragma once

// Class-wide options of the live acquisition pages. AbstractGridPage inherits them, so callers name them
// AbstractGridPage::UseVirtualDevices; they live here, below the pages, because the studio settings binding
// is their only writer.
struct GridPageDefaults
{
    // A page keeps its virtual-device source (generator and EDF playback) while set.
    static inline bool UseVirtualDevices = false;
};
