/*
 * Declares the stored parameters of the virtual devices from one table, VIRTUAL_DEVICES_KEYS. The
 * table takes the macros KEY, KEY_TEXT, RANGE, INFO and LABEL as parameters, so whoever expands it
 * decides what a row turns into. The class below expands the same rows as properties, interface,
 * signals and members, and the source file expands them again for definitions and captions. A new
 * setting therefore needs rows here and no edit in the class body. INFO rows attach a named text
 * to a key, and LABEL rows add captions.
 */
#pragma once

#include "devices/generatorvirtualdevice.h"
#include "settings/otsettings.h"
#include "settings/settingskey.h"

// clang-format off
#define VIRTUAL_DEVICES_KEYS(KEY, KEY_TEXT, RANGE, INFO, LABEL)                                                        \
    KEY(bool, IsEnabled, false)                                                                                        \
        INFO(IsEnabled, NotVisible, "true")                                                                            \
    KEY_TEXT(GeneratorVirtualDevice::GeneratorType, SignalType, GeneratorVirtualDevice::Random,                        \
             "GeneratorVirtualDevice::GeneratorType::Random")                                                          \
        INFO(SignalType, Category, "VirtualDevices")                                                                   \
        LABEL(SignalType)                                                                                              \
    RANGE(double, GeneratorECGbpm, 60.0, 1.0, 800.0, 0.1)                                                              \
        INFO(GeneratorECGbpm, Precision, "1")                                                                          \
        INFO(GeneratorECGbpm, Suffix, "bpm")                                                                           \
        INFO(GeneratorECGbpm, Category, "VirtualDevices")                                                              \
        INFO(GeneratorECGbpm, VisibleBound, "SignalType:ECG")                                                          \
        LABEL(GeneratorECGbpmFrequency, "GeneratorECGbpm")                                                             \
    RANGE(double, GeneratorECGHRV, 1.1, 1.0, 2.0, 0.01)                                                                \
        INFO(GeneratorECGHRV, Precision, "2")                                                                          \
        INFO(GeneratorECGHRV, Category, "VirtualDevices")                                                              \
        INFO(GeneratorECGHRV, VisibleBound, "SignalType:ECG")                                                          \
        LABEL(GeneratorECGHRV)                                                                                         \
    RANGE(int, GeneratorSamplingRate, 125, 10, 2000, 1)                                                                \
        INFO(GeneratorSamplingRate, Suffix, " Hz")                                                                     \
        INFO(GeneratorSamplingRate, Category, "VirtualDevices")                                                        \
        LABEL(GeneratorSamplingRate)                                                                                   \
    RANGE(double, GeneratorBaseFrequency, 10.0, 0.0, 100.0, 0.1)                                                       \
        INFO(GeneratorBaseFrequency, Precision, "1")                                                                   \
        INFO(GeneratorBaseFrequency, Suffix, " Hz")                                                                    \
        INFO(GeneratorBaseFrequency, Category, "VirtualDevices")                                                       \
        INFO(GeneratorBaseFrequency, VisibleBound, "SignalType:!Random&&!ECG")                                         \
        LABEL(GeneratorBaseFrequency)                                                                                  \
    RANGE(double, GeneratorSecondFrequency, 2.0, 0.0, 100.0, 0.1)                                                      \
        INFO(GeneratorSecondFrequency, Precision, "1")                                                                 \
        INFO(GeneratorSecondFrequency, Suffix, " Hz")                                                                  \
        INFO(GeneratorSecondFrequency, Category, "VirtualDevices")                                                     \
        INFO(GeneratorSecondFrequency, VisibleBound, "SignalType:DoubleSine|ModulatedSine")                            \
        LABEL(GeneratorSecondFrequency)                                                                                \
    RANGE(double, GeneratorAmplitude, 250.0, 1.0, 10000.0, 0.1)                                                        \
        INFO(GeneratorAmplitude, Precision, "1")                                                                       \
        INFO(GeneratorAmplitude, Suffix, " uV")                                                                        \
        INFO(GeneratorAmplitude, Prefix, "!-±")                                                                        \
        INFO(GeneratorAmplitude, Category, "VirtualDevices")                                                           \
        LABEL(GeneratorAmplitude)                                                                                      \
    RANGE(double, GeneratorFrequencyIncrement, 0.0, 0.0, 100.0, 0.1)                                                   \
        INFO(GeneratorFrequencyIncrement, Precision, "1")                                                              \
        INFO(GeneratorFrequencyIncrement, Suffix, " Hz")                                                               \
        INFO(GeneratorFrequencyIncrement, Category, "VirtualDevices")                                                  \
        INFO(GeneratorFrequencyIncrement, VisibleBound, "SignalType:!Random&&!ECG")                                    \
        LABEL(GeneratorFrequencyIncrement)                                                                             \
    RANGE(double, WhiteNoiseAmplitude, 0.0, 0.0, 1000.0, 0.01)                                                         \
        INFO(WhiteNoiseAmplitude, Precision, "2")                                                                      \
        INFO(WhiteNoiseAmplitude, Suffix, " uV")                                                                       \
        INFO(WhiteNoiseAmplitude, Category, "VirtualDevices")                                                          \
        INFO(WhiteNoiseAmplitude, VisibleBound, "SignalType:!Random")                                                  \
        LABEL(WhiteNoiseAmplitude)                                                                                     \
    RANGE(double, Amplitude50Hz, 0.0, 0.0, 1000.0, 0.01)                                                               \
        INFO(Amplitude50Hz, Precision, "2")                                                                            \
        INFO(Amplitude50Hz, Suffix, " uV")                                                                             \
        INFO(Amplitude50Hz, Category, "VirtualDevices")                                                                \
        LABEL(Amplitude50Hz)                                                                                           \
    KEY(QString, GeneratorChannelNames, "O1,T3,Fp1,Fp2,T4,O2")                                                         \
        INFO(GeneratorChannelNames, Category, "VirtualDevices")                                                        \
        LABEL(GeneratorChannelNames)                                                                                   \
    KEY(QString, EDFPath, "")                                                                                          \
        INFO(EDFPath, Category, "VirtualDevices")                                                                      \
        INFO(EDFPath, SpecialType, "PickFile:*.edf")                                                                   \
        LABEL(EDFPath)                                                                                                 \
    LABEL(bpm)
