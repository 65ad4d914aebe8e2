<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Generic</name>
    <message>
        <source>Cannot start because</source>
        <translation>Невозможно запуститься, так как</translation>
    </message>
    <message>
        <source>the required web ports (%1) are already in use.

Please close all other apps using these ports.</source>
        <translation>нужные веб-порты (%1) уже заняты.

Закройте, пожалуйста, все другие программы, использующие эти порты.</translation>
    </message>
    <message>
        <source>Automontage</source>
        <translation>Автомонтаж</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ок</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Не сейчас</translation>
    </message>
    <message>
        <source>Cannot save to</source>
        <translation>Не удалось сохранить в</translation>
    </message>
    <message>
        <source>Segment</source>
        <translation>Сегмент</translation>
    </message>
    <message>
        <source>ms2</source>
        <translation>мс²</translation>
    </message>
    <message>
        <source>Hz</source>
        <translation>Гц</translation>
    </message>
    <message>
        <source>Label</source>
        <translation>Метка</translation>
    </message>
    <message>
        <source>PatientName</source>
        <translation>Испытуемый</translation>
    </message>
    <message>
        <source>PatientComment</source>
        <translation>Коммент</translation>
    </message>
    <message>
        <source>ECGTemplate</source>
        <translation>Шаблон ЭКГ</translation>
    </message>
    <message>
        <source>ChannelIndex</source>
        <translation>Номер канала</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Масштаб</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>ColorTheme</source>
        <translation>Цветовая тема</translation>
    </message>
    <message>
        <source>ShowMaximized</source>
        <translation>Запуск в полноэкранном режиме</translation>
    </message>
    <message>
        <source>FramelessWindow</source>
        <translation>Окно без рамки</translation>
    </message>
    <message>
        <source>StartupBehaviorAction</source>
        <translation>При запуске</translation>
    </message>
    <message>
        <source>VideoRecordingQuality</source>
        <translation>Качество записи видео</translation>
    </message>
    <message>
        <source>Antialiasing</source>
        <translation>Сглаживание отрисовки</translation>
    </message>
    <message>
        <source>ExportBehavior</source>
        <translation>При экспорте</translation>
    </message>
    <message>
        <source>ExportDataInterpolation</source>
        <translation>Интерполяция данных</translation>
    </message>
    <message>
        <source>CloseExportDialogOnSuccess</source>
        <translation>Закрывать диалог после экспорта</translation>
    </message>
    <message>
        <source>VisualYScale</source>
        <translation>Масштаб по вертикали</translation>
    </message>
    <message>
        <source>VisualXSeconds</source>
        <translation>Масштаб по горизонтали</translation>
    </message>
    <message>
        <source>1.Common</source>
        <translation>Общее</translation>
    </message>
    <message>
        <source>7.Export</source>
        <translation>Экспорт</translation>
    </message>
    <message>
        <source>uV</source>
        <translation>мкВ</translation>
    </message>
    <message>
        <source>uV/mm</source>
        <translation>мкВ/мм</translation>
    </message>
    <message>
        <source>s</source>
        <translation>с</translation>
    </message>
    <message>
        <source>mm/s</source>
        <translation>мм/c</translation>
    </message>
    <message>
        <source>ServerPort</source>
        <translation>Порт (WebSockets)</translation>
    </message>
    <message>
        <source>ServerPort2</source>
        <translation>Порт (HTTP)</translation>
    </message>
    <message>
        <source>ServerIdleTimeoutSeconds</source>
        <translation>Время ожидания неактивного соединения</translation>
    </message>
    <message>
        <source>ServerMaxConnections</source>
        <translation>Наибольшее число соединений</translation>
    </message>
    <message>
        <source>ServerBodyLimitMB</source>
        <translation>Наибольший размер запроса</translation>
    </message>
    <message>
        <source>ServerQueueLimitMB</source>
        <translation>Непрочитанные ответы клиента, не более</translation>
    </message>
    <message>
        <source>EnableVirtualDevices</source>
        <translation>Виртуальные устройства</translation>
    </message>
    <message>
        <source>ShowLostPackets</source>
        <translation>Отображать статистику пакетов</translation>
    </message>
    <message>
        <source>EEG_HPF</source>
        <translation>ФВЧ</translation>
    </message>
    <message>
        <source>EEG_LPF</source>
        <translation>ФНЧ</translation>
    </message>
    <message>
        <source>EEG_BSF</source>
        <translation>ПЗФ</translation>
    </message>
    <message>
        <source>EEG_BSF_Sequence</source>
        <translation>ПЗФ для субгармоник</translation>
    </message>
    <message>
        <source>SpectrumWindowSizeSeconds</source>
        <translation>Спектр: окно данных</translation>
    </message>
    <message>
        <source>SpectrumWindowOverlapSeconds</source>
        <translation>Спектр: шаг данных</translation>
    </message>
    <message>
        <source>SpectrumHammingWindowPercent</source>
        <translation>Спектр: окно Хэмминга</translation>
    </message>
    <message>
        <source>AlgsVisibleSeconds</source>
        <translation>Развёртка графиков алгоритмов</translation>
    </message>
    <message>
        <source>MeditationChannels</source>
        <translation>Медитация: каналы</translation>
    </message>
    <message>
        <source>MeditationLowThresholdHistory</source>
        <translation>Медитация: ист. ниж. порога</translation>
    </message>
    <message>
        <source>MeditationTopThresholdHistory</source>
        <translation>Медитация: ист. верх. порога</translation>
    </message>
    <message>
        <source>MeditationSmoothing</source>
        <translation>Медитация: сглаживание</translation>
    </message>
    <message>
        <source>MeditationLimitTo100</source>
        <translation>Медитация: ограничить до 100%</translation>
    </message>
    <message>
        <source>MeditationMinFrequency</source>
        <translation>Медитация: мин. частота</translation>
    </message>
    <message>
        <source>MeditationMaxFrequency</source>
        <translation>Медитация: макс. частота</translation>
    </message>
    <message>
        <source>ConcentrationChannels</source>
        <translation>Концентрация: каналы</translation>
    </message>
    <message>
        <source>ConcentrationLowThresholdHistory</source>
        <translation>Концентрация: ист. ниж. порога</translation>
    </message>
    <message>
        <source>ConcentrationTopThresholdHistory</source>
        <translation>Концентрация: ист. верх. порога</translation>
    </message>
    <message>
        <source>ConcentrationSmoothing</source>
        <translation>Концентрация: сглаживание</translation>
    </message>
    <message>
        <source>ConcentrationLimitTo100</source>
        <translation>Концентрация: ограничить до 100%</translation>
    </message>
    <message>
        <source>ConcentrationMinFrequency</source>
        <translation>Концентрация: мин. частота</translation>
    </message>
    <message>
        <source>ConcentrationMaxFrequency</source>
        <translation>Концентрация: макс. частота</translation>
    </message>
    <message>
        <source>ECG_HPF</source>
        <translation>ФВЧ</translation>
    </message>
    <message>
        <source>ECG_LPF</source>
        <translation>ФНЧ</translation>
    </message>
    <message>
        <source>ECG_BSF</source>
        <translation>ПЗФ</translation>
    </message>
    <message>
        <source>ECG_BSF_Sequence</source>
        <translation>ПЗФ для субгармоник</translation>
    </message>
    <message>
        <source>PPG_HPF</source>
        <translation>ФПГ: ФВЧ</translation>
    </message>
    <message>
        <source>PPG_LPF</source>
        <translation>ФПГ: ФНЧ</translation>
    </message>
    <message>
        <source>PPG_BSF</source>
        <translation>ФПГ: ПЗФ</translation>
    </message>
    <message>
        <source>GSR_HPF</source>
        <translation>КГР: ФВЧ</translation>
    </message>
    <message>
        <source>GSR_LPF</source>
        <translation>КГР: ФНЧ</translation>
    </message>
    <message>
        <source>GSR_BSF</source>
        <translation>КГР: ПЗФ</translation>
    </message>
    <message>
        <source>Resp_HPF</source>
        <translation>Дыхание: ФВЧ</translation>
    </message>
    <message>
        <source>Resp_LPF</source>
        <translation>Дыхание: ФНЧ</translation>
    </message>
    <message>
        <source>Resp_BSF</source>
        <translation>Дыхание: ПЗФ</translation>
    </message>
    <message>
        <source>EMG_HPF</source>
        <translation>ФВЧ</translation>
    </message>
    <message>
        <source>EMG_LPF</source>
        <translation>ФНЧ</translation>
    </message>
    <message>
        <source>EMG_BSF</source>
        <translation>ПЗФ</translation>
    </message>
    <message>
        <source>EEMG_SavitskyGolay</source>
        <translation>Сглаживание огибающей</translation>
    </message>
    <message>
        <source>EMG_LedFeedback</source>
        <translation>Световое отображение усилия</translation>
    </message>
    <message>
        <source>EMGUseConstant</source>
        <translation>Удалять постоянную</translation>
    </message>
    <message>
        <source>EMGMinFilter</source>
        <translation>Динамический фильтр</translation>
    </message>
    <message>
        <source>EnvelopedEMG</source>
        <translation>Огибающая ЭМГ</translation>
    </message>
    <message>
        <source>ShowEMGFilled</source>
        <translation>Закрашенный вид ЭМГ</translation>
    </message>
    <message>
        <source>EMGLineThickness</source>
        <translation>Толщина линии</translation>
    </message>
    <message>
        <source>ShowAccData</source>
        <translation>Показывать акселерометрию</translation>
    </message>
    <message>
        <source>VisualAccYScale</source>
        <translation>Масштаб акселерометрии</translation>
    </message>
    <message>
        <source>VisualGyroYScale</source>
        <translation>Масштаб гироскопии</translation>
    </message>
    <message>
        <source>SyncAnnotation</source>
        <translation>Добавлять синхроаннотации</translation>
    </message>
    <message>
        <source>DimensionRR</source>
        <translation>Размерность</translation>
    </message>
    <message>
        <source>ECGxMMPerSecond</source>
        <translation>Масштаб по горизонтали</translation>
    </message>
    <message>
        <source>ECGyUVPerMM</source>
        <translation>Масштаб по вертикали</translation>
    </message>
    <message>
        <source>ExportFormatListName</source>
        <translation>Формат названия листов XLSX</translation>
    </message>
    <message>
        <source>RodentVLF</source>
        <translation>VLF</translation>
    </message>
    <message>
        <source>RodentLF</source>
        <translation>LF</translation>
    </message>
    <message>
        <source>RodentHF</source>
        <translation>HF</translation>
    </message>
    <message>
        <source>RodentUHF</source>
        <translation>UHF</translation>
    </message>
    <message>
        <source>RodentTP</source>
        <translation>ТР</translation>
    </message>
    <message>
        <source>HumanVLF</source>
        <translation>VLF</translation>
    </message>
    <message>
        <source>HumanLF</source>
        <translation>LF</translation>
    </message>
    <message>
        <source>HumanHF</source>
        <translation>HF</translation>
    </message>
    <message>
        <source>HumanUHF</source>
        <translation>UHF</translation>
    </message>
    <message>
        <source>HumanTP</source>
        <translation>ТР</translation>
    </message>
    <message>
        <source>LX2_Frequency</source>
        <translation>Vexamo: частота дискретизации</translation>
    </message>
    <message>
        <source>EmgKora_Frequency</source>
        <translation>EMG-KORA: частота дискретизации</translation>
    </message>
    <message>
        <source>EmsKora_eEMG_AveragingWindow</source>
        <translation>EMG-KORA: окно усреднения (eEMG)</translation>
    </message>
    <message>
        <source>EmgKora_AccelerometerRange</source>
        <translation>EMG-KORA: диапазон акселерометра</translation>
    </message>
    <message>
        <source>EmgKora_GyroRange</source>
        <translation>EMG-KORA: диапазон гироскопа</translation>
    </message>
    <message>
        <source>EcgKora_Frequency</source>
        <translation>ECG-KORA: частота дискретизации</translation>
    </message>
    <message>
        <source>EcgKora_AccelerometerRange</source>
        <translation>ECG-KORA: диапазон акселерометра</translation>
    </message>
    <message>
        <source>ShowRSSI</source>
        <translation>Показывать RSSI</translation>
    </message>
    <message>
        <source>ArdenaUseLatestFirmwareOptions</source>
        <translation>Исп. оптимизацию опроса Ardena</translation>
    </message>
    <message>
        <source>2.Devices</source>
        <translation>Устройства</translation>
    </message>
    <message>
        <source>Filters</source>
        <translation>Фильтры</translation>
    </message>
    <message>
        <source>4.EEGFilters</source>
        <translation>ЭЭГ</translation>
    </message>
    <message>
        <source>5.EMGFilters</source>
        <translation>ЭМГ</translation>
    </message>
    <message>
        <source>6.ECGFilters</source>
        <translation>ЭКГ</translation>
    </message>
    <message>
        <source>6.PPGFilters</source>
        <translation>ФПГ/КГР/Дыхание</translation>
    </message>
    <message>
        <source>BSF_SequenceDescription</source>
        <translation>Последовательность фильтров до половины частоты дискретизации (например, при ПЗФ 50 Гц и частоте дискретизации 500 Гц, создаются фильтры 50, 100, 150, 200, 250 Гц)</translation>
    </message>
    <message>
        <source>VisualAccYScaleDescription</source>
        <translation>Масштаб отображения данных акселерометра в терминах миллиметры на 'g'</translation>
    </message>
    <message>
        <source>VisualGyroYScaleDescription</source>
        <translation>Масштаб отображения данных гироскопа в терминах миллиметры на 'dps' (°/c, градусы в секунду)</translation>
    </message>
    <message>
        <source>mm/g</source>
        <translation>мм/g</translation>
    </message>
    <message>
        <source>m-g</source>
        <translation>мg</translation>
    </message>
    <message>
        <source>mm/dps</source>
        <translation>мм/dps</translation>
    </message>
    <message>
        <source>dps</source>
        <translation>dps</translation>
    </message>
    <message>
        <source>RodentVLFDescription</source>
        <translation>Очень низкочастотный диапазон</translation>
    </message>
    <message>
        <source>RodentLFDescription</source>
        <translation>Низкочастотный диапазон</translation>
    </message>
    <message>
        <source>RodentHFDescription</source>
        <translation>Высокочастотный диапазон</translation>
    </message>
    <message>
        <source>RodentUHFDescription</source>
        <translation>Очень высокочастотный диапазон</translation>
    </message>
    <message>
        <source>RodentTPDescription</source>
        <translation>Маскимальная частота спектра (для TP)</translation>
    </message>
    <message>
        <source>HumanVLFDescription</source>
        <translation>Очень низкочастотный диапазон</translation>
    </message>
    <message>
        <source>HumanLFDescription</source>
        <translation>Низкочастотный диапазон</translation>
    </message>
    <message>
        <source>HumanHFDescription</source>
        <translation>Высокочастотный диапазон</translation>
    </message>
    <message>
        <source>HumanUHFDescription</source>
        <translation>Очень высокочастотный диапазон</translation>
    </message>
    <message>
        <source>HumanTPDescription</source>
        <translation>Рассматриваемый диапазон частот спектра (для TP)</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>мс</translation>
    </message>
    <message>
        <source>Video cameras</source>
        <translation>Видео камеры</translation>
    </message>
    <message>
        <source>Screen capture</source>
        <translation>Захват экрана</translation>
    </message>
    <message>
        <source>Network cameras</source>
        <translation>Сетевые камеры</translation>
    </message>
    <message>
        <source>Network camera manager</source>
        <translation>Менеджер сетевых камер</translation>
    </message>
    <message>
        <source>Microphones</source>
        <translation>Микрофоны</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Экран</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Название</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Адрес</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Изменить</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Sure?</source>
        <translation>Уверены?</translation>
    </message>
    <message>
        <source>Remove camera</source>
        <translation>Удалить камеру</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Save changes</source>
        <translation>Сохранить изменения</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Создать</translation>
    </message>
    <message>
        <source>Network camera</source>
        <translation>Сетевая камера</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>ServerListenAddress</source>
        <translation>Адрес прослушивания</translation>
    </message>
    <message>
        <source>ServerAccessToken</source>
        <translation>Ключ доступа</translation>
    </message>
    <message>
        <source>ServerAllowedOrigins</source>
        <translation>Разрешённые источники страниц</translation>
    </message>
    <message>
        <source>ServerFileLimitMB</source>
        <translation>Наибольший файл обмена</translation>
    </message>
    <message>
        <source>MB</source>
        <translation>МБ</translation>
    </message>
    <message>
        <source>LastName</source>
        <translation>Фамилия</translation>
    </message>
    <message>
        <source>FirstName</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>MiddleName</source>
        <translation>Отчество</translation>
    </message>
    <message>
        <source>DOB</source>
        <translation>Дата рождения</translation>
    </message>
    <message>
        <source>Gender</source>
        <translation>Пол</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Комментарий</translation>
    </message>
    <message>
        <source>Tags</source>
        <translation>Метки</translation>
    </message>
    <message>
        <source>Categories</source>
        <translation>Категории</translation>
    </message>
    <message>
        <source>Attention</source>
        <translation>Внимание</translation>
    </message>
    <message>
        <source>UpdateServiceAddress</source>
        <translation>Адрес службы обновлений</translation>
    </message>
    <message>
        <source>RRDetector</source>
        <translation>Детектор R-пиков</translation>
    </message>
    <message>
        <source>Saved to:</source>
        <translation>Сохранено в:</translation>
    </message>
    <message>
        <source>No program to show it was found on this computer.</source>
        <translation>На этом компьютере не найдена программа, чтобы его показать.</translation>
    </message>
    <message>
        <source>Show in folder</source>
        <translation>Показать в папке</translation>
    </message>
    <message>
        <source>the folder %1 could not be made: %2</source>
        <translation>не удалось создать папку %1: %2</translation>
    </message>
    <message>
        <source>the card file could not be written</source>
        <translation>не удалось записать файл карточки</translation>
    </message>
    <message>
        <source>No program to open it was found on this computer.</source>
        <translation>На этом компьютере не найдена программа, чтобы это открыть.</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Сохранено</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Версия</translation>
    </message>
    <message>
        <source>IP address</source>
        <translation>IP-адрес</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>Обратная связь</translation>
    </message>
    <message>
        <source>Developers</source>
        <translation>Разработчики</translation>
    </message>
    <message>
        <source>Not listed in this build</source>
        <translation>Не указаны в этой сборке</translation>
    </message>
    <message>
        <source>ChangeLog</source>
        <translation>Изменения</translation>
    </message>
    <message>
        <source>Open change log</source>
        <translation>Открыть список изменений</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Руководство</translation>
    </message>
    <message>
        <source>Open app manual</source>
        <translation>Открыть руководство</translation>
    </message>
    <message>
        <source>Open API in browser</source>
        <translation>Открыть API в браузере</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>Open link</source>
        <translation>Открыть ссылку</translation>
    </message>
