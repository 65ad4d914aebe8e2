/*
 * Builds, saves, loads and edits .stim scripts without a panel or player, and checks both the item
 * list in memory and the JSON on disk. Files go both ways: some are saved by VezuVedoScript and
 * read by Python, others are written by hand as raw bytes and loaded by VezuVedoScript. The
 * remaining tests cover the list itself, with its change signal and the ownership of items, and
 * what happens to old files when a script is saved under another name or cannot be saved.
 */
#include "skips.h"
#include "stimulus/vezuvedoimagesequence.h"
#include "testfolders.h"
#include "stimulus/vezuvedoitemtextorimage.h"
#include "stimulus/vezuvedoscript.h"
#include "stimulus/vezuvedotextsequence.h"
#include "stimulus/vezuvedovideoitem.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// One temporary folder serves all the tests, so each test, and each data row that writes a file,
// needs a file name of its own.
class TestScript : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // A failed QVERIFY marks the test as failed but returns only from this helper; the caller goes
    // on. The file is closed on return, so the bytes are on disk before a script loads them.
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A file that cannot be opened looks the same as an empty one.
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // What Python's json module finds in the file.
    static QJsonObject pythonRead(const QString& path)
    {
        // The items come back as lists of key and value pairs. A QJsonObject sorts its keys, so
        // the order in the file would be lost if they came as objects. A failed run gives an empty
        // object and its errors in the log.
        QProcess p;
        p.start(SIGMORA_PYTHON, {SIGMORA_TEST_SOURCE_DIR + QStringLiteral("/stimjson.py"), path});
        if (!p.waitForFinished(30000) || p.exitCode() != 0) {
            qWarning() << p.readAllStandardError();
            return {};
        }
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }

    static QStringList titles(const QList<VezuVedoItem*>& items)
    {
        QStringList list;
        for (VezuVedoItem* item : items)
            list << item->getLabel();
        return list;
    }

