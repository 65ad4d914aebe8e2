/*
 * Checks channels and the montages that list them, in memory alone. Channels are built from a text
 * line, from JSON or by setters and read back through getters and saved forms; montages of such
 * channels then show how positions, numbering, ownership and copying behave. The tests share no
 * objects, so they can run in any order.
 */
#include "dsp/abstractfilter.h"
#include "records/amplifierchannel.h"
#include "records/montage.h"

#include <QJsonArray>
#include <QTest>

class TestMontage : public QObject
{
    Q_OBJECT

    static Montage* threeChannels()
    {
        // The caller owns the result. Channels carry indexes 0 to 2 and names C0 to C2, so a test
        // can tell an index from a position counted from 1.
        auto* m = new Montage;
        const ChannelType types[] = {EEG, ECG, ECG};
        for (int i = 0; i < 3; i++) {
            auto* c = new AmplifierChannel(unsigned(i), 1, types[i]);
            c->setChannelName(QString("C%1").arg(i));
            m->push_back(c);
        }
        return m;
    }

private slots:
    void textLineRoundTrip()
    {
        // The closing newline is part of the form: makeTextView() must give back these exact
        // bytes.
        const QString line = "index=3;name=Fp1;type=EEG;g1=1;g2=2;scale=1;LPF=70;HPF=0.5;BSO=50\n";
        AmplifierChannel c(line);
        QCOMPARE(c.getIndex(), 3);
        QCOMPARE(c.getName(), QString("Fp1"));
        QCOMPARE(c.getGroup1(), 1u);
        QCOMPARE(c.getGroup2(), 2u);
        QCOMPARE(c.getLPF(), 70.f);
        QCOMPARE(c.getHPF(), 0.5f);
        QCOMPARE(c.getBSF(), 50.f);
        QCOMPARE(c.makeTextView(), line.toUtf8());

        // Without the three filter fields none of the line is taken, not even the fields that are
        // there: scale stays 1 rather than 5.
        AmplifierChannel shortLine("index=3;name=Fp1;type=ECG;g1=1;g2=2;scale=5");
        QCOMPARE(shortLine.getIndex(), 0);
        QCOMPARE(shortLine.getName(), QString());
        QCOMPARE(shortLine.getScale(), 1.f);

        // A name holding a place marker must come through unchanged, and a type outside the known
        // ones gives empty text, not a failure.
        AmplifierChannel odd;
        odd.setChannelName("100%1");
        odd.setChannelType(ChannelType(9));
        QCOMPARE(odd.getTextType(), QString());
        QVERIFY(odd.makeTextView().contains(";name=100%1;type=;g1="));
        QCOMPARE(odd.getTextValue(9), QString());
    }

    void typesAndColumns()
    {
        AmplifierChannel c;
        // Type names match by exact case. "TEMP" comes right after "Temp" has set 7, so the 0
        // shows that unknown text resets the type instead of keeping the last one.
        for (const auto& [text, type] : QList<QPair<QString, int>>{{"ecg", 0}, {"Ecg", 0}, {"ECG", 1}, {"Temp", 7},
                                                                    {"TEMP", 0}, {"Resp", 4}}) {
            c.setTextChannelType(text);
            QCOMPARE(int(c.getChannelType()), type);
        }
        // Columns are numbered differently for writing and reading: what is set at 6 is read at 7
        // and the reverse, and the name set at 1 is read at 2. The last value is too large for a
        // 32-bit int and gives index 0.
        c.setCurrentValue(6, "30");
        c.setCurrentValue(7, "3");
        c.setCurrentValue(1, "Cz");
        c.setCurrentValue(0, "99999999999");
        QCOMPARE(c.getTextValue(6), QString("3"));
        QCOMPARE(c.getTextValue(7), QString("30"));
        QCOMPARE(c.getTextValue(2), QString("Cz"));
        QCOMPARE(c.getTextValue(1), QString("Resp"));
        QCOMPARE(c.getIndex(), 0);
        QCOMPARE(c.getCurrentIndexHPF(), 0); // 3 is not a choice
    }

    void filterChoices()
    {
        AmplifierChannel c;
        // The current index is the place of the value in the list: 25 stands third, so 2. Choosing
        // 20, which is listed already, adds no entry.
        c.setLPF(25);
        QCOMPARE(c.getLPFValues(), QStringList({"0", "20", "25", "30", "40", "50", "60", "70"}));
        QCOMPARE(c.getCurrentIndexLPF(), 2);
        c.setLPF(20);
        QCOMPARE(c.getLPFValues().size(), 8);
        QCOMPARE(c.getCurrentIndexLPF(), 1);
        QCOMPARE(c.getHPFValues(), QStringList({"0", "0.5", "1", "2", "5", "10", "20", "50"}));
        c.setLPF(70);
        c.setHPF(0.5f);
        c.setBSF(50);
        QCOMPARE(c.getTextFilterView(), QString("HP:0.500000;LP:70.000000;BS:50.000000;"));
        c.setHPF(1);
        QCOMPARE(c.getTextFilterView(), QString("HP:1.000000;LP:70.000000;BS:50.000000;"));

        // A cutoff of 0 builds no filter, so the low-pass at 70 and the band-stop at 50 make two.
        // Filling again must replace them rather than add two more, and must also work after a
        // removal.
        AmplifierChannel::Filters& f = c.getFilterRef();
        f.HPF = 0;
        f.fillFilterList();
        QCOMPARE(f.filters.size(), 2);
        f.fillFilterList();
        QCOMPARE(f.filters.size(), 2);
        f.removeFilters();
        f.fillFilterList();
        QCOMPARE(f.filters.size(), 2);
        // a copy takes the values, not the built filters
        AmplifierChannel copy(&c);
        QCOMPARE(copy.getFilterRef().filters.size(), 0);
        QCOMPARE(copy.getLPF(), 70.f);
        QCOMPARE(copy.getFilterRef().LPFValues.size(), 8);
    }

