#pragma once

// Shared pieces of the editor tests: a settings file in a temporary folder and a reader of that
// file that does not go through our own settings code.

#include "editorsettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <memory>

struct EditorFixture
{
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<EditorSettings> settings;

    EditorFixture()
    {
        path = dir.filePath("Editor.xml");
        settings = std::make_unique<EditorSettings>(path, true);
        settings->reload();
        settings->metaDescriptor();
        settings->fillChoices();
    }

    AbstractMetaDescription* description(const QString& name) const
    {
        return settings->getPropertyByName(name);
    }

    // The text of one property element in the file on disk; a null text when the file or element is missing.
    QString onDisk(const QString& name) const
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        QXmlStreamReader xml(&file);
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == name) {
                const QString text = xml.readElementText();
                return text.isNull() ? QString("") : text;
            }
        }
        return QString();
    }
};
