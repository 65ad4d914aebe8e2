#include "core/clock.h"
#include "core/globalconsole.h"
#include "live/edfread.h"
#include "plots/signalgraphic.h"
#include "records/othercases.h"
#include "review/ui/offlinesignalgraphic.h"
#include "shell/shelltestmain.h"
#include "studio/sigmoramodel.h"
#include "viewer/ui/pageviewrecord.h"
#include "viewertestutil.h"
#include "widgets/npushbutton.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

// Files of other writers in the record viewer: signals at several rates drawn on their own times, records with
// gaps shown at their onsets with the gaps empty, and every annotation listed and drawn, checked against numpy's
// interpolation and the format's scaling (othercases.py).
class TestOtherRecords : public QObject
{
    Q_OBJECT

private:
    SigmoraModel* m_model = nullptr;
    ViewerPrompts* m_prompts = nullptr;
    SteppedClock m_clock;
    QTemporaryDir m_dir;
    QJsonObject m_cases;
    std::unique_ptr<PageViewRecord> m_page;

    QString file(const QString& name) const { return m_dir.filePath(m_cases[name].toObject()["file"].toString()); }
    PageViewRecord* open(const QString& name)
    {
        m_page = std::make_unique<PageViewRecord>(file(name));
        m_page->setClock(&m_clock);
        m_page->resize(1280, 800);
        m_page->load();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return m_page.get();
    }
    // The 12 s window the view shows from `seconds` on, drawn now.
    OfflineSignalGraphic* viewAt(PageViewRecord* page, double seconds)
    {
        page->setPos(seconds, true);
        OfflineSignalGraphic* view = page->signalViews().first();
        view->graphic()->setVisibleSeconds(12, true);
        view->redrawData();
        return view;
    }
    // What the file info dialog shows, every label's text.
    QString fileInfo(PageViewRecord* page, const QString& name) { return fileInfoOf(page, file(name)); }
    QString fileInfoOf(PageViewRecord* page, const QString& path)
    {
        QStringList shown;
        m_prompts->onDialog = [&shown](QDialog* dialog) {
            for (QLabel* label : dialog->findChildren<QLabel*>())
                shown << label->text();
            return 0;
        };
        page->showFileInfo(path);
        m_prompts->onDialog = {};
        return shown.join("\n");
    }

private slots:
    void initTestCase()
    {
        m_model = new SigmoraModel();
        m_model->load(false);
        m_prompts = new ViewerPrompts();
        StudioPrompts::setInstance(m_prompts);
        QString error;
        m_cases = othercases::write(m_dir.path(), {"mixed", "gaps", "half_gaps", "stamps", "hypnogram"}, &error);
        QVERIFY2(!m_cases.isEmpty(), qPrintable(error));
    }
    void cleanupTestCase()
    {
        m_page.reset();
        StudioPrompts::setInstance(nullptr);
    }

    // 1 to 512 Hz: every signal is drawn at 512 samples a second from its own samples, to the file's end.
    void ratesOfTheirOwn()
    {
        PageViewRecord* page = open("mixed");
        const QJsonObject axis = m_cases["mixed"].toObject()["axis"].toObject();
        OfflineSignalGraphic* view = viewAt(page, 0);
        QCOMPARE(view->samplingRate(), 512.0);
        QCOMPARE(view->durationSeconds(), 10);
        QCOMPARE(page->durationSeconds(), 10.0);
        for (auto it = page->sourceButtons().cbegin(); it != page->sourceButtons().cend(); ++it)
            QVERIFY2(it.key()->toolTip().startsWith("512 Hz"), qPrintable(it.key()->toolTip()));
        const QList<QList<float>> shown = view->viewedData();
        QCOMPARE(shown.size(), 4);
        for (int c = 0; c < 4; ++c) {
            const QList<double> cubic = othercases::numbers(axis["cubic"].toArray()[c]);
            QVERIFY(shown[c].size() > 512);
            QVERIFY2(othercases::worstNegated(cubic.mid(0, shown[c].size()), shown[c]) < 1e-3, qPrintable(QString::number(c)));
        }
        // the last window reaches the last sample but one, as for any record
        view = viewAt(page, 9);
        for (const QList<float>& channel : view->viewedData())
            QCOMPARE(channel.size(), 511);

        const QString info = fileInfo(page, "mixed");
        QVERIFY2(info.contains("1, 8, 256, 512 Hz"), qPrintable(info));
        QVERIFY(info.contains("SpO2 (1 Hz), EEG Fp1 (512 Hz), EEG O2 (256 Hz), Resp (8 Hz)"));
        QVERIFY(info.contains("00:10.000 (10 s)"));
    }

