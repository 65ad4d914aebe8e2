/*
 * Checks the XML a MontageList writes, how forgiving its reader is, and how channels are reordered
 * and removed. The first test pins the written text exactly, so a change in attribute order or in
 * what is left out breaks it. The second saves a list, reads it back, then overwrites the same
 * file with untidy XML and reads that. The third needs no file of its own and follows the channel
 * order through moves and removals, out-of-range ones included.
 */
#include "records/montagelist.h"
#include "recordtestutil.h"

#include <QTemporaryDir>
#include <QTest>

using namespace recordtest;

class TestMontageList : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void writtenXml()
    {
        MontageList list;
        MontageChannel a;
        a.name = "A";
        list.addChannel(a);
        // The written line shows the argument order: name, G1 0, G2 3, LP 40, HP 2, BS 50, scale
        // 2, visualScale 0.5, offset 10. Channel A keeps its defaults and shows which attributes
        // are then left out, G2 and scale among them.
        MontageChannel b("Fp1-Fp2", 0, 3, 40, 2, 50, 2, 0.5, 10);
        b.color = "#ff0000";
        b.filterType = 2;
        list.addChannel(b);
        QCOMPARE(list.saveAsString(),
                 QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<Montage>\n"
                         "    <Channel name=\"A\" G1=\"-1\" LP=\"0\" HP=\"0\" BS=\"0\"/>\n"
                         "    <Channel name=\"Fp1-Fp2\" G1=\"0\" G2=\"3\" LP=\"40\" HP=\"2\" BS=\"50\" "
                         "color=\"#ff0000\" offset=\"10\" scale=\"2\" visualScale=\"0.5\" FT=\"2\"/>\n"
                         "</Montage>\n"));
        // The frequency attribute appears once a frequency is set; the text above has a bare
        // Montage tag.
        list.setFrequency(250);
        QVERIFY(list.saveAsString().contains("<Montage frequency=\"250\">"));
    }

    void roundTripAndTolerantReading()
    {
        const QString p = m_dir.filePath("m.xml");
        MontageList list;
        list.setTitle("not written");
        list.setFrequency(500);
        MontageChannel c("Cz", 2, -1, 30, 0.5, 60, 1.5, 1, -3);
        // Neither lpfOrder nor bsf2 is stored in the file, so they come back as the defaults 4 and
        // 0, as the title comes back empty.
        c.lpfOrder = 8;
        c.bsf2 = 100;
        list.addChannel(c);
        list.save(p);
        QCOMPARE(list.path(), p);
        MontageList back(p);
        QCOMPARE(back.frequency(), 500.f);
        QCOMPARE(back.title(), QString());
        QCOMPARE(back.channels().size(), 1);
        const MontageChannel r = back.channels()[0];
        QCOMPARE(r.name, QString("Cz"));
        QCOMPARE(r.g1, 2);
        QCOMPARE(r.g2, -1);
        QCOMPARE(r.lpf, 30.0);
        QCOMPARE(r.scale, 1.5);
        QCOMPARE(r.offset, -3.0);
        QCOMPARE(r.lpfOrder, 4);
        QCOMPARE(r.bsf2, 0.0);
        // Reloading adds the file's channels to those already held, so one channel becomes two.
        back.reload();
        QCOMPARE(back.channels().size(), 2);

        // Tag and attribute names match in any case, and LPF is taken for LP. The count of 2 fits
        // the channels with an empty or missing name being skipped, and the tag broken off at the
        // end does not discard what was read before it. A G1 that is no number reads as 0, not as
        // the -1 of an unset one.
        QVERIFY(writeFile(p, "<montage TITLE=\"Lab\" Frequency=\"128\"><channel NAME=\"Cz\" LPF=\"30\" "
                             "VisualScale=\"2\" g1=\"x\"/><Channel name=\"\"/><Channel LP=\"1\"/>"
                             "<Channel name=\"ok\"/><broken"));
        std::unique_ptr<MontageList> fresh(MontageList::read(p, nullptr));
        QVERIFY(fresh);
        QCOMPARE(fresh->title(), QString("Lab"));
        QCOMPARE(fresh->frequency(), 128.f);
        QCOMPARE(fresh->channels().size(), 2);
        QCOMPARE(fresh->channels()[0].lpf, 30.0);
        QCOMPARE(fresh->channels()[0].visualScale, 2.0);
        QCOMPARE(fresh->channels()[0].g1, 0);
        QCOMPARE(fresh->path(), QString());

        QCOMPARE(MontageList::read(m_dir.filePath("missing.xml"), nullptr), nullptr);
        // With false as the second argument the constructor does not load, although the file
        // exists.
        MontageList lazy(p, false);
        QCOMPARE(lazy.channels().size(), 0);
    }

    void editing()
    {
        MontageList list;
        for (const char* n : {"a", "b", "c"}) {
            MontageChannel c;
            c.name = n;
            list.addChannel(c);
        }
        const auto names = [&] {
            QStringList out;
            for (const auto& c : list.channels())
                out << c.name;
            return out.join("");
        };
        // The second argument is a direction, not a target index: above 0 moves down, 0 moves up.
        // Were it an index, moving 2 to 1 would give "acb"; instead c is already last and nothing
        // changes. Likewise a cannot go up from the top.
        list.moveChannel(0, -1);
        list.moveChannel(2, 1);
        QCOMPARE(names(), QString("abc"));
        list.moveChannel(0, 1);
        QCOMPARE(names(), QString("bac"));
        list.moveChannel(1, 0);
        QCOMPARE(names(), QString("abc"));
        // Indexes just outside 0 to 2 are ignored, so the one real removal takes out b.
        list.removeChannel(-1);
        list.removeChannel(3);
        list.removeChannel(1);
        QCOMPARE(names(), QString("ac"));
        // This folder cannot exist, so the test merely asks that a save that cannot succeed
        // returns without a crash.
        list.saveAs("/proc/none/x.xml");
    }
};

QTEST_GUILESS_MAIN(TestMontageList)
#include "tst_montagelist.moc"