</context>
<context>
    <name>Studio</name>
    <message>
        <source>Start</source>
        <translation>Начало</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
</context>
<context>
    <name>Filesize</name>
    <message>
        <source>B</source>
        <translation>Б</translation>
    </message>
    <message>
        <source>KB</source>
        <translation>КБ</translation>
    </message>
    <message>
        <source>MB</source>
        <translation>МБ</translation>
    </message>
    <message>
        <source>GB</source>
        <translation>ГБ</translation>
    </message>
    <message>
        <source>TB</source>
        <translation>ТБ</translation>
    </message>
</context>
<context>
    <name>CMA</name>
    <message>
        <source>AutoNorm</source>
        <translation>Автонормировка</translation>
    </message>
    <message>
        <source>minLow</source>
        <translation>Снизу: мин.</translation>
    </message>
    <message>
        <source>maxLow</source>
        <translation>Снизу: макс.</translation>
    </message>
    <message>
        <source>nLow</source>
        <translation>Снизу: история</translation>
    </message>
    <message>
        <source>minTop</source>
        <translation>Сверху: мин.</translation>
    </message>
    <message>
        <source>maxTop</source>
        <translation>Сверху: макс.</translation>
    </message>
    <message>
        <source>nTop</source>
        <translation>Сверху: история</translation>
    </message>
    <message>
        <source>smoothing</source>
        <translation>Сглаживание</translation>
    </message>
