<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>DataExportWidget</name>
    <message><source>CSV (*.csv)</source><translation>CSV (*.csv)</translation></message>
    <message><source>TXT (*.txt)</source><translation>TXT (*.txt)</translation></message>
    <message><source>ch</source><translation>ch</translation></message>
    <message><source>No files for export</source><translation>No files for export</translation></message>
    <message><source>Choose export path</source><translation>Choose export path</translation></message>
    <message><source>Empty export filename</source><translation>Empty export filename</translation></message>
    <message><source>Replace existing file?</source><translation>Replace existing file?</translation></message>
    <message><source>Cannot save file</source><translation>Cannot save file</translation></message>
</context>
<context>
    <name>Generic</name>
    <message><source>Export</source><translation>Export</translation></message>
    <message><source>Sampling rate</source><translation>Sampling rate</translation></message>
</context>
</TS>
