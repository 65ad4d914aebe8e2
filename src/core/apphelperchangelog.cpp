/*
 * Reduces a change log with tagged language sections to blocks of one language and renders them as
 * HTML or JSON. translatedChangeLogBlocks() finds and reads the file, passes its text to
 * changeLogBlocks() and keeps the result for the whole process. The HTML and JSON entry points
 * both draw on it, so the first successful read settles the text for both, and a path given later
 * has no effect.
 */
#include "core/apphelper.h"

#include "core/fileutilities.h"
#include "core/languagecontext.h"
#include "core/texthelper.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonObject>

namespace {

// Filled by the first change log that could be read; a language change shows after a restart.
QString s_reducedText;
// A flag of its own, since a log that was read may still reduce to an empty text.
bool s_cached = false;

} // namespace

QString AppHelper::translatedChangeLogPath()
{
    const QString resource = findInResources(QStringLiteral("ChangeLog.txt"));
    if (!resource.isEmpty())
        return resource;
    const QStringList files =
        FileUtilities::getFilesOfType(QCoreApplication::applicationDirPath(), QStringLiteral("txt"), false, true);
    const QString appName = QCoreApplication::applicationName();
    // Two passes, so that a file that also matches the application's name wins over other change
    // logs whatever the listing order.
    for (const QString& file : files) {
        if (file.contains(QLatin1String("ChangeLog"), Qt::CaseInsensitive) && file.contains(appName, Qt::CaseInsensitive))
            return file;
    }
    for (const QString& file : files) {
        if (file.contains(QLatin1String("ChangeLog"), Qt::CaseInsensitive))
            return file;
    }
    return QString();
}

QList<QString> AppHelper::changeLogBlocks(QString text, const QString& language)
{
    // A language containing "en" takes English, everything else Russian. A tag must equal a code
    // exactly, so a section tagged en-GB is dropped even in English.
    const QStringList codes = language.contains(QLatin1String("en"), Qt::CaseInsensitive)
        ? QStringList{"en-US", "en-EN", "en"}
        : QStringList{"ru-RU", "ru", "ru_RU"};

    qsizetype x = text.indexOf(QLatin1Char('<'));
    while (x >= 0) {
        const qsizetype z = text.indexOf(QLatin1Char('>'), x + 2);
        if (z < 0)
            break;
        const QString tag = text.mid(x + 1, z - x - 1);
        const QString closing = QStringLiteral("</") + tag + QLatin1Char('>');
        const qsizetype close = text.indexOf(closing, z + 1);
        if (close < 0) {
            // Without a closing tag this is ordinary text and stays; the search goes on behind its
            // '>'.
            x = text.indexOf(QLatin1Char('<'), z + 1);
            continue;
        }
        const QString section = text.mid(x, close + closing.size() - x);
        const QString content = text.mid(z + 1, close - z - 1);
        // A paired tag outside codes goes with its content, so bold or italic markup would lose
        // its text too. In English, an en section holding "Fixed" leaves "Fixed" and a ru section
        // leaves nothing.
        text.replace(section, codes.contains(tag) ? content.trimmed() : QString());
        // Back to the start, as positions have shifted and kept content may hold tags of its own.
        x = text.indexOf(QLatin1Char('<'));
    }
    // An empty line after a heading such as "1.2 (2024)" would split it from its changes, and both
    // renderers skip a block of one line.
    for (char d = '0'; d <= '9'; ++d)
        text.replace(QString(QLatin1Char(d)) + QStringLiteral(")\n\n"), QString(QLatin1Char(d)) + QStringLiteral(")\n"));
    return TextHelper::splitAndTrim(text, QStringLiteral("\n\n"));
}

QList<QString> AppHelper::translatedChangeLogBlocks(QString path)
{
    if (!s_cached) {
        if (path.isEmpty())
            path = translatedChangeLogPath();
        // Neither this return nor a failed open sets s_cached, so a later call tries again.
        if (path.isEmpty())
            return {};
        // QFile reads resources under ":/", not under the URL form.
        path.replace(QLatin1String("qrc:/"), QLatin1String(":/"));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QString text = QString::fromUtf8(file.readAll());
        const QList<QString> blocks = changeLogBlocks(text, LanguageContext::currentLanguage());
        s_reducedText = blocks.join(QStringLiteral("\n\n"));
        s_cached = true;
        return blocks;
    }
    return TextHelper::splitAndTrim(s_reducedText, QStringLiteral("\n\n"));
}

QString AppHelper::changeLogHtml(const QList<QString>& blocks)
{
    QString html = QStringLiteral("<style> .bull { padding-left: 2px; padding-right: 2px; font-weight: bold; } </style>");
    static const QStringList hidden{"[Android]", "[iOS]", "[Windows]", "[Linux]"};
    static const QStringList removed{"[Android]", "[Windows]", "[iOS]", "[macOS]"};
    for (const QString& block : blocks) {
        const QStringList lines = block.split(QLatin1Char('\n'));
        if (lines.size() < 2)
            continue;
        QString version = lines.first().trimmed();
        if (version.contains(QLatin1Char('(')) && version.contains(QLatin1Char(')'))) {
            // The inserted span has no ")" of its own, so the next replace touches only the
            // heading's.
            version.replace(QLatin1String("("), QLatin1String("<span style=\"color: #999; font-weight: normal\">("));
            version.replace(QLatin1String(")"), QLatin1String(")</span>"));
        }
        html += QStringLiteral("<b>") + version + QStringLiteral("</b>");
        html += QStringLiteral("<table cellspacing=\"6\">");
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QString line = lines.at(i).trimmed();
            if (line.isEmpty() || TextHelper::stringContainsListItem(line, hidden, Qt::CaseInsensitive))
                continue;
            // "- Faster start" gives the cells "-" and "Faster start"; a lone bullet gives an
            // empty second cell.
            QString item = line.mid(2).trimmed();
            item = TextHelper::replaceAll(item, removed, QString(), Qt::CaseInsensitive).trimmed();
            html += QStringLiteral("<tr><td class=\"bull\">") + line.at(0) + QStringLiteral("</td><td>") + item
                + QStringLiteral("</td></tr>");
        }
        html += QStringLiteral("</table><br><br><br>");
    }
    return html;
}

QJsonArray AppHelper::changeLogJson(const QList<QString>& blocks)
{
    QJsonArray result;
    for (const QString& block : blocks) {
        const QStringList lines = block.split(QLatin1Char('\n'));
        if (lines.size() < 2)
            continue;
        QJsonArray changes;
        // Bullets and platform tags stay in, unlike in changeLogHtml().
        for (qsizetype i = 1; i < lines.size(); ++i)
            changes.append(lines.at(i).trimmed());
        QJsonObject entry;
        entry.insert(QStringLiteral("version"), lines.first().trimmed());
        entry.insert(QStringLiteral("changes"), changes);
        result.append(entry);
    }
    return result;
}

QString AppHelper::translatedChangeLog(QString path)
{
    return changeLogHtml(translatedChangeLogBlocks(path));
}

QJsonArray AppHelper::translatedChangeLogJson(QString path)
{
    return changeLogJson(translatedChangeLogBlocks(path));
}