</context>
<context>
    <name>CalculationMode</name>
    <message>
        <source>Calculate_Max</source>
        <translation>Макс.</translation>
    </message>
    <message>
        <source>Calculate_Min</source>
        <translation>Мин.</translation>
    </message>
    <message>
        <source>Calculate_Average</source>
        <translation>Сред.</translation>
    </message>
</context>
<context>
    <name>CustomAlgorithmEditor</name>
    <message>
        <source>Каналы (пусто = все)</source>
        <translation>Каналы (пусто = все)</translation>
    </message>
    <message>
        <source>Remove algorithm</source>
        <translation>Удалить алгоритм</translation>
    </message>
    <message>
        <source>Set/unset limit to 100</source>
        <translation>Включить/выключить ограничение до 100</translation>
    </message>
    <message>
        <source>Auto norm options</source>
        <translation>Параметры автонормировки</translation>
    </message>
    <message>
        <source>Set default to</source>
        <translation>Сбросить на</translation>
    </message>
    <message>
        <source>The starting (lower) frequency of range, Hz</source>
        <translation>Нижняя частота диапазона, Гц</translation>
    </message>
    <message>
        <source>The ending (higher) frequency of range, Hz</source>
        <translation>Верхняя частота диапазона, Гц</translation>
    </message>
    <message>
        <source>Selected channels, e.g. &apos;Fp1, Fp2&apos;. Leave blank to use all device channels</source>
        <translation>Выбранные каналы, например &apos;Fp1, Fp2&apos;. Пусто — все каналы устройства</translation>
    </message>
    <message>
        <source>Result value calculation mode in case of multiple channels:&lt;br&gt;● &lt;b&gt;Average&lt;/b&gt; - calculate the mean from all channels&lt;br&gt;● &lt;b&gt;Min&lt;/b&gt; - choose the least value between channels&lt;br&gt;● &lt;b&gt;Max&lt;/b&gt; - choose the most value of channels</source>
        <translation>Расчёт значения для нескольких каналов:&lt;br&gt;● &lt;b&gt;Сред.&lt;/b&gt; — среднее по всем каналам&lt;br&gt;● &lt;b&gt;Мин.&lt;/b&gt; — наименьшее из значений каналов&lt;br&gt;● &lt;b&gt;Макс.&lt;/b&gt; — наибольшее из значений каналов</translation>
    </message>
</context>
<context>
    <name>CustomMathEditor</name>
    <message>
        <source>Пример заполнения</source>
        <translation>Пример заполнения</translation>
    </message>
    <message>
        <source>Add algorithm</source>
        <translation>Добавить алгоритм</translation>
    </message>
    <message>
        <source>Rhythm</source>
        <translation>Ритм</translation>
    </message>
    <message>
        <source>Math function</source>
        <translation>Математическая функция</translation>
    </message>
    <message>
        <source>Text mode</source>
        <translation>Текстовый режим</translation>
    </message>
