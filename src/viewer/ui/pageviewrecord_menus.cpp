/*
 * Offers what can be done with the page's files besides replaying them: renaming a record, showing
 * a file's header, copying or zipping files, and writing reports and exports. The menus only bind
 * entries to the page's methods, which work on the paths gathered when something was opened. The
 * methods that save share one course: a proposal made of recordsFolder() and the export name, a
 * prompt whose empty answer ends the action, then the write and a message on how it went. A rename
 * goes through changeExperimentCard() and then opens the page again.
 */
#include "viewer/ui/pageviewrecord.h"

#include "core/apphelper.h"
#include "core/texthelper.h"
#include "records/edfreader.h"
#include "records/edfreaderdepo.h"
#include "review/annotationthinning.h"
#include "review/ui/dataexportwidget.h"
#include "review/ui/recordspectralexportdialog.h"
#include "shell/exportfolders.h"
#include "shell/ui/abstractdatabasedstudioview.h"
#include "shell/ui/abstractgridstudioview.h"
#include "shell/ui/studioprompts.h"
#include "studio/abstractdatabasedstudiomodel.h"
#include "studio/abstractstudiomodel.h"
#include "studio/abstractstudiosettings.h"
#include "studio/experimentinfo.h"
#include "viewer/recordfiles.h"
#include "viewer/recordpaths.h"
#include "viewer/recordreport.h"
#include "viewer/ui/pageviewrecord_p.h"
#include "viewer/viewerlog.h"
#include "widgets/nscrollviewer.h"
#include "widgets/nstackpanel.h"
#include "widgets/stylehelper.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace viewrecord;

namespace {

// Judged by the extension alone, in upper or lower case; the file itself is not looked at.
bool isRecordPath(const QString& path)
{
    return path.endsWith(QLatin1String(".edf"), Qt::CaseInsensitive)
           || path.endsWith(QLatin1String(".bdf"), Qt::CaseInsensitive);
}

void afterExport(const QString& path)
{
    // What follows a save is the user's setting; without settings it falls back to Say.
    AbstractStudioSettings* settings = studioSettings();
    AppHelper::fileSaved(path, settings ? settings->savedThen() : AppHelper::SavedThen::Say);
}

// The width of the info table, which wraps its long rows (the channels) within it.
constexpr int kInfoWidth = 500;

// Record times are kept in 100 ns units.
constexpr qint64 kUnitsPerSecond = EDFLIB_TIME_DIMENSION;

// The decimals of a second that every one of the times needs, 0 to 7.
int decimalsOf(const QList<qint64>& times)
{
    int decimals = 0;
    qint64 step = kUnitsPerSecond;
    // Tries finer steps until every time is a multiple of one. 12500000 units (1.25 s) leave a
    // rest at steps of 10000000 and 1000000 but none at 100000, so two decimals are enough. At
    // seven decimals the step is a single unit and nothing can be left over.
    while (decimals < 7 && std::any_of(times.cbegin(), times.cend(), [step](qint64 t) { return t % step != 0; })) {
        ++decimals;
        step /= 10;
    }
    return decimals;
}

// Cuts and never rounds. The units within the second are padded to seven digits first, so that
// leading zeros survive: 10500000 units leave 500000, which becomes "0500000", and two decimals of
// it are "05". Units must not be negative, or a minus sign would land among the digits; both
// callers clamp them.
QString fraction(qint64 units, int decimals)
{
    return QString::number(units % kUnitsPerSecond).rightJustified(7, QLatin1Char('0')).left(decimals);
}

// "mm:ss" (hours in front from one hour on) with the decimals asked for, cut from the whole units.
QString timeText(qint64 units, int decimals)
{
    units = qMax<qint64>(0, units);
    // The integer division drops the fraction before the conversion, so 59.9996 s stays in its
    // minute and cannot be rounded up into the next while fraction() still prints its decimals.
    const QString whole = TextHelper::TimeToText(double(units / kUnitsPerSecond), false);
    return decimals > 0 ? whole + QLatin1Char('.') + fraction(units, decimals) : whole;
}

// The same cut as in timeText(), but as a plain count of seconds: 754500000 units with two
// decimals read "75.45".
QString secondsText(qint64 units, int decimals)
{
    units = qMax<qint64>(0, units);
    const QString whole = QString::number(units / kUnitsPerSecond);
    return decimals > 0 ? whole + QLatin1Char('.') + fraction(units, decimals) : whole;
}

void cannotSave(const QString& path)
{
    StudioPrompts::instance()->warning(generic("Cannot save file") + QStringLiteral("\r\n") + path, QString());
}

} // namespace

