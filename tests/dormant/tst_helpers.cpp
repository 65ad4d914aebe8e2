/*
 * Tests several independent Qt helpers: a binder that copies properties between objects, a trigger
 * that switches when a full window of values lies on one side of a threshold, a cache of scaled
 * images, a relay for key events and a digest helper. Holder provides the properties for the
 * binder tests, and signals are caught with spies or written to a list so that their order can be
 * checked. Digests are compared with the output of command line tools. The keyboard relay is one
 * shared instance, while the other helpers are created afresh in each test.
 */
#include "dormant/cryptographichelper.h"
#include "dormant/eventtriggerhelper.h"
#include "dormant/globalkeyboard.h"
#include "dormant/imageutilities.h"
#include "dormant/namedimagecache.h"
#include "dormant/propertybinder.h"

#include "dormanttestutil.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

// A property holder whose setter announces every write, equal or not: only the binder's equality test
// can end an exchange between two of them.
class Holder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(int silent READ silent WRITE setSilent)

public:
    int value() const { return m_value; }
    void setValue(int value)
    {
        ++writes;
        m_value = value;
        emit valueChanged();
    }
    QString text() const { return m_text; }
    void setText(QString text)
    {
        m_text = std::move(text);
        emit textChanged();
    }
    int silent() const { return m_silent; }
    // Announces nothing, and the property has no NOTIFY signal, so a binder can copy its value but
    // cannot learn of a change.
    void setSilent(int value) { m_silent = value; }

    // Q_INVOKABLE lets the binder find the method by its signature text "describe()" through the
    // meta-object.
    Q_INVOKABLE QString describe() const { return m_text + QLatin1Char('=') + QString::number(m_value); }

    // Counts calls of setValue() alone, so that a test can tell a copy that was made from one that
    // was left out.
    int writes = 0;

signals:
    void valueChanged();
    void textChanged();

private:
    int m_value = 0;
    QString m_text;
    int m_silent = 0;
};

class TestHelpers : public QObject
{
    Q_OBJECT

private slots:
    void twoWayEndsAfterOneCopyEachWay()
    {
        Holder a, b;
        a.setValue(5);
        PropertyBinder binder;
        QVERIFY(binder.bind(&a, &b, "value", "value", PropertyBinder::TwoWay));
        QCOMPARE(b.value(), 5);
        // Binding has already copied 5 into b, so the counters start again from zero here.
        b.writes = a.writes = 0;
        b.setValue(7);
        QCOMPARE(a.value(), 7);
        // b's own write, a's copy, and no copy back: the values are equal by then.
        QCOMPARE(b.writes, 1);
        QCOMPARE(a.writes, 1);
        a.setValue(9);
        QCOMPARE(b.value(), 9);
    }

    void oneWayAndOneTime()
    {
        Holder a, b;
        PropertyBinder binder;
        a.setValue(1);
        QVERIFY(binder.bind(&a, &b, "value", "value", PropertyBinder::OneWay));
        b.setValue(2);
        QCOMPARE(a.value(), 1);
        a.setValue(3);
        QCOMPARE(b.value(), 3);

        // Copies the value once and then stops listening, so the 4 set next does not arrive.
        QVERIFY(binder.bind(&a, &b, "value", "value", PropertyBinder::OneTime));
        a.setValue(4);
        QCOMPARE(b.value(), 3);

        // Binding again replaced the earlier binding.
        QVERIFY(binder.bind(&a, &b, "silent", "value", PropertyBinder::TwoWay));
        // b drops from 3 to 0, the value of a.silent: binding copies at once from the first object
        // to the second, even when the first cannot announce changes.
        QCOMPARE(b.value(), 0);
        QVERIFY(!binder.bind(&a, &b, "value", "missing", PropertyBinder::TwoWay));
        QVERIFY(!binder.bind(nullptr, &b, "value", "value", PropertyBinder::TwoWay));
        // None of the bindings made before may still listen to a.value, and neither may the two
        // refused ones; otherwise b would become 8.
        a.setValue(8);
        QCOMPARE(b.value(), 0);
    }