</context>
<context>
    <name>CalcType</name>
    <message>
        <source>HeartRate</source>
        <translation>ЧСС</translation>
    </message>
    <message>
        <source>HeartRateDescription</source>
        <translation>Частота сердечных сокращений (удары в минуту)</translation>
    </message>
    <message>
        <source>RRNN</source>
        <translation>RRNN</translation>
    </message>
    <message>
        <source>RRNNDescription</source>
        <translation>Средняя длительность RR-интервалов (мс)</translation>
    </message>
    <message>
        <source>SDNN</source>
        <translation>SDNN</translation>
    </message>
    <message>
        <source>SDNNDescription</source>
        <translation>Стандартное отклонение величины нормальных RR-интервалов (мс)</translation>
    </message>
    <message>
        <source>RMSSD</source>
        <translation>RMSSD</translation>
    </message>
    <message>
        <source>RMSSDDescription</source>
        <translation>Квадратный корень среднеквадратичных отклонений последовательных RR-интервалов (мс)</translation>
    </message>
    <message>
        <source>pNN3</source>
        <translation>pNN3</translation>
    </message>
    <message>
        <source>pNN3Description</source>
        <translation>Процент RR-интервалов, отличающихся от предыдущего более чем на 3 мс (%)</translation>
    </message>
    <message>
        <source>pNN5</source>
        <translation>pNN5</translation>
    </message>
    <message>
        <source>pNN5Description</source>
        <translation>Процент RR-интервалов, отличающихся от предыдущего более чем на 5 мс (%)</translation>
    </message>
    <message>
        <source>pNN10</source>
        <translation>pNN10</translation>
    </message>
    <message>
        <source>pNN10Description</source>
        <translation>Процент RR-интервалов, отличающихся от предыдущего более чем на 10 мс (%)</translation>
    </message>
    <message>
        <source>CV</source>
        <translation>CV</translation>
    </message>
    <message>
        <source>CVDescription</source>
        <translation>Коэффициент вариации – нормированная оценка SDRR (%), CV= SDNN / RRNN * 100%</translation>
    </message>
    <message>
        <source>Mo</source>
        <translation>Mo</translation>
    </message>
    <message>
        <source>MoDescription</source>
        <translation>Мода – диапазон значений наиболее часто встречающихся значений RR-интервалов (мс)</translation>
    </message>
    <message>
        <source>AMo</source>
        <translation>AMo</translation>
    </message>
    <message>
        <source>AMoDescription</source>
        <translation>Амплитуда моды – число кардиосигналов, соответствующих значению моды</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>Min</translation>
    </message>
    <message>
        <source>MinDescription</source>
        <translation>Минимальное значение RR интервала</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>MaxDescription</source>
        <translation>Максимальное значение RR-интервала</translation>
    </message>
    <message>
        <source>VariableRange</source>
        <translation>ВР</translation>
    </message>
    <message>
        <source>VariableRangeDescription</source>
        <translation>Вариационный размах – разность между максимальным и минимальным значением RR-интервалов (мс)</translation>
    </message>
    <message>
        <source>TensionIndex</source>
        <translation>ИН</translation>
    </message>
    <message>
        <source>TensionIndexDescription</source>
        <translation>Индекс напряжения (усл.ед.), ИН=АМо/(2×ВР×Мо)</translation>
    </message>
    <message>
        <source>TensionIndexRodent</source>
        <translation>ИНгр</translation>
    </message>
    <message>
        <source>TensionIndexRodentDescription</source>
        <translation>Индекс напряжения [для грызунов] (усл.ед.), ИН=(АМо/(2×ВР×Мо))×(50/7,8)×1000</translation>
    </message>
    <message>
        <source>VegBalanceIndex</source>
        <translation>ИВР</translation>
    </message>
    <message>
        <source>VegBalanceIndexDescription</source>
        <translation>Индекс вегетативного равновесия, ИВР=АМо/ВР</translation>
    </message>
    <message>
        <source>VegRhythmIndex</source>
        <translation>ВПР</translation>
    </message>
    <message>
        <source>VegRhythmIndexDescription</source>
        <translation>Вегетативный показатель ритма, ВПР=1/(Мо×ВР)</translation>
    </message>
    <message>
        <source>AdaptProcRegIndex</source>
        <translation>ПАПР</translation>
    </message>
    <message>
        <source>AdaptProcRegIndexDescription</source>
        <translation>Показатель адаптации процессов регуляции, ПАПР=АМо/Мо</translation>
    </message>
    <message>
        <source>TP</source>
        <translation>TP</translation>
    </message>
    <message>
        <source>TPDescription</source>
        <translation>Рассматриваемый диапазон частот спектра (для TP)</translation>
    </message>
    <message>
        <source>HF</source>
        <translation>HF</translation>
    </message>
    <message>
        <source>HFDescription</source>
        <translation>Высокочастотный диапазон</translation>
    </message>
    <message>
        <source>LF</source>
        <translation>LF</translation>
    </message>
    <message>
        <source>LFDescription</source>
        <translation>Низкочастотный диапазон</translation>
    </message>
    <message>
        <source>VLF</source>
        <translation>VLF</translation>
    </message>
    <message>
        <source>VLFDescription</source>
        <translation>Очень низкочастотный диапазон</translation>
    </message>
    <message>
        <source>HF_percent</source>
        <translation>HF%</translation>
    </message>
    <message>
        <source>HF_percentDescription</source>
        <translation>Высокочастотный компонент спектра от TP (%)</translation>
    </message>
    <message>
        <source>LF_percent</source>
        <translation>LF%</translation>
    </message>
    <message>
        <source>LF_percentDescription</source>
        <translation>Низкочастотный компонент спектра от TP (%)</translation>
    </message>
    <message>
        <source>VLF_percent</source>
        <translation>VLF%</translation>
    </message>
    <message>
        <source>VLF_percentDescription</source>
        <translation>Очень низкочастотный компонент спектра от TP (%)</translation>
    </message>
    <message>
        <source>LFtoHF</source>
        <translation>LF/HF</translation>
    </message>
    <message>
        <source>LFtoHFDescription</source>
        <translation>Индекс вагосимпатического взаимодействия</translation>
    </message>
    <message>
        <source>IC</source>
        <translation>IC</translation>
    </message>
    <message>
        <source>ICDescription</source>
        <translation>Индекс централизации, IC = (LF + HF) / VLF</translation>
    </message>
