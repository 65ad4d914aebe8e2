/*
 * Checks the item classes of the stimulus scripts without any window: limits, change signals,
 * defaults, paths, lengths, descriptions and icons. The data-driven cases make an item from its
 * class name with VezuVedoItem::create and reach it by property name through setValue and
 * getValue, while the others build a class directly and use its typed setters. What create returns
 * is held in a unique_ptr, so the test frees it. No state is shared between the cases, and they
 * can run in any order.
 */
#include "stimulus/vezuvedoimagesequence.h"
#include "stimulus/vezuvedoitemtextorimage.h"
#include "stimulus/vezuvedotextsequence.h"
#include "stimulus/vezuvedovideoitem.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <limits>
#include <memory>

class TestItems : public QObject
{
    Q_OBJECT

private slots:
    void limitsClampBeforeTheComparison_data()
    {
        // The property stays a string and the values stay QVariant, so one test body serves number
        // limits of different classes.
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("given");
        QTest::addColumn<QVariant>("stored");
        // Rows with a limit go past one end of the range: 20000 is stored as 10000 and -3 as 0.
        // The two "free" rows expect the given number back unchanged, because a font size has no
        // such range.
        QTest::newRow("duration above") << "VezuVedoItem" << "Duration" << QVariant(20000.0) << QVariant(10000.0);
        QTest::newRow("duration below") << "VezuVedoItem" << "Duration" << QVariant(-3.0) << QVariant(0.0);
        QTest::newRow("delay before below") << "VezuVedoItemTextOrImage" << "DelayBefore" << QVariant(-1.0) << QVariant(0.0);
        QTest::newRow("delay after above") << "VezuVedoVideoItem" << "DelayAfter" << QVariant(5000.0) << QVariant(1000.0);
        QTest::newRow("repeats below") << "VezuVedoImageSequence" << "Repeats" << QVariant(0) << QVariant(1);
        QTest::newRow("repeats above") << "VezuVedoTextSequence" << "Repeats" << QVariant(500) << QVariant(100);
        QTest::newRow("font size free") << "VezuVedoItemTextOrImage" << "FontSize" << QVariant(1000.0) << QVariant(1000.0);
        QTest::newRow("sequence font size free") << "VezuVedoTextSequence" << "FontSize" << QVariant(2.0) << QVariant(2.0);
    }

    void limitsClampBeforeTheComparison()
    {
        QFETCH(QString, className);
        QFETCH(QString, property);
        QFETCH(QVariant, given);
        QFETCH(QVariant, stored);
        std::unique_ptr<VezuVedoItem> item(VezuVedoItem::create(className));
        QVERIFY(item);
        // setValue answers true for a value out of range as well, so the result tells nothing
        // about clamping; only reading the property back does.
        QVERIFY(item->setValue(property, given));
        QCOMPARE(item->getValue(property), stored);

        // The clamped value again is no change at all.
        QSignalSpy changed(item.get(), &AbstractSettings::propertyChanged);
        // The spy is made after the first assignment, so that change is not counted. Giving 20000
        // again must clamp to 10000 first and then find it equal to the stored value. Comparing
        // before clamping would see 20000 against 10000 and announce a change that never happened.
        QVERIFY(item->setValue(property, given));
        QVERIFY(item->setValue(property, stored));
        QCOMPARE(changed.count(), 0);
    }

    void aChangeIsAnnouncedOnceWithItsName()
    {
        VezuVedoItemTextOrImage card;
        QSignalSpy any(&card, &AbstractSettings::propertyChanged);
        QSignalSpy text(&card, &VezuVedoItemTextOrImage::changedText);
        card.setText("Relax");
        card.setText("Relax");
        QCOMPARE(any.count(), 1);
        // In at(0).at(0) the first index picks the emission and the second its argument: the
        // general signal carries the property's name, the signal of the property its new value.
        QCOMPARE(any.at(0).at(0).toString(), QString("Text"));
        QCOMPARE(text.count(), 1);
        QCOMPARE(text.at(0).at(0).toString(), QString("Relax"));

        // A font size that is no number would reach the painter as garbage.
        card.setFontSize(std::numeric_limits<double>::quiet_NaN());
        card.setFontSize(std::numeric_limits<double>::infinity());
        // The rows above show that 1000 and 2 pass as font sizes, so no clamping would catch these
        // two values. They have to be turned down, which leaves the default of 16.
        QCOMPARE(card.getFontSize(), 16.0);
    }