    void destroyedSideEndsTheBinding()
    {
        Holder target;
        PropertyBinder binder;
        {
            // The inner block destroys the source while the binder and the target live on.
            Holder source;
            source.setValue(6);
            QVERIFY(binder.bind(&source, &target, "value", "value", PropertyBinder::TwoWay));
            QCOMPARE(target.value(), 6);
        }
        // In a two-way binding this write would be copied back to the source, which no longer
        // exists; it must go through without touching it.
        target.setValue(1);
        QCOMPARE(target.value(), 1);
    }

    void methodBinding()
    {
        Holder source, target;
        source.setText("a");
        PropertyBinder binder;
        QSignalSpy targetChanged(&target, &Holder::textChanged);
        // A change of any listed property calls the method again and writes its result to the
        // target. The unknown name "missing" is passed over because others in the list exist; an
        // empty list is refused, as unknownMethod() shows.
        QVERIFY(binder.bind(&source, &target, {"value", "text", "missing"}, "describe()", "text"));
        QCOMPARE(target.text(), QStringLiteral("a=0"));
        source.setValue(2);
        QCOMPARE(target.text(), QStringLiteral("a=2"));
        source.setText("b");
        QCOMPARE(target.text(), QStringLiteral("b=2"));
        // Holder announces every write of its text, yet nothing was heard after three of them: the
        // binder keeps the target's signals blocked while it writes.
        QCOMPARE(targetChanged.count(), 0);
    }

    // An unknown method binds nothing: a later change of the source reaches no target.
    void unknownMethod()
    {
        Holder source, target;
        target.setText("before");
        PropertyBinder binder;
        QVERIFY(!binder.bind(&source, &target, {"text"}, "nothing()", "text"));
        source.setText("after");
        QCOMPARE(target.text(), QStringLiteral("before"));
        QVERIFY(!binder.bind(&source, &target, {}, "describe()", "text"));
        QVERIFY(!binder.bind(&source, &target, {"text"}, "describe()", "missing"));
    }

    // Threshold 5, window 3, range 0..10.
    void triggerWithHysteresis()
    {
        EventTriggerHelper trigger(5, 3, 0, 10);
        QStringList heard;
        connect(&trigger, &EventTriggerHelper::triggerChanged, this,
                [&](bool on) { heard << (on ? "changed on" : "changed off"); });
        connect(&trigger, &EventTriggerHelper::triggered, this, [&] { heard << "on"; });
        connect(&trigger, &EventTriggerHelper::untriggered, this, [&] { heard << "off"; });
        // With no values yet, none lies below the threshold, so the result is already 1. It does
        // not mean that the trigger is on: that takes a full window, here three values.
        QCOMPARE(trigger.triggerResult(), 1);
        QVERIFY(!trigger.addValue(6));
        QVERIFY(!trigger.addValue(7));
        QVERIFY(heard.isEmpty());
        QVERIFY(trigger.addValue(8));
        QCOMPARE(heard, (QStringList{"changed on", "on"}));
        // The window is now 7, 8, 4. One low value is not enough to switch off.
        QVERIFY(trigger.addValue(4));
        QVERIFY(trigger.addValue(9));
        // The window 8, 4, 9 has values on both sides, which gives 0 and leaves the state as it
        // is.
        QCOMPARE(trigger.triggerResult(), 0);
        QVERIFY(trigger.addValue(1));
        QVERIFY(trigger.addValue(2));
        // Only now are all three values, 1, 2 and 3, below 5. The average had already fallen under
        // 5 with 4, 9, 1, but the trigger does not go by averages.
        QVERIFY(!trigger.addValue(3));
        QCOMPARE(heard, (QStringList{"changed on", "on", "changed off", "off"}));
        QCOMPARE(trigger.triggerResult(), -1);

        heard.clear();
        trigger.clear();
        // The trigger was already off, yet clear() announces it again.
        QCOMPARE(heard, (QStringList{"changed off", "off"}));
        QVERIFY(trigger.values().isEmpty());
    }

