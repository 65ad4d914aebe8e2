/*
 * Collects the .qm files of the resources and the application folder, grouped by a language code
 * cut from the file name, and serves translations from them in two ways. setLanguage() installs
 * the translators of one language in the application. translate() and multilingualTranslate()
 * instead ask a separate set covering all codes, which is loaded on the first such call and never
 * installed. Both rest on the file list that the constructor builds once.
 */
#include "core/languagecontext.h"

#include "core/fileutilities.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QTranslator>

// Read only in the constructor, so a change has effect only before the first Instance() call.
bool LanguageContext::UseFilesInRootDir = true;

namespace {

LanguageContext* _instance = nullptr;

} // namespace

LanguageContext::LanguageContext()
    : QObject(nullptr)
{
    // ":" is the root of the Qt resources. They are registered first, so their files precede those
    // of the application folder in each code's list.
    registerFiles(QStringLiteral(":"));
    if (UseFilesInRootDir && QCoreApplication::instance())
        registerFiles(QCoreApplication::applicationDirPath());
}

void LanguageContext::registerFiles(const QString& folder)
{
    const QStringList paths = FileUtilities::getFilesOfType(folder, QStringLiteral("qm"), true, true);
    for (const QString& path : paths)
        m_files[codeOfFile(path)].append(path);
}

QString LanguageContext::codeOfFile(const QString& path)
{
    // Relies on names that end in a five-character code and ".qm": "app_ru_RU.qm" gives "ru_RU.qm"
    // and then "ru_RU".
    return path.right(8).left(5);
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

QLocale LanguageContext::locale()
{
    const QString code = currentLanguage();
    // The code stays empty until a language has been loaded.
    if (code.isEmpty())
        return QLocale::system();
    const QLocale language(QString(code).replace(QLatin1Char('-'), QLatin1Char('_')));
    // The system's own where it speaks the same language, so that its country's ways stay.
    return QLocale::system().language() == language.language() ? QLocale::system() : language;
}

// Falls back from the requested code to the system's, then "en-EN", then the first code in key
// order. The result is the language now current, which may differ from the one asked for.
QString LanguageContext::setLanguage(QString code)
{
    LanguageContext* context = Instance();
    if (!hasLanguage(code)) {
        const QList<QString> available = availableLanguages();
        if (hasLanguage(systemLanguage()))
            code = systemLanguage();
        else if (hasLanguage(QStringLiteral("en-EN")))
            code = QStringLiteral("en-EN");
        else
            code = available.value(0);
    }
    if (hasLanguage(code))
        context->loadExistingLanguage(code);
    return context->m_currentLanguage;
}

bool LanguageContext::loadExistingLanguage(QString code)
{
    if (!m_files.contains(code))
        return false;
    // Qt asks the translator installed last first, so for the same code a text in the application
    // folder's file wins over one in the resources.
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
    if (!m_translators.isEmpty())
        return;
    for (auto it = m_files.cbegin(); it != m_files.cend(); ++it) {
        // The entry is created even if none of its files load, so the code counts as known and
        // translate() answers with the source text.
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
    LanguageContext* registry = Instance();
    registry->loadAllTranslators();
    const QByteArray ctx = context.toLocal8Bit();
    const QByteArray source = text.toLocal8Bit();
    // The first translator with a non-empty answer decides; without one the source text is
    // returned.
    auto ask = [&](const QString& code) {
        for (QTranslator* translator : registry->m_translators.value(code)) {
            const QString answer = translator->translate(ctx.constData(), source.constData(), nullptr, -1);
            if (!answer.isEmpty())
                return answer;
        }
        return text;
    };
    if (registry->m_translators.contains(language))
        return ask(language);
    // The exact code is tried first, then its underscore form, so "ru-RU" finds files registered
    // as "ru_RU".
    const QString underscored = QString(language).replace(QLatin1Char('-'), QLatin1Char('_'));
    if (registry->m_translators.contains(underscored))
        return ask(underscored);
    return text;
}

QMap<QString, QString> LanguageContext::multilingualTranslate(QString text, QString context)
{
    LanguageContext* registry = Instance();
    registry->loadAllTranslators();
    const QByteArray ctx = context.toLocal8Bit();
    const QByteArray source = text.toLocal8Bit();
    QMap<QString, QString> result;
    for (auto it = registry->m_translators.cbegin(); it != registry->m_translators.cend(); ++it) {
        QString answer;
        for (QTranslator* translator : it.value()) {
            const QString candidate = translator->translate(ctx.constData(), source.constData(), nullptr, -1);
            // Later files replace earlier answers, so the last non-empty one is kept.
            if (!candidate.isEmpty())
                answer = candidate;
        }
        // Languages without a translation are left out of the map instead of repeating the source
        // text.
        if (!answer.isEmpty())
            result.insert(it.key(), answer);
    }
    // The source text itself is stored under the empty key.
    result.insert(QString(), text);
    return result;
}

// Needs neither the instance nor any .qm file, so it can run before UseFilesInRootDir is set. A
// missing or unreadable settings file, or one naming another language, leaves the choice made from
// the system: Russian for "ru" locales, otherwise English.
QString LanguageContext::AutoDetectLanguage(QString settingsFilePath)
{
    QString result = systemLanguage().startsWith(QLatin1String("ru")) ? QStringLiteral("ru_RU") : QStringLiteral("en_US");
    QFile file(settingsFilePath);
    if (file.exists() && file.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromUtf8(file.readAll());
        // A plain text search, not XML parsing: the element must match exactly, without spaces or
        // attributes.
        if (text.contains(QLatin1String("<Language>en_US</Language>")))
            result = QStringLiteral("en_US");
        else if (text.contains(QLatin1String("<Language>ru_RU</Language>")))
            result = QStringLiteral("ru_RU");
    }
    return result;
}
