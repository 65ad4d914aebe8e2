/*
 * Tests how ConnectionHelper handles two kinds of connection: plain ones added with <<, which it
 * cuts on clear() or destruction, and ones appended with their sender and receiver, which it
 * counts and forgets when one of those objects dies. The tests emit a signal and compare a hit
 * counter with the helper's own counts. A last test covers the default getValue() of
 * AbstractSettings.
 */
#include "core/abstractsettings.h"
#include "core/connectionhelper.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// A QObject with a signal declared in a source file needs the .moc include at the end.
class Emitter : public QObject
{
    Q_OBJECT
signals:
    void fired();
};

// Overrides just enough to be instantiated, with no descriptor and no storing, so getValue() has
// nothing but its default to return.
class MinimalSettings : public AbstractSettings
{
public:
    AbstractMetaDescriptor* metaDescriptor() override { return nullptr; }
    bool setValue(QString, QVariant) override { return false; }
};
}

class TestConnectionHelper : public QObject
{
    Q_OBJECT
private slots:
    void plainConnectionsEndWithClear()
    {
        Emitter e;
        int hits = 0;
        ConnectionHelper bag;
        // The lambda has no receiver object, so while the emitter lives only the bag's handle can
        // end this connection.
        bag << QObject::connect(&e, &Emitter::fired, [&] { ++hits; });
        emit e.fired();
        bag.clear();
        emit e.fired();
        QCOMPARE(hits, 1);
        bag.clear(); // twice is the same as once
        QCOMPARE(bag.count(), 0);
    }

    void destructorDisconnects()
    {
        Emitter e;
        int hits = 0;
        {
            ConnectionHelper bag;
            bag << QObject::connect(&e, &Emitter::fired, [&] { ++hits; });
        }
        // The emitter outlives the bag, so a connection left behind would raise hits to 1.
        emit e.fired();
        QCOMPARE(hits, 0);
    }

    void sharedObjectWatchedOnce()
    {
        Emitter sender;
        auto* a = new QObject;
        auto* b = new QObject;
        ConnectionHelper bag;
        int hits = 0;
        bag.append(QObject::connect(&sender, &Emitter::fired, a, [&] { ++hits; }), &sender, a);
        bag.append(QObject::connect(&sender, &Emitter::fired, b, [&] { ++hits; }), &sender, b);
        // Two connections name four ends, but the shared sender counts once: sender, a and b make
        // 3.
        QCOMPARE(bag.watchedCount(), 3);
        QCOMPARE(bag.objectConnectionCount(), 2);
        delete a;
        QCOMPARE(bag.objectConnectionCount(), 1);
        // Losing a takes one connection with it; the sender stays watched because b's connection
        // still names it.
        QCOMPARE(bag.watchedCount(), 2);
        emit sender.fired();
        QCOMPARE(hits, 1);
        delete b;
        QCOMPARE(bag.objectConnectionCount(), 0);
    }

    void sameObjectTwice()
    {
        auto* w = new Emitter;
        ConnectionHelper bag;
        // Sender and receiver are one object, so its deletion must remove a single record and a
        // single watch, not two.
        bag.append(QObject::connect(w, &Emitter::fired, w, [] {}), w, w);
        QCOMPARE(bag.watchedCount(), 1);
        QCOMPARE(bag.objectConnectionCount(), 1);
        delete w;
        QCOMPARE(bag.objectConnectionCount(), 0);
        QCOMPARE(bag.watchedCount(), 0);
    }

    void removeUnnamedObject()
    {
        QObject a, stranger;
        ConnectionHelper bag;
        // The empty handle shows that counting goes by the named objects, not by a live
        // connection.
        bag.append(QMetaObject::Connection(), &a, &a);
        bag.removeObjectConnections(&stranger);
        QCOMPARE(bag.watchedCount(), 1);
        QCOMPARE(bag.objectConnectionCount(), 1);
    }

    void clearKeepsObjectConnectionsDelivering()
    {
        Emitter sender;
        int hits = 0;
        auto* bag = new ConnectionHelper;
        auto* receiver = new QObject;
        bag->append(QObject::connect(&sender, &Emitter::fired, receiver, [&] { ++hits; }), &sender, receiver);
        // For connections with named objects clear() only drops the records; the signal still
        // arrives below, unlike with plain connections.
        bag->clear();
        QCOMPARE(bag->objectConnectionCount(), 0);
        emit sender.fired();
        QCOMPARE(hits, 1);
        delete bag;
        delete receiver; // must not reach the deleted bag
        // Qt itself ended the connection when the receiver died, so the count stays at 1.
        emit sender.fired();
        QCOMPARE(hits, 1);
    }

    void globalBag()
    {
        QCOMPARE(ConnectionHelper::Global(), ConnectionHelper::Global());
        QCOMPARE(ConnectionHelper::Global()->name(), QStringLiteral("Global"));
    }

    void defaultGetValue()
    {
        MinimalSettings s;
        // The given default comes back as a QVariant; without one the result is an invalid
        // QVariant, not a zero.
        QCOMPARE(s.getValue("anything", 5), QVariant(5));
        QVERIFY(!s.getValue("anything").isValid());
    }
};

QTEST_GUILESS_MAIN(TestConnectionHelper)
#include "tst_connectionhelper.moc"