    void triggerClampsAndResizes()
    {
        EventTriggerHelper trigger(5, 1, 0, 10);
        // A value equal to the threshold counts as reaching it. With a window of one, each value
        // decides at once.
        QVERIFY(trigger.addValue(5));
        QVERIFY(!trigger.addValue(4.99));
        trigger.addValue(100);
        QCOMPARE(trigger.values(), QList<double>{10});
        // The lower limit now lies above the upper one of 10. The upper one prevails, so 3 is
        // stored as 10.
        trigger.setValueMin(20);
        trigger.addValue(3);
        QCOMPARE(trigger.values(), QList<double>{10});

        // A smaller window is cut at the next value.
        EventTriggerHelper window(5, 4, 0, 10);
        for (double v : {1.0, 2.0, 3.0})
            window.addValue(v);
        window.setAccumulatorSize(2);
        QCOMPARE(window.values().size(), 3);
        window.addValue(6);
        QCOMPARE(window.values(), (QList<double>{3, 6}));
        // A size of 0 works like 1: the newest value is kept, and 7 alone is enough to switch on.
        window.setAccumulatorSize(0);
        window.addValue(7);
        QCOMPARE(window.values(), QList<double>{7});
        QVERIFY(window.isTriggered());

        QSignalSpy untriggered(&window, &EventTriggerHelper::untriggered);
        window.setIsTriggered(false);
        window.setIsTriggered(false);
        // The setter announces each call, even the second one, which changes nothing. The stored
        // values are not touched.
        QCOMPARE(untriggered.count(), 2);
        QCOMPARE(window.values(), QList<double>{7});
    }

    void imageCache()
    {
        NamedImageCache cache;
        QImage original = ImageUtilities::cleanImage(200, 100, Qt::blue);
        cache.setOriginalImage("pic", original);
        const QImageQPixmap scaled = cache.getImageAndPixmap("pic", QSize(100, 100));
        // The record keeps the size that was asked for, 100x100, while the picture inside keeps
        // its 2:1 shape and becomes 100x50.
        QCOMPARE(scaled.size, QSize(100, 100));
        QCOMPARE(scaled.pixmap.size(), QSize(100, 50));
        QCOMPARE(scaled.image.size(), QSize(100, 50));
        // The original counts as a record too, so one scaled size makes two.
        QCOMPARE(cache.records("pic").size(), 2);
        // Asked again: the same record, no new scaling.
        QCOMPARE(cache.getPixmap("pic", QSize(100, 100)).cacheKey(), scaled.pixmap.cacheKey());
        QCOMPARE(cache.records("pic").size(), 2);
        // A size with a zero side gives the original, and so does the original's own size. Neither
        // adds a record.
        QCOMPARE(cache.getImage("pic", QSize(0, 50)).size(), QSize(200, 100));
        QCOMPARE(cache.getImage("pic", QSize(200, 100)).size(), QSize(200, 100));
        QCOMPARE(cache.records("pic").size(), 2);

        QPixmap replacement(10, 20);
        replacement.fill(Qt::red);
        cache.setOriginalPixmap("pic", replacement);
        // A new original drops the scaled versions of the old one, which would otherwise still
        // show the blue picture.
        QCOMPARE(cache.records("pic").size(), 1);
        QCOMPARE(cache.getImage("pic", QSize(4, 4)).size(), QSize(2, 4));

        QPixmap empty;
        // A null pixmap removes the name altogether. Later requests get an empty record, whose
        // size is the default -1x-1.
        cache.setOriginalPixmap("pic", empty);
        QVERIFY(cache.records("pic").isEmpty());
        QCOMPARE(cache.getImageAndPixmap("pic", QSize(5, 5)).size, QSize(-1, -1));
        QVERIFY(cache.getImage("unknown", QSize()).isNull());
    }