    // An EDF+D: records at 0..9, 15..24 and 31..39 s; the axis runs to 40 s and the gaps have no trace.
    void gapsStayEmpty()
    {
        PageViewRecord* page = open("gaps");
        QCOMPARE(page->durationSeconds(), 40.0);
        OfflineSignalGraphic* view = viewAt(page, 8);
        QCOMPARE(view->positionSeconds(), 8.0);
        const QJsonArray physical = m_cases["gaps"].toObject()["physical"].toArray();
        const QList<QList<float>> shown = view->viewedData();
        QCOMPARE(shown.size(), 25);
        QVERIFY(shown[0].size() >= 8 * 128);
        for (int c : {0, 24}) {
            const QList<double> own = othercases::numbers(physical[c]);
            // 8..10 s: records 8 and 9; 10..15 s: nothing; from 15 s: record 10 on
            QList<double> want = own.mid(8 * 128, 2 * 128);
            want += QList<double>(5 * 128, std::numeric_limits<double>::quiet_NaN());
            want += own.mid(10 * 128, shown[c].size() - want.size());
            QVERIFY2(othercases::worstNegated(want, shown[c]) < 1e-3, qPrintable(QString::number(c)));
        }
        // the annotations at their times, also past the 29 s the records hold end to end
        QCOMPARE(page->annotations().keys(), (QList<qint64>{500, 15250, 31500}));
        const QString info = fileInfo(page, "gaps");
        QVERIFY2(info.contains("00:40.000 (40 s)"), qPrintable(info));
        QVERIFY(info.contains(">Gaps</td><td>2: 00:10–00:15, 00:25–00:31<"));

        // named in capitals, as the recorder names it: the same page, not an empty one
        QVERIFY(QFile::copy(file("gaps"), m_dir.filePath("CLINIC.EDF")));
        m_page = std::make_unique<PageViewRecord>(m_dir.filePath("CLINIC.EDF"));
        m_page->load();
        QCOMPARE(m_page->durationSeconds(), 40.0);
        view = viewAt(m_page.get(), 15);
        QCOMPARE(view->path(), m_dir.filePath("CLINIC.EDF"));
        QCOMPARE(view->viewedData().size(), 25);
        QVERIFY(!std::isnan(view->viewedData().at(0).value(0, std::numeric_limits<float>::quiet_NaN())));
    }

    // A sleep scorer's file of stages alone: its view says it holds no signals, where an empty plot said
    // nothing, and the stages are listed; a view of signals says no such thing.
    void annotationsWithoutSignals()
    {
        PageViewRecord* page = open("hypnogram");
        OfflineSignalGraphic* view = page->signalViews().first();
        QVERIFY(view->channelNames().isEmpty());
        QVERIFY(view->noticeLabel()->isVisibleTo(view));
        QCOMPARE(view->noticeLabel()->text(), QString("The file holds no signals, only annotations."));
        QStringList stages;
        for (const QJsonValue& a : m_cases["hypnogram"].toObject()["annotations"].toArray())
            stages << a.toArray()[2].toString();
        QCOMPARE(page->annotations().values(), stages);

        view = open("mixed")->signalViews().first();
        QVERIFY(!view->noticeLabel()->isVisibleTo(view));
    }

    // 42 signals in records of 1 s at 0, 1, 4.5, 5.5 and 6.5 s: the info gives the duration to the last record's
    // end and the gap as precisely as the onsets, and every one of its rows is within reach at the size the
    // dialog opens.
    void fileInfoOfRecordsOnHalfSeconds()
    {
        const QJsonObject c = m_cases["half_gaps"].toObject();
        QCOMPARE(c["labels"].toArray().size(), 42);
        QCOMPARE(c["record_onsets"].toArray().toVariantList(), (QVariantList{0.0, 1.0, 4.5, 5.5, 6.5}));
        QCOMPARE(c["record_duration"].toDouble(), 1.0);
        PageViewRecord* page = open("half_gaps");
        QString text;
        QStringList unreachable;
        m_prompts->onDialog = [&](QDialog* dialog) {
            dialog->show();
            if (!QTest::qWaitForWindowExposed(dialog))
                unreachable << "not shown";
            for (QLabel* label : dialog->findChildren<QLabel*>()) {
                if (!label->text().startsWith("<table>"))
                    continue;
                text = label->text();
                // as tall as all its rows at its width, and the window within the screen
                if (label->height() < label->heightForWidth(label->width()))
                    unreachable << QString("label %1 of %2 px").arg(label->height()).arg(label->heightForWidth(label->width()));
                if (dialog->frameGeometry().height() > dialog->screen()->availableGeometry().height())
                    unreachable << "taller than the screen";
                // what the dialog cannot show, a scroll bar reaches
                QScrollArea* area = nullptr;
                for (QWidget* w = label->parentWidget(); w && !area; w = w->parentWidget())
                    area = qobject_cast<QScrollArea*>(w);
                const int bottom = label->mapTo(area ? area->widget() : dialog, QPoint(0, label->height())).y();
                const int reach = area ? area->viewport()->height() + area->verticalScrollBar()->maximum() : dialog->height();
                if (bottom > reach)
                    unreachable << QString("rows to %1 px, reached to %2 px").arg(bottom).arg(reach);
                if (area && area->viewport()->mapTo(dialog, QPoint(0, area->viewport()->height())).y() > dialog->height())
                    unreachable << "scroll area below the dialog";
            }
            return 0;
        };
        page->showFileInfo(file("half_gaps"));
        m_prompts->onDialog = {};
        QVERIFY2(unreachable.isEmpty(), qPrintable(unreachable.join("; ")));
        QVERIFY2(text.contains(">Duration</td><td>00:07.500 (7.5 s)<"), qPrintable(text));
        QVERIFY2(text.contains(">Gaps</td><td>1: 00:02.0–00:04.5<"), qPrintable(text));
        QVERIFY(text.contains(">Location</td><td>" + file("half_gaps") + "<"));
    }