</context>
<context>
    <name>Experiment</name>
    <message>
        <source>RR_TS</source>
        <translation>T, мс</translation>
    </message>
    <message>
        <source>RR_raw</source>
        <translation>RR, мс</translation>
    </message>
    <message>
        <source>params</source>
        <translation>Величина</translation>
    </message>
    <message>
        <source>Deviation</source>
        <translation>Распределение</translation>
    </message>
    <message>
        <source>values</source>
        <translation>Значения</translation>
    </message>
    <message>
        <source>Spectrum</source>
        <translation>Спектр</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Частота</translation>
    </message>
    <message>
        <source>Values</source>
        <translation>Значения</translation>
    </message>
    <message>
        <source>Intervallogramm</source>
        <translation>Интервалограмма</translation>
    </message>
    <message>
        <source>О</source>
        <translation>О</translation>
    </message>
    <message>
        <source>No channels!</source>
        <translation>Нет каналов!</translation>
    </message>
    <message>
        <source>Computed from the intervals within 0.7-1.3 of the median of the 31 intervals around each; intervals next to ectopic beats that pass this test stay in.</source>
        <translation>Рассчитывается по интервалам, лежащим в пределах 0,7-1,3 медианы 31 окружающего интервала; интервалы рядом с эктопическими сокращениями, прошедшие эту проверку, остаются.</translation>
    </message>
    <message>
        <source>Divided by the number of intervals, not by the number of differences.</source>
        <translation>Делится на число интервалов, а не на число разностей.</translation>
    </message>
    <message>
        <source>Power of the intervals resampled at 4 Hz, by Welch&apos;s method with Hann segments of 128 s.</source>
        <translation>Мощность интервалов, пересчитанных на равномерную сетку 4 Гц, по методу Уэлча с окнами Ханна по 128 с.</translation>
    </message>
    <message>
        <source>Spectrum smoothing is on (the default): each interval is first the mean of five beats, which removes most of HF and part of LF.</source>
        <translation>Сглаживание спектра включено (по умолчанию): каждый интервал сначала усредняется по пяти сокращениям, что убирает большую часть HF и часть LF.</translation>
    </message>
    <message>
        <source>Spectrum smoothing is off: the intervals are analysed as they are.</source>
        <translation>Сглаживание спектра выключено: интервалы анализируются без изменений.</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Примечание</translation>
    </message>
    <message>
        <source>The R-peak annotation found no usable beats in %1% of the record (noise, artefact or no complexes there), so the RR intervals and indices rest on the rest. The "Peak detector" setting of the R-peak detector may suit this record better.</source>
        <translation>Разметка R-пиков не нашла пригодных ударов в %1% записи (шум, артефакт или нет комплексов), поэтому RR-интервалы и индексы рассчитаны по оставшейся части. Для этой записи может лучше подойти детектор R-пиков «Детектор пиков».</translation>
    </message>
</context>
<context>
    <name>RRAlgorithm</name>
    <message>
        <source>ECG</source>
        <translation>ЭКГ</translation>
    </message>
    <message>
        <source>PeakDetector</source>
        <translation>Детектор пиков</translation>
    </message>
</context>
<context>
    <name>StudioLanguage</name>
    <message>
        <source>ru_RU</source>
        <translation>Русский (RU)</translation>
    </message>
    <message>
        <source>en_US</source>
        <translation>English (EN)</translation>
    </message>
</context>
<context>
    <name>StartupBehavior</name>
    <message>
        <source>Startup_ShowPreviousSession</source>
        <translation>Восстановить предыдущую сессию</translation>
    </message>
    <message>
        <source>Startup_ShowStartPage</source>
        <translation>Показать начальную страницу</translation>
    </message>
</context>
<context>
    <name>Quality</name>
    <message>
        <source>VeryLowQuality</source>
        <translation>Очень низкое</translation>
    </message>
    <message>
        <source>LowQuality</source>
        <translation>Низкое</translation>
    </message>
    <message>
        <source>NormalQuality</source>
        <translation>Обычное</translation>
    </message>
    <message>
        <source>HighQuality</source>
        <translation>Высокое</translation>
    </message>
    <message>
        <source>VeryHighQuality</source>
        <translation>Наилучшее</translation>
    </message>
</context>
<context>
    <name>ExportActionBehavior</name>
    <message>
        <source>OnExportOpenFolder</source>
        <translation>Открыть папку</translation>
    </message>
    <message>
        <source>OnExportOpenFile</source>
        <translation>Открыть файл</translation>
    </message>
    <message>
        <source>OnExportDoNothing</source>
        <translation>Действие не требуется</translation>
    </message>
</context>
<context>
    <name>InterpolationVariant</name>
    <message>
        <source>Bicubic</source>
        <translation>Бикубическая</translation>
    </message>
    <message>
        <source>Bilinear</source>
        <translation>Билинейная</translation>
    </message>
</context>
<context>
    <name>ColorThemeEnum</name>
    <message>
        <source>System</source>
        <translation>По выбору системы</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Светлая</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Тёмная</translation>
    </message>
</context>
<context>
    <name>LX2_Frequency</name>
    <message>
        <source>LX2_Frequency_125Hz</source>
        <translation>125 Гц</translation>
    </message>
    <message>
        <source>LX2_Frequency_250Hz</source>
        <translation>250 Гц</translation>
    </message>
    <message>
        <source>LX2_Frequency_500Hz</source>
        <translation>500 Гц</translation>
    </message>
    <message>
        <source>LX2_Frequency_1000Hz</source>
        <translation>1000 Гц</translation>
    </message>
</context>
<context>
    <name>EmgKora_Frequency</name>
    <message>
        <source>EmgKora_Frequency_1000Hz</source>
        <translation>1000 Гц</translation>
    </message>
    <message>
        <source>EmgKora_Frequency_2000Hz</source>
        <translation>2000 Гц</translation>
    </message>
</context>
<context>
    <name>EcgKora_Frequency</name>
    <message>
        <source>EcgKora_Frequency_500Hz</source>
        <translation>500 Гц</translation>
    </message>
    <message>
        <source>EcgKora_Frequency_1000Hz</source>
        <translation>1000 Гц</translation>
    </message>
    <message>
        <source>EcgKora_Frequency_2000Hz</source>
        <translation>2000 Гц</translation>
    </message>
</context>
<context>
    <name>ExG_Accelerometer</name>
    <message>
        <source>ExG_Accelerometer_pm2</source>
        <translation>±2 g</translation>
    </message>
    <message>
        <source>ExG_Accelerometer_pm4</source>
        <translation>±4 g</translation>
    </message>
    <message>
        <source>ExG_Accelerometer_pm8</source>
        <translation>±8 g</translation>
    </message>
    <message>
        <source>ExG_Accelerometer_pm16</source>
        <translation>±16 g</translation>
    </message>
</context>
<context>
    <name>ExG_Gyro</name>
    <message>
        <source>ExG_Gyro_pm125</source>
        <translation>±125 dps (°/c)</translation>
    </message>
    <message>
        <source>ExG_Gyro_pm250</source>
        <translation>±250 dps (°/c)</translation>
    </message>
    <message>
        <source>ExG_Gyro_pm500</source>
        <translation>±500 dps (°/c)</translation>
    </message>
    <message>
        <source>ExG_Gyro_pm1000</source>
        <translation>±1000 dps (°/c)</translation>
    </message>
    <message>
        <source>ExG_Gyro_pm2000</source>
        <translation>±2000 dps (°/c)</translation>
    </message>
</context>
<context>
    <name>ECGProcessingTemplate</name>
    <message>
        <source>Human</source>
        <translation>Человек</translation>
    </message>
    <message>
        <source>Rodent</source>
        <translation>Грызун</translation>
    </message>
</context>
<context>
    <name>DimensionRR</name>
    <message>
        <source>BPM</source>
        <translation>уд/мин</translation>
    </message>
    <message>
        <source>MS</source>
        <translation>мс</translation>
    </message>
    <message>
        <source>Hz</source>
        <translation>Гц</translation>
    </message>
</context>
<context>
    <name>ExportListNameFormat</name>
    <message>
        <source>ExportList_Name_DateTime</source>
        <translation>Испытуемый|Дата</translation>
    </message>
    <message>
        <source>ExportList_DateTime</source>
        <translation>Дата</translation>
    </message>
    <message>
        <source>ExportList_Filename</source>
        <translation>Имя файла</translation>
    </message>