    void cleanImage()
    {
        QVERIFY(ImageUtilities::cleanImage(0, 10, Qt::red, QImage::Format_ARGB32).isNull());
        QVERIFY(ImageUtilities::cleanImage(10, 0, Qt::red, QImage::Format_ARGB32).isNull());
        const QImage image = ImageUtilities::cleanImage(2, 2, Qt::red, QImage::Format_ARGB32);
        QCOMPARE(image.format(), QImage::Format_ARGB32);
        QCOMPARE(image.size(), QSize(2, 2));
        // QImage does not initialise its memory, so a missing fill would show up as arbitrary
        // pixels.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                QCOMPARE(image.pixel(x, y), qRgba(255, 0, 0, 255));
    }

    void keyboardRelay()
    {
        // The static emit functions send through the shared instance, so that is the object to
        // listen to.
        QSignalSpy pressed(GlobalKeyboard::Instance(), &GlobalKeyboard::keyPressed);
        QSignalSpy released(GlobalKeyboard::Instance(), &GlobalKeyboard::keyReleased);
        GlobalKeyboard::emitKeyPressed(Qt::Key_A);
        GlobalKeyboard::emitKeyReleased(Qt::Key_B);
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(pressed.first().first().value<Qt::Key>(), Qt::Key_A);
        QCOMPARE(released.first().first().value<Qt::Key>(), Qt::Key_B);
        GlobalKeyboard::Install();
        // Neither Install() nor setInstalled(true) takes effect here, but the relay of emitted
        // keys above works without it.
        QVERIFY(!GlobalKeyboard::IsInstalled());
        QVERIFY(!GlobalKeyboard::Instance()->setInstalled(true));
        QCOMPARE(GlobalKeyboard::Instance(), GlobalKeyboard::Instance());
    }

    // Against coreutils' digests of the same bytes.
    void digestsAsCoreutilsGiveThem_data()
    {
        QTest::addColumn<int>("algorithm");
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("text");
        QTest::newRow("md5 abc") << int(QCryptographicHash::Md5) << "md5sum" << "abc";
        QTest::newRow("sha256 empty") << int(QCryptographicHash::Sha256) << "sha256sum" << "";
        // The text goes to the tool as UTF-8, so the digests agree only if the helper hashes the
        // UTF-8 bytes as well. Plain ASCII text could not show a difference.
        QTest::newRow("sha256 Cyrillic") << int(QCryptographicHash::Sha256) << "sha256sum" << "Привет, мир";
        QTest::newRow("sha1 text") << int(QCryptographicHash::Sha1) << "sha1sum" << "Sigmora";
        QTest::newRow("sha512 text") << int(QCryptographicHash::Sha512) << "sha512sum" << "abc";
    }

    void digestsAsCoreutilsGiveThem()
    {
        QFETCH(int, algorithm);
        QFETCH(QString, tool);
        QFETCH(QString, text);
        const QByteArray line = dormanttest::run(tool, {}, text.toUtf8());
        QVERIFY(!line.isEmpty());
        // The tool prints the digest in lower-case hex, then spaces and a file mark. Cutting at
        // the first space leaves the digest, and the comparison with the helper's text is
        // case-sensitive.
        const QString expected = QString::fromLatin1(line.left(line.indexOf(' ')));
        CryptographicHelper helper;
        QCOMPARE(helper.encrypt(QCryptographicHash::Algorithm(algorithm), text), expected);
    }

    void digestOfTheStoredText()
    {
        const QByteArray emptyMd5 = dormanttest::run("md5sum", {}, {});
        CryptographicHelper helper;
        // No text has been set, so the digest is that of empty input. An MD5 digest has 16 bytes,
        // hence 32 hex digits.
        QCOMPARE(helper.encryptLatin(QCryptographicHash::Md5), QString::fromLatin1(emptyMd5.left(32)));
        helper.reset();
        QCOMPARE(helper.encrypt(QCryptographicHash::Md5), QString::fromLatin1(emptyMd5.left(32)));
    }
};

// Pixmaps need a GUI application object, so this test uses the full main and not the guiless one.
QTEST_MAIN(TestHelpers)
#include "tst_helpers.moc"
