/*
 * Turns the open records into a list of periods and has a SpectralReport compute and write its
 * values for them on a worker thread. setRecords collects readers, annotations, the shortest
 * duration and the table headers; reduceAnns then derives the periods from these and the settings,
 * and runs again when a period setting changes. perform starts the thread with the periods of that
 * moment, and finishRun ends the run back on the dialog's thread and emits its outcome. A non-null
 * m_worker marks a run in progress, while the shared Run object carries the stop and written flags
 * between the two threads.
 */
#include "review/ui/recordspectralexportdialog.h"

#include "core/apphelper.h"
#include "core/fileutilities.h"
#include "core/texthelper.h"
#include "records/edfreader.h"
#include "records/edfreaderdepo.h"
#include "review/annotationthinning.h"
#include "review/recordspectralexportsettings.h"
#include "review/spectralreport.h"
#include "review/spectralreportard.h"
#include "settings/ui/propertylistcontrol.h"
#include "shell/exportfolders.h"
#include "shell/ui/studioprompts.h"
#include "widgets/nscrollviewer.h"
#include "widgets/stylehelper.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QThread>
#include <QVBoxLayout>

namespace {

// The key the readers are taken under; setRecords and the destructor must use the same one, or the
// close would not match the opening.
const QString kOwner = QStringLiteral("rsed");

QString generic(const char* text)
{
    return QCoreApplication::translate("Generic", text);
}

QString local(const char* text)
{
    return QCoreApplication::translate("RecordSpectralExportDialog", text);
}

} // namespace

const QStringList RecordSpectralExportDialog::m_rhythms = SpectralReport::rhythms();
const QStringList RecordSpectralExportDialog::m_indexes = SpectralReport::indexes();

const QStringList& RecordSpectralExportDialog::skipHeadersContaining()
{
    // Built on the first call and kept, so the returned reference stays valid. setRecords tests
    // headers against it with case taken into account.
    static const QStringList list{"timestamp", "alpha_", "beta_", "gamma_", "delta_", "theta_", "spectrum_power",
                                  "_thr_min", "_thr_max", "smr1", "beta1", "theta1", "Q_"};
    return list;
}