</context>
<context>
    <name>Generic</name>
    <message>
        <source>Start record</source>
        <translation>Начать запись</translation>
    </message>
    <message>
        <source>Stop record</source>
        <translation>Остановить запись</translation>
    </message>
    <message>
        <source>Horizontal scale</source>
        <translation>Горизонтальный масштаб</translation>
    </message>
    <message>
        <source>Vertical scale</source>
        <translation>Вертикальный масштаб</translation>
    </message>
    <message>
        <source>Press to lock vertical scale for all graphics</source>
        <translation>Нажмите, чтобы задать общий вертикальный масштаб для всех графиков</translation>
    </message>
    <message>
        <source>Press to unlock vertical scale for all graphics (individual scale)</source>
        <translation>Нажмите, чтобы задать свой вертикальный масштаб каждому графику</translation>
    </message>
    <message>
        <source>Show motion data</source>
        <translation>Показать данные движения</translation>
    </message>
    <message>
        <source>Hide motion data</source>
        <translation>Скрыть данные движения</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Модель</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>Прошивка</translation>
    </message>
    <message>
        <source>Battery</source>
        <translation>Батарея</translation>
    </message>
    <message>
        <source>RSSI</source>
        <translation>RSSI</translation>
    </message>
    <message>
        <source>Searching</source>
        <translation>Поиск</translation>
    </message>
    <message>
        <source>Rescan</source>
        <translation>Повторить поиск</translation>
    </message>
    <message>
        <source>Disconnect all</source>
        <translation>Отключить все</translation>
    </message>
    <message>
        <source>Reconnect all</source>
        <translation>Переподключить все</translation>
    </message>
    <message>
        <source>Clear device list</source>
        <translation>Очистить список устройств</translation>
    </message>
    <message>
        <source>Configuration</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Meditation</source>
        <translation>Медитация</translation>
    </message>
    <message>
        <source>Concentration</source>
        <translation>Концентрация</translation>
    </message>
    <message>
        <source>smr</source>
        <translation>SMR</translation>
    </message>
    <message>
        <source>attention</source>
        <translation>Внимание</translation>
    </message>
</context>
<context>
    <name>AnnotationsWidget</name>
    <message>
        <source>Начало</source>
        <translation>Начало</translation>
    </message>
    <message>
        <source>Конец</source>
        <translation>Конец</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Изменить</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Add annotation</source>
        <translation>Добавить аннотацию</translation>
    </message>
    <message>
        <source>The annotation list &quot;%1&quot; cannot be read: %2</source>
        <translation>Список аннотаций &quot;%1&quot; не читается: %2</translation>
    </message>
    <message>
        <source>The annotation list could not be saved to &quot;%1&quot;: %2</source>
        <translation>Список аннотаций не удалось сохранить в &quot;%1&quot;: %2</translation>
    </message>
</context>
<context>
    <name>ReceiverManager</name>
    <message>
        <source>Connect to devices</source>
        <translation>Подключиться к устройствам</translation>
    </message>
    <message>
        <source>Searching for devices...</source>
        <translation>Поиск устройств...</translation>
    </message>
    <message>
        <source>Search and assign devices</source>
        <translation>Найти и назначить устройства</translation>
    </message>
</context>
<context>
    <name>DeviceConnectionDialog</name>
    <message>
        <source>Select devices to connect</source>
        <translation>Выберите устройства для подключения</translation>
    </message>
    <message>
        <source>Device search</source>
        <translation>Поиск устройств</translation>
    </message>
</context>
<context>
    <name>VisualSetupWidget</name>
    <message>
        <source>Place device</source>
        <translation>Разместить устройство</translation>
    </message>
    <message>
        <source>Сбросить положение всех устройств</source>
        <translation>Сбросить положение всех устройств</translation>
    </message>
    <message>
        <source>Assign user</source>
        <translation>Назначить испытуемого</translation>
    </message>
    <message>
        <source>Remove this device from view</source>
        <translation>Убрать это устройство со схемы</translation>
    </message>
    <message>
        <source>Remove all not present devices from view</source>
        <translation>Убрать со схемы все отсутствующие устройства</translation>
    </message>
    <message>
        <source>Reset device position</source>
        <translation>Сбросить положение устройства</translation>
    </message>
    <message>
        <source>Device flash</source>
        <translation>Мигнуть устройством</translation>
    </message>
</context>
<context>
    <name>CoherencyTableView</name>
    <message>
        <source>Подключите устройства</source>
        <translation>Подключите устройства</translation>
    </message>
    <message>
        <source>Coherency compares two devices or more: connect one more</source>
        <translation>Согласованность сравнивает два устройства или больше: подключите ещё одно</translation>
    </message>
</context>
<context>
    <name>VideoWidget</name>
    <message>
        <source>In use</source>
        <translation>Используется</translation>
    </message>
    <message>
        <source>No available cameras</source>
        <translation>Нет доступных камер</translation>
    </message>
</context>
<context>
    <name>NetworkCameraManager</name>
    <message>
        <source>Add camera</source>
        <translation>Добавить камеру</translation>
    </message>
    <message>
        <source>Fill camera name</source>
        <translation>Укажите название камеры</translation>
    </message>
    <message>
        <source>Fill address</source>
        <translation>Укажите адрес</translation>
    </message>
</context>
<context>
    <name>PageCamera</name>
    <message>
        <source>The experiment card could not be saved: %1</source>
        <translation>Карточку эксперимента не удалось сохранить: %1</translation>
    </message>
    <message>
        <source>Запись</source>
        <translation>Запись</translation>
    </message>
    <message>
        <source>Стоп</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>Capture photo</source>
        <translation>Сделать фото</translation>
    </message>
    <message>
        <source>The camera could not start recording</source>
        <translation>Камера не начала запись</translation>
    </message>
    <message>
        <source>The photo could not be saved: %1</source>
        <translation>Не удалось сохранить фото: %1</translation>
    </message>
</context>
<context>
    <name>HTWSGuard</name>
    <message>
        <source>The command server takes no new connections: the studio has no file descriptors left</source>
        <translation>Сервер команд не принимает новые соединения: у студии не осталось файловых дескрипторов</translation>
    </message>
    <message>
        <source>The command server takes new connections again</source>
        <translation>Сервер команд снова принимает новые соединения</translation>
    </message>
