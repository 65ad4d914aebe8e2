#pragma once

// The EMG display limits that the live pages and the record viewer both keep, declared once for the key
// tables of their settings: a table names EMG_SCALE_KEYS among its rows, with its own labels.
// clang-format off
#define EMG_SCALE_KEYS(KEY, KEY_TEXT, RANGE, INFO, LABEL)                                                              \
    RANGE(double, VisualEmgLowerLimit, 3, 0, 500, 1)                                                                   \
        INFO(VisualEmgLowerLimit, Precision, "0")                                                                      \
        INFO(VisualEmgLowerLimit, Suffix, "uV")                                                                        \
        INFO(VisualEmgLowerLimit, Category, "EMG")                                                                     \
        INFO(VisualEmgLowerLimit, Icon, ":/resources/icons/emg-lower-limit.svg")                                       \
    RANGE(double, VisualEmgUpperLimit, 25, 0, 500, 1)                                                                  \
        INFO(VisualEmgUpperLimit, Precision, "0")                                                                      \
        INFO(VisualEmgUpperLimit, Suffix, "uV")                                                                        \
        INFO(VisualEmgUpperLimit, Category, "EMG")
// clang-format on