    // A copy that stopped inside its fourth record: the viewer shows the three whole ones and says, when it opens
    // the file and in its info, what the header declares and what the file holds, as the struct reader counts
    // them from the header and the file's size; a whole file says nothing of the kind.
    void aFileCutShortSaysSo()
    {
        const QJsonObject whole = edfCheck(file("stamps"));
        const int header = whole["header_size"].toInt();
        const int record = whole["record_size"].toInt();
        QFile source(file("stamps"));
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QString cut = m_dir.filePath("stamps-cut.edf");
        QFile copy(cut);
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write(source.read(header + 3 * record + record / 2));
        copy.close();
        const QJsonObject outside = edfCheck(cut);
        const QString declared = outside["records_field"].toString().trimmed();
        const QString held = QString::number(outside["records_in_size"].toInt());
        QCOMPARE(declared, QString("6"));
        QCOMPARE(held, QString("3"));

        m_prompts->warnings.clear();
        m_page = std::make_unique<PageViewRecord>(cut);
        m_page->load();
        QCOMPARE(m_page->durationSeconds(), 3.0);
        QCOMPARE(m_prompts->warnings.size(), 1);
        const QString told = m_prompts->warnings.first();
        QVERIFY2(told.startsWith("stamps-cut.edf is cut short: its header declares " + declared + " data records ("
                                 + declared + " s), the file holds " + held + " (" + held + " s)."),
                 qPrintable(told));
        QVERIFY2(GlobalConsole::currentText().contains(told), qPrintable(GlobalConsole::currentText().right(400)));
        const QString info = fileInfoOf(m_page.get(), cut);
        QVERIFY2(info.contains(">Data records</td><td>" + held + " of the " + declared
                               + " its header declares: the file is cut short<"),
                 qPrintable(info));

        m_prompts->warnings.clear();
        PageViewRecord* page = open("stamps");
        QVERIFY(m_prompts->warnings.isEmpty());
        QVERIFY(!fileInfo(page, "stamps").contains(">Data records<"));
    }

    // Eight annotations at three onsets, and a time stamp in every record's second annotation signal.
    void everyAnnotationListed()
    {
        PageViewRecord* page = open("stamps");
        const QStringList texts{"Lights off", "Eyes closed", "Sleep stage W", "Arousal", "Limb movement",
                                "Snore", "Lights on", "Sleep stage W"};
        QCOMPARE(page->annotations().values(), texts);
        QCOMPARE(page->annotations().keys(), (QList<qint64>{1000, 1001, 1002, 3000, 3001, 3002, 5500, 5501}));
        // drawn: the view's marks are the same eight, no empty time stamp among them
        QCOMPARE(page->signalViews().first()->annotations().values(), texts);
        const QString info = fileInfo(page, "stamps");
        // each at its own time
        const QStringList times{"01.000", "01.000", "01.000", "03.000", "03.000", "03.000", "05.500", "05.500"};
        qsizetype from = 0;
        for (int k = 0; k < texts.size(); ++k) {
            from = info.indexOf("00:" + times[k] + "</span> " + texts[k], from);
            QVERIFY2(from >= 0, qPrintable(texts[k]));
        }
        QCOMPARE(info.count("</span> "), 8);
    }
};

SIGMORA_SHELL_TEST_MAIN(TestOtherRecords)
#include "tst_otherrecords.moc"
