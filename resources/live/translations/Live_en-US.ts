<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>PageExG</name>
    <message>
        <source>Название эксперимента</source>
        <translation>Experiment title</translation>
    </message>
</context>
<context>
    <name>Generic</name>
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
</context>
</TS>
