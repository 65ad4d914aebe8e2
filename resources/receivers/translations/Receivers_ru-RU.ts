<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Receivers</name>
    <message>
        <source>Virtual</source>
        <translation>Виртуальные</translation>
    </message>
    <message>
        <source>Bluetooth</source>
        <translation>Bluetooth</translation>
    </message>
    <message>
        <source>Virtual devices</source>
        <translation>Виртуальные устройства</translation>
    </message>
</context>
<context>
    <name>Generic</name>
    <message>
        <source>LogOutput</source>
        <translation>Журнал обмена с узлами</translation>
    </message>
    <message>
        <source>VirtualDevices</source>
        <translation>Виртуальные устройства</translation>
    </message>
    <message>
        <source>SignalType</source>
        <translation>Форма сигнала</translation>
    </message>
    <message>
        <source>GeneratorECGbpm</source>
        <translation>Частота сердечных сокращений</translation>
    </message>
    <message>
        <source>GeneratorECGHRV</source>
        <translation>Вариабельность ритма</translation>
    </message>
    <message>
        <source>GeneratorSamplingRate</source>
        <translation>Частота дискретизации</translation>
    </message>
    <message>
        <source>GeneratorBaseFrequency</source>
        <translation>Основная частота</translation>
    </message>
    <message>
        <source>GeneratorSecondFrequency</source>
        <translation>Вторая частота</translation>
    </message>
    <message>
        <source>GeneratorAmplitude</source>
        <translation>Амплитуда</translation>
    </message>
    <message>
        <source>GeneratorFrequencyIncrement</source>
        <translation>Прирост частоты по каналам</translation>
    </message>
    <message>
        <source>WhiteNoiseAmplitude</source>
        <translation>Белый шум</translation>
    </message>
    <message>
        <source>Amplitude50Hz</source>
        <translation>Сетевая наводка 50 Гц</translation>
    </message>
    <message>
        <source>GeneratorChannelNames</source>
        <translation>Имена каналов</translation>
    </message>
    <message>
        <source>EDFPath</source>
        <translation>Файл EDF для воспроизведения</translation>
    </message>
    <message>
        <source>bpm</source>
        <translation>уд/мин</translation>
    </message>
</context>
<context>
    <name>GeneratorType</name>
    <message>
        <source>Sine</source>
        <translation>Синус</translation>
    </message>
    <message>
        <source>Saw</source>
        <translation>Пила</translation>
    </message>
    <message>
        <source>Random</source>
        <translation>Случайный</translation>
    </message>
    <message>
        <source>Meander</source>
        <translation>Меандр</translation>
    </message>
    <message>
        <source>DoubleSine</source>
        <translation>Два синуса</translation>
    </message>
    <message>
        <source>ModulatedSine</source>
        <translation>Модулированный синус</translation>
    </message>
    <message>
        <source>ECG</source>
        <translation>ЭКГ</translation>
    </message>
</context>
<context>
    <name>GridSetsWidget</name>
    <message>
        <source>Set default value</source>
        <translation>Вернуть значение по умолчанию</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Авто</translation>
    </message>
</context>
<context>
    <name>VoruReroUpdaterWidget</name>
    <message>
        <source>Grid nodes</source>
        <translation>Узлы сети</translation>
    </message>
    <message>
        <source>Open firmware file</source>
        <translation>Открыть файл прошивки</translation>
    </message>
    <message>
        <source>Firmware valid</source>
        <translation>Прошивка пригодна</translation>
    </message>
    <message>
        <source>Flash devices</source>
        <translation>Прошить устройства</translation>
    </message>
    <message>
        <source>Done!</source>
        <translation>Готово!</translation>
    </message>
    <message>
        <source>Not flashed: %1</source>
        <translation>Не прошиты: %1</translation>
    </message>
    <message>
        <source>VoruRero firmware (*.gnf)</source>
        <translation>Прошивка VoruRero (*.gnf)</translation>
    </message>
