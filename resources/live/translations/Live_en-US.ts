<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>PageExG</name>
    <message>
        <source>Название эксперимента</source>
        <translation>Experiment title</translation>
    </message>
    <message>
        <source>No source of devices is on. The virtual devices are turned on in the settings, on the Devices tab.</source>
        <translation>No source of devices is on. The virtual devices are turned on in the settings, on the Devices tab.</translation>
    </message>
</context>
<context>
    <name>Generic</name>
    <message>
        <source>VezuVedo</source>
        <translation>Stimuli</translation>
    </message>
    <message>
        <source>Stimulation package</source>
        <translation>Stimulation package</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Signal quality</translation>
    </message>
    <message>
        <source>Algs</source>
        <translation>Algorithms</translation>
    </message>
    <message>
        <source>RecordFromCamera</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>Coherency</source>
        <translation>Coherency</translation>
    </message>
</context>
<context>
    <name>PageRizeRiD</name>
    <message>
        <source>deltoid</source>
        <translation>deltoid</translation>
    </message>
    <message>
        <source>biceps</source>
        <translation>biceps</translation>
    </message>
    <message>
        <source>chest</source>
        <translation>chest</translation>
    </message>
    <message>
        <source>upperLeg</source>
        <translation>upperLeg</translation>
    </message>
    <message>
        <source>trapezoid</source>
        <translation>trapezoid</translation>
    </message>
    <message>
        <source>neck</source>
        <translation>neck</translation>
    </message>
    <message>
        <source>wide</source>
        <translation>wide</translation>
    </message>
    <message>
        <source>triceps</source>
        <translation>triceps</translation>
    </message>
    <message>
        <source>belt</source>
        <translation>belt</translation>
    </message>
    <message>
        <source>forearm</source>
        <translation>forearm</translation>
    </message>
    <message>
        <source>bottomLeg</source>
        <translation>bottomLeg</translation>
    </message>
    <message>
        <source>The lower EMG limit must be below the upper one</source>
        <translation>The lower EMG limit must be below the upper one</translation>
    </message>
</context>
</TS>
