# Translations (compiled by lrelease) and the change log, linked into every program that uses the core library.
set(_core_res ${PROJECT_SOURCE_DIR}/resources)
qt_add_lrelease(sigmora_core
    TS_FILES
        ${_core_res}/translations/Sigmora_en-US.ts
        ${_core_res}/translations/Sigmora_ru-RU.ts
    QM_FILES_OUTPUT_VARIABLE _core_qm_files)
qt_add_resources(sigmora_core sigmora_core_translations
    PREFIX "/resources/translations"
    BASE ${CMAKE_CURRENT_BINARY_DIR}
    FILES ${_core_qm_files})
qt_add_resources(sigmora_core sigmora_core_changelog
    PREFIX "/"
    BASE ${_core_res}
    FILES ${_core_res}/Sigmora-ChangeLog.txt)