RecordSpectralExportDialog::RecordSpectralExportDialog(QString folder, QList<QString> records, QWidget* parent)
    : QDialog(parent)
{
    // The settings file lies in the given folder, so each folder keeps its own choices. It is
    // reloaded before the property list is built and before the section's visibility is read
    // below.
    m_settings = new RecordSpectralExportSettings(FileUtilities::FolderSlash(folder) + QStringLiteral("RecordSpectralExport.xml"));
    m_settings->reload();

    auto* layout = new QHBoxLayout(this);
    m_properties = new PropertyListControl(m_settings, QString(), PropertyListControl::ViewAll, this);
    m_properties->setMinimumSize(320, 500);
    m_ardSection = new QWidget(m_properties);
    m_ardLayout = new QVBoxLayout(m_ardSection);
    m_ardLayout->setContentsMargins(0, 8, 0, 0);
    auto* title = new QLabel(generic("4. ARD values"), m_ardSection);
    title->setObjectName(QStringLiteral("propertyCategoryLabel"));
    title->setStyleSheet(QStringLiteral("font-weight: bold"));
    m_ardLayout->addWidget(title);
    QGridLayout* grid = m_properties->getLayout();
    // rowCount() is one past the last row in use, so the section lands below the properties,
    // across both columns.
    grid->addWidget(m_ardSection, grid->rowCount(), 0, 1, 2, Qt::AlignTop);
    m_ardSection->setVisible(m_settings->getExportARDValues());
    layout->addWidget(m_properties);

    auto* right = new QVBoxLayout();
    right->setContentsMargins(0, 0, 0, 0);
    m_previewViewer = new NScrollViewer(Qt::Vertical, this);
    // The style callback may be called after the viewer is gone; the guarded pointer then reads
    // null and the callback does nothing.
    QPointer<NScrollViewer> viewer(m_previewViewer);
    StyleHelper::Link(m_previewViewer, [viewer]() {
        if (viewer)
            viewer->setBackground(StyleHelper::ThemeColor(QStringLiteral("--n-bg"), Qt::white));
    }, true);
    m_preview = new QLabel(m_previewViewer);
    m_preview->setMinimumWidth(300);
    m_preview->setTextFormat(Qt::RichText);
    m_previewViewer->addWidget(m_preview);
    right->addWidget(m_previewViewer, 100);
    // What gave no values, under the periods and outside their scrolled list, so that it is seen without
    // scrolling through them; its lines wrap to its width and scroll on their own.
    m_notesView = new QTextBrowser(this);
    m_notesView->setFrameShape(QFrame::NoFrame);
    m_notesView->setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; }"));
    m_notesView->setFixedHeight(130);
    m_notesView->hide();
    right->addWidget(m_notesView);
    auto* bottom = new QHBoxLayout();
    bottom->setContentsMargins(0, 0, 0, 0);
    m_progress = new QProgressBar(this);
    m_progress->hide();
    bottom->addWidget(m_progress, 100);
    m_cancel = new QPushButton(generic("Cancel"), this);
    m_cancel->hide();
    bottom->addWidget(m_cancel);
    bottom->addStretch(1);
    m_create = new QPushButton(generic("Create"), this);
    m_create->setObjectName(QStringLiteral("positive"));
    bottom->addWidget(m_create);
    right->addLayout(bottom);
    layout->addLayout(right, 50);
    connect(m_create, &QPushButton::clicked, this, &RecordSpectralExportDialog::perform);
    connect(m_cancel, &QPushButton::clicked, this, &RecordSpectralExportDialog::cancel);

    // Only the three names in the first test affect the periods. Other properties need no handling
    // here, because perform reads the options from the settings when a run starts.
    connect(m_settings, &AbstractSettings::propertyChanged, this, [this](QString name) {
        if (name == QLatin1String("AnnotationIntervalGlueMs") || name == QLatin1String("BetweenAnnotations")
            || name == QLatin1String("DataWindowSeconds"))
            reduceAnns();
        else if (name == QLatin1String("ExportARDValues"))
            m_ardSection->setVisible(m_settings->getExportARDValues());
    });
    // Comes last because it fills widgets made above: the ARD layout, the preview, the notes and
    // the state of the Create button.
    setRecords(records);
}

RecordSpectralExportDialog::~RecordSpectralExportDialog()
{
    // Disconnecting first keeps finishRun from being called on a dialog being destroyed. The wait
    // then lasts until the computation notices the flag, or until a write already begun has ended.
    if (m_worker) {
        disconnect(m_worker, nullptr, this, nullptr);
        m_run->stop = true;
        m_worker->wait();
        delete m_worker;
    }
    // Only after the worker has ended, since its report was given these readers.
    for (const QString& record : std::as_const(m_records))
        EDFReaderDepo::Instance()->close(record, kOwner);
    m_readers.clear();
    // Deletion is deferred because the property list, a child widget holding the same pointer, is
    // destroyed only after this body.
    m_settings->deleteLater();
}

QMap<qint64, QString> RecordSpectralExportDialog::reduceMap(const QMap<qint64, QString>& map, qint64 gap)
{
    return AnnotationThinning::reduceMap(map, gap);
}

QString RecordSpectralExportDialog::channelLetter(QString name)
{
    // One name goes in as a list of one, and its key is taken from the front of the result, which
    // must not be empty.
    return SpectralReport::channelKeys({name}, true).constFirst();
}

QList<QString> RecordSpectralExportDialog::getEEGHeaders(QList<QString> channelNames) const
{
    // The options are built anew at each call, so the answer follows the settings as they are now.
    return SpectralReport::eegHeaders(channelNames, SpectralReportOptions::fromSettings(*m_settings, m_ardHeaders));
}

QList<double> RecordSpectralExportDialog::calcSpecial(EDFReader* reader, JPeriod* period, JRange* range,
                                                      QList<QString> channels, double windowSeconds,
                                                      double stepSeconds, double minimum, double maximum)
{
    return SpectralReportArd::calcSpecial(reader, period, range, channels, windowSeconds, stepSeconds, minimum,
                                          maximum);
}

