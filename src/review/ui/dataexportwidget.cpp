/*
 * Lets the user pick a target path and a common rate, then exports the ticked record files to one
 * table. setFiles opens each existing record briefly to learn its length, rate and channels, keeps
 * the usable ones and rebuilds the table of checkboxes. Checkbox and path changes run through
 * checkExportButton, which decides whether exporting is possible. performExport checks the state
 * again, asks before replacing a file where needed, and passes paths and channel names to
 * ChannelExport::write. Settings may be absent, so their use is guarded and has a fallback.
 */
#include "review/ui/dataexportwidget.h"

#include "core/apphelper.h"
#include "core/fileutilities.h"
#include "records/edfreader.h"
#include "records/edfreaderdepo.h"
#include "review/channelexport.h"
#include "settings/ui/propertylistcontrol.h"
#include "shell/exportfolders.h"
#include "shell/ui/studioprompts.h"
#include "studio/abstractstudiomodel.h"
#include "studio/abstractstudiosettings.h"
#include "widgets/menubutton.h"
#include "widgets/nscrollviewer.h"
#include "widgets/stylehelper.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Texts looked up in the "Generic" translation context rather than this widget's own.
QString generic(const char* text)
{
    return QCoreApplication::translate("Generic", text);
}

// Free functions have no tr(), so the widget's context is named by hand; it must match the class
// name used in the translations.
QString local(const char* text)
{
    return QCoreApplication::translate("DataExportWidget", text);
}

// The name under which readers are taken from the depot; the same name must be used to close them
// again.
const QString kOwner = QStringLiteral("export");

// Null while there is no studio model, so callers test the result before using it.
AbstractStudioSettings* studioSettings()
{
    AbstractStudioModel* model = AbstractStudioModel::Instance();
    return model ? model->settings() : nullptr;
}

// This text is also saved as the last filter and compared as a whole in choosePath. A filter saved
// under another translation therefore no longer matches, and CSV is preselected.
QString csvFilter()
{
    return local("CSV (*.csv)");
}

QString txtFilter()
{
    return local("TXT (*.txt)");
}

} // namespace

// Builds the path row, the scrollable file table and the bottom row with button and rate. The
// closing rebuildTable needs all of them, since it fills the table, sets the rate and updates both
// buttons.
DataExportWidget::DataExportWidget(QWidget* parent)
    : QWidget(parent)
    , m_checks(QString())
{
    setMinimumSize(640, 480);
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout();
    auto* search = new QPushButton(this);
    search->setFixedSize(24, 24);
    search->setIconSize(QSize(20, 20));
    search->setCursor(Qt::PointingHandCursor);
    StyleHelper::SetButtonIcon(search, QStringLiteral(":/icons/search.svg"), QStringLiteral("#FFF"));
    top->addWidget(search, 0);
    m_pathButton = new ElidedPathButton(this);
    m_pathButton->setFlat(true);
    m_pathButton->setCursor(Qt::PointingHandCursor);
    m_pathButton->setContentsMargins(0, 0, 0, 0);
    top->addWidget(m_pathButton, 100);
    auto* settingsButton = new MenuButton(StyleHelper::ColoredIcon(QStringLiteral(":/icons/settings.svg"), QStringLiteral("#FFF"),
                                                                   QStringLiteral("#303030")),
                                          QString(), this);
    // Without settings the menu button stays, but with no editor in its menu.
    if (AbstractStudioSettings* settings = studioSettings()) {
        auto* editor = new PropertyListControl(settings, QStringLiteral("7.Export"), PropertyListControl::ViewSingleCategory);
        editor->setContentsMargins(8, 8, 8, 8);
        settingsButton->addWidgetToMenu(editor);
    }
    top->addWidget(settingsButton, 0);
    layout->addLayout(top);
    connect(search, &QPushButton::clicked, this, &DataExportWidget::choosePath);
    connect(m_pathButton, &QPushButton::clicked, this, &DataExportWidget::choosePath);

    m_viewer = new NScrollViewer(Qt::Vertical, this);
    // The style callback can be called after the viewer has gone, so it holds a guarded pointer
    // and tests it.
    QPointer<NScrollViewer> viewer(m_viewer);
    StyleHelper::Link(m_viewer, [viewer]() {
        if (viewer)
            viewer->setBackground(StyleHelper::ThemeColor(QStringLiteral("--n-bg"), Qt::white));
    }, true);
    // The grid belongs to this inner widget; rebuildTable finds it again through
    // m_table->parentWidget() to parent the new rows.
    auto* tableHost = new QWidget(m_viewer);
    m_table = new QGridLayout(tableHost);
    m_table->setContentsMargins(0, 0, 0, 0);
    m_viewer->addWidget(tableHost);
    layout->addWidget(m_viewer, 100);

    auto* bottom = new QHBoxLayout();
    m_exportButton = new QPushButton(generic("Export"), this);
    m_exportButton->setCursor(Qt::PointingHandCursor);
    m_exportButton->setStyleSheet(QStringLiteral("QPushButton:!disabled { background: #3C0; } "));
    bottom->addWidget(m_exportButton);
    bottom->addStretch(100);
    bottom->addWidget(new QLabel(generic("Sampling rate"), this));
    m_rate = new QSpinBox(this);
    // Values set from code are held to these limits too: with no files the proposed rate of 0
    // shows as 10.
    m_rate->setRange(10, 5000);
    m_rate->setSuffix(QStringLiteral(" ") + generic("Hz"));
    bottom->addWidget(m_rate);
    layout->addLayout(bottom);
    connect(m_exportButton, &QPushButton::clicked, this, &DataExportWidget::performExport);

    rebuildTable();
}