</context>
<context>
    <name>VoruReroFlasher</name>
    <message>
        <source>no answer for %1 s</source>
        <translation>нет ответа %1 с</translation>
    </message>
    <message>
        <source>the flashing tool crashed</source>
        <translation>программа прошивки завершилась аварийно</translation>
    </message>
    <message>
        <source>the flashing tool ended with code %1</source>
        <translation>программа прошивки завершилась с кодом %1</translation>
    </message>
    <message>
        <source>the flashing tool %1 does not start</source>
        <translation>программа прошивки %1 не запускается</translation>
    </message>
</context>
<context>
    <name>FirmwareArchive</name>
    <message>
        <source>The file %1 does not exist.</source>
        <translation>Файл %1 не существует.</translation>
    </message>
    <message>
        <source>%1 is not a firmware archive.</source>
        <translation>%1 не является архивом прошивки.</translation>
    </message>
    <message>
        <source>No temporary folder to unpack %1 into.</source>
        <translation>Нет временной папки для распаковки %1.</translation>
    </message>
    <message>
        <source>%1 is damaged.</source>
        <translation>%1 повреждён.</translation>
    </message>
    <message>
        <source>%1 is refused: its image %2 is larger than the %3 bytes a node has for it.</source>
        <translation>%1 отклонён: образ %2 больше %3 байт, отведённых ему в узле.</translation>
    </message>
    <message>
        <source>%1 is damaged: its image %2 does not match its size and checksum.</source>
        <translation>%1 повреждён: образ %2 не совпадает со своим размером и контрольной суммой.</translation>
    </message>
    <message>
        <source>%1 cannot be unpacked: %2 cannot be written.</source>
        <translation>%1 не распаковать: не удаётся записать %2.</translation>
    </message>
</context>
<context>
    <name>GridAnalyzer</name>
    <message>
        <source>Grid analyzer</source>
        <translation>Анализатор узлов</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Устройства</translation>
    </message>
    <message>
        <source>Stats/Settings</source>
        <translation>Состояние/Настройки</translation>
    </message>
    <message>
        <source>Read settings</source>
        <translation>Прочитать настройки</translation>
    </message>
    <message>
        <source>Set default settings</source>
        <translation>Восстановить настройки по умолчанию</translation>
    </message>
    <message>
        <source>Send to this node</source>
        <translation>Отправить этому узлу</translation>
    </message>
    <message>
        <source>Send to every node</source>
        <translation>Отправить всем узлам</translation>
    </message>
    <message>
        <source>Device %1</source>
        <translation>Устройство %1</translation>
    </message>
    <message>
        <source>fps over 1s</source>
        <translation> пакетов/с за 1 с</translation>
    </message>
    <message>
        <source>fps over 10s</source>
        <translation> пакетов/с за 10 с</translation>
    </message>
    <message>
        <source>fps over 60s</source>
        <translation> пакетов/с за 60 с</translation>
    </message>
    <message>
        <source>No devices to connect</source>
        <translation>Нет устройств для подключения</translation>
    </message>
    <message>
        <source>Should connect to:</source>
        <translation>Подключает:</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>Прошивка</translation>
    </message>
    <message>
        <source>PORT</source>
        <translation>ПОРТ</translation>
    </message>
</context>
<context>
    <name>Vori3r6Receiver</name>
    <message>
        <source>Version</source>
        <translation>Версия</translation>
    </message>
    <message>
        <source>Temp</source>
        <translation>Темп.</translation>
    </message>
    <message>
        <source>Ping</source>
        <translation>Отклик</translation>
    </message>
    <message>
        <source>Analyzer</source>
        <translation>Анализатор</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>Переподключить</translation>
    </message>
    <message>
        <source>Reconnect hard</source>
        <translation>Переподключить с перезапуском</translation>
    </message>
</context>
<context>
    <name>BluetoothReceiver</name>
    <message>
        <source>No Bluetooth adapter on this computer: BLE devices cannot be found</source>
        <translation>На этом компьютере нет адаптера Bluetooth: устройства BLE не могут быть найдены</translation>
    </message>
</context>
</TS>