QString PageViewRecord::recordsFolder() const
{
    // Save dialogs start beside the records where the studio keeps them, else in the documents folder: a bare
    // name would start in the folder of the last dialog, or in the working folder, the program's own hidden one.
    const QString anchor = m_dataFiles.isEmpty() ? m_path : m_dataFiles.first();
    return ExportFolders::forRecord(anchor);
}

QString PageViewRecord::proposedExperimentExportName()
{
    SigmoraDatabase* database = nullptr;
    // Not every model has a database behind it; without one the name is made with a null database.
    if (auto* model = AbstractDatabasedStudioModel::Instance())
        database = model->database();
    return RecordPaths::proposedExportName(m_experiment, database, displayName());
}

// The entries keep their own copies of the path, so they do not depend on the caller's string. The
// page is the context of their connections: once it is destroyed, choosing an entry of a menu
// still open does nothing.
QMenu* PageViewRecord::createMenuForRecord(QString path)
{
    auto* menu = new QMenu();
    const bool edf = path.endsWith(QLatin1String(".edf"), Qt::CaseInsensitive);
    if (edf) {
        menu->addAction(themedIcon(QStringLiteral(":/resources/icons/file_open.svg")), generic("Open EDF in separate tab"),
                        this, [path]() {
                            if (AbstractGridStudioView* view = AbstractGridStudioView::Instance())
                                view->openRecord(path);
                        });
        const QString twin = RecordPaths::bdfTwin(path);
        // The second entry comes only for an EDF whose BDF twin was found; an empty path means
        // there is none to open.
        if (!twin.isEmpty()) {
            menu->addAction(themedIcon(QStringLiteral(":/resources/icons/file_open.svg")),
                            generic("Open original BDF in separate tab"), this, [twin]() {
                                if (AbstractGridStudioView* view = AbstractGridStudioView::Instance())
                                    view->openRecord(twin);
                            });
        }
        menu->addSeparator();
    }
    // Showing one source or hiding it makes sense only against others, so this group needs at
    // least two rows in the list.
    if (m_sourceChecks.size() >= 2) {
        menu->addAction(themedIcon(QStringLiteral(":/resources/icons/show-this-only.svg")), generic("Show this source only"),
                        this, [this, path]() { showOnlySource(path); });
        menu->addAction(themedIcon(QStringLiteral(":/resources/icons/show-exclude-this.svg")),
                        generic("Show all other sources"), this, [this, path]() { showSourcesExcept(path); });
        menu->addSeparator();
        menu->addAction(themedIcon(QStringLiteral(":/resources/icons/invisible.svg")), generic("Hide this source"), this,
                        [this, path]() { hideSource(path); });
        menu->addSeparator();
        menu->addAction(themedIcon(QStringLiteral(":/resources/icons/visible-multi.svg")), generic("Show all"), this,
                        [this]() { showAllSources(); });
        menu->addSeparator();
    }
    menu->addAction(themedIcon(QStringLiteral(":/icons/edit_rename.svg")), generic("Rename"), this,
                    [this, path]() { renameRecord(path); });
    // The info dialog reads the file through an EDF reader, so videos and images get no such
    // entry.
    if (isRecordPath(path)) {
        menu->addSeparator();
        menu->addAction(themedIcon(QStringLiteral(":/resources/icons/information.svg")), generic("File info"), this,
                        [this, path]() { showFileInfo(path); });
    }
    StyleHelper::ShowIconsInMenu(menu);
    return menu;
}

