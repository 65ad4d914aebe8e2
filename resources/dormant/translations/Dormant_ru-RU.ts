<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Generic</name>
    <message><source>Title</source><translation>Название</translation></message>
    <message><source>Move to trash</source><translation>Переместить в корзину</translation></message>
    <message><source>Create folder</source><translation>Создать папку</translation></message>
    <message><source>Create subfolder</source><translation>Создать подпапку</translation></message>
    <message><source>New folder</source><translation>Новая папка</translation></message>
    <message><source>Title cannot be empty</source><translation>Название не может быть пустым</translation></message>
    <message><source>Folder with the same name already exists</source><translation>Папка с таким именем уже существует</translation></message>
    <message><source>Folder cannot be created</source><translation>Невозможно создать папку</translation></message>
    <message><source>Cannot remove this folder</source><translation>Невозможно удалить эту папку</translation></message>
</context>
<context>
    <name>NFileTreeModel</name>
    <message><source>Root folder</source><translation>Корневая папка</translation></message>
    <message><source>Unacceptable title</source><translation>Некорректное название</translation></message>
    <message><source>Folder already exists</source><translation>Папка уже существует</translation></message>
    <message><source>Cannot rename folder</source><translation>Невозможно переименовать папку</translation></message>
    <message><source>Cannot move these files to the trash:</source><translation>Невозможно переместить в корзину эти файлы:</translation></message>
    <message><source>Cannot rename, because these files already exist:</source><translation>Невозможно переименовать: эти файлы уже существуют:</translation></message>
    <message><source>Cannot rename these files:</source><translation>Невозможно переименовать эти файлы:</translation></message>
</context>
<context>
    <name>NTreeWidget</name>
    <message><source>Cannot move files, because these files already exist in destination folder:</source><translation>Невозможно переместить файлы: эти файлы уже есть в папке назначения:</translation></message>
    <message><source>There were errors while moving these files:</source><translation>Ошибки при перемещении этих файлов:</translation></message>
    <message><source>Cannot remove these original files:</source><translation>Невозможно удалить эти исходные файлы:</translation></message>
    <message><source>There will be a copy of original files in destination folder</source><translation>В папке назначения останется копия исходных файлов</translation></message>
    <message><source>Cannot move the folder, because the destination folder already holds one of this name:</source><translation>Невозможно переместить папку: в папке назначения уже есть папка с этим именем:</translation></message>
    <message><source>Cannot drag:</source><translation>Невозможно перетащить:</translation></message>
    <message><source>to:</source><translation>в:</translation></message>
</context>
<context>
    <name>SettingsWithLanguage</name>
    <message><source>Language will be changed on program restart</source><translation>Язык будет изменён после перезапуска программы</translation></message>
</context>
</TS>