private slots:
    void defaultCardFileAsPythonReadsIt()
    {
        const QString path = dir.filePath("card.stim");
        VezuVedoScript script(path);
        // The file does not exist yet. The script then starts empty and takes its title from the
        // file name.
        QCOMPARE(script.title(), QString("card"));
        QCOMPARE(script.count(), 0);
        script.addItem(new VezuVedoItemTextOrImage());
        QVERIFY(script.save());

        const QJsonObject file = pythonRead(path);
        QCOMPARE(file.value("root_keys").toVariant().toStringList(), (QStringList{"Comment", "Items"}));
        QCOMPARE(file.value("comment").toString(), QString(""));
        const QJsonArray items = file.value("items").toArray();
        QCOMPARE(items.size(), 1);
        const QJsonArray pairs = items.at(0).toArray();
        // The pairs in file order, which is alphabetical. Properties at their default are written
        // too, so a changed default or a new property shows up here.
        const QList<QPair<QString, QJsonValue>> expected{
            {"Alignment", "AlignCenter"}, {"BackgroundColor", "#333333"}, {"CanUserGoForward", true},
            {"DelayAfter", 0},            {"DelayBefore", 0},             {"Duration", 5},
            {"FontSize", 16},             {"ImageFit", "Cover"},          {"ImagePath", ""},
            {"Label", ""},                {"ShowBackgroundOnDelay", false}, {"Text", ""},
            {"TextColor", "#ffffff"},     {"Type", "VezuVedoItemTextOrImage"},
        };
        // The sizes are compared first, or a surplus key at the end would escape the loop.
        QCOMPARE(pairs.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const QJsonArray pair = pairs.at(i).toArray();
            QCOMPARE(pair.at(0).toString(), expected.at(i).first);
            QCOMPARE(pair.at(1), expected.at(i).second);
        }
    }

    void everyClassComesBackAsSaved()
    {
        const QString path = dir.filePath("all.stim");
        {
            // The inner block destroys this script before the file is loaded again, so what is
            // checked later can only come from the disk.
            VezuVedoScript script(path);
            auto* plain = new VezuVedoItem();
            plain->setLabel("Rest");
            plain->setDuration(0);
            auto* card = new VezuVedoItemTextOrImage();
            // A line break and letters outside ASCII, to test both the escaping and the encoding.
            card->setText("Line one\nЛиния два");
            card->setAlignment(VezuVedoItem::AlignBottomLeft);
            card->setTextColor(QColor(0x102030));
            card->setBackgroundColor(QColor(0xabcdef));
            card->setImageFit(VezuVedoItem::Original);
            card->setShowBackgroundOnDelay(true);
            card->setCanUserGoForward(false);
            auto* images = new VezuVedoImageSequence();
            // The paths are one string with a line for each file, whereas the texts below are a
            // list.
            images->setPaths("/x/a.png\n/x/b.png");
            images->setSequenceFit(VezuVedoItem::Fill);
            images->setItemLabelFormat(VezuVedoImageSequence::Index);
            images->setShuffle(false);
            images->setRepeats(3);
            auto* texts = new VezuVedoTextSequence();
            // The empty entry and the outer spaces are content and have to survive, unlike those
            // in image paths.
            texts->setTexts({"hello", "", " there "});
            texts->setFontSize(42.5);
            auto* video = new VezuVedoVideoItem();
            video->setVideoPath("/v/clip.mp4");
            video->setDelayBefore(1.5);
            for (VezuVedoItem* item : QList<VezuVedoItem*>{plain, card, images, texts, video})
                script.addItem(item);
            QVERIFY(script.save());
        }

        const QJsonObject file = pythonRead(path);
        const QJsonArray items = file.value("items").toArray();
        QCOMPARE(items.size(), 5);
        // Searches the pairs of one item. A missing key gives an undefined value, which none of
        // the expected ones equals.
        const auto value = [&](int index, const QString& key) {
            for (const QJsonValue& pair : items.at(index).toArray()) {
                if (pair.toArray().at(0).toString() == key)
                    return pair.toArray().at(1);
            }
            return QJsonValue(QJsonValue::Undefined);
        };
        QCOMPARE(value(1, "Alignment"), QJsonValue("AlignBottomLeft"));
        QCOMPARE(value(1, "ImageFit"), QJsonValue("Original"));
        QCOMPARE(value(2, "ItemLabelFormat"), QJsonValue("Index"));
        QCOMPARE(value(2, "Paths"), QJsonValue("/x/a.png\n/x/b.png"));
        QCOMPARE(value(3, "Texts"), QJsonValue(QJsonArray{"hello", "", " there "}));
        QCOMPARE(value(4, "Type"), QJsonValue("VezuVedoVideoItem"));

        VezuVedoScript again(path);
        QCOMPARE(again.count(), 5);
        const QList<VezuVedoItem*> loaded = again.items();
        QCOMPARE(loaded.at(0)->getLabel(), QString("Rest"));
        QCOMPARE(loaded.at(0)->getDuration(), 0.0);
        // The cast succeeds only if the loader created the class named under "Type", not just a
        // plain item.
        auto* card = qobject_cast<VezuVedoItemTextOrImage*>(loaded.at(1));
        QVERIFY(card);
        QCOMPARE(card->getText(), QString("Line one\nЛиния два"));
        QCOMPARE(card->getAlignment(), VezuVedoItem::AlignBottomLeft);
        QCOMPARE(card->getTextColor(), QColor(0x102030));
        QCOMPARE(card->getBackgroundColor(), QColor(0xabcdef));
        QCOMPARE(card->getImageFit(), VezuVedoItem::Original);
        QVERIFY(card->getShowBackgroundOnDelay());
        QVERIFY(!card->getCanUserGoForward());
        auto* images = qobject_cast<VezuVedoImageSequence*>(loaded.at(2));
        QVERIFY(images);
        QCOMPARE(images->getSequenceFit(), VezuVedoItem::Fill);
        QCOMPARE(images->getItemLabelFormat(), VezuVedoImageSequence::Index);
        QVERIFY(!images->getShuffle());
        QCOMPARE(images->getRepeats(), 3);
        auto* texts = qobject_cast<VezuVedoTextSequence*>(loaded.at(3));
        QVERIFY(texts);
        QCOMPARE(texts->getTexts(), (QStringList{"hello", "", " there "}));
        QCOMPARE(texts->getFontSize(), 42.5);
        auto* video = qobject_cast<VezuVedoVideoItem*>(loaded.at(4));
        QVERIFY(video);
        QCOMPARE(video->getVideoPath(), QString("/v/clip.mp4"));
        QCOMPARE(video->getDelayBefore(), 1.5);

        // Written again, the file is the same bytes.
        const QByteArray before = read(path);
        // Loading and saving without an edit must not alter the file: no reordered keys, no
        // numbers written another way.
        QVERIFY(again.save());
        QCOMPARE(read(path), before);
    }

    void readingSkipsWhatItCannotUse()
    {
        const QString path = dir.filePath("mixed.stim");
        // Five entries, one usable: null, an unknown type, no type at all, and a null type are
        // passed over. The fourth has a type name that differs from the class,
        // VezuVedoItemImageSequence, and still loads as a VezuVedoImageSequence.
        write(path, "{\"Comment\": \"kept by nobody\", \"Items\": [\n"
            "            null,\n"
            "            {\"Type\": \"VezuVedoSlideshow\", \"Duration\": 3},\n"
            "            {\"Duration\": 4},\n"
            "            {\"Type\": \"VezuVedoItemImageSequence\", \"Paths\": \" /img/one.png \\n\"},\n"
            "            {\"Type\": null, \"Duration\": 2}\n"
            "        ]}");
        VezuVedoScript script(path);
        QCOMPARE(script.count(), 1);
        auto* images = qobject_cast<VezuVedoImageSequence*>(script.items().at(0));
        QVERIFY(images);
        // The spaces around the path are trimmed, and the blank line after the break gives no
        // second entry.
        QCOMPARE(images->sequence(), QList<QString>{"/img/one.png"});

        QVERIFY(script.save());
        // The comment read from the file is not kept; saving writes an empty one.
        QCOMPARE(pythonRead(path).value("comment").toString(), QString(""));
    }

    void valuesPassTheSetters()
    {
        const QString path = dir.filePath("limits.stim");
        // Values from a file are limited as they would be in code: the duration 99999 becomes
        // 10000 and the repeats 0 become 1. The unknown key is ignored, and the font size, which
        // is not given, keeps its default of 16.
        write(path, "{\"Items\": [{\"Type\": \"VezuVedoTextSequence\", \"Duration\": 99999, \"Repeats\": 0, \"Unknown\": 1}]}");
        VezuVedoScript script(path);
        QCOMPARE(script.count(), 1);
        auto* texts = qobject_cast<VezuVedoTextSequence*>(script.items().at(0));
        QCOMPARE(texts->getDuration(), 10000.0);
        QCOMPARE(texts->getRepeats(), 1);
        QCOMPARE(texts->getFontSize(), 16.0);
    }

    void damagedOrMissingFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("exists");
        // The result expected from reload(). It tells whether the file could be opened, not
        // whether its content made sense, so only the missing file gives false.
        QTest::addColumn<bool>("opened");
        QTest::newRow("missing") << QByteArray() << false << false;
        QTest::newRow("not json") << QByteArray("Items: [") << true << true;
        QTest::newRow("items not an array") << QByteArray("{\"Items\": {\"Type\": \"VezuVedoItem\"}}") << true << true;
        QTest::newRow("array root") << QByteArray("[{\"Type\": \"VezuVedoItem\"}]") << true << true;
        QTest::newRow("truncated") << QByteArray("{\"Items\": [{\"Type\": \"VezuVedoItem\", \"Dura") << true << true;
    }

    void damagedOrMissingFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        QFETCH(bool, opened);
        // The row's tag goes into the name with its spaces replaced: "not json" uses
        // damaged-not_json.stim. The row "missing" thus cannot meet a file left by another row.
        const QString path = dir.filePath(QString("damaged-%1.stim").arg(QTest::currentDataTag()).replace(' ', '_'));
        if (exists)
            write(path, content);
        VezuVedoScript script(path);
        // Damaged content gives an empty script, with no items saved from the part before the
        // damage.
        QCOMPARE(script.count(), 0);
        QCOMPARE(script.reload(), opened);
        QCOMPARE(script.title(), QFileInfo(path).completeBaseName());
    }

    void moving_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("order");
        QTest::newRow("first up") << 0 << -1 << -1 << "01234";
        // The target 1 + 10 is cut to the last index, 4, and the two items change places: 04231.
        // Shifting the items between them would give 02341 instead.
        QTest::newRow("beyond the end") << 1 << 10 << 4 << "04231";
        QTest::newRow("last down") << 4 << 1 << -1 << "01234";
        QTest::newRow("to the start") << 3 << -100 << 0 << "31204";
        QTest::newRow("one down") << 2 << 1 << 3 << "01324";
        // An index outside the list gives -1, as does a move whose limited target is the item's
        // own place.
        QTest::newRow("outside") << 5 << -1 << -1 << "01234";
        QTest::newRow("negative") << -1 << 1 << -1 << "01234";
    }

    void moving()
    {
        QFETCH(int, index);
        QFETCH(int, delta);
        QFETCH(int, result);
        QFETCH(QString, order);
        // No path is needed for a script that lives in memory only.
        VezuVedoScript script(QString(), nullptr);
        for (int i = 0; i < 5; ++i) {
            auto* item = new VezuVedoItem();
            item->setLabel(QString::number(i));
            script.addItem(item);
        }
        QSignalSpy changed(&script, &VezuVedoScript::itemsChanged);
        QCOMPARE(script.moveItemAt(index, delta), result);
        QCOMPARE(titles(script.items()).join(""), order);
        // A refused move must not announce a change.
        QCOMPARE(changed.count(), result < 0 ? 0 : 1);
    }

    void listChangesAndItemEdits()
    {
        VezuVedoScript script(QString(), nullptr);
        QSignalSpy changed(&script, &VezuVedoScript::itemsChanged);
        auto* a = new VezuVedoItem();
        auto* b = new VezuVedoItemTextOrImage();
        script.addItem(a);
        // Index 0 puts b in front of a. The null item after it is ignored and takes no place in
        // the list.
        script.addItem(b, 0);
        script.addItem(nullptr);
        QCOMPARE(script.items(), (QList<VezuVedoItem*>{b, a}));
        // Adding items does not emit itemsChanged, whereas edits, moves and removals do.
        QCOMPARE(changed.count(), 0);

        b->setText("one edit");
        // The script passes on the change of an item it holds.
        QCOMPARE(changed.count(), 1);

        // The index equal to the count is one past the end; it is refused without a signal.
        QVERIFY(!script.removeItemAt(script.count()));
        QCOMPARE(changed.count(), 1);
        QVERIFY(script.removeItemAt(0));
        QCOMPARE(changed.count(), 2);
        // A removed item is the caller's and no longer the script's business.
        b->setText("after");
        // The count stays at 2, so removal also cut the link between the item's changes and the
        // script.
        QCOMPARE(changed.count(), 2);
        delete b;

        // The plain item a is alone in the list and is enough to make the script visual; an empty
        // script is not.
        QVERIFY(script.isVisual());
        QVERIFY(script.removeItemAt(0));
        delete a;
        QVERIFY(!script.isVisual());
    }

    void savingUnderAnotherName()
    {
        const QString first = dir.filePath("a.b.stim");
        VezuVedoScript script(first);
        // Only the last suffix is cut off, so dots within a title survive.
        QCOMPARE(script.title(), QString("a.b"));
        script.addItem(new VezuVedoItem());
        // An empty name means the present path.
        QVERIFY(script.save(""));
        QCOMPARE(script.title(), QString("a.b"));
        QVERIFY(QFile::exists(first));

        const QString second = dir.filePath("renamed.stim");
        QVERIFY(script.save(second));
        // Saving under a new name is a move: once the new file is there the old one goes.
        QVERIFY(!QFile::exists(first));
        QVERIFY(QFile::exists(second));
        QCOMPARE(script.title(), QString("renamed"));
        QCOMPARE(script.path(), second);

        // Another spelling of the same file must not remove what was just written.
        const QString sameFile = QDir(dir.path()).filePath("./renamed.stim");
        // The path differs as text but means the same file. Were the two compared as plain
        // strings, the old path would count as another file and its removal would take the new
        // content along.
        QVERIFY(script.save(sameFile));
        QVERIFY(QFile::exists(second));
        QCOMPARE(VezuVedoScript(second).count(), 1);
    }

    void aFailedWriteChangesNothing()
    {
        const QString path = dir.filePath("kept.stim");
        VezuVedoScript script(path);
        script.addItem(new VezuVedoItem());
        QVERIFY(script.save());
        const QByteArray before = read(path);

        // The missing folder is not created. Path, title and the old file must stay as they were,
        // so that a later save() still goes to the old place.
        QVERIFY(!script.save(dir.filePath("no such folder/x.stim")));
        QCOMPARE(script.path(), path);
        QCOMPARE(script.title(), QString("kept"));
        QCOMPARE(read(path), before);

        // Its own file made unwritable: the old content stays whole.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        script.addItem(new VezuVedoItem());
        const bool saved = script.save();
        // Restored before any check, because a skip or a failed comparison leaves the function at
        // once. The other tests share this folder, and it could not be deleted at the end.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Root is not bound by permission bits, so the save succeeds there and there is no failure
        // to examine.
        if (saved)
            SIGMORA_SKIP_HERE("the folder stays writable here (running as root)");
        QCOMPARE(read(path), before);
    }
};

QTEST_MAIN(TestScript)
#include "tst_script.moc"