void PageViewRecord::openMenuForRecord(QString path)
{
    QMenu* menu = createMenuForRecord(path);
    menu->exec(QCursor::pos());
    // exec() returns once the menu has closed; the menu itself is deleted later, from the event
    // loop.
    menu->deleteLater();
}

namespace {

// The records list with the title of the record named base.
QString titled(const QStringList& entries, const QString& base, const QString& title)
{
    // A line of the list is a record's name, optionally followed by "|" and its title. With base
    // "rec1" and title "Rest", the line "rec1" becomes "rec1|Rest" and "rec1|Old|x" becomes
    // "rec1|Rest|x". Lines that do not start with the base pass unchanged, and empty lines are
    // dropped.
    QStringList list;
    for (const QString& entry : entries) {
        if (entry.isEmpty())
            continue;
        if (!entry.startsWith(base)) {
            list.append(entry);
            continue;
        }
        QStringList parts = entry.split(QLatin1Char('|'));
        // A line without a title gains a second field; otherwise only the second field is
        // replaced, so that whatever follows it is kept.
        if (parts.size() == 1)
            parts.append(title);
        else
            parts[1] = title;
        list.append(parts.join(QLatin1Char('|')));
    }
    return list.join(QLatin1Char('\n'));
}

} // namespace

void PageViewRecord::renameRecord(const QString& source)
{
    // The title is kept in the experiment card and the file keeps its name, so a page without a
    // card has nowhere to put one.
    if (!m_experiment)
        return;
    // Only the last extension is cut off: "a.b.edf" is looked up in the card as "a.b".
    const QString base = QFileInfo(source).completeBaseName();
    const QStringList entries = m_experiment->getRecords().split(QLatin1Char('\n'));
    // The question opens with the title the card holds now, or empty when the record has none.
    QString proposal;
    for (const QString& entry : entries) {
        if (!entry.startsWith(base))
            continue;
        const QStringList parts = entry.split(QLatin1Char('|'));
        if (parts.size() >= 2)
            proposal = parts.at(1);
    }
    // asked again with what was typed until the card is saved or the question is cancelled
    for (;;) {
        const std::optional<QString> answer = StudioPrompts::instance()->text(this, generic("Set title"), proposal);
        if (!answer)
            return;
        // The entries were read before the first question, so every new try starts from the card's
        // original lines and not from an attempt that failed to save.
        const QString records = titled(entries, base, *answer);
        if (changeExperimentCard([&records](ExperimentInfo* card) { card->setRecords(records); }))
            break;
        proposal = *answer;
    }
    // The path is the one already open, hence the force flag; the page is opened anew from the
    // changed card.
    setPath(m_path, true);
}

// An experiment must be open, which callers check before they call. The change runs at once,
// within this call, so it may capture the caller's locals by reference.
bool PageViewRecord::changeExperimentCard(const std::function<void(ExperimentInfo*)>& change)
{
    const bool autoSave = m_experiment->getAutoSave();
    // With auto-save off the setters called by the change do not write the file themselves, and
    // the one save() below alone decides between success and failure.
    m_experiment->setAutoSave(false);
    change(m_experiment);
    // The card's former setting is put back before saving, so it is restored whether or not the
    // save succeeds.
    m_experiment->setAutoSave(autoSave);
    if (m_experiment->save())
        return true;
    // The reason is fetched before reload(), which might overwrite it. The reload comes before the
    // warning, so the card already matches its file again while the message is on screen.
    const QString reason = m_experiment->lastSaveError();
    m_experiment->reload();
    StudioPrompts::instance()->warning(generic("The experiment card could not be saved: %1").arg(reason), QString());
    return false;
}

