<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Studio</name>
    <message>
        <source>PageStart</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>PageRizeRiD</source>
        <translation>RizeRiD</translation>
    </message>
    <message>
        <source>PageMultiRizeRiD</source>
        <translation>Multi RizeRiD</translation>
    </message>
    <message>
        <source>PageCamera</source>
        <translation>Video camera</translation>
    </message>
    <message>
        <source>PageDatabase</source>
        <translation>Database</translation>
    </message>
    <message>
        <source>PageViewRecord</source>
        <translation>Record view</translation>
    </message>
    <message>
        <source>PageECG</source>
        <translation>View ECG</translation>
    </message>
    <message>
        <source>PageRhythmic</source>
        <translation>Rhythmic analysis</translation>
    </message>
    <message>
        <source>PageAbout</source>
        <translation>About</translation>
    </message>
    <message>
        <source>PageSettings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>PageConsole</source>
        <translation>Console</translation>
    </message>
    <message>
        <source>NIRS</source>
        <translation>NIRS</translation>
    </message>
    <message>
        <source>Sigmora</source>
        <translation>Sigmora</translation>
    </message>
</context>
<context>
    <name>Generic</name>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Actions</source>
        <translation>Actions</translation>
    </message>
    <message>
        <source>Open file</source>
        <translation>Open file</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>Restart</translation>
    </message>
    <message>
        <source>Close tabs to the right</source>
        <translation>Close tabs to the right</translation>
    </message>
    <message>
        <source>New version</source>
        <translation>New version</translation>
    </message>
    <message>
        <source>New version available</source>
        <translation>New version available</translation>
    </message>
    <message>
        <source>Language change</source>
        <translation>Language change</translation>
    </message>
    <message>
        <source>To translate the app to the other language a restart is required. 
Restart now?</source>
        <translation>To translate the app to the other language a restart is required. 
Restart now?</translation>
    </message>
    <message>
        <source>All supported files</source>
        <translation>All supported files</translation>
    </message>
    <message>
        <source>Sigmora experiments</source>
        <translation>Sigmora experiments</translation>
    </message>
    <message>
        <source>EDF and BDF files</source>
        <translation>EDF and BDF files</translation>
    </message>
    <message>
        <source>Videos</source>
        <translation>Videos</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>New subject card</source>
        <translation>New subject card</translation>
    </message>
    <message>
        <source>Edit subject card</source>
        <translation>Edit subject card</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Create</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Move this subject with all records to trash?</source>
        <translation>Move this subject with all records to trash?</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Cannot remove subject folder</source>
        <translation>Cannot remove subject folder</translation>
    </message>
    <message>
        <source>The subject card could not be saved: %1</source>
        <translation>The subject card could not be saved: %1</translation>
    </message>
    <message>
        <source>the subjects folder is not known</source>
        <translation>the subjects folder is not known</translation>
    </message>
    <message>
        <source>the folder %1 could not be made: %2</source>
        <translation>the folder %1 could not be made: %2</translation>
    </message>
    <message>
        <source>the card file could not be written</source>
        <translation>the card file could not be written</translation>
    </message>
    <message>
        <source>Remove this record to trash?</source>
        <translation>Remove this record to trash?</translation>
    </message>
    <message>
        <source>Remove these records to trash?</source>
        <translation>Remove these records to trash?</translation>
    </message>
    <message>
        <source>Unable to delete</source>
        <translation>Unable to delete</translation>
    </message>
    <message>
        <source>No subject specified</source>
        <translation>No subject specified</translation>
    </message>
    <message>
        <source>No name specified</source>
        <translation>No name specified</translation>
    </message>
    <message>
        <source>for one subject</source>
        <translation>for one subject</translation>
    </message>
    <message>
        <source>for several subjects</source>
        <translation>for several subjects</translation>
    </message>
    <message>
        <source>Custom math</source>
        <translation>Custom math</translation>
    </message>
    <message>
        <source>Incognito user</source>
        <translation>Incognito user</translation>
    </message>
    <message>
        <source>GROUP EXPERIMENTS</source>
        <translation>GROUP EXPERIMENTS</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Show in explorer</source>
        <translation>Show in explorer</translation>
    </message>
    <message>
        <source>Rebuild</source>
        <translation>Rebuild</translation>
    </message>
    <message>
        <source>Cannot start because</source>
        <translation>Cannot start because</translation>
    </message>
    <message>
        <source>the required web ports (%1) are already in use.

Please close all other apps using these ports.</source>
        <translation>the required web ports (%1) are already in use.

Please close all other apps using these ports.</translation>
    </message>
</context>
<context>
    <name>AbstractStudioView</name>
    <message>
        <source>The devices are in use on the page %1.</source>
        <translation>The devices are in use on the page %1.</translation>
    </message>
    <message>
        <source>The camera is in use on the page %1.</source>
        <translation>The camera is in use on the page %1.</translation>
    </message>
    <message>
        <source>Close it and open the new page?</source>
        <translation>Close it and open the new page?</translation>
    </message>
    <message>
        <source>Close them and open the new page?</source>
        <translation>Close them and open the new page?</translation>
    </message>
    <message>
        <source>Close and open</source>
        <translation>Close and open</translation>
    </message>
</context>
<context>
    <name>AbstractMainWindow</name>
    <message>
        <source>Close tab</source>
        <translation>Close tab</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menu</translation>
    </message>
</context>
<context>
    <name>PageDatabase</name>
    <message>
        <source>Show containing folder</source>
        <translation>Show containing folder</translation>
    </message>
    <message>
        <source>New record</source>
        <translation>New record</translation>
    </message>
    <message>
        <source>Start new record for this subject</source>
        <translation>Start new record for this subject</translation>
    </message>
    <message>
        <source>Subjects</source>
        <translation>Subjects</translation>
    </message>
    <message>
        <source>Create new subject card</source>
        <translation>Create new subject card</translation>
    </message>
    <message>
        <source>Edit subject card</source>
        <translation>Edit subject card</translation>
    </message>
    <message>
        <source>Remove subject card</source>
        <translation>Remove subject card</translation>
    </message>
</context>
<context>
    <name>PageLabSettings</name>
    <message>
        <source>Programs on other computers show this token; it stays hidden here</source>
        <translation>Programs on other computers show this token; it stays hidden here</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Copy the access token to the clipboard</source>
        <translation>Copy the access token to the clipboard</translation>
    </message>
    <message>
        <source>Renew</source>
        <translation>Renew</translation>
    </message>
    <message>
        <source>Make a new access token: remote programs then need the new one</source>
        <translation>Make a new access token: remote programs then need the new one</translation>
    </message>
    <message>
        <source>none yet</source>
        <translation>none yet</translation>
    </message>
    <message>
        <source>The command server&apos;s access token was renewed</source>
        <translation>The command server&apos;s access token was renewed</translation>
    </message>
</context>
</TS>