    void jsonForms()
    {
        // Keys left out of the JSON read as 0, scale included, unlike the text form, where a
        // refused line leaves scale at 1.
        QJsonObject o{{"index", 4}, {"name", "O1"}, {"type", 2}, {"G1", 5}};
        AmplifierChannel c(o);
        QCOMPARE(c.getIndex(), 4);
        QCOMPARE(c.getScale(), 0.f);
        QCOMPARE(c.getLPF(), 0.f);
        QCOMPARE(int(c.getChannelType()), 2);
        QCOMPARE(AmplifierChannel(c.toJson()).toJson(), c.toJson());

        // The ending is added unless the name already has it in lower case, so "lab.XML" gets a
        // second one.
        for (const auto& [name, file] : QList<QPair<QString, QString>>{
                 {"Lab", "Lab.xml"}, {"Lab.xml", "Lab.xml"}, {"lab.XML", "lab.XML.xml"}}) {
            Montage m(QJsonObject{{"name", name}});
            QCOMPARE(m.getMontageFileName(), file);
        }
        std::unique_ptr<Montage> m(threeChannels());
        QJsonArray list;
        for (int i = 0; i < 3; i++)
            list.append(QJsonObject{{"name", QString("J%1").arg(i)}});
        // fromJson() adds to the channels already there: two and three make five.
        Montage two;
        two.push_back(new AmplifierChannel);
        two.push_back(new AmplifierChannel);
        two.fromJson(QJsonObject{{"chan_list", list}});
        QCOMPARE(two.size(), 5);
        const QJsonObject saved = m->toJson();
        QCOMPARE(saved["chan_list"].toArray().size(), 3);
        Montage back(saved);
        QCOMPARE(back.getChannelNames(), m->getChannelNames());
    }

    void montageOperations()
    {
        std::unique_ptr<Montage> m(threeChannels());
        // ECG channels are given by position counted from 1, not by their own index: here the
        // indexes are still 1 and 2, the result 2 and 3.
        QCOMPARE(m->getECGChannel(), QSet<int>({2, 3}));
        // Renumbers the channels from 1 in list order, so indexes 0, 1, 2 become 1, 2, 3.
        m->rebuildMontageChannelList();
        QCOMPARE((*m)[0]->getIndex(), 1);
        QCOMPARE((*m)[2]->getIndex(), 3);
        QCOMPARE((*m)[3], nullptr);
        QCOMPARE((*m)[-1], nullptr);
        m->removeChannel(-1);
        QCOMPARE(m->size(), 3);
        // The search minds case and returns the position from 0, not the channel's index, which is
        // 2 for C1 by now.
        QCOMPARE(m->getIndexByName("c1"), -1);
        QCOMPARE(m->getIndexByName("C1"), 1);

        // erase() takes the channel off the list without deleting it, so the pointer is fetched
        // first and freed here. It returns the channel that followed, or null after the last.
        AmplifierChannel* last = (*m)[2];
        QCOMPARE(m->erase(m->size() - 1), nullptr);
        delete last;
        AmplifierChannel* first = (*m)[0];
        AmplifierChannel* second = (*m)[1];
        QCOMPARE(m->erase(0), second);
        delete first;
        QCOMPARE(m->size(), 1);

        Montage freq;
        freq.push_back(new AmplifierChannel);
        freq.push_back(new AmplifierChannel);
        // The rate reaches the channels present at the call; one added later keeps its default of
        // 100.
        freq.setCurrentSampleFreq(250);
        freq.push_back(new AmplifierChannel);
        QCOMPARE(freq[0]->getFilterRef().samplingFrequency, 250.f);
        QCOMPARE(freq[2]->getFilterRef().samplingFrequency, 100.f);

        QList<ChannelData> data;
        std::unique_ptr<Montage> three(threeChannels());
        three->makeChannelDataList(data);
        QCOMPARE(data.size(), 3);
        QCOMPARE(data[2].name, QString("C2"));
        QCOMPARE(data[2].kind, qint16(-1));
        // The list starts with one channel and ends with three, so the copies replace its content.
        // They are separate objects that the caller must delete.
        QList<AmplifierChannel*> copies{new AmplifierChannel};
        three->copyChannels(copies);
        QCOMPARE(copies.size(), 3);
        QCOMPARE(copies[1]->getName(), QString("C1"));
        qDeleteAll(copies);

        // The move hands over all three channels and leaves the source empty but still usable.
        Montage moved(std::move(*three));
        QCOMPARE(moved.size(), 3);
        QCOMPARE(three->size(), 0);
        QCOMPARE(moved.getType(), 0);
    }

    void textListForm()
    {
        // makeNewListFromFile() takes the text itself, not a path. Each call replaces the list, so
        // empty text clears it; blank lines are skipped and the last line needs no newline.
        Montage m;
        m.push_back(new AmplifierChannel);
        m.makeNewListFromFile("");
        QCOMPARE(m.size(), 0);
        m.makeNewListFromFile("index=1;name=A;type=EEG;g1=0;g2=0;scale=1;LPF=0;HPF=0;BSO=0\n\n"
                              "index=2;name=B;type=ECG;g1=0;g2=0;scale=1;LPF=0;HPF=0;BSO=0");
        QCOMPARE(m.getChannelNames(), QStringList({"A", "B"}));
        QCOMPARE(m.getECGChannel(), QSet<int>{2});
        QCOMPARE(AmplifierChannel::st_GroupRange.size(), 137);
    }
};

QTEST_GUILESS_MAIN(TestMontage)
#include "tst_montage.moc"
