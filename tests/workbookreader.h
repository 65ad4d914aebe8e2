/*
 * Reads an .xlsx file back into plain Qt containers by running the unzip command for each part and
 * streaming the XML. readWorkbook first has the whole archive tested, then follows relationship
 * ids from the workbook part to the sheet files, loads the shared strings, and only then parses
 * the sheets, whose cells refer to those strings by index. Problems end up as text in
 * Workbook::error, so callers check that it is empty before relying on the rest.
 */
#pragma once

// A workbook as Info-ZIP's unzip and an XML parser see it, independent of the writer.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

struct SheetCell
{
    QString type; // the "t" attribute: empty or "n" for numbers, "s" shared text, "b" boolean, "str" inline
    QString value;
    QString text; // shared strings resolved
};

struct Workbook
{
    QStringList sheetNames;
    int activeTab = 0;
    QList<QMap<QString, SheetCell>> sheets; // by reference such as "B3"
    QList<QMap<int, double>> widths;        // 1-based column → width
    QString error;
};

// Returns the entry's bytes from unzip's standard output, or an empty array if unzip can't start,
// exits non-zero or runs past 30 seconds. A missing entry therefore looks the same as an empty
// one.
inline QByteArray unzipEntry(const QString& archive, const QString& entry)
{
    QProcess unzip;
    unzip.start("unzip", {"-p", archive, entry});
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0)
        return {};
    return unzip.readAllStandardOutput();
}

inline bool zipIsSound(const QString& archive)
{
    QProcess unzip;
    unzip.start("unzip", {"-tq", archive});
    return unzip.waitForFinished(30000) && unzip.exitCode() == 0;
}

inline Workbook readWorkbook(const QString& path)
{
    Workbook book;
    if (!zipIsSound(path)) {
        book.error = "not a sound ZIP archive";
        return book;
    }
    QMap<QString, QString> targets;
    {
        QXmlStreamReader xml(unzipEntry(path, "xl/_rels/workbook.xml.rels"));
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"Relationship")
                targets[xml.attributes().value("Id").toString()] = xml.attributes().value("Target").toString();
        }
    }
    QStringList sheetFiles;
    {
        QXmlStreamReader xml(unzipEntry(path, "xl/workbook.xml"));
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"sheet") {
                book.sheetNames << xml.attributes().value("name").toString();
                const auto attributes = xml.attributes();
                // Matches on the local name, so r:id is found whatever its namespace prefix, while
                // sheetId is not. An r:id of rId1 whose target is worksheets/sheet1.xml gives
                // xl/worksheets/sheet1.xml.
                for (const auto& attribute : attributes) {
                    if (attribute.name() == u"id")
                        sheetFiles << "xl/" + targets.value(attribute.value().toString());
                }
            } else if (xml.name() == u"workbookView" && xml.attributes().hasAttribute("activeTab")) {
                book.activeTab = xml.attributes().value("activeTab").toInt();
            }
        }
        if (xml.hasError())
            book.error = "workbook.xml: " + xml.errorString();
    }
    QStringList shared;
    {
        const QByteArray bytes = unzipEntry(path, "xl/sharedStrings.xml");
        QXmlStreamReader xml(bytes);
        QString current;
        // One si may split its text over several t runs, which are joined. An empty si still adds
        // an entry, since cells count positions in this list.
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"si")
                current.clear();
            else if (xml.isStartElement() && xml.name() == u"t")
                current += xml.readElementText();
            else if (xml.isEndElement() && xml.name() == u"si")
                shared << current;
        }
        // A workbook without shared strings is valid, yet parsing empty input reports a premature
        // end, so that case is let through.
        if (xml.hasError() && !bytes.isEmpty())
            book.error = "sharedStrings.xml: " + xml.errorString();
    }
    for (const QString& file : sheetFiles) {
        QMap<QString, SheetCell> cells;
        QMap<int, double> widths;
        QXmlStreamReader xml(unzipEntry(path, file));
        QString reference;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"col") {
                const int min = xml.attributes().value("min").toInt();
                const int max = xml.attributes().value("max").toInt();
                // One col element can span columns: min 2, max 4 sets the same width for 2, 3 and
                // 4.
                for (int c = min; c <= max; ++c)
                    widths[c] = xml.attributes().value("width").toDouble();
            } else if (xml.name() == u"c") {
                reference = xml.attributes().value("r").toString();
                cells[reference].type = xml.attributes().value("t").toString();
            } else if (xml.name() == u"v") {
                SheetCell& cell = cells[reference];
                cell.value = xml.readElementText();
                // For type s the value is a zero-based index: 3 picks the fourth shared string,
                // and an index out of range gives empty text.
                cell.text = cell.type == "s" ? shared.value(cell.value.toInt()) : cell.value;
            }
        }
        if (xml.hasError())
            book.error = file + ": " + xml.errorString();
        // Appended even after a parse error, so both lists stay in step with sheetFiles.
        book.sheets << cells;
        book.widths << widths;
    }
    if (book.sheets.isEmpty() && book.error.isEmpty())
        book.error = "no sheets";
    return book;
}