</context>
<context>
    <name>InterruptedExperiments</name>
    <message>
        <source>The experiment %1 was interrupted: its record files were finished with %2 s of signal</source>
        <translation>Эксперимент %1 был прерван: его файлы записи завершены, в них %2 с сигнала</translation>
    </message>
    <message>
        <source>Not every record file of %1 could be finished: %2</source>
        <translation>Не все файлы записи эксперимента %1 удалось завершить: %2</translation>
    </message>
    <message>
        <source>The card of %1 could not be written</source>
        <translation>Не удалось записать карточку эксперимента %1</translation>
    </message>
    <message>
        <source>%1 of %2 was taken from the copy its close had made whole</source>
        <translation>Файл %1 эксперимента %2 взят из копии, которую его закрытие успело завершить</translation>
    </message>
    <message>
        <source>The copy of %1 of %2 that its close had not finished was removed</source>
        <translation>Незавершённая копия файла %1 эксперимента %2 удалена</translation>
    </message>
    <message numerus="yes">
        <source>%n annotation(s) kept in the journal of %1 of %2 were placed in it</source>
        <translation>
            <numerusform>%n аннотация из журнала файла %1 эксперимента %2 помещена в файл</numerusform>
            <numerusform>%n аннотации из журнала файла %1 эксперимента %2 помещены в файл</numerusform>
            <numerusform>%n аннотаций из журнала файла %1 эксперимента %2 помещены в файл</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 of %2 lacked the second it was killed in: it was added without signal, for the annotations made in it</source>
        <translation>В файле %1 эксперимента %2 не было секунды, на которой работа студии оборвалась: она добавлена без сигнала ради сделанных в ней аннотаций</translation>
    </message>
    <message numerus="yes">
        <source>%n more line(s) of the journal of %1 of %2 were changed or left out</source>
        <translation>
            <numerusform>ещё %n строка журнала файла %1 эксперимента %2 изменена или пропущена</numerusform>
            <numerusform>ещё %n строки журнала файла %1 эксперимента %2 изменены или пропущены</numerusform>
            <numerusform>ещё %n строк журнала файла %1 эксперимента %2 изменены или пропущены</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>InterruptedRecord</name>
    <message>
        <source>the header is cut short</source>
        <translation>заголовок обрезан</translation>
    </message>
    <message>
        <source>the header names no signals</source>
        <translation>в заголовке нет сигналов</translation>
    </message>
    <message>
        <source>the header's size does not fit its signals</source>
        <translation>размер заголовка не соответствует числу сигналов</translation>
    </message>
    <message>
        <source>the header has no record duration</source>
        <translation>в заголовке нет длительности записи</translation>
    </message>
    <message>
        <source>a signal has no sample count</source>
        <translation>у сигнала нет числа отсчётов</translation>
    </message>
    <message>
        <source>the records hold no samples</source>
        <translation>в записях нет отсчётов</translation>
    </message>
    <message>
        <source>the file does not open: %1</source>
        <translation>файл не открывается: %1</translation>
    </message>
    <message>
        <source>the file does not take annotations (code %1)</source>
        <translation>файл не принимает аннотации (код %1)</translation>
    </message>
    <message numerus="yes">
        <source>%n annotation(s) of its journal could not be placed: %1</source>
        <translation>
            <numerusform>%n аннотацию из журнала не удалось поместить в файл: %1</numerusform>
            <numerusform>%n аннотации из журнала не удалось поместить в файл: %1</numerusform>
            <numerusform>%n аннотаций из журнала не удалось поместить в файл: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>the file could not be written</source>
        <translation>файл не удалось записать</translation>
    </message>
    <message numerus="yes">
        <source>%n annotation(s) of its journal have no second of signal to go into (%1); the journal keeps them</source>
        <translation>
            <numerusform>%n аннотацию из журнала некуда поместить: в файле нет ни одной секунды сигнала (%1); журнал хранит её</numerusform>
            <numerusform>%n аннотации из журнала некуда поместить: в файле нет ни одной секунды сигнала (%1); журнал хранит их</numerusform>
            <numerusform>%n аннотаций из журнала некуда поместить: в файле нет ни одной секунды сигнала (%1); журнал хранит их</numerusform>
        </translation>
    </message>
    <message>
        <source>code %1</source>
        <translation>код %1</translation>
    </message>
    <message>
        <source>line %1 of its journal could not be read and was left out</source>
        <translation>строку %1 журнала не удалось прочитать, она пропущена</translation>
    </message>
    <message>
        <source>line %1 of its journal put an annotation before the record's start; it was placed at its start</source>
        <translation>строка %1 журнала ставила аннотацию до начала записи; она помещена в начало записи</translation>
    </message>
    <message>
        <source>line %1 of its journal put an annotation after the record's end; it was placed at its end, %2 s</source>
        <translation>строка %1 журнала ставила аннотацию после конца записи; она помещена в её конец, на %2 с</translation>
    </message>
    <message>
        <source>line %1 of its journal gave an annotation a duration past the record's end; it now ends there</source>
        <translation>строка %1 журнала давала аннотации длительность за конец записи; теперь аннотация кончается там</translation>
    </message>
</context>
<context>
    <name>EDFReader</name>
    <message>
        <source>%1 is too big to open</source>
        <translation>%1 слишком велик, чтобы его открыть</translation>
    </message>
    <message>
        <source>%1 cannot be opened</source>
        <translation>%1 не удаётся открыть</translation>
    </message>
    <message>
        <source>%1 is not an EDF(+) or BDF(+) file</source>
        <translation>%1 — не файл EDF(+) или BDF(+)</translation>
    </message>
    <message>
        <source>%1 cannot be opened: too many record files are open</source>
        <translation>%1 не удаётся открыть: открыто слишком много файлов записей</translation>
    </message>
    <message>
        <source>%1 could not be read</source>
        <translation>Не удалось прочитать %1</translation>
    </message>
    <message>
        <source>%1 is already open</source>
        <translation>%1 уже открыт</translation>
    </message>
    <message>
        <source>%1 cannot be opened (code %2)</source>
        <translation>%1 не удаётся открыть (код %2)</translation>
    </message>
    <message>
        <source>%1 does not exist</source>
        <translation>%1 не существует</translation>
    </message>
    <message>
        <source>%1 is open, but its header is damaged: %2</source>
        <translation>%1 открыт, но его заголовок повреждён: %2</translation>
    </message>
    <message>
        <source>Hz</source>
        <translation>Гц</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Длительность</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Каналы</translation>
    </message>
    <message>
        <source>Sampling rate</source>
        <translation>Частота дискретизации</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Испытуемый</translation>
    </message>
    <message>
        <source>Start time</source>
        <translation>Время начала</translation>
    </message>
</context>
<context>
    <name>EDFWriter</name>
    <message>
        <source>the file could not be written</source>
        <translation>файл не удалось записать</translation>
    </message>
    <message>
        <source>the file could not be created</source>
        <translation>файл не удалось создать</translation>
    </message>
    <message>
        <source>too many record files are open</source>
        <translation>открыто слишком много файлов записей</translation>
    </message>
    <message>
        <source>the file is already open</source>
        <translation>файл уже открыт</translation>
    </message>
    <message>
        <source>too many channels for one file</source>
        <translation>слишком много каналов для одного файла</translation>
    </message>
    <message>
        <source>a channel has no samples per second</source>
        <translation>у канала нет отсчётов в секунду</translation>
    </message>
    <message>
        <source>a channel&apos;s physical minimum equals its maximum</source>
        <translation>физический минимум канала равен его максимуму</translation>
    </message>
    <message>
        <source>one second of all channels is too big for a data record</source>
        <translation>секунда всех каналов не помещается в одну запись данных</translation>
    </message>
    <message>
        <source>the record library refused the file (code %1)</source>
        <translation>библиотека записей отказалась от файла (код %1)</translation>
    </message>
    <message>
        <source>the sampling rate must be at least 1 Hz</source>
        <translation>частота дискретизации должна быть не меньше 1 Гц</translation>
    </message>
    <message>
        <source>the folder %1 could not be created</source>
        <translation>папку %1 не удалось создать</translation>
    </message>
    <message>
        <source>%1 could not be created: %2</source>
        <translation>%1 не удалось создать: %2</translation>
    </message>
    <message>
        <source>%1: the header could not be written: %2</source>
        <translation>%1: не удалось записать заголовок: %2</translation>
    </message>
    <message>
        <source>writing second %1 of %2 failed: %3</source>
        <translation>не удалось записать секунду %1 файла %2: %3</translation>
    </message>
    <message>
        <source>the annotation &quot;%1&quot; was not stored: the file is not open</source>
        <translation>аннотация &quot;%1&quot; не сохранена: файл не открыт</translation>
    </message>
    <message>
        <source>the annotation of %1 bytes was not stored: at most %2 bytes fit</source>
        <translation>аннотация длиной %1 байт не сохранена: помещается не больше %2 байт</translation>
    </message>
    <message>
        <source>the annotation &quot;%1&quot; was not stored</source>
        <translation>аннотация &quot;%1&quot; не сохранена</translation>
    </message>
    <message>
        <source>the file holds no second of signal</source>
        <translation>в файле нет ни одной секунды сигнала</translation>
    </message>
    <message>
        <source>%1 was deleted while recording</source>
        <translation>файл %1 удалён во время записи</translation>
    </message>
    <message>
        <source>the annotation journal of %1 was deleted while recording</source>
        <translation>журнал аннотаций %1 удалён во время записи</translation>
    </message>
    <message>
        <source>%1 could not be written to the disk: %2</source>
        <translation>файл %1 не удалось записать на диск: %2</translation>
    </message>
    <message>
        <source>finishing %1 failed: %2</source>
        <translation>не удалось завершить %1: %2</translation>
    </message>
    <message>
        <source>the annotation &quot;%1&quot; was not stored: %2</source>
        <translation>аннотация &quot;%1&quot; не сохранена: %2</translation>
    </message>
    <message numerus="yes">
        <source>%n annotation(s) could not be stored in %1 yet: %2; its journal keeps them for the next start</source>
        <translation>
            <numerusform>%n аннотацию пока не удалось сохранить в %1: %2; её хранит журнал файла до следующего запуска</numerusform>
            <numerusform>%n аннотации пока не удалось сохранить в %1: %2; их хранит журнал файла до следующего запуска</numerusform>
            <numerusform>%n аннотаций пока не удалось сохранить в %1: %2; их хранит журнал файла до следующего запуска</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n annotation(s) could not be stored in %1: %2</source>
        <translation>
            <numerusform>%n аннотацию не удалось сохранить в %1: %2</numerusform>
            <numerusform>%n аннотации не удалось сохранить в %1: %2</numerusform>
            <numerusform>%n аннотаций не удалось сохранить в %1: %2</numerusform>
        </translation>
    </message>
    <message>
        <source>the annotation was not stored: it is empty or only blanks</source>
        <translation>аннотация не сохранена: она пуста или состоит только из пробелов</translation>
    </message>
    <message>
        <source>the annotation was not stored: it holds a NUL character</source>
        <translation>аннотация не сохранена: в ней есть символ NUL</translation>
    </message>
