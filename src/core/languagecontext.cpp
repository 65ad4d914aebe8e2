#include "core/languagecontext.h"

#include "core/fileutilities.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QTranslator>

LanguageContext* LanguageContext::_instance = nullptr;
bool LanguageContext::UseFilesInRootDir = true;

namespace {

// "Sigmora_ru-RU.qm" gives "ru-RU": the five characters before the suffix.
QString codeOfFile(const QString& path)
{
    return path.chopped(3).right(5);
}

QString askTranslators(const QList<QTranslator*>& translators, const QString& context, const QString& text)
{
    const QByteArray contextBytes = context.toUtf8();
    const QByteArray textBytes = text.toUtf8();
    for (QTranslator* translator : translators) {
        const QString answer = translator->translate(contextBytes.constData(), textBytes.constData(), nullptr, -1);
        if (!answer.isEmpty())
            return answer;
    }
    return QString();
}

} // namespace

LanguageContext::LanguageContext()
{
    registerFiles(FileUtilities::getFilesOfType(QStringLiteral(":"), QStringLiteral("qm"), true, true));
    if (UseFilesInRootDir && QCoreApplication::instance())
        registerFiles(FileUtilities::getFilesOfType(QCoreApplication::applicationDirPath(), QStringLiteral("qm"),
                                                    true, true));
}

void LanguageContext::registerFiles(const QList<QString>& paths)
{
    for (const QString& path : paths) {
        if (path.endsWith(QLatin1String(".qm")))
            m_files[codeOfFile(path)].append(path);
    }
}

LanguageContext* LanguageContext::Instance()
{
    if (!_instance)
        _instance = new LanguageContext();
    return _instance;
}

QList<QString> LanguageContext::availableLanguages()
{
    return Instance()->m_files.keys();
}

bool LanguageContext::hasLanguage(QString code)
{
    return Instance()->m_files.contains(code);
}

QString LanguageContext::systemLanguage()
{
    return QLocale::system().name().replace(QLatin1Char('-'), QLatin1Char('_'));
}

QString LanguageContext::currentLanguage()
{
    return Instance()->m_currentLanguage;
}

QString LanguageContext::setLanguage(QString code)
{
    LanguageContext* self = Instance();
    if (!self->m_files.contains(code)) {
        const QList<QString> available = availableLanguages();
        if (hasLanguage(systemLanguage()))
            code = systemLanguage();
        else if (hasLanguage(QStringLiteral("en-EN")))
            code = QStringLiteral("en-EN");
        else
            code = available.isEmpty() ? QString() : available.first();
    }
    if (self->m_files.contains(code))
        self->loadExistingLanguage(code);
    return self->m_currentLanguage;
}

bool LanguageContext::loadExistingLanguage(QString code)
{
    if (!m_files.contains(code))
        return false;
    for (const QString& path : m_files.value(code)) {
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(path))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
    m_currentLanguage = code;
    return true;
}

void LanguageContext::loadAllTranslators()
{
    if (m_translatorsLoaded)
        return;
    m_translatorsLoaded = true;
    for (auto it = m_files.cbegin(); it != m_files.cend(); ++it) {
        QList<QTranslator*>& list = m_translators[it.key()];
        for (const QString& path : it.value()) {
            auto* translator = new QTranslator(QCoreApplication::instance());
            if (translator->load(path))
                list.append(translator);
            else
                delete translator;
        }
    }
}

QString LanguageContext::translate(QString context, QString text, QString language)
{
    LanguageContext* self = Instance();
    self->loadAllTranslators();
    if (!self->m_translators.contains(language)) {
        // "en-US" falls back to the "en_US" files of the program variants.
        language.replace(QLatin1Char('-'), QLatin1Char('_'));
        if (!self->m_translators.contains(language))
            return text;
    }
    const QString answer = askTranslators(self->m_translators.value(language), context, text);
    return answer.isEmpty() ? text : answer;
}

QMap<QString, QString> LanguageContext::multilingualTranslate(QString text, QString context)
{
    LanguageContext* self = Instance();
    self->loadAllTranslators();
    QMap<QString, QString> result;
    const QByteArray contextBytes = context.toUtf8();
    const QByteArray textBytes = text.toUtf8();
    for (auto it = self->m_translators.cbegin(); it != self->m_translators.cend(); ++it) {
        // Several files of one language: the last that knows the text wins.
        for (QTranslator* translator : it.value()) {
            const QString answer = translator->translate(contextBytes.constData(), textBytes.constData(), nullptr, -1);
            if (!answer.isEmpty())
                result.insert(it.key(), answer);
        }
    }
    result.insert(QString(), text);
    return result;
}

QString LanguageContext::AutoDetectLanguage(QString settingsPath)
{
    QString language = systemLanguage().startsWith(QLatin1String("ru")) ? QStringLiteral("ru_RU")
                                                                         : QStringLiteral("en_US");
    QFile file(settingsPath);
    if (!settingsPath.isEmpty() && file.exists() && file.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromUtf8(file.readAll());
        if (text.contains(QLatin1String("<Language>en_US</Language>")))
            language = QStringLiteral("en_US");
        else if (text.contains(QLatin1String("<Language>ru_RU</Language>")))
            language = QStringLiteral("ru_RU");
    }
    return language;
}
