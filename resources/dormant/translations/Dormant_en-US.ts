<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Generic</name>
    <message><source>Title</source><translation>Title</translation></message>
    <message><source>Move to trash</source><translation>Move to trash</translation></message>
    <message><source>Create folder</source><translation>Create folder</translation></message>
    <message><source>Create subfolder</source><translation>Create subfolder</translation></message>
    <message><source>New folder</source><translation>New folder</translation></message>
    <message><source>Title cannot be empty</source><translation>Title cannot be empty</translation></message>
    <message><source>Folder with the same name already exists</source><translation>Folder with the same name already exists</translation></message>
    <message><source>Folder cannot be created</source><translation>Folder cannot be created</translation></message>
    <message><source>Cannot remove this folder</source><translation>Cannot remove this folder</translation></message>
</context>
<context>
    <name>NFileTreeModel</name>
    <message><source>Root folder</source><translation>Root folder</translation></message>
    <message><source>Unacceptable title</source><translation>Unacceptable title</translation></message>
    <message><source>Folder already exists</source><translation>Folder already exists</translation></message>
    <message><source>Cannot rename folder</source><translation>Cannot rename folder</translation></message>
    <message><source>Cannot move these files to the trash:</source><translation>Cannot move these files to the trash:</translation></message>
    <message><source>Cannot rename, because these files already exist:</source><translation>Cannot rename, because these files already exist:</translation></message>
    <message><source>Cannot rename these files:</source><translation>Cannot rename these files:</translation></message>
</context>
<context>
    <name>NTreeWidget</name>
    <message><source>Cannot move files, because these files already exist in destination folder:</source><translation>Cannot move files, because these files already exist in destination folder:</translation></message>
    <message><source>There were errors while moving these files:</source><translation>There were errors while moving these files:</translation></message>
    <message><source>Cannot remove these original files:</source><translation>Cannot remove these original files:</translation></message>
    <message><source>There will be a copy of original files in destination folder</source><translation>There will be a copy of original files in destination folder</translation></message>
    <message><source>Cannot move the folder, because the destination folder already holds one of this name:</source><translation>Cannot move the folder, because the destination folder already holds one of this name:</translation></message>
    <message><source>Cannot drag:</source><translation>Cannot drag:</translation></message>
    <message><source>to:</source><translation>to:</translation></message>
</context>
<context>
    <name>SettingsWithLanguage</name>
    <message><source>Language will be changed on program restart</source><translation>Language will be changed on program restart</translation></message>
</context>
</TS>
