<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Receivers</name>
    <message>
        <source>Virtual</source>
        <translation>Virtual</translation>
    </message>
    <message>
        <source>Bluetooth</source>
        <translation>Bluetooth</translation>
    </message>
    <message>
        <source>Virtual devices</source>
        <translation>Virtual devices</translation>
    </message>
</context>
<context>
    <name>Generic</name>
    <message>
        <source>VirtualDevices</source>
        <translation>Virtual devices</translation>
    </message>
    <message>
        <source>SignalType</source>
        <translation>Signal type</translation>
    </message>
    <message>
        <source>GeneratorECGbpm</source>
        <translation>Heart rate</translation>
    </message>
    <message>
        <source>GeneratorECGHRV</source>
        <translation>Heart rate variability</translation>
    </message>
    <message>
        <source>GeneratorSamplingRate</source>
        <translation>Sampling rate</translation>
    </message>
    <message>
        <source>GeneratorBaseFrequency</source>
        <translation>Base frequency</translation>
    </message>
    <message>
        <source>GeneratorSecondFrequency</source>
        <translation>Second frequency</translation>
    </message>
    <message>
        <source>GeneratorAmplitude</source>
        <translation>Amplitude</translation>
    </message>
    <message>
        <source>GeneratorFrequencyIncrement</source>
        <translation>Frequency step per channel</translation>
    </message>
    <message>
        <source>WhiteNoiseAmplitude</source>
        <translation>White noise</translation>
    </message>
    <message>
        <source>Amplitude50Hz</source>
        <translation>50 Hz mains hum</translation>
    </message>
    <message>
        <source>GeneratorChannelNames</source>
        <translation>Channel names</translation>
    </message>
    <message>
        <source>EDFPath</source>
        <translation>EDF file to play back</translation>
    </message>
    <message>
        <source>bpm</source>
        <translation>bpm</translation>
    </message>
</context>
<context>
    <name>GeneratorType</name>
    <message>
        <source>Sine</source>
        <translation>Sine</translation>
    </message>
    <message>
        <source>Saw</source>
        <translation>Saw</translation>
    </message>
    <message>
        <source>Random</source>
        <translation>Random</translation>
    </message>
    <message>
        <source>Meander</source>
        <translation>Square</translation>
    </message>
    <message>
        <source>DoubleSine</source>
        <translation>Two sines</translation>
    </message>
    <message>
        <source>ModulatedSine</source>
        <translation>Modulated sine</translation>
    </message>
    <message>
        <source>ECG</source>
        <translation>ECG</translation>
    </message>
</context>
<context>
    <name>GridSetsWidget</name>
    <message>
        <source>Set default value</source>
        <translation>Set default value</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
</context>
</TS>
