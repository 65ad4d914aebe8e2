#pragma once

#include <QList>
#include <QLocale>
#include <QMap>
#include <QObject>
#include <QString>

class QTranslator;

// The application's translations by language code: the ".qm" files among the resources and
// beside the program, installed per language, and single texts translated into a named language.
class LanguageContext : public QObject
{
    Q_OBJECT
public:
    static bool UseFilesInRootDir;

    static LanguageContext* Instance();
    static QList<QString> availableLanguages();
    static bool hasLanguage(QString code);
    static QString systemLanguage();
    static QString currentLanguage();
    // The locale of the language shown, for dates and month names: the system's where it is of that language (or
    // none is set), else the language's own.
    static QLocale locale();
    static QString setLanguage(QString code);
    static QString translate(QString context, QString text, QString language);
    static QMap<QString, QString> multilingualTranslate(QString text, QString context);
    static QString AutoDetectLanguage(QString settingsFilePath);
    // The code in a ".qm" file name: the five characters before ".qm".
    static QString codeOfFile(const QString& path);

    bool loadExistingLanguage(QString code);
    void loadAllTranslators();
    QMap<QString, QList<QString>> files() const { return m_files; }

private:
    LanguageContext();
    void registerFiles(const QString& folder);

    QMap<QString, QList<QString>> m_files;
    QString m_currentLanguage;
    QMap<QString, QList<QTranslator*>> m_translators;
};