QString RecordSpectralExportDialog::recordKind(const QList<QString>& channels)
{
    // The order decides for mixed records: channels "ECG" and "O1" together give "ECG". Names must
    // match whole, so "O1-A1" alone gives no kind.
    if (channels.contains(QLatin1String("ECG")))
        return QStringLiteral("ECG");
    if (channels.contains(QLatin1String("EMG")))
        return QStringLiteral("EMG");
    if (channels.contains(QLatin1String("O1")) || channels.contains(QLatin1String("Fp1")))
        return QStringLiteral("EEG");
    return {};
}

void RecordSpectralExportDialog::setRecords(QList<QString> records)
{
    m_records = records;
    m_annotations.clear();
    m_onsets.clear();
    m_kindNotes.clear();
    for (const QString& path : std::as_const(records)) {
        EDFReader* reader = EDFReaderDepo::Instance()->reader(path, kOwner);
        // The viewer holds its records open; a reader opened here is let go with the dialog.
        reader->open();
        // The kind travels in the reader's object name, where kindNote below and perform pick it
        // up. When the channels tell nothing, the name the reader already has stands.
        const QString kind = recordKind(reader->getChannelNames());
        if (!kind.isEmpty())
            reader->setObjectName(kind);
        // A non-empty reason becomes a note before any run, so the user sees at once which record
        // takes no part.
        const QString why = SpectralReport::kindNote(reader->objectName(), reader->isFileOpened());
        if (!why.isEmpty())
            m_kindNotes.append({QFileInfo(path).fileName(), local("every period"), why});
        m_readers.append(reader);
        // Any fraction of a second is dropped, and 0 in m_minDuration stands for "none yet".
        // Records of 300 and 125.7 seconds give 125, so that fixed windows fit within the shortest
        // record.
        const double duration = double(qint64(reader->durationSeconds));
        if (m_minDuration == 0 || duration < m_minDuration)
            m_minDuration = duration;
        // The first record with annotations left after the sync marks are removed supplies them
        // for the whole dialog. Map and onset list come from the same reader.
        if (m_annotations.isEmpty()) {
            m_annotations = AnnotationThinning::withoutSyncMarks(reader->getAnnotations());
            m_onsets = AnnotationThinning::listed(reader->annotations);
        }
        if (m_ardHeaders.isEmpty()) {
            // the same table the report reads its values from, so a "LAB.EDF" is offered its columns too
            const QString tablePath = SpectralReportArd::tablePath(path);
            QFile table(tablePath);
            // A table path equal to the record's own means there is no separate table, and the
            // record must not be read as one. Only the first line is needed: it holds the column
            // names, split at ";".
            if (tablePath != path && table.open(QIODevice::ReadOnly)) {
                const QStringList parts = TextHelper::splitAndTrim(QString::fromUtf8(table.readLine()), QStringLiteral(";"));
                for (const QString& part : parts) {
                    if (!TextHelper::stringContainsListItem(part, skipHeadersContaining(), Qt::CaseSensitive))
                        m_ardHeaders.append(part);
                }
                for (const QString& header : std::as_const(m_ardHeaders))
                    addArdBox(header);
            }
        }
    }
    reduceAnns();
}

void RecordSpectralExportDialog::addArdBox(const QString& header)
{
    const QByteArray key = header.toUtf8();
    // The header itself is the translation key, so a header without a translation is shown as it
    // stands.
    auto* box = new QCheckBox(QCoreApplication::translate("Generic", key.constData()), m_ardSection);
    const QStringList chosen = TextHelper::splitAndTrim(m_settings->getARDIndexes(), QStringLiteral(";"));
    box->setChecked(TextHelper::stringContainsListItem(header, chosen, Qt::CaseInsensitive));
    // Connected after the stored state is set, so restoring a tick writes nothing back. The
    // setting is one string joined with ";" and is read again at each toggle, which keeps what the
    // other boxes changed: unticking "b" in "a;b" leaves "a".
    connect(box, &QCheckBox::toggled, this, [this, header](bool on) {
        QStringList list = TextHelper::splitAndTrim(m_settings->getARDIndexes(), QStringLiteral(";"));
        const QStringList before = list;
        if (on && !list.contains(header))
            list.append(header);
        else if (!on)
            list.removeOne(header);
        // Skips the write when the list is unchanged, as when a ticked header is already in it.
        if (list != before)
            m_settings->setARDIndexes(list.join(QLatin1Char(';')));
    });
    m_ardBoxes.append(box);
    m_ardLayout->addWidget(box);
}