void PageViewRecord::showFileInfo(const QString& source)
{
    // The depo tells the holders of a reader apart by this name, so every close() below has to
    // pass the same one. It differs from the name used for reading ahead in load(), and the two
    // holds do not get mixed up.
    const QString owner = QStringLiteral("info");
    EDFReader* reader = EDFReaderDepo::Instance()->reader(source, owner);
    if (!reader || !reader->open()) {
        qCDebug(lcViewer) << "READER NOT OPEN" << QFileInfo(source).fileName();
        // A reader that would not open is given back too, as the request alone registered this
        // owner.
        EDFReaderDepo::Instance()->close(source, owner);
        return;
    }
    const QString keyColour = StyleHelper::ThemeValue(QStringLiteral("--n-sub-text"));
    QString table = QStringLiteral("<table>");
    auto row = [&table, &keyColour](const QString& key, QString value) {
        // An empty key makes a blank spacer row. A row with a key but no value shows "?", so that
        // missing data is visible as such.
        if (!key.isEmpty() && value.isEmpty())
            value = QStringLiteral("?");
        // Values come from the file and are escaped, so a "<" in a name shows as text instead of
        // breaking the table. Keys are the page's own labels and go in as they are.
        table += QStringLiteral("<tr><td style=\"color: ") + keyColour + QStringLiteral("; padding-right: 10px;\">") + key
                 + QStringLiteral("</td><td>") + value.toHtmlEscaped() + QStringLiteral("</td></tr>");
    };
    const PatientInfo patient = reader->patientInfo();
    const char* gender = patient.gender == 1 ? "Male" : patient.gender == 0 ? "Female" : "Unspecified";
    // a person's name, which the generic "Name" (a camera's, say) is not
    row(tr("Name"), patient.name);
    row(generic("Code"), patient.code);
    row(generic("Additional"), patient.additional);
    // An invalid date turns into an empty string, which row() then shows as "?".
    row(generic("DOB"), QDate(patient.birthYear, patient.birthMonth, patient.birthDay).toString(Qt::ISODate));
    // The English word picked above is the lookup key of the translation, so the three words have
    // to match the source texts of the "SubjectGender" context.
    row(generic("Gender"), QCoreApplication::translate("SubjectGender", gender));
    row(QString(), QString());
    row(generic("Recording info"), patient.recordingAdditional);
    row(generic("Equipment/device"), patient.equipment);
    // to the millisecond where the first record's time stamp gives one
    const QDateTime start = reader->startDateTime;
    row(generic("Record date"), start.toString(start.time().msec() ? Qt::ISODateWithMs : Qt::ISODate)
                                    .replace(QLatin1Char('T'), QLatin1Char(' ')));
    // Signals at rates of their own are named with them; a file of one rate reads as it always has.
    const auto hz = [](double rate) { return QString::number(rate, 'g', 6); };
    QList<double> rates;
    for (int c = 0; c < reader->channelCount; ++c) {
        if (!rates.contains(reader->channelRate(c)))
            rates.append(reader->channelRate(c));
    }
    std::sort(rates.begin(), rates.end());
    QStringList names = reader->getChannelNames();
    // With channels at 500 and 50 Hz the rate row reads "50, 500 Hz" and a channel is listed as
    // "ECG (500 Hz)". Names and rates are paired by channel index, so the names must still be in
    // the reader's order here.
    if (rates.size() > 1) {
        QStringList each;
        for (const double rate : std::as_const(rates))
            each << hz(rate);
        row(generic("Sampling rate"), each.join(QStringLiteral(", ")) + QLatin1Char(' ') + generic("Hz"));
        for (int c = 0; c < names.size(); ++c)
            names[c] += QStringLiteral(" (") + hz(reader->channelRate(c)) + QLatin1Char(' ') + generic("Hz") + QLatin1Char(')');
    } else {
        row(generic("Sampling rate"), QString::number(reader->samplingRate, 'g', 6) + QLatin1Char(' ') + generic("Hz"));
    }
    row(generic("Channel amount"), QString::number(reader->channelCount));
    row(generic("Channels"), names.join(QStringLiteral(", ")));
    // To the end of the last record, and the gaps between records, as precisely as the records' times are given.
    const edf_hdr_struct header = reader->edfHeader();
    // The end is the onset of the last record plus the length of one, so gaps count as time:
    // one-second records at 0, 1 and 5 s end at 6 s, not at 3. A negative onset is taken as zero,
    // and a file without records has no length.
    const qint64 end = header.datarecord_count > 0
                           ? qMax<qint64>(0, reader->recordOnset(header.datarecord_count - 1)) + header.datarecord_duration
                           : 0;
    const QList<std::pair<double, double>> gaps = reader->gaps();
    QList<qint64> times{end};
    // The gaps come in seconds as doubles. Rounding takes them to the nearest unit; a product
    // falling just short of a whole unit would, if cut, ask for seven decimals that mean nothing.
    for (const auto& gap : gaps)
        times << std::llround(gap.first * kUnitsPerSecond) << std::llround(gap.second * kUnitsPerSecond);
    // The end and all gap borders share one number of decimals, so the times in the table can be
    // compared digit by digit.
    const int decimals = decimalsOf(times);
    // The clock form keeps at least milliseconds, the form in seconds only the decimals needed:
    // 754500000 units in a file without gaps read "01:15.450 (75.45 s)".
    row(generic("Duration"), timeText(end, qMax(3, decimals)) + QStringLiteral(" (") + secondsText(end, decimals)
                                 + QLatin1Char(' ') + generic("s") + QLatin1Char(')'));
    // The stretches between a discontinuous file's records, where the traces stop.
    if (!gaps.isEmpty()) {
        QStringList spans;
        // Only the first ten gaps are written out, while the number in front counts them all:
        // twelve gaps give "12: ", ten spans and an ellipsis.
        for (const auto& gap : gaps.mid(0, 10))
            spans << timeText(std::llround(gap.first * kUnitsPerSecond), decimals) + QStringLiteral("–")
                         + timeText(std::llround(gap.second * kUnitsPerSecond), decimals);
        if (gaps.size() > 10)
            spans << QStringLiteral("…");
        row(local("Gaps"), QString::number(gaps.size()) + QStringLiteral(": ") + spans.join(QStringLiteral(", ")));
    }
    if (reader->isCutShort())
        row(local("Data records"), local("%1 of the %2 its header declares: the file is cut short")
                                       .arg(reader->heldRecords())
                                       .arg(reader->declaredRecords()));
    row(QString(), QString());
    row(generic("Location"), source);
    table += QStringLiteral("</table>");

    auto* dialog = new QDialog(this);
    auto* layout = new QHBoxLayout(dialog);
    auto* column = new QVBoxLayout();
    // A file of many channels holds more rows than a screen: they scroll, every one within reach.
    auto* info = new NScrollViewer(Qt::Vertical, dialog);
    info->setTransparentBackground();
    info->getScrollArea()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* label = new QLabel(table);
    // The fixed width makes the text wrap at a known place, and the height worked out for that
    // width further down relies on it.
    label->setFixedWidth(kInfoWidth);
    label->setWordWrap(true);
    label->setOpenExternalLinks(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    info->addWidget(label);
    // Horizontal scrolling is off, so the viewer has to be wider than the text by its vertical
    // scroll bar, or the bar would cover the ends of the rows.
    info->setMinimumWidth(kInfoWidth + info->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
    column->addWidget(info);
    auto* list = new NScrollViewer(Qt::Vertical, dialog);
    // on the dialog's own ground: the platform's light one would hide the texts of the dark theme
    list->setTransparentBackground();
    int buttons = 0;
    // at their own onsets: annotations of one moment all read its time
    for (const auto& [ms, text] : AnnotationThinning::listed(reader->annotations)) {
        // Annotations are listed in milliseconds while setPos() takes seconds: 1500 becomes 1.5.
        const double at = ms / 1000.0;
        auto* button = new QPushButton(list);
        button->setFlat(true);
        button->setContentsMargins(0, 0, 0, 0);
        button->setStyleSheet(QStringLiteral("text-align: left"));
        auto* inner = new QHBoxLayout(button);
        inner->setContentsMargins(0, 0, 0, 0);
        auto* mark = new QLabel(QStringLiteral("<span style=\"color: #0CF\">") + TextHelper::TimeToText(at, true)
                                    + QStringLiteral("</span> ") + text.toHtmlEscaped(),
                                button);
        inner->addWidget(mark);
        // a button's own size knows nothing of the label in it
        button->setMinimumSize(mark->sizeHint());
        // The connection belongs to the page, which outlives the dialog, so the dialog is held by
        // a guarded pointer. A click moves the page, videos included, to the annotation and then
        // closes the dialog.
        QPointer<QDialog> guarded(dialog);
        connect(button, &QPushButton::clicked, this, [this, at, guarded]() {
            setPos(at, true);
            if (guarded)
                guarded->close();
        });
        list->addWidget(button);
        ++buttons;
    }
    // The label's height follows from its width because the text wraps, so it is computed for the
    // fixed width.
    int height = label->heightForWidth(kInfoWidth);
    int width = info->minimumWidth();
    // With annotations there are two columns side by side: the taller one sets the height, and the
    // widths add up, with the spacing and the list's scroll bar.
    if (buttons > 0) {
        layout->addLayout(column, 50);
        layout->addWidget(list, 50);
        const QSize annotations = list->getStackPanel()->sizeHint();
        height = qMax(height, annotations.height());
        width += layout->spacing() + annotations.width() + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
    } else {
        layout->addLayout(column, 100);
        // The list was made as a child of the dialog but joins no layout in this case; left alive
        // it would appear unplaced on top of the table.
        delete list;
    }
    // Tall enough for all of it where the screen allows, else as tall as the screen allows.
    const QMargins margins = layout->contentsMargins();
    height += margins.top() + margins.bottom() + 8;
    width = qMax(width + margins.left() + margins.right(), dialog->sizeHint().width());
    if (const QScreen* screen = this->screen()) {
        // At most nine tenths of the free screen area: of 1000 pixels the dialog takes 900, and
        // what does not fit is reached by scrolling.
        height = qMin(height, screen->availableGeometry().height() * 9 / 10);
        width = qMin(width, screen->availableGeometry().width() * 9 / 10);
    }
    dialog->resize(width, height);
    dialog->setWindowTitle(generic("File info") + QStringLiteral(": ") + QFileInfo(source).fileName());
    StudioPrompts::instance()->run(dialog);
    // Deleted at once and not left to its parent, or each look at a file would leave a closed
    // dialog behind for as long as the page lives.
    delete dialog;
    EDFReaderDepo::Instance()->close(source, owner);
}

bool PageViewRecord::downloadFile(const QString& file)
{
    const QString name = RecordPaths::shortName(file);
    // The proposal is folder, export name, "-" and the file's short name; the folder already ends
    // in "/". The filter follows the file's own extension, so for "rec.edf" it is "File (*.edf)".
    const StudioPrompts::SaveTarget target = StudioPrompts::instance()->saveFileName(
        this, QStringLiteral("Save"), recordsFolder() + proposedExperimentExportName() + QLatin1Char('-') + name,
        QStringLiteral("File (*.") + QFileInfo(file).suffix() + QLatin1Char(')'));
    // An empty path means the prompt was cancelled: the result is false, as after a failed copy,
    // but no warning is shown.
    if (target.path.isEmpty())
        return false;
    const bool copied = RecordFiles::copy(file, target.path);
    if (copied)
        AppHelper::fileSaved(target.path, AppHelper::SavedThen::Say);
    else
        cannotSave(target.path);
    return copied;
}

bool PageViewRecord::downloadAllAsZip()
{
    const StudioPrompts::SaveTarget target =
        StudioPrompts::instance()->saveFileName(this, local("Save zip"),
                                                recordsFolder() + proposedExperimentExportName() + QStringLiteral(".zip"),
                                                local("Zip-archive") + QStringLiteral(" (*.zip)"));
    if (target.path.isEmpty())
        return false;
    // Without a record the page's own folder is packed.
    const QString anchor = m_dataFiles.isEmpty() ? m_path : m_dataFiles.first();
    // The folder is packed as a whole, so the archive is not limited to the files opened on the
    // page. The folder being packed comes from the record's path and need not be the one where the
    // save dialog starts.
    const QString folder = QFileInfo(anchor).absolutePath();
    const bool zipped = RecordFiles::zipFolder(target.path, folder);
    if (zipped)
        AppHelper::fileSaved(target.path, AppHelper::SavedThen::Say);
    else
        cannotSave(target.path);
    return zipped;
}

bool PageViewRecord::populateMenu(QMenu* menu)
{
    if (!menu)
        return false;
    // With nothing open, or when the path no longer exists on disk, the menu gets no entries but
    // the answer is still true; false is kept for a missing menu.
    if (m_path.isEmpty() || !QFileInfo::exists(m_path))
        return true;
    menu->addAction(themedIcon(QStringLiteral(":/resources/icons/folder_search.svg")), generic("Show containing folder"),
                    this, [this]() { AppHelper::showInFolderOrSay(m_path); });
    // Reports and the export work on records, so a page showing only videos or images goes without
    // them.
    if (!m_dataFiles.isEmpty()) {
        menu->addAction(themedIcon(QStringLiteral(":/resources/icons/file-report.svg")), local("Отчёт"), this,
                        &PageViewRecord::generateReport);
        menu->addAction(themedIcon(QStringLiteral(":/resources/icons/file-table.svg")), generic("Export to spreadsheet"),
                        this, &PageViewRecord::exportData);
        menu->addAction(themedIcon(QStringLiteral(":/resources/icons/file-report.svg")),
                        local("Отчёт по спектральным показателям"), this, &PageViewRecord::spectralReport);
    }
    menu->addSeparator();
    // Records come first, then their sub-files, then media, and the submenu keeps this order. A
    // single file gets a direct entry; from two on there is a submenu and the archive as well.
    const QStringList files = openedDataFiles() + m_mediaFiles;
    if (files.size() == 1) {
        const QString file = files.first();
        menu->addAction(themedIcon(QStringLiteral(":/icons/download.svg")), generic("Download file"), this,
                        [this, file]() { downloadFile(file); });
        menu->addSeparator();
    } else if (files.size() >= 2) {
        QMenu* sub = menu->addMenu(themedIcon(QStringLiteral(":/icons/download.svg")), generic("Download file"));
        for (const QString& file : files) {
            QString icon = QStringLiteral(":/icons/file-export.svg");
            // Lower-cased so that "MP4" and "mp4" get the same icon; a suffix found in neither
            // list keeps the general one.
            const QString suffix = QFileInfo(file).suffix().toLower();
            if (AppHelper::StandardVideoFileTypes.contains(suffix))
                icon = QStringLiteral(":/icons/filmstrip.svg");
            else if (AppHelper::StandardImageFileTypes.contains(suffix))
                icon = QStringLiteral(":/icons/image.svg");
            sub->addAction(themedIcon(icon), RecordPaths::shortName(file), this, [this, file]() { downloadFile(file); });
        }
        StyleHelper::ShowIconsInMenu(sub);
        menu->addSeparator();
        menu->addAction(generic("Download all as .zip"), this, [this]() { downloadAllAsZip(); });
        menu->addSeparator();
    }
    // Only a whole experiment goes to the trash: a single file's folder may hold anything else.
    if (m_experiment) {
        menu->addAction(themedIcon(QStringLiteral(":/icons/delete.svg")), generic("Remove record"), this, [this]() {
            if (AbstractDatabasedStudioView* view = AbstractDatabasedStudioView::Instance())
                view->removeRecordDialog(m_path, nullptr);
        });
        menu->addSeparator();
    }
    return true;
}

bool PageViewRecord::runReport(int timeConstant)
{
    const QString proposed =
        recordsFolder() + generic("Report") + QLatin1Char('-') + proposedExperimentExportName() + QStringLiteral(".xlsx");
    const StudioPrompts::SaveTarget target =
        StudioPrompts::instance()->saveFileName(this, local("Save report"), proposed, QStringLiteral("XLSX (*.xlsx)"));
    if (target.path.isEmpty())
        return false;
    // The length is rounded up to whole seconds, so that a last partial second is covered: 75.45 s
    // is passed as 76.
    if (!RecordReport::write(m_dataFiles, int(std::ceil(durationSeconds())), timeConstant, m_scene, target.path)) {
        cannotSave(target.path);
        return false;
    }
    // A written report follows the user's setting for saved files, whereas downloads are merely
    // announced.
    afterExport(target.path);
    return true;
}

void PageViewRecord::generateReport()
{
    QDialog dialog;
    dialog.setWindowTitle(local("Отчёт"));
    auto* column = new QVBoxLayout(&dialog);
    auto* about = new QLabel(local("An XLSX workbook: every record's indices averaged in windows of the time constant, "
                                   "a row for each window, and their averages over the whole record (for an EMG "
                                   "record, its mean amplitude)."),
                             &dialog);
    about->setWordWrap(true);
    column->addWidget(about);
    auto* layout = new QHBoxLayout();
    column->addLayout(layout);
    layout->addWidget(new QLabel(generic("Time сonstant"), &dialog));
    auto* box = new QSpinBox(&dialog);
    // The time constant is the length in seconds of one averaging window, from 1 to 120. It starts
    // at 5, which gives a minute of recording twelve rows.
    box->setRange(1, 120);
    box->setValue(5);
    box->setSuffix(QStringLiteral(" ") + generic("s"));
    layout->addWidget(box);
    auto* button = new QPushButton(generic("Export report"), &dialog);
    layout->addWidget(button);
    // The dialog closes only after a report was written; after a cancelled prompt or a failed
    // write it stays, with the chosen constant, for another try. Capturing the local dialog by
    // reference holds because the dialog is also the connection's context and run() ends before it
    // goes out of scope.
    connect(button, &QPushButton::clicked, &dialog, [this, box, &dialog]() {
        if (runReport(box->value()))
            dialog.accept();
    });
    StudioPrompts::instance()->run(&dialog);
}

void PageViewRecord::spectralReport()
{
    AbstractStudioModel* model = AbstractStudioModel::Instance();
    // Without a model the application folder is passed as an empty string. The dialog gets the
    // main records only, without the sub-files.
    RecordSpectralExportDialog dialog(model ? model->appFolder() : QString(), m_dataFiles, this);
    dialog.setWindowIcon(QIcon(QStringLiteral(":/resources/icons/file-report.svg")));
    dialog.setWindowTitle(local("Отчёт по спектральным показателям"));
    StudioPrompts::instance()->run(&dialog);
}

void PageViewRecord::exportData()
{
    const QString name = proposedExperimentExportName();
    // An empty name ends the export before any dialog appears, as the widget is set up with that
    // name.
    if (name.isEmpty())
        return;
    QDialog dialog;
    dialog.setWindowTitle(generic("Export to spreadsheet"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* widget = new DataExportWidget(&dialog);
    layout->addWidget(widget);
    // The widget sits inside the dialog and cannot close it by itself; its signal does that.
    connect(widget, &DataExportWidget::closing, &dialog, &QDialog::close);
    // Unlike the reports, the export takes the sub-files along with the records.
    widget->setFiles(name, openedDataFiles());
    StudioPrompts::instance()->run(&dialog);
}
