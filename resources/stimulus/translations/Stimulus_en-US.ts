<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Generic</name>
    <message>
        <source>DelayAfter</source>
        <translation>Delay after</translation>
    </message>
    <message>
        <source>DelayBefore</source>
        <translation>Delay before</translation>
    </message>
    <message>
        <source>BackgroundColor</source>
        <translation>Background color</translation>
    </message>
    <message>
        <source>ImagePath</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>ImageFit</source>
        <translation>Image fit</translation>
    </message>
    <message>
        <source>ShowBackgroundOnDelay</source>
        <translation>Background on delay</translation>
    </message>
    <message>
        <source>CanUserGoForward</source>
        <translation>Can go forward</translation>
    </message>
    <message>
        <source>FontSize</source>
        <translation>Font size</translation>
    </message>
    <message>
        <source>TextColor</source>
        <translation>Text color</translation>
    </message>
    <message>
        <source>SequenceFit</source>
        <translation>Sequence image fit</translation>
    </message>
    <message>
        <source>ItemLabelFormat</source>
        <translation>Item label format</translation>
    </message>
    <message>
        <source>VideoPath</source>
        <translation>Path to video</translation>
    </message>
    <message>
        <source>StartRecordOnPlay</source>
        <translation>Start record on script start</translation>
    </message>
    <message>
        <source>VezuVedoItem</source>
        <translation>Empty element</translation>
    </message>
    <message>
        <source>VezuVedoItemTextOrImage</source>
        <translation>Text/Image</translation>
    </message>
    <message>
        <source>VezuVedoImageSequence</source>
        <translation>Image sequence</translation>
    </message>
    <message>
        <source>VezuVedoTextSequence</source>
        <translation>Text sequence</translation>
    </message>
    <message>
        <source>VezuVedoVideoItem</source>
        <translation>Video</translation>
    </message>
</context>
<context>
    <name>ShortAlignment</name>
    <message>
        <source>AlignCenter</source>
        <translation>Center</translation>
    </message>
    <message>
        <source>AlignLeft</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>AlignTopLeft</source>
        <translation>Top left</translation>
    </message>
    <message>
        <source>AlignTop</source>
        <translation>Top</translation>
    </message>
    <message>
        <source>AlignTopRight</source>
        <translation>Top right</translation>
    </message>
    <message>
        <source>AlignRight</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>AlignBottomRight</source>
        <translation>Bottom right</translation>
    </message>
    <message>
        <source>AlignBottom</source>
        <translation>Bottom</translation>
    </message>
    <message>
        <source>AlignBottomLeft</source>
        <translation>Bottom left</translation>
    </message>
</context>
<context>
    <name>FileSequenceLabelFormat</name>
    <message>
        <source>MasterLabelWithFilename</source>
        <translation>Item label + filename</translation>
    </message>
    <message>
        <source>MasterLabelWithIndex</source>
        <translation>Item label + file index</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>File index</translation>
    </message>
    <message>
        <source>NoLabel</source>
        <translation>No label</translation>
    </message>
</context>
</TS>