// clang-format on

// The user's parameters of the signal generator and of the EDF playback device, saved on every change.
class VirtualDevicesSettings : public OTSettings
{
    Q_OBJECT
    SETTINGS_KEY_PROPERTIES(VIRTUAL_DEVICES_KEYS)

public:
    // The path is handed to OTSettings as it stands. defaultPath() is not consulted here, so a
    // caller that wants that file passes its result, as in
    // VirtualDevicesSettings(VirtualDevicesSettings::defaultPath()). Being explicit, the
    // constructor keeps a plain QString from turning into a settings object unnoticed.
    explicit VirtualDevicesSettings(QString path = QString(), QObject* parent = nullptr);

    // "GeneratorSettings.xml" in the application-data folder, where all configuration lives.
    static QString defaultPath();

    // RANGE rows carry the default, the lowest value, the highest value and the step:
    // GeneratorECGbpm starts at 60.0 and runs from 1.0 to 800.0 by 0.1. The Precision text goes
    // with the step, "1" for 0.1 and "2" for 0.01, so change both together; the whole-number
    // GeneratorSamplingRate has none. SignalType states its default twice, as the enumerator and
    // as the text "GeneratorVirtualDevice::GeneratorType::Random", and the two must name the same
    // value.
    SETTINGS_KEY_INTERFACE(VIRTUAL_DEVICES_KEYS)

    // Captions in the "Generic" translation context, refreshed when an object is built.
    static void retranslate();

signals:
    // A change of SignalType matters to other rows too, through their VisibleBound texts. With
    // DoubleSine the conditions of GeneratorBaseFrequency, GeneratorSecondFrequency,
    // GeneratorFrequencyIncrement and WhiteNoiseAmplitude hold, while those of the two ECG rows do
    // not. These conditions repeat the key and enumerator names inside string literals, so the
    // compiler does not notice when a rename leaves them behind. Rows such as
    // GeneratorSamplingRate and GeneratorAmplitude name no condition on the signal.
    SETTINGS_KEY_SIGNALS(VIRTUAL_DEVICES_KEYS)

private:
    // The whole table is one logical line: a // comment between its rows would swallow every row
    // after it, and a row added below LABEL(bpm) needs a backslash on that line first. LABEL(bpm)
    // belongs to no key, and a caption's name may differ from its key, as GeneratorECGbpmFrequency
    // does for GeneratorECGbpm. GeneratorChannelNames keeps its six default names in one
    // comma-separated text, so it is a single setting and not a list.
    SETTINGS_KEY_MEMBERS(VIRTUAL_DEVICES_KEYS)
};