</context>
<context>
    <name>BasePropertyView</name>
    <message>
        <source>Set default to</source>
        <translation>Сбросить на</translation>
    </message>
</context>
<context>
    <name>SubjectGender</name>
    <message>
        <source>Unspecified</source>
        <translation>Не указан</translation>
    </message>
    <message>
        <source>Female</source>
        <translation>Женский</translation>
    </message>
    <message>
        <source>Male</source>
        <translation>Мужской</translation>
    </message>
</context>
<context>
    <name>ColorPickerButton</name>
    <message>
        <source>Click to choose color</source>
        <translation>Нажмите, чтобы выбрать цвет</translation>
    </message>
    <message>
        <source>Choose color</source>
        <translation>Выбор цвета</translation>
    </message>
</context>
<context>
    <name>EDFDataProvider</name>
    <message>
        <source>The record is shown unfiltered: a filtered copy needs a whole number of samples per second, and it has %1 Hz</source>
        <translation>Запись показана без фильтров: для отфильтрованной копии нужно целое число отсчётов в секунду, а у неё %1 Гц</translation>
    </message>
    <message>
        <source>The record is shown unfiltered: a filtered copy needs one rate for all its signals</source>
        <translation>Запись показана без фильтров: для отфильтрованной копии у всех её сигналов должна быть одна частота</translation>
    </message>
    <message>
        <source>The record is shown unfiltered: a filtered copy needs records without gaps between them</source>
        <translation>Запись показана без фильтров: для отфильтрованной копии блоки данных записи должны идти без разрывов</translation>
    </message>
</context>
<context>
    <name>EDFConverter</name>
    <message>
        <source>The record cannot be cut: a cut needs a whole number of samples per second, and it has %1 Hz</source>
        <translation>Запись нельзя обрезать: для обрезки нужно целое число отсчётов в секунду, а у неё %1 Гц</translation>
    </message>
    <message>
        <source>The record cannot be cut: a cut needs one rate for all the signals it keeps</source>
        <translation>Запись нельзя обрезать: у всех оставляемых сигналов должна быть одна частота</translation>
    </message>
</context>
<context>
    <name>TextDataFile</name>
    <message>
        <source>%1 cannot be opened.</source>
        <translation>%1 не открывается.</translation>
    </message>
    <message>
        <source>%1 names no sampling frequency.</source>
        <translation>В %1 не указана частота дискретизации.</translation>
    </message>
    <message>
        <source>%1 is refused: %2 channels of %3 rows cannot fit in its %4 bytes.</source>
        <translation>%1 отклонён: %2 каналов по %3 строк не помещаются в его %4 байт.</translation>
    </message>
    <message>
        <source>%1 is no table of samples: it needs a header, a line of channels and rows, each ended by CR LF.</source>
        <translation>%1 не является таблицей отсчётов: нужны заголовок, строка каналов и строки отсчётов, каждая с окончанием CR LF.</translation>
    </message>
    <message>
        <source>%1 holds more rows than can be read.</source>
        <translation>В %1 больше строк, чем можно прочитать.</translation>
    </message>
    <message>
        <source>%1 holds no rows.</source>
        <translation>В %1 нет строк отсчётов.</translation>
    </message>
    <message>
        <source>%1 names no channels.</source>
        <translation>В %1 не названы каналы.</translation>
    </message>
</context>
<context>
    <name>BrantelCore</name>
    <message>
        <source>No record started: the device's rate of %1 Hz is not a whole number of hertz, which an EDF record cannot keep in time</source>
        <translation>Запись не начата: частота устройства %1 Гц — не целое число герц, и файл EDF не сохранит верное время</translation>
    </message>
    <message>
        <source>No record started: %1</source>
        <translation>Запись не начата: %1</translation>
    </message>
    <message>
        <source>The unfiltered record is left out: %1</source>
        <translation>Нефильтрованная запись не ведётся: %1</translation>
    </message>
    <message>
        <source>The annotation is not in the record: %1</source>
        <translation>Аннотация не попала в запись: %1</translation>
    </message>
    <message>
        <source>%1 could not be written: %2</source>
        <translation>Не удалось записать %1: %2</translation>
    </message>
</context>
<context>
    <name>Portal</name>
    <message>
        <source>Cannot open file for reading:</source>
        <translation>Не удаётся открыть файл для чтения:</translation>
    </message>
    <message>
        <source>Channel amount doesn't match other files:</source>
        <translation>Число каналов не совпадает с другими файлами:</translation>
    </message>
    <message>
        <source>Duration should be at least 10 seconds:</source>
        <translation>Длительность должна быть не меньше 10 секунд:</translation>
    </message>
    <message>
        <source>s</source>
        <translation>с</translation>
    </message>
    <message>
        <source>Sampling rate should be the same as in current device:</source>
        <translation>Частота дискретизации должна совпадать с частотой текущего устройства:</translation>
    </message>
    <message>
        <source>Hz</source>
        <translation>Гц</translation>
    </message>
    <message>
        <source>At least 2 states are required for recognition</source>
        <translation>Для распознавания нужно не меньше 2 состояний</translation>
    </message>
    <message>
        <source>Press on a state circle to start recording</source>
        <translation>Нажмите на круг состояния, чтобы начать запись</translation>
    </message>
    <message>
        <source>Cannot create training file sequence</source>
        <translation>Не удаётся составить последовательность файлов для обучения</translation>
    </message>
</context>
<context>
    <name>AnnotationJournal</name>
    <message>
        <source>its journal could not be created: %1</source>
        <translation>не удалось создать его журнал: %1</translation>
    </message>
    <message>
        <source>its journal could not be written: %1</source>
        <translation>не удалось записать его журнал: %1</translation>
    </message>
    <message>
        <source>its journal could not be written</source>
        <translation>не удалось записать его журнал</translation>
    </message>
</context>
<context>
    <name>ExperimentInfo</name>
    <message>
        <source>the disk has less than %1 MB free, which the record files keep</source>
        <translation>на диске свободно меньше %1 МБ, которые оставлены файлам записи</translation>
    </message>
</context>
<context>
    <name>UIHelper</name>
    <message>
        <source>Replace</source>
        <translation>Заменить</translation>
    </message>
    <message>
        <source>%1 already exists. Replace it?</source>
        <translation>%1 уже существует. Заменить его?</translation>
    </message>
</context>
<context>
    <name>OTSettings</name>
    <message>
        <source>the damaged file in its place could not be set aside</source>
        <translation>повреждённый файл на этом месте не удалось убрать</translation>
    </message>
</context>
</TS>
