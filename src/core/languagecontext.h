#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class QTranslator;

// The process-wide registry of translations: every ".qm" file among the resources and beside the
// program, grouped by the language code at the end of its name. A language change shows after a
// restart, because translators are only ever added and texts already shown stay as they are.
class LanguageContext : public QObject
{
    Q_OBJECT

public:
    static LanguageContext* Instance();

    // Whether the program's folder is searched for ".qm" files too; read when the registry is built.
    static bool UseFilesInRootDir;

    static QList<QString> availableLanguages();
    static bool hasLanguage(QString code);
    static QString systemLanguage();
    static QString currentLanguage();
    static QString setLanguage(QString code);

    bool loadExistingLanguage(QString code);
    void loadAllTranslators();

    static QString translate(QString context, QString text, QString language);
    static QMap<QString, QString> multilingualTranslate(QString text, QString context);

    // The language saved in a settings file ("en_US" or "ru_RU"), else the one the system suggests.
    static QString AutoDetectLanguage(QString settingsPath);

private:
    LanguageContext();
    void registerFiles(const QList<QString>& paths);

    static LanguageContext* _instance;

    QMap<QString, QList<QString> > m_files;
    QString m_currentLanguage;
    QMap<QString, QList<QTranslator*> > m_translators;
    bool m_translatorsLoaded = false;
};