// The file entries are created without a QObject parent, so the list is their sole owner.
DataExportWidget::~DataExportWidget()
{
    qDeleteAll(m_files);
}

QString DataExportWidget::proposedPath() const
{
    // Beside the records, not in the folder of the last export, which may hold another subject's files.
    return ExportFolders::forRecord(m_files.isEmpty() ? QString() : m_files.first()->path) + m_experimentName;
}

// chosenInDialog tells performExport that the target was picked in a save dialog, in which case it
// does not ask again before replacing an existing file.
void DataExportWidget::setExportPath(const QString& path, bool chosenInDialog)
{
    m_exportPath = path;
    m_pathChosenInDialog = chosenInDialog;
    checkExportButton();
}

// Replaces the offered files and proposes a new target, dropping the path set before. Paths that
// are missing, cannot be opened, or have no channels, length or rate are left out silently.
void DataExportWidget::setFiles(QString expName, QStringList files)
{
    m_experimentName = expName;
    // The old checkboxes' handlers still hold pointers to these entries. rebuildTable at the end
    // retires those rows, so it must run before control returns to the event loop.
    qDeleteAll(m_files);
    m_files.clear();
    m_maxRate = 0;
    for (const QString& path : std::as_const(files)) {
        if (!QFileInfo::exists(path))
            continue;
        // Opened just to read these figures; the export later receives the path, not this reader.
        EDFReader* reader = EDFReaderDepo::Instance()->reader(path, kOwner);
        // a record's length and rate on its time axis: to its last record, at its fastest signal's rate
        if (reader->open() && reader->channelCount > 0 && reader->timelineSeconds() > 0 && reader->timelineRate() > 0) {
            auto* file = new FileExportData();
            file->path = path;
            file->name = FileUtilities::filename(path, false);
            file->duration = reader->timelineSeconds();
            file->samplingRate = reader->timelineRate();
            file->channels = reader->getChannelNames();
            m_files.append(file);
            // The fastest file sets the proposed common rate: files of 250 and 500 Hz give 500.
            m_maxRate = qMax(m_maxRate, file->samplingRate);
        }
        // Also reached when open() failed, because asking the depot for the reader already took it
        // under this owner.
        EDFReaderDepo::Instance()->close(path, kOwner);
    }
    QString filter;
    if (AbstractStudioSettings* settings = studioSettings())
        filter = settings->getTextValue(QStringLiteral("LastDataExportFilter"));
    // The extension follows the last chosen filter: a name "Exp1" becomes "Exp1.txt" if that
    // filter mentions ".txt", and "Exp1.csv" otherwise, also without settings.
    m_exportPath = proposedPath()
                   + (filter.contains(QLatin1String(".txt"), Qt::CaseInsensitive) ? QStringLiteral(".txt")
                                                                                    : QStringLiteral(".csv"));
    rebuildTable();
}

// Drops the old rows and builds one per file. It also puts the rate box back to the fastest file's
// rate, so a rate typed by the user is lost.
void DataExportWidget::rebuildTable()
{
    for (QWidget* widget : std::as_const(m_tableWidgets)) {
        // deleteLater() acts only once the event loop runs again, and leaving the layout does not
        // hide a widget. Without hide() the old row could still be painted under the new ones.
        widget->hide();
        m_table->removeWidget(widget);
        widget->deleteLater();
    }
    m_tableWidgets.clear();
    m_checks.clear();
    QWidget* host = m_table->parentWidget();
    int row = 0;
    for (FileExportData* file : std::as_const(m_files)) {
        auto* box = new QCheckBox(host);
        box->setChecked(file->included);
        // The handler writes the tick straight into the file entry, which performExport reads
        // later; the checkbox itself is not consulted again.
        m_checks << connect(box, &QCheckBox::toggled, this, [this, file](bool on) {
            file->included = on;
            checkExportButton();
        });
        auto* name = new QLabel(file->name, host);
        auto* channels = new QLabel(QString::number(file->channels.size()) + QLatin1Char(' ') + local("ch"), host);
        channels->setStyleSheet(QStringLiteral("color: #999"));
        auto* rate = new QLabel(QString::number(file->samplingRate, 'f', 0) + QLatin1Char(' ') + generic("Hz"), host);
        rate->setStyleSheet(QStringLiteral("color: #999"));
        m_table->addWidget(box, row, 0, Qt::AlignLeft);
        m_table->addWidget(name, row, 1, Qt::AlignLeft);
        m_table->addWidget(channels, row, 2, Qt::AlignRight);
        m_table->addWidget(rate, row, 3, Qt::AlignRight);
        m_tableWidgets << box << name << channels << rate;
        ++row;
    }
    m_table->setColumnStretch(1, 100);
    if (m_files.isEmpty()) {
        auto* none = new QLabel(local("No files for export"), host);
        m_table->addWidget(none, 0, 0, 1, 4, Qt::AlignCenter);
        m_tableWidgets << none;
    }
    // The fraction is cut off, so 512.5 shows as 512, and the box limits the result to 10 to 5000.
    m_rate->setValue(int(m_maxRate));
    checkExportButton();
}

