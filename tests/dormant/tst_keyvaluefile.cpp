/*
 * Checks a map of text keys and values that is kept in memory and can be loaded from and saved to
 * an XML file of items. Saved files are read back by an outside XPath tool as well as by a second
 * KeyValueFile, so a mistake shared by its reader and writer would still show. Other tests follow
 * which calls send signals and which write the file, how lookups treat letter case, and what
 * survives damaged input or a failed save.
 */
#include "dormant/keyvaluefile.h"

#include "dormanttestutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using dormanttest::xpath;

class TestKeyValueFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // The slots share one temporary folder, so each test needs file names that no other one uses.
    QString path(const QString& name) const { return m_dir.filePath(name); }

    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Returns empty bytes when the file cannot be opened, without failing the test.
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    // The file lists the items in key order with trimmed values, as an XML reader of others sees it.
    void savedFileAsXmllintReadsIt()
    {
        const QString file = path("map.xml");
        // The second argument asks for loading at once, the third for saving after changes. Both
        // are off, so the file comes from save() alone.
        KeyValueFile kv(file, false, false);
        // The pairs are given out of order, and one key contains & and <, which must be escaped to
        // keep the XML well-formed.
        kv.setMap({{"b", " x "}, {"a", "1"}, {"c & <d>", "Привет"}});
        QVERIFY(kv.save());
        QVERIFY(read(file).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        QCOMPARE(xpath(file, "count(/items/item)"), QStringLiteral("3"));
        QCOMPARE(xpath(file, "string(/items/item[1]/key)"), QStringLiteral("a"));
        QCOMPARE(xpath(file, "string(/items/item[2]/value)"), QStringLiteral("x"));
        QCOMPARE(xpath(file, "string(/items/item[3]/key)"), QStringLiteral("c & <d>"));
        QCOMPARE(xpath(file, "string(/items/item[3]/value)"), QStringLiteral("Привет"));
        // Three items with one key and one value each make six elements, so nothing else is
        // written into an item.
        QCOMPARE(xpath(file, "count(/items/item/*)"), QStringLiteral("6"));

        KeyValueFile back(file, true, false);
        QCOMPARE(back.map(), (QMap<QString, QString>{{"a", "1"}, {"b", "x"}, {"c & <d>", "Привет"}}));
        // In memory the value keeps its spaces; only the file trims them.
        QCOMPARE(kv.getValue("b"), QStringLiteral(" x "));
    }

    void changeSignals()
    {
        KeyValueFile kv(QString(), false, false);
        QStringList heard;
        connect(&kv, &KeyValueFile::valueChanged, this, [&](QString key) { heard << "value " + key; });
        connect(&kv, &KeyValueFile::itemsChanged, this, [&] { heard << "items"; });
        kv.setValue("k", "1");
        kv.setValue("k", "2");
        kv.setMap({{"x", "y"}});
        kv.removeKey("absent");
        // Setting k announces the key both times, when it is new and when its value changes.
        // Replacing the map announces no single key, so x does not appear.
        QCOMPARE(heard, (QStringList{"value k", "items", "value k", "items"}));
    }

    // Without autosave only the removal of a present key writes the file.
    void whatWritesTheFile()
    {
        const QString file = path("writes.xml");
        KeyValueFile kv(file, false, false);
        kv.setValue("a", "1");
        kv.removeKey("b");
        QVERIFY(!QFileInfo::exists(file));
        // Autosave is off, so setting the file name does not write anything either.
        kv.setFilename(file, true);
        QVERIFY(!QFileInfo::exists(file));
        kv.removeKey("a");
        QVERIFY(QFileInfo::exists(file));
        // Removing the last key leaves a well-formed file with no items, not an empty or deleted
        // file.
        QCOMPARE(xpath(file, "count(/items/item)"), QStringLiteral("0"));

        const QString autosaved = path("autosaved.xml");
        KeyValueFile saving(autosaved, false, true);
        saving.setValue("k", "v");
        QCOMPARE(xpath(autosaved, "string(/items/item/value)"), QStringLiteral("v"));
        const QString renamed = path("renamed.xml");
        // With autosave on, the new name is used at once: the present data is written there
        // without any change of a value.
        saving.setFilename(renamed, true);
        QCOMPARE(xpath(renamed, "string(/items/item/key)"), QStringLiteral("k"));
    }

    void lookups()
    {
        KeyValueFile kv(QString(), false, false);
        kv.setMap({{"Alpha", "1"}, {"beta", "2"}});
        // Starts as true, so the check below shows that a failed lookup sets the flag to false.
        // The null result differs from an empty stored value.
        bool found = true;
        QVERIFY(kv.getValue("gamma", &found).isNull());
        QVERIFY(!found);
        QCOMPARE(kv.getValue("beta", &found), QStringLiteral("2"));
        QVERIFY(found);
        QCOMPARE(kv.indexOfKey("beta"), 1);
        QCOMPARE(kv.indexOfKey("BETA"), -1);

        QVERIFY(!kv.containsKey("alpha"));
        QVERIFY(kv.containsKeyCaseInsensitive("alpha"));
        QCOMPARE(kv.getValueCaseInsensitive("ALPHA", &found), QStringLiteral("1"));
        // The existing key is found whatever its case and keeps its spelling; only the value
        // changes.
        kv.setValueCaseInsensitive("alpha", "changed");
        QCOMPARE(kv.keys(), (QList<QString>{"Alpha", "beta"}));
        QCOMPARE(kv.getValue("Alpha"), QStringLiteral("changed"));
        kv.setValueCaseInsensitive("Gamma", "3");
        // No key matched, so Gamma was added as written. Capitals sort before small letters, which
        // puts it ahead of beta.
        QCOMPARE(kv.keys(), (QList<QString>{"Alpha", "Gamma", "beta"}));
    }

    // Files of other writers: odd orders and elements, a broken end; what could be read stays.
    void readingToleratesOtherWriters()
    {
        const QString file = path("other.xml");
        // A value is stored under the key read before it in the same item. In the first item the
        // key comes too late, so orphan lands under the empty key. Of two values the last one
        // stays. The note between key and value makes k2 lose its value, and the unfinished value
        // of k4 is not stored.
        write(file, "<items>"
                    "<item><value>orphan</value><key>late</key></item>"
                    "<item><key>k1</key><value>one</value><value>uno</value></item>"
                    "<item><key>k2</key><note>x</note><value>lost</value></item>"
                    "<item><key>k3</key><value>three</value></item>"
                    "<item><key>k4</key><value>fo");
        KeyValueFile kv(QString(), false, false);
        kv.setValue("kept", "yes");
        QSignalSpy loaded(&kv, &KeyValueFile::loaded);
        QSignalSpy items(&kv, &KeyValueFile::itemsChanged);
        kv.setFilename(file, false);
        // Has to be announced before the call that logs it. The test also fails if the message
        // does not come.
        QTest::ignoreMessage(QtWarningMsg, "Key-value file read up to a fault: \"Premature end of document.\"");
        kv.reload();
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(items.count(), 0);
        // Loading adds to the map and does not replace it, so the entry set beforehand is still
        // there.
        QCOMPARE(kv.map(), (QMap<QString, QString>{{"", "orphan"}, {"k1", "uno"}, {"k3", "three"}, {"kept", "yes"}}));

        KeyValueFile missing(path("none.xml"), true, false);
        QVERIFY(missing.keys().isEmpty());
    }

    // A file that cannot be written whole is reported, and the one in place is left as it was: here the
    // process may write no file past 512 bytes, as on a full disk.
    void failedSaveKeepsTheOldFile()
    {
        KeyValueFile kv(QString(), false, false);
        kv.setValue("a", "1");
        // Missing folders are not created, and the call reports failure. The save() below fails
        // because no file name has been set.
        QVERIFY(!kv.saveAs(path("no/such/folder/x.xml")));
        QVERIFY(!kv.save());

        const QString file = path("kept.xml");
        QVERIFY(kv.saveAs(file));
        const QByteArray before = read(file);
        // 4000 characters go far beyond the limit of 512 bytes, so the write must break off
        // partway.
        kv.setValue("b", QString(4000, QLatin1Char('v')));
        bool saved = true;
        {
            // The limit holds for the whole process, so it is confined to this block and ends
            // before the test reads files or reports.
            sigmoratest::FileSizeLimit full(512);
            saved = kv.saveAs(file);
        }
        QVERIFY(!saved);
        QCOMPARE(read(file), before);
        // The pattern also matches names that begin with kept.xml, so a partly written file left
        // beside it under such a name would be found.
        QCOMPARE(QDir(m_dir.path()).entryList({"kept.xml*"}, QDir::Files | QDir::Hidden), QStringList{"kept.xml"});
    }
};

QTEST_GUILESS_MAIN(TestKeyValueFile)
#include "tst_keyvaluefile.moc"