    void defaultsAndPropertyOrder_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QStringList>("names");
        const QStringList base{"Label", "Duration"};
        // The lists grow from the base class to the derived one, and the comparison is by
        // position. A property added or moved in a base class therefore shifts the expected order
        // of the classes built on it.
        const QStringList visual = base + QStringList{"DelayAfter", "DelayBefore", "BackgroundColor", "ImagePath",
                                                      "ImageFit", "ShowBackgroundOnDelay", "CanUserGoForward"};
        const QStringList sequence = visual + QStringList{"Shuffle", "Repeats"};
        QTest::newRow("plain") << "VezuVedoItem" << base;
        QTest::newRow("card") << "VezuVedoItemTextOrImage"
                              << visual + QStringList{"Text", "FontSize", "Alignment", "TextColor"};
        QTest::newRow("video") << "VezuVedoVideoItem" << visual + QStringList{"VideoPath"};
        QTest::newRow("images") << "VezuVedoImageSequence"
                                << sequence + QStringList{"Paths", "SequenceFit", "ItemLabelFormat"};
        QTest::newRow("texts") << "VezuVedoTextSequence"
                               << sequence + QStringList{"Texts", "FontSize", "Alignment", "TextColor"};
    }

    void defaultsAndPropertyOrder()
    {
        QFETCH(QString, className);
        QFETCH(QStringList, names);
        std::unique_ptr<VezuVedoItem> item(VezuVedoItem::create(className));
        QCOMPARE(item->getClassName(), className);
        QCOMPARE(item->getPropertiesNames(), names);
        // This holds for the plain item too, although its list has no background or image
        // properties.
        QVERIFY(item->isVisual());
        QCOMPARE(item->getDuration(), 5.0);
        QVERIFY(item->getLabel().isEmpty());
        // Each block runs only for classes that list the property, so one body checks the defaults
        // of all five rows.
        if (names.contains("BackgroundColor")) {
            QCOMPARE(item->getValue("BackgroundColor").value<QColor>(), QColor(0x333333));
            QCOMPARE(item->getValue("ImageFit").toInt(), int(VezuVedoItem::Cover));
            QCOMPARE(item->getValue("CanUserGoForward").toBool(), true);
            QCOMPARE(item->getValue("ShowBackgroundOnDelay").toBool(), false);
        }
        if (names.contains("Shuffle")) {
            QCOMPARE(item->getValue("Shuffle").toBool(), true);
            QCOMPARE(item->getValue("Repeats").toInt(), 1);
        }
        if (names.contains("TextColor")) {
            QCOMPARE(item->getValue("TextColor").value<QColor>(), QColor(Qt::white));
            QCOMPARE(item->getValue("FontSize").toDouble(), 16.0);
            QCOMPARE(item->getValue("Alignment").toInt(), int(Qt::AlignCenter));
        }

        // Resetting after changes comes back to the same defaults.
        const QVariantMap defaults = item->getQVariantMap();
        // The results are left unchecked on purpose of the shared body: Repeats exists only in the
        // two sequence classes, and the other three have nothing to set there.
        item->setValue("Duration", 12.5);
        item->setValue("Label", "x");
        item->setValue("Repeats", 7);
        item->loadDefaults();
        QCOMPARE(item->getQVariantMap(), defaults);
    }

    void alignmentValuesAreQtFlags()
    {
        // Each name stands for both directions, so a side alone also brings the centre of the
        // other axis: AlignLeft is 0x01 | 0x80 = 0x81. Equal numbers let a stored value be used as
        // Qt::Alignment without a translation table.
        QCOMPARE(int(VezuVedoItem::AlignCenter), int(Qt::AlignHCenter | Qt::AlignVCenter));
        QCOMPARE(int(VezuVedoItem::AlignLeft), int(Qt::AlignLeft | Qt::AlignVCenter));
        QCOMPARE(int(VezuVedoItem::AlignTopLeft), int(Qt::AlignTop | Qt::AlignLeft));
        QCOMPARE(int(VezuVedoItem::AlignTop), int(Qt::AlignTop | Qt::AlignHCenter));
        QCOMPARE(int(VezuVedoItem::AlignTopRight), int(Qt::AlignTop | Qt::AlignRight));
        QCOMPARE(int(VezuVedoItem::AlignRight), int(Qt::AlignRight | Qt::AlignVCenter));
        QCOMPARE(int(VezuVedoItem::AlignBottomRight), int(Qt::AlignBottom | Qt::AlignRight));
        QCOMPARE(int(VezuVedoItem::AlignBottom), int(Qt::AlignBottom | Qt::AlignHCenter));
        QCOMPARE(int(VezuVedoItem::AlignBottomLeft), int(Qt::AlignBottom | Qt::AlignLeft));
    }

    void imagePathsAreTrimmedLines()
    {
        VezuVedoImageSequence images;
        // Blank lines are dropped and the outer spaces cut, while the space inside "/a b" stays.
        images.setPaths("  /a b/one.png \n\n   /two.jpg  \n");
        QCOMPARE(images.sequence(), (QList<QString>{"/a b/one.png", "/two.jpg"}));
        QCOMPARE(images.count(), 2);

        // New files go behind the present ones and duplicates are kept, so 2 + 2 gives 4. The text
        // read back is the cleaned list joined by line breaks, not what was typed.
        images.addFiles({"/two.jpg", "/three.bmp"});
        QCOMPARE(images.getPaths(), QString("/a b/one.png\n/two.jpg\n/two.jpg\n/three.bmp"));
        QCOMPARE(images.count(), 4);
    }

    void sequenceLengthAndDescription()
    {
        VezuVedoImageSequence images;
        images.setPaths("a.png\nb.png\nc.png");
        images.setDuration(2);
        images.setDelayBefore(0.5);
        images.setDelayAfter(0.5);
        images.setRepeats(2);
        // Both delays count for every picture: (0.5 + 2 + 0.5) * 3 pictures * 2 repeats = 18
        // seconds.
        QCOMPARE(images.computedDurationSeconds(), 18.0);
        // Count and repeats, then the shuffle sign, which appears here because Shuffle is on by
        // default.
        QCOMPARE(images.autoDescription(), QString::fromUtf8("3x2, \u292D"));
        images.setShuffle(false);
        QCOMPARE(images.autoDescription(), QString("3x2"));

        VezuVedoTextSequence texts;
        // Texts come as a list and are not split from lines, so an empty text counts as an entry,
        // unlike an empty line among the paths.
        texts.setTexts({"", "second"});
        QCOMPARE(texts.count(), 2);
        QCOMPARE(texts.sequence(), (QList<QString>{"", "second"}));

        VezuVedoItemTextOrImage card;
        card.setDelayBefore(1);
        card.setDelayAfter(2);
        // 1 + 5 + 2, with the default duration of 5 in the middle.
        QCOMPARE(card.computedDurationSeconds(), 8.0);
        VezuVedoItem plain;
        QCOMPARE(plain.computedDurationSeconds(), 5.0);
    }

    void descriptions()
    {
        VezuVedoItemTextOrImage card;
        // The limit is 16 characters in all: 16 stay whole, while 17 are cut to 15 plus the
        // ellipsis.
        card.setText("exactly 16 chars");
        QCOMPARE(card.autoDescription(), QString("exactly 16 chars"));
        card.setText("seventeen chars!!");
        QCOMPARE(card.autoDescription(), QString("seventeen chars") + QChar(0x2026));

        QTemporaryDir dir;
        VezuVedoVideoItem video;
        video.setVideoPath(dir.filePath("clip.final.mp4"));
        // The path is set but no file is there yet, which leaves the description empty. Once the
        // file exists, even with no content, the name up to its first dot is shown, so
        // "clip.final.mp4" gives "clip".
        QCOMPARE(video.autoDescription(), QString());
        QFile file(video.getVideoPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QCOMPARE(video.autoDescription(), QString("clip"));

        VezuVedoItem plain;
        QCOMPARE(plain.autoDescription(), QString());
    }

    void iconsAndCreation()
    {
        const QMap<QString, QString> icons{
            {"VezuVedoItem", "stim-pack-plain"},
            {"VezuVedoItemTextOrImage", "stim-pack-text-or-image"},
            {"VezuVedoImageSequence", "stim-pack-image-sequence"},
            {"VezuVedoTextSequence", "stim-pack-text-sequence"},
            {"VezuVedoVideoItem", "stim-pack-video"},
        };
        // The equal sizes force a new class to get an entry here. A name missing from the map
        // would give an empty icon name and fail in the loop.
        QCOMPARE(VezuVedoItem::itemClassNames().size(), icons.size());
        for (const QString& name : VezuVedoItem::itemClassNames()) {
            std::unique_ptr<VezuVedoItem> item(VezuVedoItem::create(name));
            QCOMPARE(item->iconPath(), ":/resources/icons/stim-pack/" + icons.value(name) + ".svg");
        }
        // create also accepts this second name for the image sequence, and the item then reports
        // the usual class name.
        std::unique_ptr<VezuVedoItem> old(VezuVedoItem::create("VezuVedoItemImageSequence"));
        QCOMPARE(old->getClassName(), QString("VezuVedoImageSequence"));
        // Names are matched with their case, and an unknown or empty one gives null, so callers
        // have to check the result.
        QVERIFY(!VezuVedoItem::create("vezuvedoitem"));
        QVERIFY(!VezuVedoItem::create(""));
    }
};

QTEST_MAIN(TestItems)
#include "tst_items.moc"