// Brings the path button and the export button in line with the current state. Exporting needs a
// path and at least one file that is ticked and has a rate and channels.
void DataExportWidget::checkExportButton()
{
    static const QString base = QStringLiteral("text-align: left; padding: 0; ");
    if (m_exportPath.isEmpty()) {
        m_pathButton->setPath(QStringLiteral("← ") + local("Choose export path"));
        m_pathButton->setToolTip(QString());
        m_pathButton->setStyleSheet(base + QStringLiteral("color: #999"));
        m_exportButton->setEnabled(false);
        return;
    }
    // Elided where the dialog is narrower than the path; the tool tip keeps the whole of it.
    m_pathButton->setPath(m_exportPath);
    m_pathButton->setToolTip(m_exportPath);
    m_pathButton->setStyleSheet(base);
    bool any = false;
    for (const FileExportData* file : std::as_const(m_files))
        any = any || file->exportable();
    m_exportButton->setEnabled(any);
}

// A cancelled dialog returns an empty path; the earlier target, its flag and the saved filter then
// stay as they were.
void DataExportWidget::choosePath()
{
    const QString start = m_exportPath.isEmpty() ? proposedPath() : m_exportPath;
    QString last;
    if (AbstractStudioSettings* settings = studioSettings())
        last = settings->getTextValue(QStringLiteral("LastDataExportFilter"));
    // The dialog is given one of its own two filters: an empty or unknown saved text falls back to
    // CSV.
    const QString selected = last == txtFilter() || last == csvFilter() ? last : csvFilter();
    const StudioPrompts::SaveTarget target = StudioPrompts::instance()->saveFileName(
        this, generic("Export"), start, csvFilter() + QStringLiteral(";;") + txtFilter(), selected);
    if (!target.path.isEmpty()) {
        m_exportPath = target.path;
        m_pathChosenInDialog = true;
        if (AbstractStudioSettings* settings = studioSettings())
            settings->setTextValue(QStringLiteral("LastDataExportFilter"), target.filter);
    }
    checkExportButton();
}

// Returns true only when the table was written. The button state is not relied on, since the slot
// can also be called directly: path and selection are tested again here.
bool DataExportWidget::performExport()
{
    StudioPrompts* prompts = StudioPrompts::instance();
    if (m_exportPath.isEmpty()) {
        prompts->warning(local("Empty export filename"), QString());
        return false;
    }
    QList<ChannelExport::File> selected;
    for (const FileExportData* file : std::as_const(m_files)) {
        if (file->exportable())
            selected.append({file->path, file->name, file->channels, file->duration});
    }
    if (selected.isEmpty()) {
        prompts->warning(local("No files for export"), QString());
        return false;
    }
    // The question is skipped for a path picked in the dialog, and for a target that does not
    // exist yet.
    if (QFileInfo::exists(m_exportPath) && !m_pathChosenInDialog
        && !prompts->confirm(local("Replace existing file?"), QString(), QStringLiteral("positive")))
        return false;

    AbstractStudioSettings* settings = studioSettings();
    // Bicubic is used without settings and for a setting other than Bilinear.
    const auto interpolation = settings && settings->getExportDataInterpolation() == AbstractStudioSettings::Bilinear
                                   ? ChannelExport::Bilinear
                                   : ChannelExport::Bicubic;
    const ChannelExport::Result result = ChannelExport::write(selected, m_rate->value(), interpolation, m_exportPath);
    if (!result.written) {
        prompts->warning(local("Cannot save file") + QStringLiteral("\r\n") + m_exportPath, QString());
        return false;
    }
    if (settings)
        settings->setLastDataExportPath(QFileInfo(m_exportPath).absolutePath());
    AppHelper::fileSaved(m_exportPath, settings ? settings->savedThen() : AppHelper::SavedThen::Say);
    // The target now exists through this export, so a second export to the same path asks before
    // replacing it.
    m_pathChosenInDialog = false;
    // With no settings to say otherwise, a successful export asks to be closed.
    if (!settings || settings->getCloseExportDialogOnSuccess())
        emit closing();
    return true;
}