// Rebuilds the periods from nothing, then the preview and the Create button, so it can be called
// whenever its inputs change.
void RecordSpectralExportDialog::reduceAnns()
{
    m_periods.clear();
    if (m_settings->getBetweenAnnotations()) {
        m_betweenAnnotations = true;
        double previous = 0.0;
        // At the annotations' own onsets: the reader's map keys a second one of an onset 1 ms on.
        const auto kept = AnnotationThinning::reduceList(m_onsets, m_settings->getAnnotationIntervalGlueMs());
        // Each kept annotation names the period that ends at it. Onsets of 0, 10000 and 25000 ms,
        // if all are kept, give 0–10 and 10–25 seconds; the first closes nothing, and the stretch
        // after the last belongs to no period.
        for (const auto& [ms, text] : kept) {
            const double end = ms / 1000.0;
            // An annotation at the very start (or before it) closes no stretch of the record.
            if (end > previous)
                m_periods.append({previous, end, text});
            // The start never moves back: an onset of -2 seconds leaves it at 0.
            previous = std::max(previous, end);
        }
    } else {
        m_betweenAnnotations = false;
        const double window = m_settings->getDataWindowSeconds();
        // The last window is cut at the shortest duration: 125 seconds in windows of 60 give 0–60,
        // 60–120 and 120–125. A window of zero or less gives no periods, where otherwise the loop
        // would not advance.
        for (double start = 0; window > 0 && m_minDuration > start; start += window) {
            const double end = std::min(start + window, m_minDuration);
            m_periods.append({start, end, QString()});
            if (end >= m_minDuration)
                break;
        }
    }
    // Notes of an earlier run speak of its periods, not of these.
    m_notes = m_kindNotes;
    showPreview();
    m_create->setEnabled(!m_periods.isEmpty() && !m_worker);
}

// Draws both the periods and the notes from the current members, so it must follow any change to
// either. Annotation names, file names and reasons are escaped, because a "<" in them would be
// taken as markup.
void RecordSpectralExportDialog::showPreview()
{
    const QString accent = StyleHelper::Instance()->getThemeValue(QStringLiteral("--n-accent"), QStringLiteral("#0CF"));
    QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"2\"><tr><td colspan=\"4\"><b>")
                   + local("Периодов") + QStringLiteral(": ") + QString::number(m_periods.size())
                   + QStringLiteral("</b></td></tr>");
    for (const JPeriod& period : std::as_const(m_periods)) {
        html += QStringLiteral("<tr><td style=\"color: ") + accent + QStringLiteral("\">")
                + TextHelper::TimeToText(period.start, true) + QStringLiteral("</td><td>→</td><td style=\"color: ")
                + accent + QStringLiteral("\">") + TextHelper::TimeToText(period.end, true)
                + QStringLiteral("</td><td> ") + period.name.toHtmlEscaped() + QStringLiteral("</td></tr>");
    }
    if (m_periods.isEmpty()) {
        html += QStringLiteral("<tr><td colspan=\"4\" style=\"color: #777\">")
                + local("Current settings for current file<br>give no periods for analysis") + QStringLiteral("</td></tr>");
    }
    html += QStringLiteral("</table>");
    m_preview->setText(html);
    QString notes;
    if (!m_notes.isEmpty()) {
        notes = QStringLiteral("<b>") + local("No values") + QStringLiteral("</b>");
        for (const SpectralReportNote& note : std::as_const(m_notes)) {
            notes += QStringLiteral("<p style=\"color: #E80\">") + note.record.toHtmlEscaped() + QStringLiteral(", ")
                     + note.periods.toHtmlEscaped() + QStringLiteral(": ") + note.reason.toHtmlEscaped()
                     + QStringLiteral("</p>");
        }
    }
    m_notesView->setHtml(notes);
    // With no notes the text is empty and the view gives its height back to the period list.
    m_notesView->setVisible(!notes.isEmpty());
}

void RecordSpectralExportDialog::perform()
{
    // One run at a time: m_worker and m_run hold a single thread and its state. The first record
    // is also needed below for the proposed folder.
    if (m_worker || m_periods.isEmpty() || m_records.isEmpty())
        return;
    const QString proposed = SpectralReport::defaultPath(ExportFolders::forRecord(m_records.constFirst()));
    const QString target =
        StudioPrompts::instance()->saveFileName(this, QString(), proposed, QStringLiteral("*.xlsx")).path;
    if (target.isEmpty())
        return;
    QList<SpectralReportRecord> records;
    // Paths and readers pair by index, and the kind is the object name set in setRecords.
    for (qsizetype i = 0; i < m_records.size() && i < m_readers.size(); ++i)
        records.append({m_records.at(i), m_readers.at(i), m_readers.at(i)->objectName()});
    // Held by both the dialog and the worker's function, so it lives until the last of them lets
    // go. The options are taken from the settings here, before the thread starts.
    auto run = std::make_shared<Run>();
    run->report = std::make_unique<SpectralReport>(records, m_periods, m_betweenAnnotations,
                                                   SpectralReportOptions::fromSettings(*m_settings, m_ardHeaders));
    run->target = target;
    // At least 1, because a range of 0 to 0 turns a QProgressBar into a busy indicator without a
    // value.
    m_progress->setRange(0, std::max(1, run->report->steps()));
    m_progress->setValue(0);
    // The dialog waits for the worker before it goes, so the bar outlives every update posted to it.
    QProgressBar* bar = m_progress;
    m_worker = QThread::create([run, bar]() {
        auto progress = [bar](int done) {
            // Widgets may be touched only on the GUI thread, so each update is queued to the bar
            // instead of being made from the worker.
            QMetaObject::invokeMethod(bar, [bar, done]() { bar->setValue(done); }, Qt::QueuedConnection);
        };
        // The computation gets the address of the stop flag and tells whether it ran to its end.
        // Nothing is written after an incomplete one, and written then stays false.
        const bool complete = run->report->compute(progress, &run->stop);
        if (complete)
            run->written = run->report->write(run->target);
    });
    m_run = run;
    // The signal comes from the worker's thread and the dialog lives in another, so finishRun is
    // queued to the dialog's. Connecting and setting m_run before the start means that even a very
    // short run finds everything in place.
    connect(m_worker, &QThread::finished, this, &RecordSpectralExportDialog::finishRun);
    setRunning(true);
    m_worker->start();
}

void RecordSpectralExportDialog::cancel()
{
    if (!m_run)
        return;
    // Only asks for the stop and returns at once. The dialog stays in its running state until
    // finishRun, with the button disabled to show that the request was taken.
    m_run->stop = true;
    m_cancel->setEnabled(false);
}

void RecordSpectralExportDialog::setRunning(bool running)
{
    m_progress->setVisible(running);
    m_cancel->setVisible(running);
    m_cancel->setEnabled(running);
    // Settings are locked during a run, so the periods on screen remain the ones being computed.
    m_properties->setEnabled(!running);
    m_create->setEnabled(!running && !m_periods.isEmpty());
}

void RecordSpectralExportDialog::finishRun()
{
    if (!m_worker)
        return;
    // finished is emitted just before the thread has fully ended; the wait covers that remainder
    // before the object is given up for deletion.
    m_worker->wait();
    m_worker->deleteLater();
    m_worker = nullptr;
    // Emptying the member makes a later cancel do nothing, while the local pointer keeps the
    // target and the report alive to the end. Members are reset before the signal, so whoever
    // receives it sees no run in progress and may start another.
    const std::shared_ptr<Run> run = std::move(m_run);
    setRunning(false);
    // A stopped run leaves the earlier notes in place, since its report may cover only part of the
    // periods.
    if (!run->stop) {
        m_notes = run->report->notes();
        showPreview();
    }
    // Tested before stop: a cancel that arrives while the workbook is being written does not undo
    // it, so with both flags true the outcome is Written.
    if (run->written) {
        AppHelper::fileSaved(run->target, AppHelper::SavedThen::OpenFile);
        emit reportFinished(run->target, Written);
    } else if (run->stop) {
        emit reportFinished(run->target, Cancelled);
    } else {
        // A file left at the path from before is not this report: nothing is opened.
        StudioPrompts::instance()->warning(generic("Cannot save file") + QStringLiteral("\r\n") + run->target,
                                           QString());
        emit reportFinished(run->target, NotWritten);
    }
}
